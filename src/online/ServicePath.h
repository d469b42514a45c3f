#pragma once

#include <QString>

#include <optional>

// Relative paths that come from the service (file lists, book and part
// names, download names): one relative path of plain components, joined
// onto a target folder that it cannot leave. Absolute paths, ".", "..",
// empty components, backslashes and control characters are refused, and so
// is a result that a link would carry outside the folder.
class ServicePath
{
public:
    static bool isPlainRelative(const QString &path);
    // `folder`/`path`, or nothing when the path is refused.
    static std::optional<QString> confined(const QString &folder, const QString &path);
};
