/*
 * Stores what a tab shows and emits changed after the new value is in place, and not at all when a
 * setter brings the value already held.
 */
#include "ui/controls/MainTabViewItem.h"

MainTabViewItem::MainTabViewItem(const QString &identifier, QObject *parent)
    : QObject(parent)
    , m_identifier(identifier)
{
}

void MainTabViewItem::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    emit changed();
}

void MainTabViewItem::setIsHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    emit changed();
}
