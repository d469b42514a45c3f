/*
 * Reads a file's size and time of change from disk for later comparison.
 */
#include "pages/KeptFileIdentity.h"

#include <QFileInfo>

KeptFileIdentity KeptFileIdentity::of(const QString &path, const std::optional<QString> &password)
{
    const QFileInfo file(path);
    return {path, password, file.size(), file.lastModified()};
}
