/*
 * Edits a book's share links, held as an XML string in a property, together with a library file
 * that keeps the list between runs. Both sources feed the table model. Selecting a row copies it
 * into the fields below the table, and edits there go straight back to that row; with no selection
 * the same fields are a draft for Add. OK replaces the XML string only if the newly written one
 * has another MD5, while done() saves the rows to the library on OK and Cancel alike.
 */
#include "ui/features/ShareLinks.h"

#include "book/FlashTemplateProperty.h"
#include "book/ShareLinksLibrary.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/ShareLinksListModel.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

// The menu lists these in this order and inserts them into the address as literal text; nothing
// here expands them.
const QStringList ShareLinks::macros = {QStringLiteral("${title}"), QStringLiteral("${url}"),
    QStringLiteral("${url_no_page}"), QStringLiteral("${url_parent}"), QStringLiteral("${url_top}")};

namespace {
const QString kShareLinksDragType = QStringLiteral("_ShareLinksDataType");

QString shareLinksText(const char *english)
{
    const QString word = QString::fromUtf8(english);
    // The prefix is part of the lookup keys exactly as spelled, and makeButtons gets the same one;
    // another spelling would look up other keys.
    return loadAppString(QStringLiteral("ShareLins-") + word, word);
}

QPushButton *shareLinksTextButton(const char *title, const char *image, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(AppIcon::named(QString::fromLatin1(image)), shareLinksText(title), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}
} // namespace

ShareLinks::ShareLinks(const QString &libraryFile, QWidget *parent)
    : QDialog(parent)
    , m_libraryFile(libraryFile)
    , m_model(new ShareLinksListModel(this))
    , m_tableView(new QTableView(this))
    , m_macroMenu(new QMenu(QStringLiteral("MACRO"), this))
{
    setObjectName(QStringLiteral("ShareLinks"));
    setWindowTitle(shareLinksText("Share Links"));
    setMinimumSize(700, 300);

    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setModel(m_model);
    m_tableView->setIconSize(QSize(20, 20));
    m_tableView->horizontalHeader()->setSectionResizeMode(ShareLinksListModel::UrlColumn, QHeaderView::Stretch);
    m_tableView->setColumnWidth(ShareLinksListModel::StatusColumn, 44);
    m_tableView->setColumnWidth(ShareLinksListModel::CaptionColumn, 160);
    m_tableView->setColumnWidth(ShareLinksListModel::LogoColumn, 50);
    // Unlike the fields below, which stay locked until Edit is pressed, cells can be opened for
    // editing in the table itself.
    m_tableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_listEditing = new ListEditing(m_tableView, kShareLinksDragType);

    const ListEditing::Buttons listButtons = m_listEditing->makeButtons(QStringLiteral("ShareLins-"), this);
    m_btnAdd = listButtons.add;
    m_btnRemove = listButtons.remove;
    m_btnClearAll = listButtons.clearAll;
    m_btnMoveUp = listButtons.up;
    m_btnMoveDown = listButtons.down;
    m_btnEdit = listButtons.edit;
    m_btnDefault = shareLinksTextButton("Default", "pfRestore", "btnDefault", this);
    m_btnMacro = shareLinksTextButton("Macro", "macro", "btnMacro", this);
    m_btnBrose = shareLinksTextButton("Browse...", "slBrose", "btnBrose", this);
    // The macro is captured by value, because the loop variable is gone by the time an action is
    // triggered.
    for (const QString &macro : macros)
        m_macroMenu->addAction(macro, this, [this, macro] { onAddMacro(macro); });
    m_btnMacro->setMenu(m_macroMenu);

    m_txtCaption = new QLineEdit(this);
    m_txtCaption->setObjectName(QStringLiteral("txtCaption"));
    m_txtUrlAddr = new QLineEdit(this);
    m_txtUrlAddr->setObjectName(QStringLiteral("txtUrlAddr"));
    // A new draft starts with the address that a default-built item carries.
    m_txtUrlAddr->setText(ShareLinksItem().links());
    m_txtLogo = new QLineEdit(this);
    m_txtLogo->setObjectName(QStringLiteral("txtLogo"));
    // The path comes from the file chooser or a selected row, never from typing, so this field
    // gets no change handler below.
    m_txtLogo->setReadOnly(true);

    auto *address = new QHBoxLayout;
    address->addWidget(m_txtUrlAddr, 1);
    address->addWidget(m_btnMacro);
    auto *logo = new QHBoxLayout;
    logo->addWidget(m_txtLogo, 1);
    logo->addWidget(m_btnBrose);
    auto *fields = new QFormLayout;
    fields->addRow(shareLinksText("Caption:"), m_txtCaption);
    fields->addRow(shareLinksText("URL:"), address);
    fields->addRow(shareLinksText("Logo:"), logo);

    ListEditing::layOutWindow(*this, m_tableView, ListEditing::buttonRow(listButtons, {m_btnDefault}), fields,
                              [this] { onOK(); });

    connect(m_btnAdd, &QToolButton::clicked, this, &ShareLinks::onAddIcons);
    connect(m_btnEdit, &QToolButton::clicked, this, &ShareLinks::onEditInformation);
    connect(m_btnDefault, &QPushButton::clicked, this, &ShareLinks::onDefault);
    connect(m_btnBrose, &QPushButton::clicked, this, &ShareLinks::onBrowseLogo);
    for (QLineEdit *field : {m_txtCaption, m_txtUrlAddr})
        connect(field, &QLineEdit::textChanged, this, [this, field] { onFieldChanged(field); });
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ShareLinks::onSelectionChanged);
    connect(m_listEditing, &ListEditing::listChanged, this, &ShareLinks::checkButtonStatus);

    loadSettings();
    checkButtonStatus();
    // No row is selected yet, so the fields start open for a new entry and Edit stays off.
    setEditStatus(true);
}

void ShareLinks::setSettingXmlString(const QString &value)
{
    // Reloading replaces the rows and the MD5, so the value has to be set before the user starts
    // editing.
    m_settingXmlString = value;
    loadSettings();
    checkButtonStatus();
}

std::optional<QString> ShareLinks::editValue(const FlashTemplateProperty &property, PropertyEditorRunner &runner)
{
    ShareLinks editor(shareLinksSettingFile(), runner.owner());
    editor.setSettingXmlString(property.value());
    // Any result but 1, the code from onOK, leaves the property alone. The library has been saved
    // by done() even then.
    if (runner.run(editor) != 1)
        return std::nullopt;
    return editor.settingXmlString().isNull() ? QString() : editor.settingXmlString();
}

void ShareLinks::loadSettings()
{
    // This is the MD5 of the string as it came in, not of the loaded rows; onOK compares freshly
    // written XML with it.
    m_fileMD5 = AppUtility::MD5StringOfString(m_settingXmlString);
    m_model->setItems(ShareLinksLibrary::load(m_settingXmlString, m_libraryFile));
}

void ShareLinks::setEditStatus(bool editing)
{
    // Editing covers two cases: drafting a new link with no row selected, and changing the
    // selected row after Edit. The Edit button is the reverse and also needs a row.
    for (QWidget *control : std::initializer_list<QWidget *>{m_btnAdd, m_txtCaption, m_txtUrlAddr, m_txtLogo, m_btnBrose, m_btnMacro})
        control->setEnabled(editing);
    m_btnEdit->setEnabled(!editing && m_listEditing->selectedRow() >= 0);
}

void ShareLinks::checkButtonStatus()
{
    // Edit is not passed on, since setEditStatus decides about that button.
    m_listEditing->updateButtons(m_btnRemove, m_btnMoveUp, m_btnMoveDown, m_btnClearAll);
}

void ShareLinks::updateDispItem()
{
    const int row = m_listEditing->selectedRow();
    // Without a row the fields keep their text, which can then be added as a new entry.
    if (row < 0)
        return;
    const ShareLinksItem link = m_model->item(row);
    // Without the blockers, filling the fields would run onFieldChanged and write to the row while
    // it is only being shown. The logo field has no such handler and needs none.
    const QSignalBlocker captionQuiet(m_txtCaption);
    const QSignalBlocker addressQuiet(m_txtUrlAddr);
    m_txtCaption->setText(link.title());
    m_txtUrlAddr->setText(link.links());
    m_txtLogo->setText(ShareLinksListModel::logoPathOf(link));
}

void ShareLinks::onSelectionChanged()
{
    checkButtonStatus();
    updateDispItem();
    // A selected row is shown locked until Edit is pressed; clearing the selection opens the
    // fields for a new link.
    setEditStatus(m_listEditing->selectedRows().isEmpty());
}

void ShareLinks::onFieldChanged(QLineEdit *field)
{
    const int row = m_listEditing->selectedRow();
    // With no row selected the text is only a draft for Add.
    if (row < 0)
        return;
    ShareLinksItem link = m_model->item(row);
    // Any field other than the caption is taken for the address, so connecting a third one needs
    // its own branch.
    if (field == m_txtCaption)
        link.setTitle(field->text());
    else
        link.setLinks(field->text());
    m_model->setItem(row, link);
}

void ShareLinks::onAddIcons()
{
    // Add is also enabled after Edit; it then appends a second entry built from the selected row's
    // fields and leaves that row in place.
    ShareLinksItem link;
    link.setTitle(m_txtCaption->text());
    link.setLinks(m_txtUrlAddr->text());
    link.setLogo(m_txtLogo->text());
    m_model->append(link);
    m_listEditing->selectLast();
    checkButtonStatus();
}

void ShareLinks::onEditInformation()
{
    // There is no separate apply step: once the fields are unlocked, each change reaches the
    // selected row through onFieldChanged.
    setEditStatus(true);
    m_btnEdit->setEnabled(false);
    m_txtCaption->setFocus();
}

void ShareLinks::onAddMacro(const QString &macro)
{
    // Replaces the selection of the address field or lands at its cursor.
    m_txtUrlAddr->insert(macro);
    // The insertion has already raised textChanged, so a selected row has the macro too. Focus
    // goes back so typing can continue after it.
    m_txtUrlAddr->setFocus();
}

void ShareLinks::onBrowseLogo()
{
    const QString path = QFileDialog::getOpenFileName(this, shareLinksText("Select Image files"), QString(),
        shareLinksText("Images") + QStringLiteral(" (*.png *.ico *.bmp *.gif *.jpg *.jpeg *.tiff *.tif)"));
    // A cancelled chooser returns an empty path, and the current logo stays.
    if (!path.isEmpty())
        browseLogoFinished(path);
}

void ShareLinks::browseLogoFinished(const QString &path)
{
    m_txtLogo->setText(path);
    const int row = m_listEditing->selectedRow();
    // With no row selected the path waits in the field until Add reads it; otherwise it is written
    // to the row here, as no handler does it.
    if (row < 0)
        return;
    ShareLinksItem link = m_model->item(row);
    link.setLogo(path);
    m_model->setItem(row, link);
}

void ShareLinks::onDefault()
{
    // Replaces the whole list, the user's own links included. Because done() saves the rows,
    // Cancel does not bring the old library back.
    m_model->setItems(ShareLinksLibrary::shippedList());
    checkButtonStatus();
}

void ShareLinks::onOK()
{
    m_closeMode = 1;
    const QString written = ShareLinksLibrary::tickedXml(m_model->items());
    // When the XML comes out the same, for example after a row was moved and moved back, the
    // string that was passed in is kept.
    if (AppUtility::MD5StringOfString(written) != m_fileMD5)
        m_settingXmlString = written;
    done(1);
}

void ShareLinks::done(int result)
{
    // The library keeps every change, also when the value is cancelled; a
    // failed write leaves the old library.
    ShareLinksLibrary::save(m_model->items(), m_libraryFile);
    // Comes after the save because it emits finished() and ends the run, so code reacting to that
    // finds the library already written.
    QDialog::done(result);
}

void ShareLinks::deleteWindowDragEnd(DragDeleteDelegate &delegate)
{
    // The rows must be gone before the buttons are refreshed, as removing the last one changes
    // what can still be moved or cleared.
    delegate.removeDroppedRows();
    checkButtonStatus();
}
