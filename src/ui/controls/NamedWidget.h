#pragma once

#include <QString>

// `widget` with its object name set, for windows that name their controls as
// they make them (tests and the accessibility tree find them by name).
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
