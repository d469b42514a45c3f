/*
 * Turns typing into filter requests and keeps the list of recent searches. The text's own change
 * signal is passed on as filterTemplateSettings, so typing, the clear button and a search picked
 * from the menu take the same path. The menu is not kept in step with the list: it is built anew
 * from m_recents whenever searchMenu() is called.
 */
#include "ui/design/PropertySearchField.h"

#include "core/AppStrings.h"
#include "ui/controls/AppIcon.h"

#include <QAction>
#include <QMenu>

namespace {
QString menuText(const char *key, const char *english)
{
    return loadAppString(QStringLiteral("SorvaneAppD-") + QLatin1String(key), QString::fromUtf8(english));
}
} // namespace

PropertySearchField::PropertySearchField(QWidget *parent)
    : QLineEdit(parent)
    , m_menu(new QMenu(menuText("Search Menu", "Search Menu"), this))
{
    setClearButtonEnabled(true);
    setPlaceholderText(menuText("Search settings", "Search settings"));
    setAccessibleName(menuText("Search settings", "Search settings"));
    QAction *recents = addAction(AppIcon::named(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    recents->setToolTip(menuText("Recent Searches", "Recent Searches"));
    connect(recents, &QAction::triggered, this, [this] {
        searchMenu()->popup(mapToGlobal(QPoint(0, height())));
    });
    connect(this, &QLineEdit::textChanged, this, &PropertySearchField::filterTemplateSettings);
    connect(this, &QLineEdit::returnPressed, this, &PropertySearchField::rememberSearch);
}

void PropertySearchField::setRecentSearches(const QStringList &recents)
{
    m_recents = recents.mid(0, maximumRecents);
}

void PropertySearchField::rememberSearch()
{
    const QString searched = text();
    if (searched.isEmpty())
        return;
    // Taking out the equal entry first moves a repeated search to the front instead of listing it
    // twice; the comparison is case-sensitive.
    m_recents.removeAll(searched);
    m_recents.prepend(searched);
    // Goes through the setter for its limit: a 21st entry pushes out the oldest.
    setRecentSearches(m_recents);
}

QMenu *PropertySearchField::searchMenu()
{
    buildMenu();
    return m_menu;
}

void PropertySearchField::buildMenu()
{
    // Also deletes the old actions the menu owns, and their connections with them.
    m_menu->clear();
    m_menu->addSection(menuText("Recent Searches", "Recent Searches"));
    if (m_recents.isEmpty()) {
        m_menu->addAction(menuText("No recent searches", "No recent searches"))->setEnabled(false);
    } else {
        // The lambda copies the text, because the list may change while the action exists.
        for (const QString &recent : std::as_const(m_recents))
            connect(m_menu->addAction(recent), &QAction::triggered, this, [this, recent] { setText(recent); });
    }
    m_menu->addSeparator();
    QAction *clear = m_menu->addAction(menuText("Clear", "Clear"));
    clear->setEnabled(!m_recents.isEmpty());
    connect(clear, &QAction::triggered, this, [this] { m_recents.clear(); });
}
