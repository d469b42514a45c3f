/*
 * Edits a book menu held as XML: the string is parsed into rows, the rows are changed in the table
 * or in the fields below it, and OK writes them back as XML. The fields serve two purposes: with
 * no row selected they describe the item that Add will append, and with one selected they show
 * that row and, once Edit is pressed, change it directly. Changes travel from field to model, and
 * the model's dataChanged signal refreshes the fields. The XML string itself is replaced in
 * onOK(), so until then it keeps the value that was set.
 */
#include "ui/features/FlashMenuDelegate.h"

#include "book/FlashMenuItem.h"
#include "book/FlashTemplateProperty.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/FlashMenuListModel.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

const QString FlashMenuDataType = QStringLiteral("_FlashMenuDataType");

namespace {
QString flashMenuDelegateText(const char *english)
{
    const QString word = QString::fromUtf8(english);
    return loadAppString(QStringLiteral("FlashMenuD-") + word, word);
}

// The number at the start of a page field's text, "0" when there is none.
QString pageNumberText(const QString &typed)
{
    qsizetype end = 0;
    while (end < typed.size() && typed.at(end).isDigit())
        ++end;
    // The conversion fails both for an empty run of digits and for a number too large for an int,
    // and both give "0". So "12abc" becomes "12", "007" becomes "7", and "abc" and "99999999999"
    // become "0".
    bool ok = false;
    const int page = typed.left(end).toInt(&ok);
    return QString::number(ok ? page : 0);
}

const QString kListFilter = QStringLiteral("Book menu (*.xml)");
} // namespace

FlashMenuDelegate::FlashMenuDelegate(QWidget *parent)
    : QDialog(parent)
    , m_model(new FlashMenuListModel(this))
    , m_tableView(new QTableView(this))
{
    setObjectName(QStringLiteral("FlashMenuDelegate"));
    setWindowTitle(flashMenuDelegateText("Book Menu"));
    setMinimumSize(700, 300);

    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setModel(m_model);
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setColumnWidth(FlashMenuListModel::CaptionColumn, 240);
    m_tableView->setColumnWidth(FlashMenuListModel::TypeColumn, 160);
    m_tableView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_listEditing = new ListEditing(m_tableView, FlashMenuDataType);

    const ListEditing::Buttons listButtons = m_listEditing->makeButtons(QStringLiteral("FlashMenuD-"), this);
    m_btnAdd = listButtons.add;
    m_btnRemove = listButtons.remove;
    m_btnClearAll = listButtons.clearAll;
    m_btnMoveUp = listButtons.up;
    m_btnMoveDown = listButtons.down;
    m_btnEdit = listButtons.edit;
    m_btnImport = new QPushButton(flashMenuDelegateText("Import..."), this);
    m_btnImport->setObjectName(QStringLiteral("btnImport"));
    m_btnExport = new QPushButton(flashMenuDelegateText("Export..."), this);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));

    m_popTypes = new QComboBox(this);
    m_popTypes->setObjectName(QStringLiteral("popTypes"));
    // The position in this box is used directly as an item's type, so the order of
    // FlashMenuDispNames has to match the type values.
    for (const QString &name : FlashMenuDispNames)
        m_popTypes->addItem(loadAppString(name, name));
    m_txtCaption = new QLineEdit(this);
    m_txtCaption->setObjectName(QStringLiteral("txtCaption"));
    m_txtPageIndex = new QLineEdit(this);
    m_txtPageIndex->setObjectName(QStringLiteral("txtPageIndex"));
    m_txtUrlAddr = new QLineEdit(this);
    m_txtUrlAddr->setObjectName(QStringLiteral("txtUrlAddr"));
    m_txtUrlAddr->setPlaceholderText(QStringLiteral("https://"));

    // Page "3" holds the page field, page "4" the address; the first is empty.
    m_tabView = new QStackedWidget(this);
    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_tabView->addWidget(new QWidget(m_tabView));
    for (const auto &[label, field] :
         {std::pair{flashMenuDelegateText("Page:"), m_txtPageIndex},
          std::pair{flashMenuDelegateText("Address:"), m_txtUrlAddr}}) {
        auto *page = new QWidget(m_tabView);
        auto *row = new QFormLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->addRow(label, field);
        m_tabView->addWidget(page);
    }

    auto *fields = new QFormLayout;
    fields->addRow(flashMenuDelegateText("Action:"), m_popTypes);
    fields->addRow(flashMenuDelegateText("Caption:"), m_txtCaption);
    fields->addRow(QString(), m_tabView);
    ListEditing::layOutWindow(*this, m_tableView, ListEditing::buttonRow(listButtons, {m_btnImport, m_btnExport}), fields,
                              [this] { onOK(); });

    connect(m_btnAdd, &QToolButton::clicked, this, &FlashMenuDelegate::onAddIcons);
    connect(m_btnEdit, &QToolButton::clicked, this, &FlashMenuDelegate::onEditInformation);
    connect(m_btnImport, &QPushButton::clicked, this, &FlashMenuDelegate::onImport);
    connect(m_btnExport, &QPushButton::clicked, this, &FlashMenuDelegate::onExport);
    // activated and textEdited are sent for the user's input, not for setCurrentIndex() or
    // setText(). That lets updateDispItem() fill the fields without its changes being taken for
    // edits and written back to the row.
    connect(m_popTypes, &QComboBox::activated, this, &FlashMenuDelegate::onMenuTypesChanged);
    for (QLineEdit *field : {m_txtCaption, m_txtPageIndex, m_txtUrlAddr})
        connect(field, &QLineEdit::textEdited, this, [this, field] { onFieldChanged(field); });
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FlashMenuDelegate::onSelectionChanged);
    connect(m_listEditing, &ListEditing::listChanged, this, &FlashMenuDelegate::checkButtonStatus);
    // Edits made in the table itself reach the fields through this connection.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &FlashMenuDelegate::updateDispItem);

    // The fields start out describing a new Share item, which has no content, so the page and
    // address fields are hidden.
    m_popTypes->setCurrentIndex(FlashMenuItem::Share);
    m_txtCaption->setText(flashMenuDispName(FlashMenuItem::Share));
    m_tabView->hide();
    loadSettings();
    checkButtonStatus();
    setEditStatus(true);
}

void FlashMenuDelegate::setSettingXmlString(const QString &value)
{
    m_settingXmlString = value;
    loadSettings();
    checkButtonStatus();
}

std::optional<QString> FlashMenuDelegate::editValue(const FlashTemplateProperty &property, PropertyEditorRunner &runner)
{
    FlashMenuDelegate editor(runner.owner());
    editor.setSettingXmlString(property.value());
    // An empty optional means that the dialog was not confirmed, so an emptied menu can be told
    // apart from Cancel.
    if (runner.run(editor) != 1)
        return std::nullopt;
    return editor.settingXmlString().isNull() ? QString() : editor.settingXmlString();
}

void FlashMenuDelegate::loadSettings()
{
    // The hash is taken from the string as it was set, not from the parsed rows, and onOK()
    // compares against it.
    m_fileMD5 = AppUtility::MD5StringOfString(m_settingXmlString);
    m_model->setItems(FlashMenuItem::parseByXmlString(m_settingXmlString));
}

void FlashMenuDelegate::setEditStatus(bool editing)
{
    // Add is switched together with the fields. Edit works the other way round: it is available
    // while the fields are locked and a row is selected.
    for (QWidget *control : std::initializer_list<QWidget *>{m_btnAdd, m_txtCaption, m_txtPageIndex, m_txtUrlAddr, m_popTypes})
        control->setEnabled(editing);
    m_btnEdit->setEnabled(!editing && m_listEditing->selectedRow() >= 0);
}

void FlashMenuDelegate::checkButtonStatus()
{
    m_listEditing->updateButtons(m_btnRemove, m_btnMoveUp, m_btnMoveDown, m_btnClearAll);
    m_btnExport->setEnabled(m_model->rowCount() > 0);
}

void FlashMenuDelegate::showContentPage(int type)
{
    const bool hasPage = type == FlashMenuItem::GoToPage || type == FlashMenuItem::Url;
    m_tabView->setVisible(hasPage);
    if (hasPage)
        m_tabView->setCurrentIndex(type == FlashMenuItem::GoToPage ? 1 : 2);
}

void FlashMenuDelegate::updateDispItem()
{
    const int row = m_listEditing->selectedRow();
    if (row < 0)
        return;
    const FlashMenuItem item = m_model->item(row);
    // Typing comes back here through the model's signal. setText() moves the cursor to the end, so
    // a field that already holds the right text is left alone, and typing in the middle of a
    // caption is not disturbed.
    if (m_txtCaption->text() != item.caption())
        m_txtCaption->setText(item.caption());
    // A type outside the known range is limited for display, so -1 shows the first entry, while
    // the item keeps its own type.
    m_popTypes->setCurrentIndex(qBound(0, item.type(), int(FlashMenuTypes.size()) - 1));
    // Just the field that belongs to the item's type is filled. The other keeps its earlier text,
    // which onMenuTypesChanged() may pick up later.
    if (item.type() == FlashMenuItem::GoToPage && m_txtPageIndex->text() != item.content())
        m_txtPageIndex->setText(item.content());
    if (item.type() == FlashMenuItem::Url && m_txtUrlAddr->text() != item.content())
        m_txtUrlAddr->setText(item.content());
    showContentPage(item.type());
}

void FlashMenuDelegate::onSelectionChanged()
{
    checkButtonStatus();
    updateDispItem();
    // Selecting rows locks the fields until Edit is pressed, so that browsing the list can't
    // change it; with nothing selected they open for adding.
    setEditStatus(m_listEditing->selectedRows().isEmpty());
}

void FlashMenuDelegate::onAddIcons()
{
    FlashMenuItem item;
    item.setType(m_popTypes->currentIndex());
    item.setCaption(m_txtCaption->text());
    // Content is set for the two types that use it. A page typed as "12abc" is stored as "12", and
    // an address is taken as typed.
    if (item.type() == FlashMenuItem::GoToPage)
        item.setContent(pageNumberText(m_txtPageIndex->text()));
    else if (item.type() == FlashMenuItem::Url)
        item.setContent(m_txtUrlAddr->text());
    m_model->append(item);
    m_listEditing->selectLast();
    checkButtonStatus();
}

void FlashMenuDelegate::onEditInformation()
{
    // From here on, typing goes straight into the selected row through onFieldChanged(); no
    // further step confirms it. The next change of selection locks the fields again.
    setEditStatus(true);
    m_btnEdit->setEnabled(false);
    m_txtCaption->setFocus();
}

void FlashMenuDelegate::onMenuTypesChanged(int type)
{
    m_popTypes->setCurrentIndex(type);
    // Choosing a type replaces the caption with the type's display name, even one the user had
    // typed. Without a selected row this just prepares the next item to add.
    m_txtCaption->setText(flashMenuDispName(type));
    showContentPage(type);
    const int row = m_listEditing->selectedRow();
    if (row < 0)
        return;
    FlashMenuItem item = m_model->item(row);
    item.setType(type);
    item.setCaption(m_txtCaption->text());
    // The content is rebuilt for the new type, so a page number can't remain as an address. Going
    // from Url to Share empties the row's content, but the address field keeps its text, and
    // switching back to Url restores it.
    item.setContent(type == FlashMenuItem::GoToPage ? pageNumberText(m_txtPageIndex->text())
                    : type == FlashMenuItem::Url    ? m_txtUrlAddr->text()
                                                    : QString());
    m_model->setItem(row, item);
}

void FlashMenuDelegate::onFieldChanged(QLineEdit *field)
{
    QString value = field->text();
    if (field == m_txtPageIndex) {
        value = pageNumberText(value);
        // The field is cleaned while the user types: emptying it shows "0", and typing 5 after
        // that makes "05", which becomes "5". setText() does not send textEdited, so this does not
        // call the method again.
        field->setText(value);
    }
    const int row = m_listEditing->selectedRow();
    if (row < 0)
        return;
    FlashMenuItem item = m_model->item(row);
    // The page and address fields both write the item's content, since a row has one content whose
    // meaning depends on its type.
    if (field == m_txtCaption)
        item.setCaption(value);
    else
        item.setContent(value);
    m_model->setItem(row, item);
}

bool FlashMenuDelegate::importFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LogAlert::showOKAlert(flashMenuDelegateText("The menu could not be imported."), file.errorString() + QStringLiteral("\n") + path);
        return false;
    }
    const QString content = QString::fromUtf8(file.readAll());
    const QList<FlashMenuItem> items = FlashMenuItem::parseByXmlString(content);
    // An empty result alone is no reason to refuse a file: one that mentions "menus" but has no
    // items counts as an empty menu and clears the list. Without that word the file is refused and
    // the present rows stay.
    if (items.isEmpty() && !content.contains(QStringLiteral("menus"))) {
        LogAlert::showOKAlert(flashMenuDelegateText("The menu could not be imported."),
                              flashMenuDelegateText("The file holds no book menu:") + QStringLiteral("\n") + path);
        return false;
    }
    // The imported rows replace the present ones; they are not added to them.
    m_model->setItems(items);
    checkButtonStatus();
    return true;
}

bool FlashMenuDelegate::exportTo(const QString &path)
{
    if (AppUtility::writeString(FlashMenuItem::xmlStringOf(m_model->items()), path))
        return true;
    LogAlert::showOKAlert(flashMenuDelegateText("The menu could not be exported."), path);
    return false;
}

void FlashMenuDelegate::onImport()
{
    const QString path = QFileDialog::getOpenFileName(this, flashMenuDelegateText("Import Book Menu"), QString(), kListFilter);
    if (!path.isEmpty())
        importFrom(path);
}

void FlashMenuDelegate::onExport()
{
    QString path = QFileDialog::getSaveFileName(this, flashMenuDelegateText("Export Book Menu"), QStringLiteral("menu.xml"), kListFilter);
    if (path.isEmpty())
        return;
    // "book" becomes "book.xml", while "book.XML" is kept because the comparison ignores case.
    if (!path.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
        path += QStringLiteral(".xml");
    exportTo(path);
}

void FlashMenuDelegate::onOK()
{
    m_closeMode = 1;
    // The rows are written out even if nothing was edited, so the hash decides whether the result
    // differs from the string that was set.
    const QString written = FlashMenuItem::xmlStringOf(m_model->items());
    // A value already in this form stays untouched.
    if (AppUtility::MD5StringOfString(written) != m_fileMD5)
        m_settingXmlString = written;
    // The result 1 is what editValue() waits for before it returns the string.
    done(1);
}

void FlashMenuDelegate::deleteWindowDragEnd(DragDeleteDelegate &delegate)
{
    // The rows leave the list alone; the XML string follows when OK is pressed.
    delegate.removeDroppedRows();
    checkButtonStatus();
}
