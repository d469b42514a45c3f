// Packages from an online gallery: whatever the bytes, an install either
// refuses or leaves only plain files inside the user's folders, and never a
// program or a link.
#include "FuzzEnvironment.h"

#include "core/AppUtility.h"
#include "output/GalleryPackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
void checkUserFolder(const QByteArray &input)
{
    // The path is resolved and ends in a slash, so the prefix test below compares like with like:
    // for a root "/a/res/", a file in "/a/res2" does not match.
    const QString root = QFileInfo(AppUtility::userAppResourcePath()).canonicalFilePath() + QLatin1Char('/');
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Links are tested first, because canonicalFilePath() follows them and a link pointing
        // back inside the root would pass the next check.
        FUZZ_CHECK(!info.isSymLink(), input.left(200));
        FUZZ_CHECK(info.canonicalFilePath().startsWith(root), info.filePath().toUtf8());
        // Folders need the execute bit to be entered, so only files are held to this rule.
        FUZZ_CHECK(info.isDir() || !info.isExecutable(), info.filePath().toUtf8());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnvironment::prepare();
    const QByteArray input = FuzzEnvironment::bytes(data, size);
    const QString work = FuzzEnvironment::emptyFolder(QStringLiteral("gallery-fuzz"));
    // Cleared once per input but not between the packages below, so a later install meets whatever
    // the earlier ones left.
    for (const char *folder : {"Templates", "Styles", "Background", "scenes"})
        QDir(AppUtility::userAppResourcePath(QString::fromLatin1(folder))).removeRecursively();
    const struct {
        GalleryPackage::Kind kind;
        const char *file;
    } packages[] = {
        {GalleryPackage::Kind::Template, "Fuzzed.zip"},
        {GalleryPackage::Kind::Theme, "Fuzzed.thm"},
        {GalleryPackage::Kind::Scene, "Fuzzed.scp"},
        {GalleryPackage::Kind::Background, "Fuzzed.png"},
    };
    for (const auto &package : packages) {
        const QString path = work + QLatin1Char('/') + QString::fromLatin1(package.file);
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(input) == input.size(), path.toUtf8());
        // Closing flushes the buffered bytes; install() gets only the path and must find the whole
        // file there.
        file.close();
        const GalleryPackage::Result result = GalleryPackage::install(package.kind, path);
        FUZZ_CHECK(result.installed || !result.reason.isEmpty(), input.left(200));
        checkUserFolder(input);
    }
    return 0;
}
