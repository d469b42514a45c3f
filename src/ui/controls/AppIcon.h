#pragma once

#include <QIcon>
#include <QString>

// The program's own icons: resources/icons/<name>.svg, drawn in one style.
// Several windows ask for the same picture under names of their own
// ("flashMenuAdd", "PreviewNext", ...); those names lead to the one drawing.
// A name that freedesktop's icon theme also knows is taken from the user's
// theme when our set has no such file, so every control has a picture.
class AppIcon
{
public:
    // The icon called `name` (no extension); a null icon for a name that
    // neither our set nor the theme knows.
    static QIcon named(const QString &name);
    // The file behind `name` in our set, or an empty text.
    static QString filePath(const QString &name);
};
