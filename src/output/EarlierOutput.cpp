/*
 * Decides whether something already lying at an output path may be replaced, by looking inside it.
 * refusal() picks one check by the output kind and turns a "no" into the problem text. The
 * archive, application and executable checks each hand a name lookup to one shared test,
 * holdsBook(), while a sealed book is judged by its key. Nothing on the disk is changed here.
 */
#include "output/EarlierOutput.h"

#include "book/ConvertParament.h"
#include "output/BookSwapJournal.h"
#include "output/ExeBookLayout.h"
#include "platform/ZipArchive.h"
#include "platform/security/SecurityBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>

namespace {
// A book of ours: its index page with the configuration, its file list or
// the settings of its HTML5 viewer (an HTML5-only book has no configuration).
bool holdsBook(const std::function<bool(const QString &)> &has)
{
    static const char *const marks[] = {"files/book.bin", "files/config.xml", "files/manifest.txt",
                                        "mobile/javascript/config.js"};
    // The index page is required and one mark beside it is enough; an index.html alone, as in any
    // web site's folder, does not count as a book.
    if (!has(QStringLiteral("index.html")))
        return false;
    for (const char *mark : marks) {
        if (has(QString::fromLatin1(mark)))
            return true;
    }
    return false;
}

bool isPlainFile(const QFileInfo &info)
{
    // QFileInfo::isFile() follows links, so without the second test a link to a book would pass as
    // the book itself.
    return info.isFile() && !info.isSymLink();
}
} // namespace

QString EarlierOutput::refusal(const QString &path, int kind, const QString &sealKey)
{
    const QFileInfo info(path);
    // exists() is false for a link whose target is gone, yet the link still occupies the name. It
    // therefore goes on to the checks, which refuse every link.
    if (!info.exists() && !info.isSymLink())
        return QString();
    bool ours = false;
    switch (kind) {
    case ConvertParament::MacApplication:
        ours = isBookApplication(path);
        break;
    case ConvertParament::WindowsExecutable:
        ours = isBookExecutable(path);
        break;
    case ConvertParament::SealedOfflineBook:
        ours = isSealedBook(path, sealKey);
        break;
    // Any other number is judged as an archive.
    default:
        ours = isBookArchive(path);
        break;
    }
    return ours ? QString() : BookSwapJournal::inTheWayText(path);
}

bool EarlierOutput::isBookArchive(const QString &path)
{
    if (!isPlainFile(QFileInfo(path)))
        return false;
    const ZipArchive archive = ZipArchive::openFile(path);
    if (!archive.isOpen())
        return false;
    QSet<QString> names;
    for (const ZipArchive::Entry &entry : archive.entries())
        names.insert(entry.name);
    return holdsBook([&names](const QString &name) { return names.contains(name); });
}

bool EarlierOutput::isBookApplication(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink() || !isPlainFile(QFileInfo(path + QStringLiteral("/Contents/Info.plist"))))
        return false;
    const QDir resources(path + QStringLiteral("/Contents/Resources"));
    return holdsBook([&resources](const QString &name) { return isPlainFile(QFileInfo(resources.filePath(name))); });
}

bool EarlierOutput::isBookExecutable(const QString &path)
{
    if (!isPlainFile(QFileInfo(path)))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return false;
    // The file is mapped, not read into memory, so a large book costs little to check. The mapping
    // lasts as long as `file`, and the entries hold their own copies of the paths.
    const uchar *data = file.map(0, file.size());
    BookLayout::Book book;
    if (!data || !BookLayout::read(data, quint64(file.size()), book))
        return false;
    QSet<QString> names;
    for (const BookLayout::Entry &entry : book.entries)
        names.insert(QString::fromStdString(entry.path));
    return holdsBook([&names](const QString &name) { return names.contains(name); });
}

bool EarlierOutput::isSealedBook(const QString &path, const QString &sealKey)
{
    // The plain file test comes first, so a folder or a link does not reach the seal check.
    return isPlainFile(QFileInfo(path)) && securityVerifySealedFile(path, sealKey);
}
