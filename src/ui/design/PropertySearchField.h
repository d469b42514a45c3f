#pragma once

#include <QLineEdit>
#include <QStringList>

class QMenu;

// The search field over the template settings: every change of its text asks
// for the settings it finds (empty or "*" shows them all); Return keeps a
// non-empty text among the recent searches, at most 20, newest first, which
// its menu offers again (with "Clear" to forget them).
class PropertySearchField : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int maximumRecents = 20;

    explicit PropertySearchField(QWidget *parent = nullptr);

    QStringList recentSearches() const { return m_recents; }
    void setRecentSearches(const QStringList &recents);
    // The menu as it is shown now.
    QMenu *searchMenu();

signals:
    void filterTemplateSettings(const QString &text);

private:
    void rememberSearch();
    void buildMenu();

    QStringList m_recents;
    QMenu *m_menu;
};
