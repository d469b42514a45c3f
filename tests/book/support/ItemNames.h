#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The names of a catalogue list's entries, in order, for comparing whole lists.
template <typename Item>
QStringList namesOf(const QList<Item> &list, QString (Item::*name)() const)
{
    QStringList names;
    for (const Item &item : list)
        names.append((item.*name)());
    return names;
}
