/*
 * Puts a path through a series of checks and returns a sentence for the first one that fails. Each
 * check relies on the ones before it: the file is opened only once it is known to be no folder,
 * and loaded only once it has a PDF header.
 */
#include "pages/PdfInputProblem.h"

#include <QFile>
#include <QFileInfo>

#include <poppler-qt6.h>

namespace {
// Readers accept the PDF header anywhere in the first kilobyte.
constexpr qint64 kHeaderWindow = 1024;
} // namespace

std::optional<QString> PdfInputProblem::of(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QStringLiteral("there is no file \"%1\"").arg(path);
    if (info.isDir())
        return QStringLiteral("\"%1\" is a folder, not a PDF").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("\"%1\" cannot be read: %2").arg(path, file.errorString());
    if (!file.read(kHeaderWindow).contains("%PDF-"))
        return QStringLiteral("\"%1\" is not a PDF").arg(path);
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document)
        return QStringLiteral("\"%1\" is a damaged PDF that cannot be read").arg(path);
    // The lock is tested first, so an encrypted PDF passes whatever its page count reads as before
    // the password is given.
    if (!document->isLocked() && document->numPages() < 1)
        return QStringLiteral("\"%1\" is a PDF without pages").arg(path);
    return std::nullopt;
}
