// What a conversion may replace where its archive, application, executable
// or sealed book goes: an earlier output of ours, known by the book in it,
// and nothing of the user's.
#include "output/EarlierOutput.h"

#include "book/ConvertParament.h"
#include "output/ExeBook.h"
#include "platform/ZipArchive.h"
#include "platform/security/SecurityBridge.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// The same three files serve as the book in the archive, the application and the executable, so
// those outputs differ in their wrapping alone.
const QList<std::pair<QString, QByteArray>> kBook = {{QStringLiteral("index.html"), "<html></html>"},
                                                      {QStringLiteral("files/book.bin"), "configuration"},
                                                      {QStringLiteral("files/page/1.jpg"), "page"}};

// Turns the pairs into the archive writer's entry type, so that one list can feed both
// writeEntries and writeTree.
QList<ZipArchive::MemoryEntry> entriesOf(const QList<std::pair<QString, QByteArray>> &files)
{
    QList<ZipArchive::MemoryEntry> entries;
    for (const auto &[name, data] : files)
        entries.append({name, data});
    return entries;
}
} // namespace

TEST(EarlierOutput, OnlyAnOutputHoldingABookOfOursMayBeReplaced)
{
    const QDir out(TestEnvironment::makeScratchFolder(QStringLiteral("earlier-output")));
    const auto at = [&out](const char *name) { return out.filePath(QString::fromLatin1(name)); };

    ASSERT_TRUE(ZipArchive::writeEntries(entriesOf(kBook), at("book.zip")));
    // The user's archive has an index.html as well, so that name alone must not mark a book.
    ASSERT_TRUE(ZipArchive::writeEntries({{QStringLiteral("index.html"), "<p>mine</p>"}, {QStringLiteral("notes.txt"), "x"}},
                                         at("mine.zip")));
    ASSERT_TRUE(TestFiles::write(at("text.zip"), "not an archive"));
    // A folder can carry a .zip name too; replacing it would take whatever it holds.
    ASSERT_TRUE(QDir().mkpath(at("folder.zip")));
    // The symbolic link leads to book.zip, which may be replaced itself, so a refusal here is due
    // to the link and not to the content.
    ASSERT_TRUE(QFile::link(at("book.zip"), at("link.zip")));

    ASSERT_TRUE(TestFiles::writeTree(at("book.app/Contents/Resources"), kBook));
    ASSERT_TRUE(TestFiles::write(at("book.app/Contents/Info.plist"), "<plist/>"));
    // This application has the same Info.plist and an index.html in the same place, but not the
    // book's other files.
    ASSERT_TRUE(TestFiles::writeTree(at("mine.app"), {{QStringLiteral("Contents/Info.plist"), "<plist/>"},
                                                      {QStringLiteral("Contents/Resources/index.html"), "<p>mine</p>"}}));
    ASSERT_TRUE(TestFiles::write(at("file.app"), "a file"));

    ASSERT_TRUE(TestFiles::writeTree(at("project"), kBook));
    // Both programs begin with MZ, the mark of a Windows executable, so the mark can't tell them
    // apart. What sets book.exe apart is the project that ExeBook puts in with the stub.
    ASSERT_TRUE(TestFiles::write(at("stub"), "MZ book program"));
    ASSERT_TRUE(ExeBook(at("project"), at("stub")).writeExeFile(at("book.exe")));
    ASSERT_TRUE(TestFiles::write(at("mine.exe"), "MZ my own program"));

    // What gets sealed is the valid book.zip, under the password "key". Sealing can fail, so the
    // optional is checked before its value is written.
    const std::optional<QByteArray> sealed = securitySealData(TestFiles::read(at("book.zip")), QStringLiteral("key"), 256,
                                                              QStringLiteral("sdapp"));
    ASSERT_TRUE(sealed);
    ASSERT_TRUE(TestFiles::write(at("book.sdapp"), *sealed));
    ASSERT_TRUE(TestFiles::write(at("mine.sdapp"), "sealed by someone else"));

    // Where nothing exists yet, as with missing.zip, nothing can be lost and the answer is yes.
    // The two cases for book.sdapp use one file and differ in the key alone.
    const struct
    {
        const char *name;
        int kind;
        QString key;
        bool replaceable;
    } cases[] = {
        {"missing.zip", ConvertParament::ZipArchive, QString(), true},
        {"book.zip", ConvertParament::ZipArchive, QString(), true},
        {"mine.zip", ConvertParament::ZipArchive, QString(), false},
        {"text.zip", ConvertParament::ZipArchive, QString(), false},
        {"folder.zip", ConvertParament::ZipArchive, QString(), false},
        // A link is the user's, whatever it points to.
        {"link.zip", ConvertParament::ZipArchive, QString(), false},
        {"book.app", ConvertParament::MacApplication, QString(), true},
        {"mine.app", ConvertParament::MacApplication, QString(), false},
        {"file.app", ConvertParament::MacApplication, QString(), false},
        {"book.exe", ConvertParament::WindowsExecutable, QString(), true},
        {"mine.exe", ConvertParament::WindowsExecutable, QString(), false},
        {"book.sdapp", ConvertParament::SealedOfflineBook, QStringLiteral("key"), true},
        // Sealed under another password: not this conversion's to replace.
        {"book.sdapp", ConvertParament::SealedOfflineBook, QStringLiteral("another key"), false},
        {"mine.sdapp", ConvertParament::SealedOfflineBook, QStringLiteral("key"), false},
    };
    for (const auto &check : cases) {
        // An empty text means that the output may be replaced. Otherwise the text has to begin
        // with the full path in quotes, so that it tells which file stands in the way.
        const QString refusal = EarlierOutput::refusal(at(check.name), check.kind, check.key);
        EXPECT_EQ(refusal.isEmpty(), check.replaceable) << check.name << " " << check.key.toStdString();
        if (!check.replaceable) {
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("\"%1\" ").arg(at(check.name)))) << refusal.toStdString();
        }
    }
}
