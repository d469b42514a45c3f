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

private:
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
    QLineEdit *m_searchField;
    QStringListModel *m_recents;
};
