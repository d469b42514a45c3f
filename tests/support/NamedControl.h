#pragma once

#include <QLatin1String>
#include <QWidget>

#include <gtest/gtest.h>

// The child of `window` named `name` as a T; a missing one fails the test
// that asked for it (and gives null).
template<typename T>
T *control(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
