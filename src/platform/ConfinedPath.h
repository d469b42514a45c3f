#pragma once

#include <QString>

#include <optional>

// Joins an address that comes from outside (a book's configuration, an
// archive) onto a base folder so that it can never point outside it: the
// joined path is cleaned of "." and ".." and, where it exists, resolved
// through links; anything that then lies outside the base is refused.
class ConfinedPath
{
public:
    // `base` joined with `address` ("./" and a leading "/" both mean the base
    // itself), or nothing when the result leaves the base or is the base.
    static std::optional<QString> join(const QString &base, const QString &address);
    // Whether `path` lies strictly inside `folder`, by their cleaned texts and,
    // for the parts that exist, by their real locations.
    static bool isInside(const QString &path, const QString &folder);
};
