/*
 * Rebuilds the target folder from a viewer template, either by copying the folder tree or by
 * unpacking the packed file, which wins when both are there. Unpacking ends in flatten, which
 * lifts the files beside a nested index page to the top and clears away the rest. The order of
 * steps in flatten matters, because old and new entries share one folder for a while.
 */
#include "output/MobileTemplateFiles.h"

#include "core/AppUtility.h"
#include "output/BookFileCopy.h"
#include "platform/BuiltInKeys.h"
#include "platform/PathEntry.h"
#include "platform/TreeRemoval.h"
#include "platform/security/SecurityBridge.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kIndexPage = QStringLiteral("index.html");
constexpr int kCipherBits = 256;
const QString kPackageTag = QStringLiteral("sdapp");

// Every "index.html" below `folder`, sorted.
QStringList indexPagesBelow(const QString &folder)
{
    QStringList pages;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.fileName() == kIndexPage && !info.isSymLink())
            pages.append(info.absoluteFilePath());
    }
    // Sorting makes the choice of the last page in flatten independent of the order in which the
    // disk lists its files.
    pages.sort();
    return pages;
}
} // namespace

void MobileTemplateFiles::copyTo(const QString &templateFolder, const QString &target)
{
    TreeRemoval::remove(target);
    const QString packed = templateFolder + QLatin1Char('/') + packedFileName();
    if (PathEntry::isRegularFile(packed)) {
        unpack(packed, target);
        return;
    }
    BookFileCopy::ensureFolder(target);
    // Hidden files of a template are the editor's, not the reader's.
    AppUtility::copyFromPath(templateFolder, target, false);
}

void MobileTemplateFiles::unpack(const QString &packedFile, const QString &target)
{
    QFile file(packedFile);
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const QString owner = BuiltInKeys::productOwer();
    // Bytes that do not pass as sealed are kept and unzipped as they are. A sealed file that fails
    // to open leaves no bytes, and the target stays an empty folder.
    if (!bytes.isEmpty() && securityVerifySealedFile(packedFile, owner))
        bytes = securityOpenSealedData(bytes, owner, kCipherBits, kPackageTag).value_or(QByteArray());
    BookFileCopy::ensureFolder(target);
    if (!bytes.isEmpty())
        AppUtility::unzipData(bytes, target);
    flatten(target);
}

void MobileTemplateFiles::flatten(const QString &target)
{
    const QDir top(target);
    if (QFileInfo(top.filePath(kIndexPage)).isFile())
        return;
    QStringList pages = indexPagesBelow(target);
    if (pages.isEmpty())
        return;
    // Listed before anything moves up, since everything named here is removed at the end. For
    // `book/index.html` the list holds `book`, which is empty of its files by then.
    QStringList earlier = top.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The inner folder brings its own "javascript" and "style": those at the
    // top step aside first and go with the rest of the earlier entries.
    bool movedAside = false;
    for (const QString &name : {QStringLiteral("javascript"), QStringLiteral("style")}) {
        if (!earlier.contains(name) || !QDir().rename(top.filePath(name), top.filePath(name + QStringLiteral(".tmp"))))
            continue;
        // The list must follow the rename: the old `javascript` is removed as `javascript.tmp`,
        // while the one moved up under the plain name survives.
        earlier.replace(earlier.indexOf(name), name + QStringLiteral(".tmp"));
        movedAside = true;
    }
    // The index page may lie below a folder just renamed, which makes the paths found earlier
    // stale.
    if (movedAside)
        pages = indexPagesBelow(target);
    if (pages.isEmpty())
        return;
    // With several index pages the last in sort order wins: `b/index.html` over `a/index.html`.
    const QDir inner(QFileInfo(pages.last()).absolutePath());
    for (const QString &name : inner.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QDir().rename(inner.filePath(name), top.filePath(name));
    for (const QString &name : earlier)
        TreeRemoval::remove(top.filePath(name));
}
