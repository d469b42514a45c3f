// The Windows executable output: icon files, the icon resources of the book
// program, the appended book, and the program itself under wine.
#include "output/ExeBook.h"
#include "output/ExeBookLayout.h"
#include "output/FlashBookOutputExe.h"
#include "output/PEStructure.h"
#include "output/WindowsIcons.h"

#include "book/FlashTemplate.h"
#include "core/AppUtility.h"

#include "support/PictureBook.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Decodes four bytes at any offset, aligned or not, without a range check, so the caller must make
// sure that at + 4 does not pass the end of the data.
quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// One flat colour survives scaling, so a test can compare an inner pixel exactly even after the
// picture was resized to another icon size.
QImage filled(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A wine prefix of links to wine's own libraries: a full one (wineboot) takes
// hundreds of megabytes and many seconds; the book program needs only these.
bool makeWinePrefix(const QString &prefix, const QString &dlls)
{
    // The prefix must be a fresh folder: QFile::link fails when the link name exists, and the
    // first failure ends the set-up with false. The folders come first because the links are
    // created inside them. The target ../drive_c is relative to dosdevices, and z: maps to the
    // root of the host, which is what makes Z: paths work for the program.
    const QDir root(prefix);
    if (!root.mkpath(QStringLiteral("drive_c/windows/system32")) || !root.mkpath(QStringLiteral("dosdevices"))
        || !QFile::link(QStringLiteral("../drive_c"), root.filePath(QStringLiteral("dosdevices/c:")))
        || !QFile::link(QStringLiteral("/"), root.filePath(QStringLiteral("dosdevices/z:"))))
        return false;
    // The libraries are linked flat into system32, files only. An empty or missing dlls folder
    // gives no entries and still returns true, so the caller checks the path beforehand.
    for (const QFileInfo &library : QDir(dlls).entryInfoList(QDir::Files)) {
        if (!QFile::link(library.filePath(), root.filePath(QStringLiteral("drive_c/windows/system32/") + library.fileName())))
            return false;
    }
    return true;
}

// The installed book program, or empty when the build had no mingw-w64.
QByteArray stubBytes()
{
    // Unpacking goes before the read, so that resource data is in place when the stub's path is
    // asked for. Callers take an empty result as the sign to skip.
    AppUtility::unzipResourceData();
    return TestFiles::read(FlashBookOutputExe::installedStub());
}

TEST(WindowsIconsTest, BmpOf48PixelsBecomesAnIconQtReads)
{
    const QByteArray bmp = WindowsIcons::bmpFromImage(filled(48, QColor(200, 30, 40)));
    // 54 bytes of BMP headers, then 48 x 48 pixels of 4 bytes, which is 9216.
    ASSERT_EQ(bmp.size(), 54 + 9216);
    const QByteArray ico = WindowsIcons::iconFromBmp(bmp);
    // 22 is the 6-byte icon header plus one 16-byte directory entry, and 40 is the bitmap header.
    // The 1-bit mask has rows of 48 bits, 6 bytes padded to 8, so 48 rows take 384.
    ASSERT_EQ(ico.size(), 22 + 40 + 9216 + 384);
    WindowsIcons icons;
    ASSERT_TRUE(icons.parseIcoData(ico));
    ASSERT_EQ(icons.icoFileInfo().size(), 1);
    EXPECT_EQ(icons.icoFileInfo().first().width, 48);
    // The entry counts the image without the directory: 40 + 9216 + 384 = 9640, starting right
    // after the 22 directory bytes.
    EXPECT_EQ(icons.icoFileInfo().first().fileSize, 9640u);
    EXPECT_EQ(icons.icoFileInfo().first().fileOffset, 22u);
    // Offset 8 of the bitmap header holds the height, which an icon gives as pixels and mask
    // together: 2 x 48 = 96.
    EXPECT_EQ(u32(ico, 22 + 8), 96u);
    const QImage back = QImage::fromData(ico, "ICO");
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(48, 48));
    EXPECT_EQ(back.pixelColor(10, 10), QColor(200, 30, 40));
}

TEST(WindowsIconsTest, DamagedInputIsRefused)
{
    QByteArray bmp = WindowsIcons::bmpFromImage(filled(16, Qt::blue));
    QString why;
    // A single missing byte must be enough to refuse the bitmap, and the reason arrives through
    // the optional last argument.
    EXPECT_TRUE(WindowsIcons::iconFromBmp(bmp.left(bmp.size() - 1), &why).isEmpty());
    EXPECT_EQ(why, QStringLiteral("the BMP file was destroyed!"));
    const QByteArray ico = WindowsIcons::iconFromBmp(bmp);
    // Starting at 22 with the length of the whole file, the range ends 22 bytes past the data.
    EXPECT_TRUE(WindowsIcons::oneImageIcon(ico, 22, quint32(ico.size()), &why).isEmpty());
    EXPECT_EQ(why, QStringLiteral("Data offset out of range"));
    QByteArray cursor = ico;
    // Byte 2 is the low byte of the type field, where 1 means icon and 2 means cursor; the rest of
    // the file stays valid.
    cursor[2] = 2;
    WindowsIcons icons;
    EXPECT_FALSE(icons.parseIcoData(cursor));
    EXPECT_EQ(icons.why(), QStringLiteral("This is not a ico file!"));
    // 30 bytes keep the whole 22-byte directory but only 8 bytes of the image, so the entry can be
    // read while its range cannot be satisfied. The same object is used again, so the reason must
    // be replaced as well.
    EXPECT_FALSE(icons.parseIcoData(ico.left(30)));
    EXPECT_EQ(icons.why(), QStringLiteral("Data offset out of range"));
}

TEST(PEStructureTest, IconReplacementChangesOnlyTheIconImages)
{
    const QByteArray stub = stubBytes();
    if (stub.isEmpty())
        GTEST_SKIP() << "the Windows book program was not built (mingw-w64 missing)";
    PEStructure pe;
    ASSERT_TRUE(pe.parse(stub)) << pe.failureText().toStdString();
    ASSERT_EQ(pe.exeIconsInfo().size(), 3);
    const QByteArray changed = pe.replaceIcons(stub, filled(64, QColor(10, 200, 60)));
    // Equal size matters beyond tidiness: the offsets parsed from the stub are used below to find
    // the icons in the changed program.
    ASSERT_EQ(changed.size(), stub.size());
    // Both copies get their icon ranges blanked with zeros in the loop. Whatever still differs
    // afterwards was changed outside the icons.
    QByteArray outside = changed;
    QByteArray original = stub;
    for (const PEStructure::IconImage &icon : pe.exeIconsInfo()) {
        EXPECT_NE(changed.mid(icon.fileOffset, icon.fileSize), stub.mid(icon.fileOffset, icon.fileSize));
        // A resource image has no icon directory of its own, so it is wrapped as a one-image icon
        // before Qt can decode it.
        const QImage back = QImage::fromData(WindowsIcons::oneImageIcon(changed, icon.fileOffset, icon.fileSize), "ICO");
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.pixelColor(back.width() / 2, back.height() / 2), QColor(10, 200, 60));
        // The filler has the length of the range it replaces, which keeps the offsets of the
        // remaining icons valid.
        outside.replace(icon.fileOffset, icon.fileSize, QByteArray(icon.fileSize, '\0'));
        original.replace(icon.fileOffset, icon.fileSize, QByteArray(icon.fileSize, '\0'));
    }
    EXPECT_EQ(outside, original);
}

TEST(PEStructureTest, TruncatedOrHostileProgramsAreRefused)
{
    const QByteArray stub = stubBytes();
    if (stub.isEmpty())
        GTEST_SKIP() << "the Windows book program was not built (mingw-w64 missing)";
    PEStructure pe;
    // The intact stub has to parse first; otherwise the refusals below would say nothing about the
    // damage.
    ASSERT_TRUE(pe.parse(stub));
    // The four bytes at 0x3C of the DOS header give the offset of the PE header.
    const quint32 peAt = u32(stub, 0x3C);
    QList<std::pair<QString, QByteArray>> cases;
    // The cuts move forward through the structures: nothing, a partial DOS header, 63 bytes that
    // lose the last byte of the field at 0x3C, the file header, the optional header, and finally 4
    // bytes into the first icon image.
    for (qsizetype length : {qsizetype(0), qsizetype(10), qsizetype(63), qsizetype(0x3C + 3), qsizetype(peAt) + 10, qsizetype(peAt) + 200,
                             qsizetype(pe.exeIconsInfo().first().fileOffset) + 4})
        cases.append({QStringLiteral("cut at %1").arg(length), stub.left(length)});
    QByteArray far = stub;
    // The value lies just under the signed 32-bit limit: adding 16 gives 0x80000000, so a range
    // check done in signed 32-bit sums would wrap.
    qToLittleEndian(quint32(0x7FFFFFF0), far.data() + 0x3C);
    cases.append({QStringLiteral("header beyond the file"), far});
    QByteArray sections = stub;
    // The section count follows the 4-byte signature and the 2-byte machine field. At 40 bytes a
    // header, 65535 sections would need 2621400 bytes of table.
    qToLittleEndian(quint16(0xFFFF), sections.data() + peAt + 6);
    cases.append({QStringLiteral("65535 sections"), sections});
    // The root directory's first entry points back at the root itself.
    QByteArray loop = stub;
    // The first match is taken as the name field that opens the section header, so the offsets
    // below count from there: raw size at 16, raw file offset at 20.
    const qsizetype rsrc = stub.indexOf(QByteArray(".rsrc"));
    ASSERT_GT(rsrc, 0);
    const quint32 rawOffset = u32(stub, rsrc + 20);
    // The root directory has a 16-byte header, and the second half of an entry is its target. The
    // high bit marks a subdirectory and the low 31 bits are its offset from the start of the
    // resources, here 0. A reader that follows it without a limit would never finish.
    qToLittleEndian(quint32(0x80000000u), loop.data() + rawOffset + 16 + 4);
    cases.append({QStringLiteral("directory loop"), loop});
    QByteArray wideSection = stub;
    qToLittleEndian(quint32(0x7FFFFFFF), wideSection.data() + rsrc + 16);
    cases.append({QStringLiteral("section beyond the file"), wideSection});
    for (const auto &[label, data] : cases) {
        // A new object for each case keeps an earlier result from hiding a failure. After a
        // refused parse, replaceIcons must also give nothing.
        PEStructure hostile;
        EXPECT_FALSE(hostile.parse(data)) << label.toStdString();
        EXPECT_FALSE(hostile.failureText().isEmpty()) << label.toStdString();
        EXPECT_TRUE(hostile.replaceIcons(data, filled(16, Qt::red)).isEmpty()) << label.toStdString();
    }
}

class ExeBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scratch = TestEnvironment::makeScratchFolder(QStringLiteral("exe"));
        m_book = QDir(m_scratch).filePath(QStringLiteral("book"));
        // The tree covers a subfolder, binary data, an empty file and a .DS_Store, which must not
        // reach the executable.
        ASSERT_TRUE(TestFiles::writeTree(m_book, {{QStringLiteral("index.html"), "<html></html>"},
                                                  {QStringLiteral("files/page/1.jpg"), TestFiles::randomBytes(5000)},
                                                  {QStringLiteral("files/empty.txt"), QByteArray()},
                                                  {QStringLiteral("files/.DS_Store"), "x"}}));
        m_stub = QDir(m_scratch).filePath(QStringLiteral("stub"));
        ASSERT_TRUE(TestFiles::write(m_stub, "MZ pretend program"));
    }

    QString m_scratch;
    QString m_book;
    QString m_stub;
};

TEST_F(ExeBookTest, AppendedBookReadsBackAsTheFolder)
{
    const QString exe = QDir(m_scratch).filePath(QStringLiteral("book.exe"));
    ExeBook join(m_book, m_stub);
    ASSERT_TRUE(join.writeExeFile(exe)) << join.failureText().toStdString();
    const QByteArray data = TestFiles::read(exe);
    ASSERT_TRUE(data.startsWith("MZ pretend program"));
    // The last eight bytes are an offset and the same offset XORed with kMask. The offset points
    // 18 bytes before the end of the file, and the entry count lies 5 bytes after that point, at
    // size - 13.
    const quint32 t = u32(data, data.size() - 8);
    EXPECT_EQ(t, quint32(data.size() - 18));
    EXPECT_EQ(u32(data, data.size() - 4), t ^ BookLayout::kMask);
    EXPECT_EQ(u32(data, data.size() - 13), 4u); // three files and one
    const QString out = QDir(m_scratch).filePath(QStringLiteral("out"));
    ASSERT_TRUE(ExeBook::extract(exe, out));
    QMap<QString, QByteArray> expected = TestFiles::contents(m_book);
    expected.remove(QStringLiteral("files/.DS_Store"));
    EXPECT_EQ(TestFiles::contents(out), expected);
}

TEST_F(ExeBookTest, DamagedOrHostileLayoutsAreRefused)
{
    const QString exe = QDir(m_scratch).filePath(QStringLiteral("book.exe"));
    ASSERT_TRUE(ExeBook(m_book, m_stub).writeExeFile(exe));
    const QByteArray good = TestFiles::read(exe);
    QByteArray badMask = good;
    // Flipping one bit in the last byte breaks the match between the offset and its masked copy.
    badMask[badMask.size() - 1] = char(badMask.at(badMask.size() - 1) ^ 1);
    QByteArray traversal = good;
    // Same length, so the sizes still add up.
    traversal.replace(QByteArray("files/empty.txt"), QByteArray("../../empty.txt"));
    // The first case is 17 bytes long, less than the 18 that the ending takes. Cutting 3 bytes
    // shifts the fields that are read from the end.
    const QList<std::pair<const char *, QByteArray>> cases = {
        {"no book", QByteArray("MZ only a program")},
        {"cut trailer", good.left(good.size() - 3)},
        {"wrong mask", badMask},
        {"a path outside the folder", traversal},
    };
    for (const auto &[label, data] : cases) {
        const QString path = QDir(m_scratch).filePath(QStringLiteral("bad.exe"));
        ASSERT_TRUE(TestFiles::write(path, data));
        const QString out = QDir(m_scratch).filePath(QStringLiteral("bad-out"));
        QString why;
        EXPECT_FALSE(ExeBook::extract(path, out, &why)) << label;
        EXPECT_FALSE(why.isEmpty()) << label;
        EXPECT_FALSE(QFileInfo::exists(QDir(m_scratch).filePath(QStringLiteral("empty.txt")))) << label;
    }
}

TEST(FlashBookOutputExeTest, WindowSettings)
{
    // CUSTOM without a height keeps mode 1 but falls back to 1024 x 768 for both sides; the 800 is
    // not used alone.
    const QList<std::tuple<QString, QString, QString, QString>> cases = {
        {QStringLiteral("MAX"), QStringLiteral("2"), QStringLiteral("1024"), QStringLiteral("768")},
        {QStringLiteral("FULLSCREEN"), QStringLiteral("3"), QStringLiteral("1024"), QStringLiteral("768")},
        {QStringLiteral("CUSTOM:800,600"), QStringLiteral("1"), QStringLiteral("800"), QStringLiteral("600")},
        {QStringLiteral("CUSTOM:800"), QStringLiteral("1"), QStringLiteral("1024"), QStringLiteral("768")},
    };
    for (const auto &[size, mode, width, height] : cases) {
        const QByteArray xml = FlashBookOutputExe::exeConfig(QStringLiteral("A <b> & c"), size);
        ASSERT_TRUE(xml.startsWith("\xEF\xBB\xBF"));
        // Skips the three bytes of the UTF-8 byte order mark.
        const QString text = QString::fromUtf8(xml.mid(3));
        EXPECT_TRUE(text.contains(QStringLiteral("<WindowOpenMode>%1</WindowOpenMode>").arg(mode))) << size.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("<WindowOpenWidth>%1</WindowOpenWidth>").arg(width)));
        EXPECT_TRUE(text.contains(QStringLiteral("<WindowOpenHeight>%1</WindowOpenHeight>").arg(height)));
        EXPECT_TRUE(text.contains(QStringLiteral("<![CDATA[A <b> & c]]>")));
    }
}

// A real book written into an executable with the user's icon, then started
// under wine with the switch that only unpacks.
TEST(FlashBookOutputExeTest, ProgramUnpacksTheBookUnderWine)
{
    if (stubBytes().isEmpty())
        GTEST_SKIP() << "the Windows book program was not built (mingw-w64 missing)";
    FlashPageSource source;
    ASSERT_TRUE(fillWithPictures(source, 3));
    FlashTemplate tmpl;
    ASSERT_TRUE(tmpl.loadTemplateByName(QStringLiteral("Neat")));
    const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("exe-book"));
    const QString icon = QDir(scratch).filePath(QStringLiteral("icon.png"));
    ASSERT_TRUE(filled(128, QColor(250, 120, 0)).save(icon));
    FlashBookOutputExe writer(source, tmpl, QDir(scratch).filePath(QStringLiteral("out")), QStringLiteral("guide.html"));
    writer.setAppIconFile(icon);
    writer.setAppTitle(QStringLiteral("Guide"));
    ASSERT_TRUE(writer.generateBook()) << writer.failureText().toStdString();
    const QString exe = writer.outputFileName();
    ASSERT_TRUE(exe.endsWith(QStringLiteral("/out/guide.exe")));
    const QString ours = QDir(scratch).filePath(QStringLiteral("ours"));
    // This copy, unpacked by our own reader, is the reference for the program's result at the end.
    ASSERT_TRUE(ExeBook::extract(exe, ours));
    for (const char *name : {"index.html", "ExeConfig.xml"})
        EXPECT_TRUE(QFileInfo::exists(QDir(ours).filePath(QLatin1String(name)))) << name;
    EXPECT_FALSE(QFileInfo::exists(QDir(ours).filePath(QStringLiteral("flash.ocx"))));
    EXPECT_FALSE(QDir(QDir(ours).filePath(QStringLiteral("files"))).isEmpty());

    const QString objdump = QStringLiteral(SV_MINGW_OBJDUMP);
    if (!objdump.isEmpty()) {
        QProcess dump;
        dump.start(objdump, {QStringLiteral("-p"), exe});
        ASSERT_TRUE(dump.waitForFinished(30000));
        const QString text = QString::fromUtf8(dump.readAllStandardOutput());
        // Resource type 14 (0x0e) is an icon group and type 3 a single icon image.
        EXPECT_TRUE(text.contains(QStringLiteral("ID: 0x00000e"))) << "no icon group";
        EXPECT_TRUE(text.contains(QStringLiteral("ID: 0x000003"))) << "no icon images";
    }
    const QString wine = QStringLiteral(SV_WINE);
    const QString dlls = QStringLiteral(SV_WINE_DLLS);
    // CMake leaves a value ending in NOTFOUND when a search fails. The checks above have already
    // run by then, so only the wine part is skipped.
    if (wine.isEmpty() || dlls.isEmpty() || dlls.endsWith(QStringLiteral("NOTFOUND")))
        GTEST_SKIP() << "wine64 not installed (scripts/setup-deps installs it)";
    const QString prefix = QDir(scratch).filePath(QStringLiteral("wine"));
    ASSERT_TRUE(makeWinePrefix(prefix, dlls));
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), prefix);
    env.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    // Disabling wineboot keeps wine from filling the small prefix, and without mscoree and mshtml
    // it does not ask for Mono or Gecko.
    env.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("wineboot.exe=d;mscoree,mshtml="));
    env.remove(QStringLiteral("DISPLAY"));
    run.setProcessEnvironment(env);
    const QString unpacked = QDir(scratch).filePath(QStringLiteral("unpacked"));
    // Turns a host path such as /tmp/x into Z:\\tmp\\x. The replacement works on a copy because it
    // changes the string in place.
    run.start(wine, {exe, QStringLiteral("--unpack-only"), QStringLiteral("Z:") + QString(unpacked).replace(QLatin1Char('/'), QLatin1Char('\\'))});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QProcess diff;
    // diff returns 0 only when both trees hold the same files with the same bytes.
    diff.start(QStringLiteral("diff"), {QStringLiteral("-r"), ours, unpacked});
    ASSERT_TRUE(diff.waitForFinished(30000));
    EXPECT_EQ(diff.exitCode(), 0) << diff.readAllStandardOutput().toStdString();
}

} // namespace
