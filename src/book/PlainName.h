#pragma once

#include <QString>

// Names that come from packages, books and settings and become part of a
// path (a template, style, language or resource name) must be one plain path
// component, so that they can never point outside the folder they belong to.
class PlainName {
public:
    // True for a non-empty name that is not "." or "..", holds no "/", "\"
    // or NUL, and is not a drive name ("C:").
    static bool isPlain(const QString &name);
    // Why the name is not plain, for the user; empty when it is.
    static QString problem(const QString &name);
};
