#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The path a request target names, for DocumentRoot to look up: the path of
// an origin-form ("/a/b?q") or absolute-form ("http://host/a/b") target,
// percent-decoded once, query and fragment cut off. Nothing for a target
// without a path or with what must never reach the file system: ".."
// segments in any spelling, NUL, backslashes.
class ServedPath
{
public:
    // The decoded path, which starts with "/".
    static std::optional<QByteArray> decode(QByteArrayView target);
};
