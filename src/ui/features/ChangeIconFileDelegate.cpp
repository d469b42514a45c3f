/*
 * Lets the user replace toolbar pictures in a dialog and turns the result into a zip path. The
 * ToolbarIconSet holds the state, the table model reads from it, and m_selectedRow names the icon
 * that the actions work on. Buttons and dropped files end in the same few methods, which change
 * the set, refresh the model and then redraw the preview. A caller gives the old value to
 * setInputFile() before running the dialog and reads inputFile() after OK. Closing by any result
 * goes through done(), which saves the set's state in the work folder.
 */
#include "ui/features/ChangeIconFileDelegate.h"

#include "book/FlashTemplateProperty.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "core/ProductIdentity.h"
#include "platform/UserDefaults.h"
#include "platform/TempFolders.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/OKCancelButtonBox.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/ToolbarIconListModel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The English text forms the end of the lookup key, "Default" giving "ChangeIconFileD-Default", so
// rewording a text also changes its key.
QString changeIconFileDelegateText(const char *english)
{
    const QString word = QString::fromUtf8(english);
    return loadAppString(QStringLiteral("ChangeIconFileD-") + word, word);
}

QPushButton *button(const char *title, const char *name, QWidget *parent)
{
    auto *made = new QPushButton(changeIconFileDelegateText(title), parent);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
} // namespace

// The model is built on m_iconSet, so the set must stay declared ahead of m_model in the class:
// members are initialised in declaration order, not in the order written here.
ChangeIconFileDelegate::ChangeIconFileDelegate(const QString &workSpace, QWidget *parent)
    : QDialog(parent)
    , m_iconSet(workSpace)
    , m_model(new ToolbarIconListModel(m_iconSet, this))
    , m_tableView(new QTableView(this))
    , m_imageView(new QLabel(this))
    , m_lblWidth(new QLabel(QStringLiteral("0"), this))
    , m_lblHeight(new QLabel(QStringLiteral("0"), this))
    , m_btnChangeIcon(button("Change...", "btnChangeIcon", this))
    , m_btnDefaultIcon(button("Default", "btnDefaultIcon", this))
    , m_btnImport(button("Import...", "btnImport", this))
    , m_btnExport(button("Export...", "btnExport", this))
    , m_btnHelp(button("Help", "btnHelp", this))
{
    setObjectName(QStringLiteral("ChangeIconFileDelegate"));
    setWindowTitle(changeIconFileDelegateText("Toolbar Pictures"));
    setMinimumSize(700, 400);

    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setModel(m_model);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Single selection of whole rows is what lets onSelectionChanged() take the first selected row
    // as the only one.
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setWordWrap(false);
    m_tableView->setIconSize(QSize(20, 20));
    m_tableView->verticalHeader()->hide();
    m_tableView->verticalHeader()->setDefaultSectionSize(26);
    m_tableView->setColumnWidth(ToolbarIconListModel::LabelColumn, 200);
    m_tableView->setColumnWidth(ToolbarIconListModel::DescColumn, 300);
    m_tableView->horizontalHeader()->setStretchLastSection(true);

    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setFixedSize(96, 96);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_imageView->setFrameShape(QFrame::StyledPanel);
    m_lblWidth->setObjectName(QStringLiteral("lblWidth"));
    m_lblHeight->setObjectName(QStringLiteral("lblHeight"));

    auto *size = new QFormLayout;
    size->addRow(changeIconFileDelegateText("Width:"), m_lblWidth);
    size->addRow(changeIconFileDelegateText("Height:"), m_lblHeight);
    auto *side = new QVBoxLayout;
    side->addWidget(m_imageView, 0, Qt::AlignHCenter);
    side->addLayout(size);
    side->addWidget(m_btnChangeIcon);
    side->addWidget(m_btnDefaultIcon);
    side->addStretch();
    side->addWidget(m_btnImport);
    side->addWidget(m_btnExport);
    side->addWidget(m_btnHelp);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_tableView, 1);
    middle->addLayout(side);

    auto *box = new OKCancelButtonBox(this);
    // An accepted signal linked straight to accept() would close the dialog without building the
    // zip, so that link is removed and OK goes through onOK() alone, which closes the dialog
    // itself.
    disconnect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::accepted, this, &ChangeIconFileDelegate::onOK);
    auto *hint = new QLabel(changeIconFileDelegateText("Choose an icon, then Change to give it a picture of your own (PNG, JPEG, GIF, BMP, "
                                 "ICO or ICNS), or drop a picture or an icon-set zip on the window."),
                            this);
    hint->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(middle, 1);
    layout->addWidget(box);

    auto *drop = new DragFileImport(this);
    drop->setFilters({QStringLiteral("ico"), QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("icns"), QStringLiteral("zip")});
    connect(drop, &DragFileImport::filesDropped, this, &ChangeIconFileDelegate::filesDropped);
    connect(m_btnChangeIcon, &QPushButton::clicked, this, &ChangeIconFileDelegate::onChangeIcon);
    connect(m_btnDefaultIcon, &QPushButton::clicked, this, &ChangeIconFileDelegate::onDefault);
    connect(m_btnImport, &QPushButton::clicked, this, &ChangeIconFileDelegate::onImport);
    connect(m_btnExport, &QPushButton::clicked, this, &ChangeIconFileDelegate::onExport);
    connect(m_btnHelp, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(helpPage()); });
    // Connected after setModel(), which gives the view the selection model used here.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ChangeIconFileDelegate::onSelectionChanged);
    // Nothing is selected at first and m_selectedRow is -1; onSelectionChanged() enables both
    // buttons once a row is chosen.
    m_btnChangeIcon->setEnabled(false);
    m_btnDefaultIcon->setEnabled(false);
}

QUrl ChangeIconFileDelegate::helpPage()
{
    QString site = ProductIdentity::companyWebsite();
    // The path added below begins with a slash of its own, so trailing slashes are removed,
    // however many there are, to avoid doubling them. The setting, when present, replaces the
    // whole address and not just the site.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return QUrl(UserDefaults::standard()
                    .value(QStringLiteral("features/toolbarIconsHelp"),
                           site + QStringLiteral("/support/how-to-replace-the-toolbar-icons.htm"))
                    .toString());
}

QString ChangeIconFileDelegate::sessionWorkSpace()
{
    // The initialiser runs once, on the first call, so later openings in the same run get the same
    // folder and find the earlier replacements there. Its removal is tied to aboutToQuit, which
    // needs the application object to exist by that first call.
    static const QString folder = [] {
        const QString made = AppUtility::forceTmpDiractory(QStringLiteral("ToolbarIcons"));
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, [made] { TempFolders::removeMade(made); });
        return made;
    }();
    return folder;
}

std::optional<QString> ChangeIconFileDelegate::editValue(const FlashTemplateProperty &property,
                                                         PropertyEditorRunner &runner)
{
    ChangeIconFileDelegate editor(sessionWorkSpace(), runner.owner());
    editor.setInputFile(property.value());
    // Results other than 1, such as Cancel, give nullopt, meaning the property is to stay as it
    // is. An empty string is a real answer and must not be confused with that.
    if (runner.run(editor) != 1)
        return std::nullopt;
    return editor.inputFile();
}

// The path is also remembered because onOK() later decides from it whether the old zip can be
// deleted. The current row is not reset, so the preview is redrawn for the same row with the newly
// loaded pictures.
void ChangeIconFileDelegate::setInputFile(const QString &path)
{
    m_inputFile = path;
    m_iconSet.loadConfig(path);
    m_model->refresh();
    showSelectedRow();
}

void ChangeIconFileDelegate::selectRow(int row)
{
    m_tableView->selectRow(row);
}

void ChangeIconFileDelegate::onSelectionChanged()
{
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    const bool selected = !rows.isEmpty();
    m_btnChangeIcon->setEnabled(selected);
    m_btnDefaultIcon->setEnabled(selected);
    // Without a selection the last selected row stays the current one.
    if (!selected)
        return;
    // Because this row outlives the selection, a picture dropped after the selection is cleared
    // still replaces the last chosen icon, although both buttons are disabled.
    m_selectedRow = rows.first().row();
    showSelectedRow();
}

// The labels show the file's own size and not that of the preview. A picture of 400 by 200 is
// drawn at 88 by 44, inside the 96 pixel label less 8, but is reported as 400 and 200. Small
// pictures are scaled up in the same way.
void ChangeIconFileDelegate::showSelectedRow()
{
    const QString picture = m_iconSet.shownPicture(m_selectedRow);
    QImageReader reader(picture);
    // The reader gives an invalid size of -1 by -1 when it cannot tell, which the labels below
    // turn into 0.
    const QSize size = picture.isEmpty() ? QSize(0, 0) : reader.size();
    const QPixmap pixmap = picture.isEmpty() ? QPixmap() : QPixmap(picture);
    m_imageView->setPixmap(pixmap.isNull() ? QPixmap()
                                           : pixmap.scaled(m_imageView->size() - QSize(8, 8), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
    m_lblWidth->setText(QString::number(qMax(0, size.width())));
    m_lblHeight->setText(QString::number(qMax(0, size.height())));
}

// Serves both the Change button and dropped files. The button's handler has already checked for a
// current icon, but a drop can arrive before any row was chosen, hence the message here.
bool ChangeIconFileDelegate::changeIcon(const QString &path)
{
    if (m_selectedRow < 0) {
        LogAlert::showOKAlert(changeIconFileDelegateText("Failed to change icon!"),
                              changeIconFileDelegateText("Which one you would like to replace? please select it first!"));
        return false;
    }
    QString refusal;
    // On refusal the set supplies the reason, and the table and preview are not redrawn.
    if (!m_iconSet.setPicture(m_selectedRow, path, &refusal)) {
        LogAlert::showOKAlert(changeIconFileDelegateText("Failed to change icon!"), refusal);
        return false;
    }
    m_model->refresh();
    showSelectedRow();
    return true;
}

void ChangeIconFileDelegate::onChangeIcon()
{
    if (m_selectedRow < 0)
        return;
    // Builds a filter in Qt's form, a name followed by patterns in brackets with spaces between
    // them. A cancelled dialog returns an empty path, which is ignored.
    const QString path = QFileDialog::getOpenFileName(this, changeIconFileDelegateText("Choose image file"), documentsFolder(),
        changeIconFileDelegateText("Pictures") + QStringLiteral(" (") + ToolbarIconSet::pictureFilters().join(QLatin1Char(' ')) + QLatin1Char(')'));
    if (!path.isEmpty())
        changeIcon(path);
}

void ChangeIconFileDelegate::onDefault()
{
    if (m_selectedRow < 0)
        return;
    m_iconSet.setDefault(m_selectedRow);
    m_model->refresh();
    showSelectedRow();
}

bool ChangeIconFileDelegate::importFrom(const QString &zipPath)
{
    if (!m_iconSet.loadZip(zipPath)) {
        LogAlert::showOKAlert(changeIconFileDelegateText("Failed to import the icon set!"), zipPath);
        return false;
    }
    // The zip can change any icon, so the whole table is refreshed and the preview redrawn for the
    // row that is still current.
    m_model->refresh();
    showSelectedRow();
    return true;
}

bool ChangeIconFileDelegate::exportTo(const QString &path)
{
    QString target = path;
    // The check ignores case and looks at the last suffix only: "set.ZIP" stays as it is, while
    // "set.png" becomes "set.png.zip".
    if (QFileInfo(target).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0)
        target += QStringLiteral(".zip");
    const QString zip = m_iconSet.zipIcons();
    // Checked before the target is removed, so an export with nothing replaced leaves an existing
    // file alone.
    if (zip.isEmpty()) {
        LogAlert::showOKAlert(changeIconFileDelegateText("Failed to save icon config !"), changeIconFileDelegateText("The custom icon files not found!"));
        return false;
    }
    // QFile::copy() refuses to overwrite, so an existing target has to go first. The zip made by
    // the set is only an intermediate here and is deleted whether or not the copy worked.
    QFile::remove(target);
    const bool copied = QFile::copy(zip, target);
    QFile::remove(zip);
    if (!copied)
        LogAlert::showOKAlert(changeIconFileDelegateText("Failed to save icon config !"), target);
    return copied;
}

void ChangeIconFileDelegate::onImport()
{
    const QString path = QFileDialog::getOpenFileName(this, changeIconFileDelegateText("Choose icon config (*.zip)"), documentsFolder(),
                                                      QStringLiteral("Zip (*.zip)"));
    if (!path.isEmpty())
        importFrom(path);
}

void ChangeIconFileDelegate::onExport()
{
    const QString path = QFileDialog::getSaveFileName(this, changeIconFileDelegateText("Save icon config (*.zip)"),
        documentsFolder() + QStringLiteral("/iconSwfResource.zip"), QStringLiteral("Zip (*.zip)"));
    if (!path.isEmpty())
        exportTo(path);
}

void ChangeIconFileDelegate::filesDropped(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Only the last of several dropped files is used: with a.png and b.zip in that order the zip
    // is imported and the picture ignored.
    const QString path = paths.last();
    if (path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        importFrom(path);
    else
        changeIcon(path);
}

void ChangeIconFileDelegate::onOK()
{
    m_closeMode = 1;
    // Built before the old zip is deleted. An empty result means there is no new zip; the old file
    // is then left on disk, but the property value still becomes empty.
    const QString zip = m_iconSet.zipIcons();
    // The zip handed back before is superseded; a file from elsewhere stays.
    if (!zip.isEmpty() && m_inputFile.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)
        && QFileInfo(m_inputFile).absolutePath() == QFileInfo(m_iconSet.workSpace()).absoluteFilePath())
        QFile::remove(m_inputFile);
    m_inputFile = zip;
    done(1);
}

// QDialog sends accept(), reject() and closing the window through this method, so one override
// covers them. After OK the zip has already been built by the time the state is saved.
void ChangeIconFileDelegate::done(int result)
{
    // The work folder keeps the table's state, also after Cancel.
    m_iconSet.saveConfig();
    QDialog::done(result);
}
