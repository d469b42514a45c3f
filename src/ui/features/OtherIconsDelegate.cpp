/*
 * Edits the list of extra toolbar icons whose file path is a property's value. Loading parses that
 * file into the table model and remembers the MD5 of its bytes; adding, editing and dropping
 * pictures change only the model. OK serialises the model and compares it with that MD5 to decide
 * between handing back the old path and saving a new file. Add and Edit share one settings dialog
 * that works on a copy of the item, so cancelling it leaves the table alone.
 */
#include "ui/features/OtherIconsDelegate.h"

#include "book/FlashTemplateProperty.h"
#include "book/OtherIconItem.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "online/OnlineSettings.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/features/OtherIconSettings.h"
#include "ui/features/OtherIconsListModel.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>

namespace {
QString otherIconsDelegateText(const char *english)
{
    // The English text is both the tail of the lookup key and the second argument: "Extra Toolbar
    // Icons" is looked up as "OtherIconsD-Extra Toolbar Icons".
    const QString word = QString::fromUtf8(english);
    return loadAppString(QStringLiteral("OtherIconsD-") + word, word);
}

} // namespace

OtherIconsDelegate::OtherIconsDelegate(QWidget *parent)
    : QDialog(parent)
    , m_model(new OtherIconsListModel(this))
    , m_tableView(new QTableView(this))
{
    setObjectName(QStringLiteral("OtherIconsDelegate"));
    setWindowTitle(otherIconsDelegateText("Extra Toolbar Icons"));
    setMinimumSize(700, 300);

    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setModel(m_model);
    m_tableView->setIconSize(QSize(22, 22));
    m_tableView->verticalHeader()->setDefaultSectionSize(28);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setColumnWidth(OtherIconsListModel::CaptionColumn, 260);
    m_tableView->setColumnWidth(OtherIconsListModel::TypeColumn, 180);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listEditing = new ListEditing(m_tableView, QStringLiteral("OtherIconDataType"));

    m_buttons = m_listEditing->makeButtons(QStringLiteral("OtherIconsD-"), this);
    ListEditing::layOutWindow(*this, m_tableView, ListEditing::buttonRow(m_buttons, {}), nullptr, [this] { onOK(); });

    auto *drop = new DragFileImport(this);
    drop->setFilters({QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("png")});
    connect(drop, &DragFileImport::filesDropped, this, &OtherIconsDelegate::addDroppedFiles);
    connect(m_buttons.add, &QToolButton::clicked, this, &OtherIconsDelegate::onAddIcons);
    connect(m_buttons.edit, &QToolButton::clicked, this, [this] { onEditRow(m_listEditing->selectedRow()); });
    connect(m_tableView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { onEditRow(index.row()); });
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &OtherIconsDelegate::checkButtonStatus);
    connect(m_listEditing, &ListEditing::listChanged, this, &OtherIconsDelegate::checkButtonStatus);

    m_sheetRunner.setOwner(this);
    // With no path set yet the open fails, so the MD5 is that of empty data until
    // setCustomIconsSettingFile loads a real file.
    readIconFromFile();
    checkButtonStatus();
}

void OtherIconsDelegate::setCustomIconsSettingFile(const QString &path)
{
    // The path, the MD5 and the rows belong together: onOK compares the rows with the MD5 and may
    // keep the path, so a new path must reload both.
    m_customIconsSettingFile = path;
    readIconFromFile();
    checkButtonStatus();
}

std::optional<QString> OtherIconsDelegate::editValue(const FlashTemplateProperty &property, PropertyEditorRunner &runner)
{
    OtherIconsDelegate editor(runner.owner());
    editor.setCustomIconsSettingFile(property.value());
    // 1 is the code onOK passes to done(). Any other result gives nullopt, which is distinct from
    // the null string below: that one is an accepted edit with no list file behind it.
    if (runner.run(editor) != 1)
        return std::nullopt;
    const QString path = editor.customIconsSettingFile();
    return QFileInfo(path).isFile() ? path : QString();
}

void OtherIconsDelegate::readIconFromFile()
{
    QFile file(m_customIconsSettingFile);
    // Hashes the raw bytes because onOK hashes the output of listDataOf: the two agree only if the
    // file holds exactly what would be written now. An unreadable file counts as empty data.
    m_fileMD5 = AppUtility::MD5StringOfData(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    // A list that cannot be parsed gives an empty table, not the rows of the previous path.
    m_model->setItems(OtherIconItem::iconItemsFromFile(m_customIconsSettingFile).value_or(QList<OtherIconItem>{}));
}

void OtherIconsDelegate::checkButtonStatus()
{
    m_listEditing->updateButtons(m_buttons);
    m_buttons.edit->setEnabled(m_listEditing->selectedRow() >= 0);
}

bool OtherIconsDelegate::runSettings(OtherIconItem &item)
{
    OtherIconSettings settings(this);
    settings.setIconItem(item);
    // The item is overwritten only when both the run and the dialog's own close mode report OK, so
    // after false the caller still holds what it passed in.
    if (m_sheetRunner.run(settings) != 1 || settings.closeMode() != 1)
        return false;
    item = settings.iconItem();
    return true;
}

void OtherIconsDelegate::onAddIcons()
{
    OtherIconItem item;
    // The item joins the model only after OK, so a cancelled Add leaves no blank row.
    if (!runSettings(item))
        return;
    m_model->append(item);
    m_listEditing->selectLast();
}

void OtherIconsDelegate::onEditRow(int row)
{
    // The Edit button passes a negative row when nothing is selected. With three rows, -1 and 3
    // are ignored and 0 to 2 open the dialog.
    if (row < 0 || row >= m_model->rowCount())
        return;
    OtherIconItem item = m_model->item(row);
    if (runSettings(item))
        m_model->setItem(row, item);
}

void OtherIconsDelegate::addDroppedFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        // A dropped picture skips the settings dialog and starts as a link to the home page, which
        // can be changed through Edit afterwards.
        OtherIconItem item;
        item.setFile(path);
        item.setCaption(QStringLiteral("Open URL"));
        item.setType(OtherIconItem::OpenLink);
        item.setContent(OnlineSettings::appHomePage());
        item.setTarget(QStringLiteral("Blank"));
        m_model->append(item);
    }
    // Appending rows need not change the selection, so the selection signal cannot be relied on to
    // refresh the buttons.
    checkButtonStatus();
}

void OtherIconsDelegate::onOK()
{
    m_closeMode = 1;
    // An unchanged list keeps its file; a changed one gets a file of its own,
    // so the file it came from keeps its text.
    const QByteArray data = OtherIconItem::listDataOf(m_model->items());
    // Without the file test, list data that happened to be empty would match the MD5 of an
    // unreadable file and nothing would be saved. Moving a row down and up again gives the same
    // data, so that counts as unchanged.
    if (!QFileInfo(m_customIconsSettingFile).isFile() || AppUtility::MD5StringOfData(data) != m_fileMD5)
        m_customIconsSettingFile = OtherIconItem::saveIconItems(m_model->items());
    done(1);
}

void OtherIconsDelegate::deleteWindowDragEnd(DragDeleteDelegate &delegate)
{
    // Rows go first, because the button states are worked out from the rows that remain.
    delegate.removeDroppedRows();
    checkButtonStatus();
}
