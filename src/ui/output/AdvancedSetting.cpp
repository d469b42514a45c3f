/*
 * Builds the controls of the settings sheet and the behaviour that doesn't depend on where the
 * values come from. Three panes share a single tab page, and a subclass shows the ones its output
 * kind needs and moves values in and out through the accessors. The output kind has to be set
 * before an icon is chosen or shown, as m_outputType decides both the file types and the picture.
 * A sheet ends either through closeWithCode, which records a code, or through the window's close
 * event, which sets m_isClose.
 */
#include "ui/output/AdvancedSetting.h"

#include "book/ConvertParament.h"
#include "core/AppStrings.h"
#include "output/AppWindowSize.h"
#include "output/BookProgramIcon.h"
#include "ui/controls/DragFileImport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString text(const char *english)
{
    return loadAppText("AdvancedS-", english);
}

// The icon is drawn at this size, and the button around it is 16 pixels larger each way: 80 by 80.
constexpr int kIconSize = 64;
} // namespace

AdvancedSetting::AdvancedSetting(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("advancedSetting"));
    setWindowTitle(text("Advanced Settings"));
    auto *layout = new QVBoxLayout(this);
    m_tabAdvanced = new QTabWidget(this);
    m_advancedView = new QWidget;
    auto *panes = new QVBoxLayout(m_advancedView);
    m_appView = makeAppView();
    m_sdappView = makeSdappView();
    m_htmlView = makeHtmlView();
    // All three panes are stacked in the page. A hidden pane takes no room, so hiding the others
    // is enough to switch kinds.
    for (QWidget *pane : {m_appView, m_sdappView, m_htmlView})
        panes->addWidget(pane);
    // The index-page pane takes the spare height, which lets its script box grow.
    panes->setStretchFactor(m_htmlView, 1);
    // The tab has no title yet. It depends on the output kind, which isn't known during
    // construction.
    m_tabAdvanced->addTab(m_advancedView, QString());
    layout->addWidget(m_tabAdvanced, 1);
    // The box's signals are not connected here. A subclass connects accepted and rejected, or the
    // buttons do nothing.
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(m_buttons);
    resize(560, 420);
}

QWidget *AdvancedSetting::makeHtmlView()
{
    // The pane is made without a parent and passes to m_advancedView when the constructor adds it
    // to the layout there. The other two panes do the same.
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *meta = new QGroupBox(text("Meta Settings"), view);
    auto *form = new QFormLayout(meta);
    m_txtPageTitle = new QLineEdit(meta);
    m_txtPageTitle->setObjectName(QStringLiteral("txtPageTitle"));
    m_txtPageWords = new QLineEdit(meta);
    m_txtPageWords->setObjectName(QStringLiteral("txtPageWords"));
    m_txtPageDescription = new QLineEdit(meta);
    m_txtPageDescription->setObjectName(QStringLiteral("txtPageDescription"));
    form->addRow(text("&Title:"), m_txtPageTitle);
    form->addRow(text("&Keywords:"), m_txtPageWords);
    form->addRow(text("&Description:"), m_txtPageDescription);
    layout->addWidget(meta);
    auto *scripts = new QGroupBox(text("Additional Scripts"), view);
    auto *scriptLayout = new QVBoxLayout(scripts);
    m_txtScriptInput = new QPlainTextEdit(scripts);
    m_txtScriptInput->setObjectName(QStringLiteral("txtScriptInput"));
    m_txtScriptInput->setAccessibleName(text("Additional Scripts"));
    // Tab moves on to the next control instead of entering a tab character, so the keyboard can
    // leave the box.
    m_txtScriptInput->setTabChangesFocus(true);
    scriptLayout->addWidget(m_txtScriptInput);
    layout->addWidget(scripts, 1);
    return view;
}

QWidget *AdvancedSetting::makeAppView()
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *info = new QGroupBox(text("Application Information"), view);
    // Kept in a member because a subclass may retitle the box for its kind.
    m_boxAppInfo = info;
    auto *infoLayout = new QHBoxLayout(info);
    m_btnIcon = new QToolButton(info);
    m_btnIcon->setObjectName(QStringLiteral("btnIcon"));
    m_btnIcon->setText(text("Icon..."));
    m_btnIcon->setAccessibleName(text("Choose icon file"));
    m_btnIcon->setIconSize(QSize(kIconSize, kIconSize));
    m_btnIcon->setFixedSize(kIconSize + 16, kIconSize + 16);
    // Shows the words until setIconFileName has a picture to put in their place.
    m_btnIcon->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_btnIcon, &QToolButton::clicked, this, &AdvancedSetting::onImageViewClick);
    m_dragFileImport = new DragFileImport(m_btnIcon);
    // When several files are dropped at once the first one becomes the icon and the rest are
    // ignored.
    connect(m_dragFileImport, &DragFileImport::filesDropped, this, [this](const QStringList &paths) {
        if (!paths.isEmpty())
            setIconFileName(paths.first());
    });
    infoLayout->addWidget(m_btnIcon, 0, Qt::AlignTop);
    auto *form = new QFormLayout;
    m_txtAppTitle = new QLineEdit(info);
    m_txtAppTitle->setObjectName(QStringLiteral("txtAppTitle"));
    m_txtAppVersion = new QLineEdit(info);
    m_txtAppVersion->setObjectName(QStringLiteral("txtAppVersion"));
    m_txtAppIdentifier = new QLineEdit(info);
    m_txtAppIdentifier->setObjectName(QStringLiteral("txtAppIdentifier"));
    // The labels of these two rows are kept in members so that they can be hidden along with their
    // fields. A label passed as a widget gets no buddy from addRow, unlike one given as text, so
    // it is set here.
    m_lblVersion = new QLabel(text("Version:"), info);
    m_lblVersion->setBuddy(m_txtAppVersion);
    m_lblIdentifier = new QLabel(text("Identifier:"), info);
    m_lblIdentifier->setBuddy(m_txtAppIdentifier);
    form->addRow(text("Title:"), m_txtAppTitle);
    form->addRow(m_lblVersion, m_txtAppVersion);
    form->addRow(m_lblIdentifier, m_txtAppIdentifier);
    m_btnCloseMode = new QCheckBox(text("Quit the application when its window is closed"), info);
    m_btnCloseMode->setObjectName(QStringLiteral("btnCloseMode"));
    form->addRow(m_btnCloseMode);
    infoLayout->addLayout(form, 1);
    layout->addWidget(info);

    auto *size = new QGroupBox(text("Window Size"), view);
    auto *sizeLayout = new QGridLayout(size);
    m_windowSizeItems = new QButtonGroup(size);
    const QStringList titles{text("Largest window"), text("Full screen"), text("Custom size:")};
    // The index serves as both button id and grid row, giving 0, 1 and 2. The order of the titles
    // therefore has to follow AppWindowSize's choices, which are used as ids below and in the
    // handlers.
    for (int id = 0; id < titles.size(); ++id) {
        auto *radio = new QRadioButton(titles.at(id), size);
        m_windowSizeItems->addButton(radio, id);
        sizeLayout->addWidget(radio, id, 0);
    }
    m_txtWindowWidth = new QLineEdit(size);
    m_txtWindowWidth->setObjectName(QStringLiteral("txtWindowWidth"));
    m_txtWindowWidth->setAccessibleName(text("Window width"));
    m_txtWindowHeight = new QLineEdit(size);
    m_txtWindowHeight->setObjectName(QStringLiteral("txtWindowHeight"));
    m_txtWindowHeight->setAccessibleName(text("Window height"));
    auto *custom = new QHBoxLayout;
    custom->addWidget(m_txtWindowWidth);
    custom->addWidget(new QLabel(QStringLiteral("×"), size));
    custom->addWidget(m_txtWindowHeight);
    // The custom choice's id is also its row, so the fields stand beside its radio button.
    sizeLayout->addLayout(custom, AppWindowSize::CustomSize, 1);
    m_windowSizeItems->button(AppWindowSize::LargestWindow)->setChecked(true);
    // idClicked comes from user clicks and not from setChecked. Code that checks a button has to
    // bring the size fields in line itself, as the call below does for the starting choice.
    connect(m_windowSizeItems, &QButtonGroup::idClicked, this, &AdvancedSetting::onWindowSizeItemsChange);
    // textEdited reports typing but not setText, so the correction made by filterSizeField doesn't
    // call it again.
    for (QLineEdit *field : {m_txtWindowWidth, m_txtWindowHeight})
        connect(field, &QLineEdit::textEdited, this, [this, field] { filterSizeField(field); });
    onWindowSizeItemsChange();
    layout->addWidget(size);
    layout->addStretch(1);
    return view;
}

QWidget *AdvancedSetting::makeSdappView()
{
    auto *view = new QWidget;
    auto *form = new QFormLayout(view);
    form->setContentsMargins(0, 0, 0, 0);
    m_txtPassword = new QLineEdit(view);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(text("Package password:"), m_txtPassword);
    return view;
}

// Skips one leading sign and collects digits up to the first other character: " -12ab" gives "12",
// "12.5" gives "12" and "007" gives "7". With no digits, or with a number too large for 64 bits,
// the conversion fails and the result is "0".
QString AdvancedSetting::CheckInputNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    int at = 0;
    if (at < trimmed.size() && (trimmed.at(at) == QLatin1Char('-') || trimmed.at(at) == QLatin1Char('+')))
        ++at;
    QString digits;
    // isDigit also accepts digits of other scripts, so the code limit keeps to 0 to 9.
    while (at < trimmed.size() && trimmed.at(at).isDigit() && trimmed.at(at).unicode() < 128)
        digits += trimmed.at(at++);
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    return ok ? QString::number(value) : QStringLiteral("0");
}

// Runs on every edit, so an emptied field turns into "0" at once, and a 5 typed after it makes
// "05", which becomes "5".
void AdvancedSetting::filterSizeField(QLineEdit *field)
{
    const QString filtered = CheckInputNumber(field->text());
    // setText moves the cursor to the end, so text that is already right is left alone.
    if (filtered != field->text())
        field->setText(filtered);
}

// Asks the group for its choice instead of taking the clicked id, which lets the constructor call
// it without a click.
void AdvancedSetting::onWindowSizeItemsChange()
{
    const bool custom = m_windowSizeItems->checkedId() == AppWindowSize::CustomSize;
    m_txtWindowWidth->setEnabled(custom);
    m_txtWindowHeight->setEnabled(custom);
}

// The endings have no dot or star. The file dialog adds them for its filter, and the list also
// suits a filter for dropped files. Kinds without an icon get an empty list.
QStringList AdvancedSetting::iconFileTypes() const
{
    if (m_outputType == ConvertParament::WindowsExecutable)
        return {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                QStringLiteral("png"), QStringLiteral("ico")};
    if (m_outputType == ConvertParament::MacApplication)
        return {QStringLiteral("icns")};
    return {};
}

void AdvancedSetting::onImageViewClick()
{
    const QStringList types = iconFileTypes();
    QString filter;
    QString title;
    if (!types.isEmpty()) {
        // For the Mac application this gives "(*.icns)", and for the Windows program "(*.bmp *.jpg
        // *.jpeg *.gif *.png *.ico)". With no types the filter stays empty and the dialog doesn't
        // limit the files.
        filter = QStringLiteral("(*.") + types.join(QStringLiteral(" *.")) + QLatin1Char(')');
        title = m_outputType == ConvertParament::WindowsExecutable ? text("Choose image file")
                                                                   : text("Choose icon file(*.icns)");
    }
    const QString path = QFileDialog::getOpenFileName(
        this, title, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), filter);
    // A cancelled dialog returns an empty path, and the current icon is kept.
    if (!path.isEmpty())
        setIconFileName(path);
}

void AdvancedSetting::setIconFileName(const QString &path)
{
    // The path is kept even when no picture comes of it, so iconFileName still reports it to
    // whoever stores the settings.
    m_iconFileName = path;
    const QImage icon = BookProgramIcon::iconFor(m_outputType, path);
    if (icon.isNull()) {
        // Removes the former picture and brings the words back, so the button doesn't show an icon
        // that no longer belongs to the path.
        m_btnIcon->setIcon(QIcon());
        m_btnIcon->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    // The button draws it at its icon size.
    m_btnIcon->setIcon(QIcon(QPixmap::fromImage(icon)));
    m_btnIcon->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void AdvancedSetting::closeWithCode(int code)
{
    // Stored before done, which emits finished, so a handler of that signal already reads the new
    // code. exec returns the same number.
    m_closeMode = code;
    done(code);
}

void AdvancedSetting::closeEvent(QCloseEvent *event)
{
    // Set before the base class handles the event, as that may reject the dialog and notify
    // others. m_closeMode isn't changed on this path, so the flag is what tells this ending from a
    // chosen button.
    m_isClose = true;
    QDialog::closeEvent(event);
}
