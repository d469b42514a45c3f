#pragma once

#include "ui/controls/DragDeleteController.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class FlashLanguageListModel;
class FlashLanguageTextModel;
class FlashTemplateProperty;
class ListEditing;
class PropertyEditorRunner;
class QLineEdit;
class QPushButton;
class QStringListModel;
class QTableView;
class QToolButton;

// The interface-language editor: the languages of the user's pool, ticked
// when the book offers them, in the order the user keeps (Up, Down, drag);
// the texts of the selected language, edited in place and saved to the pool
// at once, narrowed by a search that remembers recent searches; Reset gives
// a shipped language its shipped texts back. OK hands back the ticked names.
class FlashLanguageWindowController : public QDialog, public DragDeleteController
{
    Q_OBJECT
public:
    explicit FlashLanguageWindowController(const QString &checkedLanguages, QWidget *parent = nullptr);
    ~FlashLanguageWindowController() override;

    // The ticked names in list order joined by ";" ("English" for none).
    QString checkedLanguageValue() const;
    void setCheckedLanguageValues(const QString &names);
    // Stores the list's order as the "languageOrder" setting.
    void saveLanguageOrder() const;
    int closeMode() const { return m_closeMode; }

    static std::optional<QString> editValue(const FlashTemplateProperty &property, PropertyEditorRunner &runner);

    // Applies `text` as the search filter and remembers it among the recents.
    void searchSetting(const QString &text);
    QStringList recentSearches() const;
    void onResetLanguage();

    // A new pool language ("Language1", "Language2", ...) holding the texts
    // shown; it becomes the selected row.
    void onAddLanguage();
    // `text` is "name(display name)" for the row's language. A new name renames
    // its pool file; a name in use (whatever its case) is refused with a message.
    bool renameLanguage(int row, const QString &text);
    // Asks, then deletes the selected language from the pool.
    void onDeleteLanguage();
    // Takes a language file into the pool under the name it carries (replacing
    // a language of that name); the ticks stay. False (with a message naming
    // the file) for a file that holds no language.
    bool importLanguage(const QString &path);
    // Writes the shown language to `path` (".xml" added when it has no
    // extension), named after the file.
    bool exportLanguage(const QString &path);

    void deleteWindowDragEnd(DragDeleteDelegate &delegate) override;
    // Room for the list and the fields; the runner sizes windows to this.
    QSize sizeHint() const override { return {860, 560}; }

    FlashLanguageListModel *languages() const { return m_languages; }
    FlashLanguageTextModel *texts() const { return m_texts; }
    ListEditing *listEditing() const { return m_listEditing; }
    QTableView *tvLanguages() const { return m_tvLanguages; }
    QTableView *tvItems() const { return m_tvItems; }
    QLineEdit *searchField() const { return m_searchField; }
    QToolButton *btnMoveUp() const { return m_btnMoveUp; }
    QToolButton *btnMoveDown() const { return m_btnMoveDown; }
    QToolButton *btnAdd() const { return m_btnAdd; }
    QToolButton *btnDelete() const { return m_btnDelete; }

private:
    void onImportLanguage();
    void onExportLanguage();
    // The list again from the pool in its present order, with `checked` ticked
    // and `selected` (a name) selected.
    void reloadLanguages(const QString &checked, const QString &selected);
    void showSelectedLanguage();
    void checkButtonStatus();

    int m_closeMode = 0;
    FlashLanguageListModel *m_languages;
    FlashLanguageTextModel *m_texts;
    QTableView *m_tvLanguages;
    QTableView *m_tvItems;
    ListEditing *m_listEditing;
    QToolButton *m_btnMoveUp;
    QToolButton *m_btnMoveDown;
    QPushButton *m_btnReset;
    QToolButton *m_btnAdd;
    QToolButton *m_btnDelete;
    QPushButton *m_btnImport;
    QPushButton *m_btnExport;
    QLineEdit *m_searchField;
    QStringListModel *m_recents;
};
