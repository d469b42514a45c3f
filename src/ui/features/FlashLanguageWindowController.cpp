/*
 * Builds the dialog that ticks, orders, edits, imports and exports interface languages, with the
 * list on the left and the texts of the selected language on the right. A selection change loads
 * that language into the text model, and adding, exporting and resetting then work on what that
 * model holds. Changes to texts, names and the set of languages go to the pool as they happen, so
 * Cancel does not undo them, while the ticks are handed back by editValue() after OK. Reloading
 * finds languages by name, since their rows can move.
 */
#include "ui/features/FlashLanguageWindowController.h"

#include "book/FlashLanguage.h"
#include "book/FlashLanguageSettings.h"
#include "book/FlashTemplateProperty.h"
#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/OKCancelButtonBox.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/FlashLanguageListModel.h"
#include "ui/features/FlashLanguageTextModel.h"

#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringListModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kFlashLanguageWindowControllerDragType = QStringLiteral("MyPrivateTableViewDataType");
const int kMaxRecents = 20;

QString flashLanguageWindowControllerText(const char *english)
{
    // The English word is both the tail of the key and the text passed along with it: "Add" looks
    // up "FlashLanguageWindowC-Add".
    const QString word = QString::fromUtf8(english);
    return loadAppString(QStringLiteral("FlashLanguageWindowC-") + word, word);
}

QTableView *table(QAbstractItemModel *model, const char *name, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    // The model is set here, before the constructor sizes columns and connects to the selection
    // model; both depend on it.
    view->setModel(model);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    return view;
}
} // namespace

FlashLanguageWindowController::FlashLanguageWindowController(const QString &checkedLanguages, QWidget *parent)
    : QDialog(parent)
    , m_languages(new FlashLanguageListModel(this))
    , m_texts(new FlashLanguageTextModel(this))
    , m_recents(new QStringListModel(this))
{
    setObjectName(QStringLiteral("flashlanguagewindow"));
    setWindowTitle(flashLanguageWindowControllerText("Interface Languages"));
    setMinimumSize(400, 300);

    m_tvLanguages = table(m_languages, "tvLanguages", this);
    m_tvLanguages->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_tvLanguages->setColumnWidth(FlashLanguageListModel::CheckColumn, 44);
    m_tvItems = table(m_texts, "tvItems", this);
    m_tvItems->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tvItems->verticalHeader()->hide();
    m_tvItems->setWordWrap(false);
    m_tvItems->setColumnWidth(FlashLanguageTextModel::LabelColumn, 220);
    m_tvItems->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::SelectedClicked);
    m_listEditing = new ListEditing(m_tvLanguages, kFlashLanguageWindowControllerDragType);

    m_btnMoveUp = ListEditing::listButton(QStringLiteral("flashMenuUp"), flashLanguageWindowControllerText("Up"), QStringLiteral("btnMoveUp"), this);
    m_btnMoveDown = ListEditing::listButton(QStringLiteral("flashMenuDown"), flashLanguageWindowControllerText("Down"), QStringLiteral("btnMoveDown"), this);
    m_btnAdd = ListEditing::listButton(QStringLiteral("flashMenuAdd"), flashLanguageWindowControllerText("Add"), QStringLiteral("btnAdd"), this);
    m_btnDelete = ListEditing::listButton(QStringLiteral("flashMenuRemove"), flashLanguageWindowControllerText("Delete"), QStringLiteral("btnDelete"), this);
    m_btnReset = new QPushButton(flashLanguageWindowControllerText("Reset"), this);
    m_btnReset->setObjectName(QStringLiteral("btnReset"));
    m_btnImport = new QPushButton(flashLanguageWindowControllerText("Import..."), this);
    m_btnImport->setObjectName(QStringLiteral("btnImport"));
    m_btnExport = new QPushButton(flashLanguageWindowControllerText("Export..."), this);
    m_btnExport->setObjectName(QStringLiteral("btnExport"));

    m_searchField = new QLineEdit(this);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setPlaceholderText(flashLanguageWindowControllerText("Search"));
    m_searchField->setToolTip(flashLanguageWindowControllerText("Press enter key to save the search string!"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setFixedWidth(220);
    // The completer reads m_recents directly, so a search stored by searchSetting() shows up in
    // the popup without further work. The unfiltered mode offers the whole list whatever has been
    // typed.
    auto *completer = new QCompleter(m_recents, m_searchField);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_searchField->setCompleter(completer);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(m_tvLanguages, 1);
    auto *order = new QHBoxLayout;
    for (QToolButton *button : {m_btnAdd, m_btnDelete, m_btnMoveUp, m_btnMoveDown})
        order->addWidget(button);
    order->addStretch();
    leftLayout->addLayout(order);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *search = new QHBoxLayout;
    search->addWidget(m_btnImport);
    search->addWidget(m_btnExport);
    search->addWidget(m_btnReset);
    search->addStretch();
    search->addWidget(m_searchField);
    rightLayout->addLayout(search);
    rightLayout->addWidget(m_tvItems, 1);

    auto *split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(right);
    split->setChildrenCollapsible(false);
    left->setMinimumWidth(200);
    right->setMinimumWidth(200);
    split->setSizes({260, 560});

    auto *box = new OKCancelButtonBox(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(box);
    // m_closeMode stays 0 unless the dialog is accepted.
    connect(this, &QDialog::accepted, this, [this] { m_closeMode = 1; });

    connect(m_btnMoveUp, &QToolButton::clicked, m_listEditing, &ListEditing::moveUp);
    connect(m_btnMoveDown, &QToolButton::clicked, m_listEditing, &ListEditing::moveDown);
    connect(m_btnReset, &QPushButton::clicked, this, &FlashLanguageWindowController::onResetLanguage);
    connect(m_btnAdd, &QToolButton::clicked, this, &FlashLanguageWindowController::onAddLanguage);
    connect(m_btnDelete, &QToolButton::clicked, this, &FlashLanguageWindowController::onDeleteLanguage);
    connect(m_btnImport, &QPushButton::clicked, this, &FlashLanguageWindowController::onImportLanguage);
    connect(m_btnExport, &QPushButton::clicked, this, &FlashLanguageWindowController::onExportLanguage);
    // Setting the handler is also what makes the language text editable. Its result is dropped
    // here, because renameLanguage() shows its own messages and updates the row itself.
    m_languages->setRenameHandler([this](int row, const QString &typed) { renameLanguage(row, typed); });
    auto *drop = new DragFileImport(this);
    drop->setFilters({QStringLiteral("xml")});
    // Files are imported one by one, and a refused file does not stop the ones after it.
    connect(drop, &DragFileImport::filesDropped, this, [this](const QStringList &paths) {
        for (const QString &path : paths)
            importLanguage(path);
    });
    // Typing alone does not filter; the Enter key applies the search and remembers it. Emptying
    // the field, for instance with its clear button, shows all texts again at once through the
    // next connection.
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] { searchSetting(m_searchField->text()); });
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &typed) {
        if (typed.isEmpty())
            m_texts->setFilter(QString());
    });
    // A view gets a new selection model when its model is set, so this connection has to come
    // after table() has called setModel().
    connect(m_tvLanguages->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FlashLanguageWindowController::showSelectedLanguage);
    connect(m_listEditing, &ListEditing::listChanged, this, &FlashLanguageWindowController::checkButtonStatus);

    // The pool is filled with the default languages before the list is read from it. The
    // connections above already exist, so the row selected by setCheckedLanguageValues() also
    // brings up its texts.
    FlashLanguageCheckItem::copyDefaultLanguagesToPool();
    m_languages->setItems(FlashLanguageCheckItem::refreshLanguages(AppSettings::shareInstance().languageOrder()));
    setCheckedLanguageValues(checkedLanguages);
}

FlashLanguageWindowController::~FlashLanguageWindowController()
{
    // The order is stored however the dialog was closed.
    saveLanguageOrder();
}

QString FlashLanguageWindowController::checkedLanguageValue() const
{
    return FlashLanguageCheckItem::checkedLanguageValue(m_languages->items());
}

void FlashLanguageWindowController::setCheckedLanguageValues(const QString &names)
{
    // The ticks are set on a copy, which then replaces the model's rows. Afterwards the first
    // ticked row in list order is selected, not the first one in `names`: with the rows English,
    // French and German and the last two ticked, row 1 is selected. When no row is ticked, no
    // selection is made here.
    QList<FlashLanguageCheckItem> items = m_languages->items();
    FlashLanguageCheckItem::setCheckedLanguageValues(items, names);
    m_languages->setItems(items);
    for (int row = 0; row < items.size(); ++row) {
        if (items.at(row).isChecked) {
            m_listEditing->selectRows({row});
            break;
        }
    }
    checkButtonStatus();
}

void FlashLanguageWindowController::saveLanguageOrder() const
{
    AppSettings &settings = AppSettings::shareInstance();
    settings.setLanguageOrder(FlashLanguageCheckItem::orderValue(m_languages->items()));
    settings.saveSettings();
}

std::optional<QString> FlashLanguageWindowController::editValue(const FlashTemplateProperty &property,
                                                                 PropertyEditorRunner &runner)
{
    // The order belongs to the settings and not to the property, so it is saved before the result
    // is looked at and survives Cancel. An empty optional tells the caller that no new value was
    // chosen; the ticks are read only for result 1.
    FlashLanguageWindowController editor(property.value(), runner.owner());
    const int result = runner.run(editor);
    editor.saveLanguageOrder();
    if (result != 1)
        return std::nullopt;
    return editor.checkedLanguageValue();
}

void FlashLanguageWindowController::showSelectedLanguage()
{
    checkButtonStatus();
    const int row = m_listEditing->selectedRow();
    // Without a selected row the text model keeps the language it has, so the texts on the right
    // can outlast the selection. onAddLanguage() copies whatever is held there.
    if (row < 0)
        return;
    m_texts->loadLanguage(m_languages->item(row).languageName);
}

void FlashLanguageWindowController::checkButtonStatus()
{
    m_listEditing->updateButtons(m_btnDelete, m_btnMoveUp, m_btnMoveDown);
    const bool one = m_listEditing->selectedRow() >= 0;
    // This comes after updateButtons() on purpose: Delete follows selectedRow() here, as Reset and
    // Export do, since onDeleteLanguage() handles one row and gives up when there is none.
    m_btnDelete->setEnabled(one);
    m_btnReset->setEnabled(one);
    m_btnExport->setEnabled(one);
}

void FlashLanguageWindowController::reloadLanguages(const QString &checked, const QString &selected)
{
    // The present order is taken from the rows still in the model, before setItems() replaces
    // them. Ticks and selection come in as names because a refreshed list may have other row
    // numbers.
    QList<FlashLanguageCheckItem> items
        = FlashLanguageCheckItem::refreshLanguages(FlashLanguageCheckItem::orderValue(m_languages->items()));
    FlashLanguageCheckItem::setCheckedLanguageValues(items, checked);
    m_languages->setItems(items);
    for (int row = 0; row < items.size(); ++row) {
        if (items.at(row).languageName == selected)
            m_listEditing->selectRows({row});
    }
    checkButtonStatus();
}

void FlashLanguageWindowController::onAddLanguage()
{
    // The texts shown become the new language's.
    FlashLanguage language = m_texts->language();
    // The generated name serves as name and display name, so the row reads "Language1(Language1)"
    // for the name "Language1". The language is a copy, so the one shown keeps its own name.
    const QString name = FlashLanguageCheckItem::newLanguageName();
    language.setLanguageName(name);
    language.setLanguageDisplayName(name);
    QString reason;
    // Saving comes before the row is added, so a failure leaves the list as it was. The new row
    // starts unticked and is not offered until the user ticks it.
    if (!language.save(&reason)) {
        LogAlert::showOKAlert(flashLanguageWindowControllerText("The language could not be added."), reason);
        return;
    }
    m_languages->append(FlashLanguageCheckItem{false, name, name});
    m_listEditing->selectLast();
}

bool FlashLanguageWindowController::renameLanguage(int row, const QString &typed)
{
    if (row < 0 || row >= m_languages->rowCount())
        return false;
    FlashLanguageCheckItem item = m_languages->item(row);
    const auto [name, display] = FlashLanguageCheckItem::nameAndDisplayName(typed);
    // The texts are read from the pool under the old name, because the row being renamed need not
    // be the one shown on the right.
    FlashLanguage language;
    language.loadValueByLanguageName(item.languageName);
    // With an unchanged name the search for duplicates is skipped, since the row would find
    // itself. A changed display name still goes on to be saved; if that is unchanged too, there is
    // nothing to do.
    if (name == item.languageName) {
        if (display == item.languageDisplayName)
            return true;
    } else {
        // The row being renamed is compared as well, so a change of case alone, such as "English"
        // to "english", counts as a name in use and is refused.
        for (const FlashLanguageCheckItem &other : m_languages->items()) {
            if (other.languageName.compare(name, Qt::CaseInsensitive) == 0) {
                LogAlert::showOKAlert(flashLanguageWindowControllerText("The language name \"%1\" is existed!").arg(name),
                                      flashLanguageWindowControllerText("Please retype a new language name!"));
                return false;
            }
        }
        const QString problem = FlashLanguageSettings::languageNameProblem(name);
        if (!problem.isEmpty()) {
            LogAlert::showOKAlert(flashLanguageWindowControllerText("Please retype a new language name!"), problem);
            return false;
        }
    }
    language.setLanguageName(name);
    language.setLanguageDisplayName(display);
    QString reason;
    // The language is written under its new name before the old one is removed, so a failed save
    // loses nothing and the row keeps its old name.
    if (!language.save(&reason)) {
        LogAlert::showOKAlert(flashLanguageWindowControllerText("The language could not be renamed."), reason);
        return false;
    }
    // When just the display name changed, old and new are the same pool entry, and removing it
    // would delete what was saved a moment ago.
    if (name != item.languageName)
        FlashLanguageSettings::removeLanguageValueByName(item.languageName);
    // The item is a copy of the row, so its tick is carried over and the language stays offered
    // under the new name.
    item.languageName = name;
    item.languageDisplayName = display;
    m_languages->setItem(row, item);
    // The text model saves each edit under the name it holds. If it kept the old name, the next
    // edit would write the language back under that name.
    if (row == m_listEditing->selectedRow())
        m_texts->loadLanguage(name);
    return true;
}

void FlashLanguageWindowController::onDeleteLanguage()
{
    const int row = m_listEditing->selectedRow();
    if (row < 0)
        return;
    // The name is fetched while the row still exists; it is needed for the question and for the
    // pool.
    const QString name = m_languages->item(row).languageName;
    if (!LogAlert::showDestructiveYesNoAlert(
            flashLanguageWindowControllerText("Are you sure you would like to delete the selected language:%1?").arg(name),
            QString()))
        return;
    FlashLanguageSettings::removeLanguageValueByName(name);
    m_languages->removeRow(row);
    checkButtonStatus();
}

bool FlashLanguageWindowController::importLanguage(const QString &path)
{
    // The file is checked before anything is loaded or saved, so a refused file changes neither
    // pool nor list.
    const QString problem = FlashLanguage::valueFileProblem(path);
    if (!problem.isEmpty()) {
        LogAlert::showOKAlert(flashLanguageWindowControllerText("The language could not be imported."), problem);
        return false;
    }
    // The ticks live in the list's rows, not in the pool, so they are noted before the rebuild and
    // put back by name. The imported language is then selected under the name read from the file,
    // which may differ from the file's own name.
    const QString checked = checkedLanguageValue();
    FlashLanguage language;
    language.loadFromXMLValue(path);
    QString reason;
    if (!language.save(&reason)) {
        LogAlert::showOKAlert(flashLanguageWindowControllerText("The language could not be imported."), reason);
        return false;
    }
    reloadLanguages(checked, language.languageName());
    return true;
}

bool FlashLanguageWindowController::exportLanguage(const QString &path)
{
    QString target = path;
    // A path ending in "French" becomes "French.xml", while one ending in "French.txt" is kept as
    // it is.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".xml");
    // The file carries its own name; the shown language keeps its.
    FlashLanguage language = m_texts->language();
    // The name is all but the last extension: "my.french.xml" gives "my.french".
    language.setLanguageName(QFileInfo(target).completeBaseName());
    if (language.saveTo(target))
        return true;
    LogAlert::showOKAlert(flashLanguageWindowControllerText("The language could not be exported."), target);
    return false;
}

void FlashLanguageWindowController::onImportLanguage()
{
    const QString path = QFileDialog::getOpenFileName(this, flashLanguageWindowControllerText("Import Language"), QString(),
                                                      flashLanguageWindowControllerText("Languages") + QStringLiteral(" (*.xml)"));
    if (!path.isEmpty())
        importLanguage(path);
}

void FlashLanguageWindowController::onExportLanguage()
{
    // The texts on the right may belong to a language that is no longer selected, so a selected
    // row is required before anything is exported.
    if (m_listEditing->selectedRow() < 0)
        return;
    const QString path = QFileDialog::getSaveFileName(this, flashLanguageWindowControllerText("Export Language"),
        m_texts->language().languageName() + QStringLiteral(".xml"), flashLanguageWindowControllerText("Languages") + QStringLiteral(" (*.xml)"));
    if (!path.isEmpty())
        exportLanguage(path);
}

void FlashLanguageWindowController::searchSetting(const QString &typed)
{
    const QString filter = typed.trimmed();
    // The filter is set even when it is empty or "*", which shows all texts, but neither of these
    // is kept among the recent searches.
    m_texts->setFilter(filter);
    if (filter.isEmpty() || filter == QLatin1String("*"))
        return;
    QStringList recents = m_recents->stringList();
    // Removing the search before putting it in front moves a repeated one up instead of listing it
    // twice: with a, b, c stored, searching c gives c, a, b. The match is by exact case, and
    // beyond kMaxRecents entries the oldest drops out.
    recents.removeAll(filter);
    recents.prepend(filter);
    m_recents->setStringList(recents.mid(0, kMaxRecents));
}

QStringList FlashLanguageWindowController::recentSearches() const
{
    return m_recents->stringList();
}

void FlashLanguageWindowController::onResetLanguage()
{
    if (m_listEditing->selectedRow() < 0)
        return;
    // The reset works on the language in the text model, which follows the selection. When it
    // fails, a message is shown and the dialog stays open.
    if (!m_texts->resetLanguage())
        LogAlert::showOKAlert(flashLanguageWindowControllerText("Failed to reset..."), flashLanguageWindowControllerText("The selected language can't found in the applicaton!"));
}

void FlashLanguageWindowController::deleteWindowDragEnd(DragDeleteDelegate &delegate)
{
    // Rows let go outside delete their languages from the pool.
    for (int row : delegate.dragResult())
        FlashLanguageSettings::removeLanguageValueByName(m_languages->item(row).languageName);
    // The rows go last, because the loop above looks up names by row number and removing rows
    // would shift them. Unlike the Delete button, this path asks no question.
    delegate.removeDroppedRows();
    checkButtonStatus();
}
