/*
 * Packs, lists and unpacks archives through ZipArchive and compares the results with the files on
 * disk. Archives come from memory entries, from folders, or from CraftedZip where an entry is
 * needed that must be refused. Extraction takes limits and a mode: Replace makes the destination
 * match the archive, Merge keeps what else is there. A common thread of the failing cases is that
 * the destination stays as it was and nothing is left beside it. The ExtractLimits tests change
 * the shared UserDefaults, so they remove their keys again before they end.
 */
#include "platform/FolderLock.h"
#include "platform/TempFolders.h"
#include "platform/UserDefaults.h"
#include "platform/ZipArchive.h"
#include "support/CraftedZip.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QSet>
#include <QUuid>
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {
using ZipArchiveMode = ZipArchive::ExtractMode;

// A set, so the comparison ignores the order in which an archive lists its entries. Names that
// occur twice would collapse into one.
QSet<QString> namesIn(const ZipArchive &archive)
{
    QSet<QString> names;
    for (const ZipArchive::Entry &entry : archive.entries())
        names.insert(entry.name);
    return names;
}

using RawEntry = CraftedZip::RawEntry;

class ZipArchiveTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so this initialiser runs again each
    // time and the tests do not share a folder.
    QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("zip"));
};
} // namespace

TEST_F(ZipArchiveTest, EntriesWrittenFromMemoryReadBackFromFileAndFromData)
{
    // The trailing slash makes the first entry a folder. The binary entry gives its length because
    // it contains a zero byte, where a plain string would end. The last entry is 10 times 100,000,
    // or 1,000,000, bytes.
    const QList<ZipArchive::MemoryEntry> entries = {
        {QStringLiteral("files/"), {}},
        {QStringLiteral("files/config.xml"), QByteArray("<config/>")},
        {QStringLiteral("Bücher/ñame.bin"), QByteArray("\x00\x01\xff\x7f", 4)},
        {QStringLiteral("empty.txt"), QByteArray()},
        {QStringLiteral("big.txt"), QByteArray("0123456789").repeated(100000)},
    };
    const QString path = scratch + QStringLiteral("/out.zip");
    ASSERT_TRUE(ZipArchive::writeEntries(entries, path));
    const QByteArray data = ZipArchive::entriesToData(entries);
    ASSERT_FALSE(data.isEmpty());

    for (const ZipArchive &archive : {ZipArchive::openFile(path), ZipArchive::openData(data)}) {
        ASSERT_TRUE(archive.isOpen()) << archive.errorString().toStdString();
        const QList<ZipArchive::Entry> listed = archive.entries();
        ASSERT_EQ(listed.size(), entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(listed[i].name, entries[i].name);
            EXPECT_EQ(listed[i].size, entries[i].data.size());
            EXPECT_EQ(listed[i].isFolder, entries[i].name.endsWith('/'));
            if (!listed[i].isFolder) {
                // The fallback is not empty, so a failed read cannot pass for the content of
                // empty.txt.
                EXPECT_EQ(archive.read(entries[i].name).value_or("<none>"), entries[i].data);
            }
        }
        // The last entry is big.txt, as the order of the input is kept. Its repeated digits must
        // pack to under 100,000 bytes, which shows that it was deflated.
        EXPECT_LT(listed.last().compressedSize, listed.last().size / 10);
        EXPECT_FALSE(archive.read(QStringLiteral("no/such")).has_value());
        // The second argument caps the size. A larger entry gives no value rather than its first
        // 1,000 bytes, and a cap of exactly 1,000,000 still lets this one through.
        EXPECT_FALSE(archive.read(QStringLiteral("big.txt"), 1000).has_value());
        EXPECT_TRUE(archive.read(QStringLiteral("big.txt"), 1000000).has_value());
    }
}

TEST_F(ZipArchiveTest, WritingFailsWithoutEntriesOrWithoutAFolderAndKeepsAnEarlierArchive)
{
    const QString path = scratch + QStringLiteral("/kept.zip");
    ASSERT_TRUE(ZipArchive::writeEntries({{QStringLiteral("a"), "1"}}, path));
    // Asking for an archive without entries must fail before the file at this path is touched: its
    // entry is read back at the end.
    EXPECT_FALSE(ZipArchive::writeEntries({}, path));
    EXPECT_TRUE(ZipArchive::entriesToData({}).isEmpty());
    EXPECT_FALSE(ZipArchive::writeEntries({{QStringLiteral("a"), "1"}}, scratch + QStringLiteral("/missing/x.zip")));
    EXPECT_EQ(ZipArchive::openFile(path).read(QStringLiteral("a")).value_or(""), QByteArray("1"));
}

// Deflating a few bytes gains next to nothing and costs zlib's set-up per
// entry: entries under 32 bytes are stored, from memory and from files alike.
TEST_F(ZipArchiveTest, EntriesOfAFewBytesAreStoredAndLargerOnesDeflated)
{
    // The two sizes lie on either side of the threshold. Both are runs of one letter, so even 32
    // bytes deflate to fewer than 32 and the packed size alone tells the two methods apart.
    const QByteArray small(31, 'a');
    const QByteArray larger(32, 'a');
    const QString folder = scratch + QStringLiteral("/book");
    ASSERT_TRUE(TestFiles::writeTree(folder, {{"small.txt", small}, {"larger.txt", larger}}));
    const QString fromFiles = scratch + QStringLiteral("/files.zip");
    ASSERT_TRUE(ZipArchive::zipFolder(folder, fromFiles, ZipArchive::FolderContent::Everything));
    const QString fromMemory = scratch + QStringLiteral("/memory.zip");
    ASSERT_TRUE(ZipArchive::writeEntries({{QStringLiteral("small.txt"), small}, {QStringLiteral("larger.txt"), larger}},
                                         fromMemory));

    for (const QString &path : {fromFiles, fromMemory}) {
        SCOPED_TRACE(path.toStdString());
        const ZipArchive archive = ZipArchive::openFile(path);
        QHash<QString, ZipArchive::Entry> entries;
        for (const ZipArchive::Entry &entry : archive.entries())
            entries.insert(entry.name, entry);
        EXPECT_EQ(entries.value(QStringLiteral("small.txt")).compressedSize, small.size());
        EXPECT_LT(entries.value(QStringLiteral("larger.txt")).compressedSize, larger.size());
        EXPECT_EQ(archive.read(QStringLiteral("small.txt")).value_or(""), small);
        EXPECT_EQ(archive.read(QStringLiteral("larger.txt")).value_or(""), larger);
    }
}

TEST_F(ZipArchiveTest, ArchivesWithMoreThan65535EntriesUseZip64AndReadBack)
{
    QList<ZipArchive::MemoryEntry> entries;
    // The plain end record counts entries in 16 bits, which stops at 65,535; 70,000 needs the
    // 64-bit record.
    for (int i = 0; i < 70000; ++i)
        entries.append({QStringLiteral("n/%1").arg(i), QByteArray::number(i)});
    const QByteArray data = ZipArchive::entriesToData(entries);
    // The signature of the zip64 end record. Its length is given explicitly so that exactly these
    // four bytes are searched for.
    EXPECT_TRUE(data.contains(QByteArray("PK\x06\x06", 4))) << "no zip64 end record";
    const ZipArchive archive = ZipArchive::openData(data);
    const QList<ZipArchive::Entry> listed = archive.entries();
    ASSERT_EQ(listed.size(), 70000);
    EXPECT_EQ(listed.last().name, QStringLiteral("n/69999"));
    // Reads the last entry, whose index lies beyond what 16 bits can count.
    EXPECT_EQ(archive.read(QStringLiteral("n/69999")).value_or(""), QByteArray("69999"));
}

TEST_F(ZipArchiveTest, FolderContentRulesDecideWhatIsStored)
{
    const QString folder = scratch + QStringLiteral("/book");
    ASSERT_TRUE(TestFiles::writeTree(folder, {{"index.html", "page"}, {".hidden", "h"}, {"files/.DS_Store", "ds"},
                                              {"files/page1.jpg", "jpg"}, {".cache/kept.txt", "inside a hidden folder"}}));
    QDir().mkpath(folder + QStringLiteral("/empty"));
    TestFiles::write(scratch + QStringLiteral("/outside.txt"), "secret");
    ASSERT_TRUE(QFile::link(scratch + QStringLiteral("/outside.txt"), folder + QStringLiteral("/link.txt")));
    // This link leads to the parent of the folder being packed, so following it would come back to
    // the same folder again and again. Neither link appears in the expected names.
    ASSERT_TRUE(QFile::link(scratch, folder + QStringLiteral("/linkdir")));

    struct Case
    {
        ZipArchive::FolderContent content;
        QSet<QString> names;
    };
    // Everything keeps hidden files and writes entries for folders, even empty ones.
    // VisibleFilesOnly writes no folder entries and judges a file by its own name: .hidden and
    // .DS_Store go, while kept.txt stays although its folder is hidden.
    const QList<Case> cases = {
        {ZipArchive::FolderContent::Everything,
         {"index.html", ".hidden", "files/", "files/.DS_Store", "files/page1.jpg", ".cache/", ".cache/kept.txt", "empty/"}},
        {ZipArchive::FolderContent::VisibleFilesOnly, {"index.html", "files/page1.jpg", ".cache/kept.txt"}},
    };
    for (const Case &c : cases) {
        const QString path = folder + QStringLiteral("/self.zip"); // inside the folder: never zips itself
        ASSERT_TRUE(ZipArchive::zipFolder(folder, path, c.content));
        const ZipArchive archive = ZipArchive::openFile(path);
        EXPECT_EQ(namesIn(archive), c.names);
        if (c.names.contains("files/page1.jpg")) {
            EXPECT_EQ(archive.read(QStringLiteral("files/page1.jpg")).value_or(""), QByteArray("jpg"));
        }
    }
    EXPECT_FALSE(ZipArchive::zipFolder(scratch + QStringLiteral("/nothing"), scratch + QStringLiteral("/n.zip"),
                                       ZipArchive::FolderContent::Everything));
}

TEST_F(ZipArchiveTest, ExecutableBitsSurviveARoundTrip)
{
    const QString folder = scratch + QStringLiteral("/tools");
    TestFiles::write(folder + QStringLiteral("/run"), "#!/bin/sh\n");
    TestFiles::write(folder + QStringLiteral("/data"), "x");
    // Only run gets the owner's execute bit. The file data is the counterpart, which would show a
    // mode set on whatever is unpacked.
    QFile::setPermissions(folder + QStringLiteral("/run"), QFile::permissions(folder + QStringLiteral("/run")) | QFile::ExeOwner);
    ASSERT_TRUE(ZipArchive::zipFolder(folder, scratch + QStringLiteral("/tools.zip"), ZipArchive::FolderContent::Everything));
    const QString out = scratch + QStringLiteral("/unpacked");
    ASSERT_TRUE(ZipArchive::openFile(scratch + QStringLiteral("/tools.zip")).extractTo(out, {}, ZipArchiveMode::Replace));
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/run")).isExecutable());
    EXPECT_FALSE(QFileInfo(out + QStringLiteral("/data")).isExecutable());
}

TEST_F(ZipArchiveTest, HostileEntriesRefuseTheWholeArchiveAndWriteNothing)
{
    // Outside the scratch folder and made unique, so if it exists afterwards this test created it.
    const QString absoluteTarget = QDir::tempPath() + QStringLiteral("/zip-abs-") + QUuid::createUuid().toString(QUuid::Id128);
    // In each case a harmless entry comes first. An extraction that checked entries only on
    // reaching them would already have written ok.txt when it met the bad one. The link cases show
    // the rule from several sides: the target must be a file of the archive, so a folder, another
    // link, a missing name and an absolute path are refused alike.
    const QList<QList<RawEntry>> hostile = {
        {{"ok.txt", "fine"}, {"../x", "escaped"}},
        {{"ok.txt", "fine"}, {"sub/../../x", "escaped"}},
        {{"ok.txt", "fine"}, {"..\\x", "escaped"}},
        {{"ok.txt", "fine"}, {(absoluteTarget + "/x").toUtf8(), "escaped"}},
        {{"ok.txt", "fine"}, {"C:/x", "escaped"}},
        {{"ok.txt", "fine"}, {"link", "../outside", S_IFLNK | 0777}},
        {{"ok.txt", "fine"}, {"link", "../", S_IFLNK | 0777}, {"link/x", "escaped"}},
        // Links that lead anywhere but to a file of the archive.
        {{"ok.txt", "fine"}, {"sub/x.txt", "x"}, {"link", "sub", S_IFLNK | 0777}},
        {{"ok.txt", "fine"}, {"a", "ok.txt", S_IFLNK | 0777}, {"b", "a", S_IFLNK | 0777}},
        {{"ok.txt", "fine"}, {"link", "missing.txt", S_IFLNK | 0777}},
        {{"ok.txt", "fine"}, {"link", "/ok.txt", S_IFLNK | 0777}},
        {{"ok.txt", "fine"}, {"dev", "", S_IFCHR | 0644}},
        {{"ok.txt", "fine"}, {"fifo", "", S_IFIFO | 0644}},
    };
    int n = 0;
    for (const QList<RawEntry> &entries : hostile) {
        // The counter goes up here, so case0 belongs to hostile1.zip. The names only have to
        // differ from one round to the next.
        const QString parent = scratch + QStringLiteral("/case%1").arg(n++);
        const QString archivePath = CraftedZip::write(scratch + QStringLiteral("/hostile%1.zip").arg(n), entries);
        QDir().mkpath(parent);
        for (ZipArchiveMode mode : {ZipArchiveMode::Replace, ZipArchiveMode::Merge}) {
            const ZipArchive archive = ZipArchive::openFile(archivePath);
            // Opening succeeds; the refusal belongs to extractTo(), which also sets the error
            // text.
            ASSERT_TRUE(archive.isOpen());
            EXPECT_FALSE(archive.extractTo(parent + QStringLiteral("/target"), {}, mode)) << entries.last().name.constData();
            EXPECT_FALSE(archive.errorString().isEmpty());
            // Covers the target and the level above it, where "../x" would land. The next check
            // looks one level higher still.
            EXPECT_TRUE(TestFiles::tree(parent).isEmpty()) << entries.last().name.constData();
            EXPECT_FALSE(QFileInfo::exists(scratch + QStringLiteral("/x")));
            EXPECT_FALSE(QFileInfo::exists(absoluteTarget));
        }
    }
}

TEST_F(ZipArchiveTest, MergeNeverFollowsALinkAlreadyInTheDestination)
{
    const QString outside = scratch + QStringLiteral("/outside");
    QDir().mkpath(outside);
    const QString dest = scratch + QStringLiteral("/dest");
    TestFiles::write(dest + QStringLiteral("/keep.txt"), "mine");
    // The archive holds sub/evil.txt, and sub in the destination is a link to the outside folder.
    // Writing along the path would put the file there.
    ASSERT_TRUE(QFile::link(outside, dest + QStringLiteral("/sub")));
    const QByteArray data = ZipArchive::entriesToData({{QStringLiteral("sub/evil.txt"), "x"}});
    EXPECT_FALSE(ZipArchive::openData(data).extractTo(dest, {}, ZipArchiveMode::Merge));
    EXPECT_TRUE(TestFiles::tree(outside).isEmpty());
    EXPECT_EQ(TestFiles::read(dest + QStringLiteral("/keep.txt")), QByteArray("mine"));
}

TEST_F(ZipArchiveTest, ArchivesOverTheLimitsAreRefusedAndLeaveNothingBehind)
{
    struct Case
    {
        const char *what;
        QList<ZipArchive::MemoryEntry> entries;
        ExtractLimits limits;
        bool accepted;
    };
    const QByteArray MiB(1 << 20, '\0');
    // In the limits the first number is the entry count and the second the inflated bytes, and 0
    // sets no limit, as the accepted cases show. In the second case each file of 1 MiB fits, but
    // their sum of 2 MiB is over 1.5 MiB. A total equal to the limit passes. The folder c/ counts
    // as an entry, which makes three against two.
    const QList<Case> cases = {
        {"one large entry", {{"a.txt", "small"}, {"bomb.bin", MiB.repeated(3)}}, {0, 1 << 20}, false},
        {"the sum of entries", {{"a.bin", MiB}, {"b.bin", MiB}}, {0, (3 << 20) / 2}, false},
        {"exactly the limit", {{"a.bin", MiB}, {"b.bin", MiB}}, {0, 2 << 20}, true},
        {"too many entries", {{"a", "1"}, {"b", "2"}, {"c/", {}}}, {2, 0}, false},
        {"as many entries as allowed", {{"a", "1"}, {"b", "2"}}, {2, 0}, true},
    };
    for (const Case &c : cases) {
        for (ZipArchiveMode mode : {ZipArchiveMode::Replace, ZipArchiveMode::Merge}) {
            const QString parent = TestEnvironment::makeScratchFolder(QStringLiteral("limits"));
            const QString dest = parent + QStringLiteral("/dest");
            // The first case carries its own small a.txt ahead of the large entry. If files were
            // put in place one by one, Merge would have replaced this content before the refusal.
            TestFiles::write(dest + QStringLiteral("/a.txt"), "before");
            const bool ok = ZipArchive::openData(ZipArchive::entriesToData(c.entries)).extractTo(dest, c.limits, mode);
            EXPECT_EQ(ok, c.accepted) << c.what;
            if (!c.accepted) {
                EXPECT_EQ(TestFiles::tree(parent), QSet<QString>({"dest/", "dest/a.txt"})) << c.what;
                EXPECT_EQ(TestFiles::read(dest + QStringLiteral("/a.txt")), QByteArray("before")) << c.what;
            }
        }
    }
}

TEST_F(ZipArchiveTest, ReplaceMakesTheDestinationExactlyTheArchiveAndMergeKeepsOtherFiles)
{
    const QByteArray data = ZipArchive::entriesToData({
        {QStringLiteral("a.txt"), "new"},
        {QStringLiteral("dir/b.txt"), "b"},
        {QStringLiteral("empty.txt"), ""},
        {QStringLiteral("./c.txt"), "c"},
        {QStringLiteral("__MACOSX/._a.txt"), "fork"},
    });
    // What is left of the five entries: "./c.txt" loses its prefix, the __MACOSX entry is skipped,
    // and dir/ appears although the archive has no entry for it.
    const QSet<QString> archived = {"a.txt", "dir/", "dir/b.txt", "empty.txt", "c.txt"};

    const QString replaced = scratch + QStringLiteral("/replaced");
    TestFiles::write(replaced + QStringLiteral("/old.txt"), "old");
    TestFiles::write(replaced + QStringLiteral("/a.txt"), "old a");
    ASSERT_TRUE(ZipArchive::openData(data).extractTo(replaced, {}, ZipArchiveMode::Replace));
    EXPECT_EQ(TestFiles::tree(replaced), archived);
    EXPECT_EQ(TestFiles::read(replaced + QStringLiteral("/a.txt")), QByteArray("new"));

    const QString merged = scratch + QStringLiteral("/merged");
    TestFiles::write(merged + QStringLiteral("/old.txt"), "old");
    TestFiles::write(merged + QStringLiteral("/dir/other.txt"), "other");
    TestFiles::write(merged + QStringLiteral("/a.txt"), "old a");
    ASSERT_TRUE(ZipArchive::openData(data).extractTo(merged, {}, ZipArchiveMode::Merge));
    // The folder dir exists on both sides, so Merge must join its contents instead of swapping the
    // folder; a.txt is overwritten.
    EXPECT_EQ(TestFiles::tree(merged), archived + QSet<QString>({"old.txt", "dir/other.txt"}));
    EXPECT_EQ(TestFiles::read(merged + QStringLiteral("/a.txt")), QByteArray("new"));

    // Nothing of the staging folders stays beside the destinations.
    EXPECT_EQ(QDir(scratch).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"merged", "replaced"}));

    // A fresh work folder is filled where it is: the run still holds it, so
    // no other run's clean-up takes it for an abandoned one.
    const QString work = TempFolders::makeUnique(QStringLiteral("unpacked"));
    ASSERT_FALSE(work.isEmpty());
    struct stat before {};
    // The inode number identifies the folder itself. Moving a staged folder into its place would
    // give another number under the same name.
    ASSERT_EQ(::stat(QFile::encodeName(work).constData(), &before), 0);
    ASSERT_TRUE(ZipArchive::openData(data).extractTo(work, {}, ZipArchiveMode::Replace));
    EXPECT_EQ(TestFiles::tree(work), archived);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(work).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same folder";
    // Tries to take the lock a second time; that this fails shows that the first one is still in
    // force.
    EXPECT_FALSE(FolderLock(work).isHeld()) << "still held by the run that made it";
    // The parent holds nothing but the work folder, so no staging folder was made beside it
    // either.
    EXPECT_EQ(QDir(work + QStringLiteral("/..")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList(QFileInfo(work).fileName()));
    TempFolders::removeMade(work);
}

TEST_F(ZipArchiveTest, DamagedArchivesAndEntriesAreReportedNotUnpacked)
{
    EXPECT_FALSE(ZipArchive::openData("PK but not a zip").isOpen());
    EXPECT_FALSE(ZipArchive::openFile(scratch + QStringLiteral("/none.zip")).isOpen());
    EXPECT_FALSE(ZipArchive::openFile(scratch + QStringLiteral("/none.zip")).errorString().isEmpty());

    const QByteArray text = QByteArray("all work and no play ").repeated(200);
    QByteArray data = ZipArchive::entriesToData({{QStringLiteral("t.txt"), text}});
    // The fixed part of the local header is 30 bytes and the name t.txt adds 5, so index 45 lies
    // inside the packed data.
    const int payload = 30 + 5 + 10; // local header, name, a few bytes into the stream
    // Flipping the bits of one byte leaves the directory intact. The archive therefore still
    // opens, and the damage appears only when the entry is read.
    data[payload] = static_cast<char>(data[payload] ^ 0xff);
    const ZipArchive archive = ZipArchive::openData(data);
    ASSERT_TRUE(archive.isOpen());
    EXPECT_FALSE(archive.read(QStringLiteral("t.txt")).has_value());
    EXPECT_FALSE(archive.extractTo(scratch + QStringLiteral("/damaged"), {}, ZipArchiveMode::Replace));
    // Neither the destination nor a staging folder remains in the scratch folder.
    EXPECT_TRUE(TestFiles::tree(scratch).isEmpty());
}

TEST(ExtractLimits, SettingsOverrideTheDefaultsButCannotLiftTheCaps)
{
    UserDefaults &settings = UserDefaults::standard();
    // Read before anything is set, so these are the defaults: 100,000 entries, 8 GiB and a ratio
    // of 200.
    ExtractLimits limits = ExtractLimits::fromSettings();
    EXPECT_EQ(limits.maxEntries, 100000);
    EXPECT_EQ(limits.maxInflatedBytes, qint64(8) << 30);
    EXPECT_EQ(limits.maxInflationRatio, 200);

    // One usable value next to two unusable ones. Each is judged by itself: 50 is taken, while the
    // text that is no number and the negative ratio fall back to their defaults.
    settings.setValue(QStringLiteral("zip/maxEntries"), 50);
    settings.setValue(QStringLiteral("zip/maxInflatedBytes"), QStringLiteral("garbage"));
    settings.setValue(QStringLiteral("zip/maxInflationRatio"), -5);
    limits = ExtractLimits::fromSettings();
    EXPECT_EQ(limits.maxEntries, 50);
    EXPECT_EQ(limits.maxInflatedBytes, qint64(8) << 30);
    EXPECT_EQ(limits.maxInflationRatio, 200);
    // A positive value above the default is accepted, so the default is not a maximum.
    settings.setValue(QStringLiteral("zip/maxInflationRatio"), 2000);
    EXPECT_EQ(ExtractLimits::fromSettings().maxInflationRatio, 2000);
    settings.remove(QStringLiteral("zip/maxInflationRatio"));

    // In an ExtractLimits built by hand 0 means no limit. From the settings it gives the default,
    // so this key cannot switch the limit off.
    settings.setValue(QStringLiteral("zip/maxEntries"), 0);
    EXPECT_EQ(ExtractLimits::fromSettings().maxEntries, 100000);
    settings.remove(QStringLiteral("zip/maxEntries"));
    // The settings object is shared, and a leftover key would change the limits that other tests
    // get from fromSettings(). The checks are EXPECT and not ASSERT, so a failed one does not skip
    // the removal.
    settings.remove(QStringLiteral("zip/maxInflatedBytes"));
}

TEST_F(ZipArchiveTest, OverlappingEntriesAndFalseSizesAreRefusedBeforeTheyFillTheDisk)
{
    const qint64 MiB = qint64(1) << 20;
    const QByteArray kernel = ZipArchiveBytes::single("k00000", QByteArray(MiB, '\0'));
    // The sound archive the hostile ones are made from unpacks.
    const QString sound = scratch + QStringLiteral("/sound");
    // The control: the unaltered archive unpacks with the default limits, so the later refusal of
    // the understated copy comes from the altered size.
    ASSERT_TRUE(ZipArchive::openData(kernel).extractTo(sound, ExtractLimits::fromSettings(), ZipArchiveMode::Replace))
        << ZipArchive::openData(kernel).errorString().toStdString();
    EXPECT_EQ(QFileInfo(sound + QStringLiteral("/k00000")).size(), MiB);

    // The declared size, in the central record (offset 24) and the local header (22).
    QByteArray understated = kernel;
    // The end record is the last 22 bytes when the archive has no comment, and the start of the
    // central directory is stored 16 bytes into it.
    const quint32 central = qFromLittleEndian<quint32>(kernel.constData() + kernel.size() - 22 + 16);
    // Both places get the same 1,000, so the two records agree with each other and only inflating
    // the 1 MiB of data can reveal the false size.
    qToLittleEndian<quint32>(1000, understated.data() + central + 24);
    qToLittleEndian<quint32>(1000, understated.data() + 22);

    // 16 MiB of zeros pack about a thousand times: no file of a book does that.
    const QByteArray zeros = ZipArchive::entriesToData({{QStringLiteral("files/zeros.bin"), QByteArray(16 * MiB, '\0')}});
    // Taken from the archive because the exact packed size depends on zlib, and the expected
    // message quotes it.
    const qint64 zerosPacked = ZipArchive::openData(zeros).entries().value(0).compressedSize;
    // A list without entries would give a default entry here, so the size is checked before it
    // goes into the message.
    ASSERT_GT(zerosPacked, 0);

    struct Case
    {
        const char *what;
        QByteArray data;
        ExtractLimits limits;
        QString error;
    };
    // Each case must fail for its own reason, hence the full error texts. 16 MiB is 16,777,216
    // bytes, and at 200 to 1 it would need about 83,886 packed bytes, far more than a run of zeros
    // takes. The 2,000 entries are well below the default count of 100,000, and the message must
    // name the overlap. In the third case 3 MiB is set against a limit of 2 MiB.
    const Case cases[] = {
        {"an entry inflating a thousand times", zeros, ExtractLimits::fromSettings(),
         QStringLiteral("files/zeros.bin: would inflate 16777216 bytes from %1, more than 200 times its packed size")
             .arg(zerosPacked)},
        {"2,000 entries over one stream", CraftedZip::overlapping(2000, MiB), ExtractLimits::fromSettings(),
         QStringLiteral("the archive's entries overlap")},
        {"more declared than the kind allows", ZipArchive::entriesToData({{QStringLiteral("a"), QByteArray(3 * MiB, 'a')}}),
         ExtractLimits{0, 2 * MiB}, QStringLiteral("the archive declares 3145728 bytes, more than the 2097152 allowed")},
        {"an entry inflating past its declared size", understated, ExtractLimits::fromSettings(),
         QStringLiteral("k00000: inflates past the size the archive declares")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString parent = TestEnvironment::makeScratchFolder(QStringLiteral("overlap"));
        const ZipArchive archive = ZipArchive::openData(c.data);
        // The false claims do not stop the archive from opening; they are found when it is
        // extracted.
        ASSERT_TRUE(archive.isOpen()) << archive.errorString().toStdString();
        EXPECT_FALSE(archive.extractTo(parent + QStringLiteral("/dest"), c.limits, ZipArchiveMode::Replace));
        // The archive object keeps the reason of the failed extraction, so it is read from the
        // same object.
        EXPECT_EQ(archive.errorString(), c.error);
        EXPECT_TRUE(TestFiles::tree(parent).isEmpty()) << "nothing is left behind";
    }
}

TEST(ExtractLimits, PackagesHaveALowerCeilingThanProjects)
{
    // The kinds differ in inflated bytes: 1 GiB for a package and 8 GiB for a project, which is
    // also what fromSettings() gives without a kind.
    EXPECT_EQ(ExtractLimits::fromSettings(ExtractLimits::Kind::Package).maxInflatedBytes, qint64(1) << 30);
    EXPECT_EQ(ExtractLimits::fromSettings(ExtractLimits::Kind::Project).maxInflatedBytes, qint64(8) << 30);
    UserDefaults &settings = UserDefaults::standard();
    // Packages have a key of their own. Lowering it to 4,096 must leave the project limit at 8
    // GiB.
    settings.setValue(QStringLiteral("zip/maxPackageInflatedBytes"), 4096);
    EXPECT_EQ(ExtractLimits::fromSettings(ExtractLimits::Kind::Package).maxInflatedBytes, 4096);
    EXPECT_EQ(ExtractLimits::fromSettings(ExtractLimits::Kind::Project).maxInflatedBytes, qint64(8) << 30);
    // Removed for the same reason as above: the settings outlive this test.
    settings.remove(QStringLiteral("zip/maxPackageInflatedBytes"));
}

TEST_F(ZipArchiveTest, QuickPackingStoresPicturesAsTheyAreAndEachSharedFileOnce)
{
    const QString folder = scratch + QStringLiteral("/book");
    // 65,536 bytes that are not a single repeated value. The later check for an unchanged packed
    // size shows that they were stored.
    QByteArray picture(64 * 1024, '\0');
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 7919 + i / 13) % 251);
    ASSERT_TRUE(TestFiles::writeTree(folder, {{"index.html", "<html></html>"},
                                              {"files/page/1.jpg", picture},
                                              {"files/thumb/1.png", picture.left(4096)},
                                              {"files/search/1.xml", QByteArray("<c x=\"1\"/>").repeated(6000)}}));
    // The phone page is a second name of the page, as the book writer makes it.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/files/mobile")));
    // A hard link: both names stand for one inode, which is how the packing can tell that the file
    // is shared.
    ASSERT_EQ(::link(QFile::encodeName(folder + QStringLiteral("/files/page/1.jpg")).constData(),
                     QFile::encodeName(folder + QStringLiteral("/files/mobile/1.jpg")).constData()),
              0);
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/files/empty")));

    ZipArchive::Packing packing;
    packing.quickly = true;
    packing.sharedFilesOnce = true;
    // Beside the folder and not inside it, so the folder can later be compared with the unpacked
    // copies as it stands.
    const QString path = scratch + QStringLiteral("/backup.zip");
    ASSERT_TRUE(ZipArchive::zipFolder(folder, path, packing));

    QHash<QString, ZipArchive::Entry> entries;
    const ZipArchive archive = ZipArchive::openFile(path);
    for (const ZipArchive::Entry &entry : archive.entries())
        entries.insert(entry.name, entry);
    EXPECT_EQ(QSet<QString>(entries.keyBegin(), entries.keyEnd()),
              (QSet<QString>{"index.html", "files/", "files/page/", "files/page/1.jpg", "files/mobile/", "files/mobile/1.jpg",
                             "files/thumb/", "files/thumb/1.png", "files/search/", "files/search/1.xml", "files/empty/"}));
    // The first name in name order holds the bytes, stored as they are; the other links to it.
    const ZipArchive::Entry stored = entries.value(QStringLiteral("files/mobile/1.jpg"));
    EXPECT_EQ(stored.compressedSize, picture.size());
    EXPECT_EQ(entries.value(QStringLiteral("files/thumb/1.png")).compressedSize, 4096);
    // The mask cuts the file type out of the mode, so the permission bits do not disturb the
    // comparison.
    EXPECT_EQ(entries.value(QStringLiteral("files/page/1.jpg")).unixMode & S_IFMT, unsigned(S_IFLNK));
    // Reading a link entry gives its target and not the picture. The target is relative to
    // files/page/, so it goes up one level and down into mobile.
    EXPECT_EQ(archive.read(QStringLiteral("files/page/1.jpg")).value_or(""), QByteArray("../mobile/1.jpg"));
    // The XML is 10 times 6,000, or 60,000, bytes, so quick packing must still bring text below a
    // tenth.
    EXPECT_LT(entries.value(QStringLiteral("files/search/1.xml")).compressedSize, 6000);
    // The bound is 65,536 + 4,096 + 6,000 = 75,632 bytes for the whole archive. A second copy of
    // the picture would go far beyond it.
    EXPECT_LT(QFileInfo(path).size(), picture.size() + 4096 + 6000);

    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    // Lets a separate program test the archive where one is installed; without it this step is
    // skipped and the test can still pass.
    if (!unzip.isEmpty()) {
        QProcess test;
        test.start(unzip, {QStringLiteral("-t"), path});
        ASSERT_TRUE(test.waitForFinished(60000));
        EXPECT_EQ(test.exitCode(), 0) << test.readAll().toStdString();
    }

    // Unpacked, the book is as it was: the same names with the same bytes.
    // In the program's own folders both names share the file again; in the
    // user's folders each is a file of its own.
    const QString own = TempFolders::makeUnique(QStringLiteral("unzip"));
    // The two destinations differ in who owns them, and the last check below expects the shared
    // file for the first and separate files for the second.
    for (const QString &destination : {own + QStringLiteral("/book"), scratch + QStringLiteral("/unpacked")}) {
        SCOPED_TRACE(destination.toStdString());
        ASSERT_TRUE(ZipArchive::openFile(path).extractTo(destination, ExtractLimits::fromSettings(), ZipArchiveMode::Replace));
        // The tree comparison also covers files/empty, which has no content that could show it was
        // lost.
        EXPECT_EQ(TestFiles::tree(destination), TestFiles::tree(folder));
        EXPECT_EQ(TestFiles::contents(destination), TestFiles::contents(folder));
        // Compares file identity and not content: equivalent() is true when both names lead to the
        // same file. The third argument is the expected answer, true only below the program's own
        // folder.
        EXPECT_EQ(std::filesystem::equivalent((destination + QStringLiteral("/files/page/1.jpg")).toStdString(),
                                              (destination + QStringLiteral("/files/mobile/1.jpg")).toStdString()),
                  destination.startsWith(own));
    }
}

TEST_F(ZipArchiveTest, ACancelledArchiveLeavesNothingAndKeepsAnEarlierOne)
{
    const QString folder = scratch + QStringLiteral("/book");
    ASSERT_TRUE(TestFiles::writeTree(folder, {{"index.html", "<html></html>"}, {"files/page/1.jpg", QByteArray(100000, 'j')}}));
    const QString out = scratch + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(out));
    ZipArchive::Packing packing;
    // Says yes from the first time it is asked, so the packing is given up at the earliest point
    // where it looks.
    packing.isCancelled = [] { return true; };
    EXPECT_FALSE(ZipArchive::zipFolder(folder, out + QStringLiteral("/book.zip"), packing));
    EXPECT_TRUE(QDir(out).isEmpty());

    // The earlier file need not be an archive: its few bytes only have to come through unchanged.
    ASSERT_TRUE(TestFiles::write(out + QStringLiteral("/book.zip"), "earlier"));
    EXPECT_FALSE(ZipArchive::zipFolder(folder, out + QStringLiteral("/book.zip"), packing));
    // The whole folder is listed, so a partly written file under another name would show as well.
    EXPECT_EQ(TestFiles::tree(out), QSet<QString>{QStringLiteral("book.zip")});
    EXPECT_EQ(TestFiles::read(out + QStringLiteral("/book.zip")), QByteArray("earlier"));
}

TEST_F(ZipArchiveTest, LinkEntriesCountTheFileTheyGiveBackAgainstTheLimits)
{
    const QByteArray MiB(1 << 20, '\0');
    // For a link entry the data is the target path. The three links reach the same file in three
    // ways: directly, from a subfolder and with a leading "./".
    const QString path = CraftedZip::write(scratch + QStringLiteral("/links.zip"),
                                           {{"big.bin", MiB},
                                            {"a", "big.bin", S_IFLNK | 0777},
                                            {"sub/b", "../big.bin", S_IFLNK | 0777},
                                            {"c", "./big.bin", S_IFLNK | 0777}});
    const struct
    {
        qint64 limit;
        bool accepted;
    } cases[] = {
        // The archive's own entries declare just over 1 MiB: the refusal is the links' files.
        {3 << 20, false},
        {5 << 20, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.limit);
        // The limit is part of the name, so the two rounds do not share a destination, and the
        // check for a missing folder cannot be upset by the other round.
        const QString destination = scratch + QStringLiteral("/out%1").arg(c.limit);
        const ExtractLimits limits{0, c.limit};
        EXPECT_EQ(ZipArchive::openFile(path).extractTo(destination, limits, ZipArchiveMode::Replace), c.accepted);
        if (c.accepted) {
            // Each link must read as the full 1 MiB. Whether it shares the file or has its own
            // copy is not looked at here.
            for (const char *name : {"a", "sub/b", "c"})
                EXPECT_EQ(TestFiles::read(destination + QLatin1Char('/') + QLatin1String(name)), MiB) << name;
        } else {
            EXPECT_FALSE(QFileInfo::exists(destination));
        }
    }
}
