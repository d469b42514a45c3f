// Zip archives from outside: entry names and the caps on what one extraction makes.
#include "FuzzEnvironment.h"

#include "platform/ExtractLimits.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
// Every file the extraction left must lie inside the destination, and none
// may be a link.
void checkContained(const QString &destination, const QByteArray &input)
{
    const QString root = QFileInfo(destination).canonicalFilePath() + QLatin1Char('/');
    QDirIterator it(destination, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    qint64 entries = 0;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        ++entries;
        FUZZ_CHECK(!info.isSymLink(), input.left(200));
        FUZZ_CHECK(info.canonicalFilePath().startsWith(root), info.filePath().toUtf8());
    }
    FUZZ_CHECK(entries <= 2 * 64, input.left(200)); // files plus the folders that hold them
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnvironment::prepare();
    const QByteArray input = FuzzEnvironment::bytes(data, size);
    const ZipArchive archive = ZipArchive::openData(input);
    if (!archive.isOpen())
        return 0;
    const QList<ZipArchive::Entry> entries = archive.entries();
    for (const ZipArchive::Entry &entry : entries)
        (void)archive.read(entry.name, 1 << 20);

    const QString work = FuzzEnvironment::emptyFolder(QStringLiteral("zip-fuzz"));
    const QString destination = work + QStringLiteral("/out");
    ExtractLimits limits;
    limits.maxEntries = 64;
    limits.maxInflatedBytes = 4 << 20;
    if (archive.extractTo(destination, limits, ZipArchive::ExtractMode::Replace))
        checkContained(destination, input);
    // Nothing may be written beside the destination, whatever happened.
    const QStringList beside = QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    FUZZ_CHECK(beside.isEmpty() || beside == QStringList{QStringLiteral("out")}, beside.join(QLatin1Char(' ')).toUtf8());
    return 0;
}
