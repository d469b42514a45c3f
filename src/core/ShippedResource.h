#pragma once

#include <QString>

// Whether a file or folder came with the program: such entries of the
// catalogues (templates, themes, backgrounds, preloaders) cannot be removed.
class ShippedResource
{
public:
    // The path lies inside the program's resources folder.
    static bool contains(const QString &path);
};
