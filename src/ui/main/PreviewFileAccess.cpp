/*
 * Turns a path given by the book into a real file path, or a reason for refusing it. The path is
 * first checked as text, then again after links are resolved, and last for being a plain file that
 * isn't a program. Only a path that passes every step fills filePath.
 */
#include "ui/main/PreviewFileAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {
// Files the desktop would run rather than show, whatever their mode says.
bool isProgram(const QFileInfo &file)
{
    static const QStringList programSuffixes = {
        QStringLiteral("desktop"), QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("run"),
        QStringLiteral("appimage"), QStringLiteral("exe"), QStringLiteral("bat"), QStringLiteral("cmd"),
        QStringLiteral("com"), QStringLiteral("msi"), QStringLiteral("jar"), QStringLiteral("py"),
        QStringLiteral("pl"), QStringLiteral("command"), QStringLiteral("app"), QStringLiteral("deb"),
    };
    return file.isExecutable() || programSuffixes.contains(file.suffix().toLower());
}

bool liesInside(const QString &path, const QString &folder)
{
    // The added slash keeps "/tmp/book2/x" from counting as inside "/tmp/book"; the folder itself
    // doesn't count either.
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}
} // namespace

PreviewFileAccess::PreviewFileAccess(const QString &bookFolder)
    : m_bookFolder(QDir::cleanPath(bookFolder))
{
}

PreviewFileAccess::Result PreviewFileAccess::resolve(const QString &path) const
{
    Result result;
    if (m_bookFolder.isEmpty() || path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(QChar(0))) {
        result.refusal = Refusal::Outside;
        return result;
    }
    // Cleaning resolves the ".." parts before the comparison: in "/tmp/book", "a/../../x" becomes
    // "/tmp/x" and is refused.
    const QString lexical = QDir::cleanPath(m_bookFolder + QLatin1Char('/') + path);
    if (!liesInside(lexical, m_bookFolder)) {
        result.refusal = Refusal::Outside;
        return result;
    }
    const QFileInfo file(lexical);
    if (!file.exists()) {
        result.refusal = Refusal::NotFound;
        return result;
    }
    // Links are followed to where they end: that must be inside the book too.
    const QString real = file.canonicalFilePath();
    // The book folder is made canonical too, as it may itself be reached through a link.
    if (!liesInside(real, QFileInfo(m_bookFolder).canonicalFilePath())) {
        result.refusal = Refusal::Outside;
        return result;
    }
    const QFileInfo target(real);
    // A folder exists but can't be opened as a file, so it counts as not found.
    if (!target.isFile()) {
        result.refusal = Refusal::NotFound;
        return result;
    }
    if (isProgram(target)) {
        result.refusal = Refusal::Executable;
        return result;
    }
    result.filePath = real;
    result.refusal = Refusal::None;
    return result;
}
