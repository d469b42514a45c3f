#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "platform/ZipArchive.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
QString versionIn(const QString &folder)
{
    QFile file(folder + QStringLiteral("/.ver"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<none>");
    return securityDecodeText(QString::fromUtf8(file.readAll())).value_or(QStringLiteral("<undecodable>"));
}

QByteArray sealed(const QByteArray &data)
{
    return securitySealData(data, productOwer(), 256, QStringLiteral("sdapp")).value_or(QByteArray());
}

// Points the resources folder at a scratch copy that keeps the security module
// and the shipped keys but has only the packages a test puts there.
class ScopedResourceCopy
{
public:
    ScopedResourceCopy() : m_saved(qgetenv("SORVANE_RESOURCE_DIR"))
    {
        const QString real = AppPaths::resourcesFolder();
        for (const QFileInfo &info : QDir(real).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (info.fileName() != QLatin1String("AppFiles") && info.fileName() != QLatin1String("lib"))
                QFile::link(info.absoluteFilePath(), m_folder + QLatin1Char('/') + info.fileName());
        }
        qputenv("SORVANE_RESOURCE_DIR", QFile::encodeName(m_folder));
    }
    ~ScopedResourceCopy() { qputenv("SORVANE_RESOURCE_DIR", m_saved); }
    QString path(const QString &relative) const { return m_folder + QLatin1Char('/') + relative; }

private:
    QByteArray m_saved;
    QString m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("resources"));
};

class AppUtilityTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { loadSvSecurityDylib(); }
    QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("utility"));
};
} // namespace

TEST_F(AppUtilityTest, SecurityModuleIsThereForTheInstallers)
{
    ASSERT_TRUE(isSvSecurityLoaded());
    ASSERT_TRUE(securityEncodeText(QStringLiteral("2")).has_value());
}

TEST_F(AppUtilityTest, PerUserFoldersLieInTheSandboxAndAreCreated)
{
    const QString data = TestEnvironment::homePath() + QStringLiteral("/.local/share");
    const QString app = AppUtility::userAppFolderForSubFolder(QStringLiteral("/Tamberlo/Sorvane_Studio_"));
    EXPECT_EQ(app, data + QStringLiteral("/Tamberlo/Sorvane_Studio_"));
    EXPECT_EQ(app, AppPaths::userAppFolderPath());
    EXPECT_TRUE(QFileInfo(app).isDir());
    const QString templates = AppUtility::userAppResourcePath(QStringLiteral("Templates"));
    EXPECT_EQ(templates, data + QStringLiteral("/Tamberlo/zidezido/Templates"));
    EXPECT_TRUE(QFileInfo(templates).isDir());
    EXPECT_EQ(AppUtility::userAppResourcePath(), data + QStringLiteral("/Tamberlo/zidezido"));
    EXPECT_EQ(AppUtility::MAC_APP_ZIP_FOLDER(), data + QStringLiteral("/Tamberlo/zidezido/ZipApp/"));
    EXPECT_TRUE(AppUtility::getFlashTrustFolder().startsWith(TestEnvironment::homePath() + QStringLiteral("/.macromedia/")));
}

TEST_F(AppUtilityTest, ForcedTemporaryFoldersAreNewEachTimeInsideThePrivateBase)
{
    EXPECT_EQ(AppUtility::tmpDiractoryForCurrentUser(), AppPaths::privateTempBase());
    const QString first = AppUtility::forceTmpDiractory(QStringLiteral("pageTemp"));
    const QString second = AppUtility::forceTmpDiractory(QStringLiteral("pageTemp"));
    EXPECT_NE(first, second);
    for (const QString &folder : {first, second}) {
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(QFileInfo(folder).path(), AppPaths::privateTempBase() + QStringLiteral("/pageTemp"));
        EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("temp.")));
        EXPECT_EQ(QFileInfo(folder).fileName().size(), 11);
    }
    EXPECT_TRUE(AppUtility::forceTmpDiractory(QStringLiteral("../escape")).isEmpty());
}

TEST_F(AppUtilityTest, FolderListings)
{
    TestFiles::write(scratch + QStringLiteral("/a/b/c/file.txt"), "x");
    QDir().mkpath(scratch + QStringLiteral("/.hidden/inner"));
    TestFiles::write(scratch + QStringLiteral("/one.xml"), "x");
    TestFiles::write(scratch + QStringLiteral("/two.XML"), "x");
    TestFiles::write(scratch + QStringLiteral("/.three.xml"), "x");
    TestFiles::write(scratch + QStringLiteral("/xml"), "x");
    QDir().mkpath(scratch + QStringLiteral("/folder.xml"));
    QFile::link(scratch + QStringLiteral("/a"), scratch + QStringLiteral("/link"));

    QSet<QString> folders;
    for (const QString &path : AppUtility::subFolderOfFolder(scratch))
        folders.insert(QDir(scratch).relativeFilePath(path));
    EXPECT_EQ(folders, QSet<QString>({"a", "a/b", "a/b/c", ".hidden", ".hidden/inner", "folder.xml"}));
    EXPECT_EQ(AppUtility::filesOfFolder(scratch, QStringLiteral("xml")),
              QStringList({".three.xml", "folder.xml", "one.xml"}));

    ScopedResourceCopy resources;
    TestFiles::write(resources.path(QStringLiteral("AppFiles/TmplData/mobile/Flip/index.html")), "x");
    TestFiles::write(resources.path(QStringLiteral("AppFiles/TmplData/mobile/Slide/Flip.zhpm")), "x");
    // Catalogue folders beside the viewers are not viewers.
    QDir().mkpath(resources.path(QStringLiteral("AppFiles/TmplData/mobile/mobile_style/Dark")));
    TestFiles::write(resources.path(QStringLiteral("AppFiles/TmplData/mobile/readme.txt")), "x");
    EXPECT_EQ(AppUtility::detectMobileTemplateName(), QStringList({"Flip", "Slide"}));
}

TEST_F(AppUtilityTest, Base64Tables)
{
    const QList<std::pair<QByteArray, QString>> encodings = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {QByteArray("\x00\xff\xfe", 3), "AP/+"},
    };
    for (const auto &[data, text] : encodings) {
        EXPECT_EQ(AppUtility::encodeBase64StringFrom(data), text);
        EXPECT_EQ(AppUtility::decodebase64String(text), data);
    }
    const QList<std::pair<QString, QByteArray>> decodings = {
        {"Zm9v\nYmFy", "foobar"},          // line breaks skipped
        {" Zm 9v Yg = = ", "foob"},        // blanks skipped
        {"Zg==Zm9v", "f"},                 // ends at the first "="
        {"QQ", "A"},                       // an unpadded partial group still gives its byte
        {"Q", ""},                         // six bits make no byte
        {"!!*Zm9v*", "foo"},               // characters outside the alphabet skipped
        {"", ""},
        {QString(), ""},
    };
    for (const auto &[text, data] : decodings)
        EXPECT_EQ(AppUtility::decodebase64String(text), data) << text.toStdString();
}

TEST_F(AppUtilityTest, MD5Tables)
{
    const QList<std::pair<QString, QString>> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {QStringLiteral("ä"), "8419b71c87a225a2c70b50486fbee545"}, // of the UTF-8 bytes c3 a4
    };
    for (const auto &[text, hex] : cases) {
        EXPECT_EQ(AppUtility::MD5StringOfString(text), hex);
        EXPECT_EQ(AppUtility::MD5StringOfData(text.toUtf8()), hex);
        EXPECT_EQ(AppUtility::MD5DataOfString(text).toHex(), hex.toLatin1());
    }
    EXPECT_EQ(AppUtility::MD5StringOfData(QByteArray(1000, '\xff')).size(), 32);
}

TEST_F(AppUtilityTest, TextFilterTables)
{
    const QList<std::pair<QString, QString>> integers = {
        {"12a3b4", "1234"}, {"abc", ""}, {"-5", "5"}, {"1.5", "15"}, {QStringLiteral("٣4"), "4"}, {"", ""}};
    for (const auto &[in, out] : integers)
        EXPECT_EQ(AppUtility::checkIntegerValueString(in), out) << in.toStdString();

    const QList<std::pair<QString, QString>> floats = {
        {"1.2.3", "1.23"}, {".5", "0.5"}, {"0.5", "0.5"}, {"000.5", "0.5"}, {"007.5", "7.5"},
        {"a1b.c2", "1.2"}, {"12", "12"}, {"", ""}, {"..", "0."}, {"x", ""}, {"-3.25", "3.25"}};
    for (const auto &[in, out] : floats)
        EXPECT_EQ(AppUtility::checkFloatValueString(in), out) << in.toStdString();

    for (const char *text : {"a&b", "<", ">", "back\\slash", "say \"hi\"", "it's"})
        EXPECT_TRUE(AppUtility::checkSpecialCharAt(QString::fromLatin1(text))) << text;
    for (const char *text : {"", "plain text", "a/b;c:d%e"})
        EXPECT_FALSE(AppUtility::checkSpecialCharAt(QString::fromLatin1(text))) << text;
}

TEST_F(AppUtilityTest, WriteStringPutsAByteOrderMarkBeforeTheUtf8Text)
{
    const QString path = scratch + QStringLiteral("/text.txt");
    TestFiles::write(path, "older and longer content");
    ASSERT_TRUE(AppUtility::writeString(QStringLiteral("Grüße"), path));
    EXPECT_EQ(TestFiles::read(path), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Grüße").toUtf8());
    EXPECT_FALSE(AppUtility::writeString(QStringLiteral("x"), scratch + QStringLiteral("/no/such/folder/f.txt")));
}

TEST_F(AppUtilityTest, CdataElementKeepsEveryTextIntact)
{
    for (const QString &text : {QStringLiteral("<b>&amp;</b>"), QStringLiteral("ends ]]> here ]]>"), QString()}) {
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("root"));
        document.appendChild(root);
        root.appendChild(AppUtility::getCDATA(document, text, QStringLiteral("config")));
        QDomDocument reread;
        ASSERT_TRUE(reread.setContent(document.toString()));
        const QDomElement element = reread.documentElement().firstChildElement(QStringLiteral("config"));
        ASSERT_FALSE(element.isNull());
        EXPECT_EQ(element.text(), text);
        EXPECT_TRUE(element.firstChild().isCDATASection());
    }
}

TEST_F(AppUtilityTest, TextGoesToTheClipboard)
{
    AppUtility::copyString2Pasteboard(QStringLiteral("copied text"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copied text"));
}

TEST_F(AppUtilityTest, ZipDirectoryKeepsHiddenEntriesTheInProcessWriterLeavesThemOut)
{
    TestFiles::write(scratch + QStringLiteral("/book/index.html"), "page");
    TestFiles::write(scratch + QStringLiteral("/book/.settings"), "s");
    TestFiles::write(scratch + QStringLiteral("/book/files/.DS_Store"), "d");
    ASSERT_TRUE(AppUtility::zipDirectory(scratch + QStringLiteral("/book"), scratch + QStringLiteral("/all.zip")));
    ASSERT_TRUE(AppUtility::zipDirectoryInProcess(scratch + QStringLiteral("/book"), scratch + QStringLiteral("/visible.zip")));
    ASSERT_TRUE(AppUtility::unzipArchive(scratch + QStringLiteral("/all.zip"), scratch + QStringLiteral("/all")));
    ASSERT_TRUE(AppUtility::unzipArchive(scratch + QStringLiteral("/visible.zip"), scratch + QStringLiteral("/visible")));
    EXPECT_EQ(TestFiles::tree(scratch + QStringLiteral("/all")), QSet<QString>({"index.html", ".settings", "files/", "files/.DS_Store"}));
    EXPECT_EQ(TestFiles::tree(scratch + QStringLiteral("/visible")), QSet<QString>({"index.html"}));
    EXPECT_FALSE(AppUtility::zipDirectory(scratch + QStringLiteral("/missing"), scratch + QStringLiteral("/m.zip")));
}

TEST_F(AppUtilityTest, UnzipArchiveReplacesTheWholeTargetUnzipDataAddsToIt)
{
    const QString archive = scratch + QStringLiteral("/pkg.zip");
    ASSERT_TRUE(ZipArchive::writeEntries({{QStringLiteral("new.txt"), "new"}, {QStringLiteral("__MACOSX/._new.txt"), "fork"}}, archive));
    const QString target = scratch + QStringLiteral("/target");
    TestFiles::write(target + QStringLiteral("/old.txt"), "old");
    ASSERT_TRUE(AppUtility::unzipArchive(archive, target));
    EXPECT_EQ(TestFiles::tree(target), QSet<QString>({"new.txt"}));

    TestFiles::write(target + QStringLiteral("/old.txt"), "old");
    ASSERT_TRUE(AppUtility::unzipData(TestFiles::read(archive), target));
    EXPECT_EQ(TestFiles::tree(target), QSet<QString>({"new.txt", "old.txt"}));

    EXPECT_FALSE(AppUtility::unzipData(QByteArray(), target));
    EXPECT_FALSE(AppUtility::unzipData("not a zip", target));
    // A refused archive leaves the target as it was.
    EXPECT_FALSE(AppUtility::unzipArchive(scratch + QStringLiteral("/missing.zip"), target));
    ASSERT_TRUE(ZipArchive::writeEntries({{QStringLiteral("../escape.txt"), "x"}}, archive));
    EXPECT_FALSE(AppUtility::unzipArchive(archive, target));
    EXPECT_EQ(TestFiles::tree(target), QSet<QString>({"new.txt", "old.txt"}));
    EXPECT_FALSE(QFileInfo::exists(scratch + QStringLiteral("/escape.txt")));
}

TEST_F(AppUtilityTest, CopyFromPathSkipsOnlyHiddenTopLevelEntriesAndKeepsExistingFiles)
{
    const QString source = scratch + QStringLiteral("/source");
    ASSERT_TRUE(TestFiles::writeTree(source, {{"a.txt", "new a"}, {".hiddenTop/x.txt", "x"}, {".hf", "hf"},
                                              {"sub/.inner", "inner"}, {"sub/b.txt", "b"}}));
    QDir().mkpath(source + QStringLiteral("/empty"));

    const QString without = scratch + QStringLiteral("/without");
    TestFiles::write(without + QStringLiteral("/a.txt"), "mine");
    AppUtility::copyFromPath(source, without, false);
    EXPECT_EQ(TestFiles::tree(without), QSet<QString>({"a.txt", "sub/", "sub/.inner", "sub/b.txt", "empty/"}));
    EXPECT_EQ(TestFiles::read(without + QStringLiteral("/a.txt")), QByteArray("mine"));
    EXPECT_EQ(TestFiles::read(without + QStringLiteral("/sub/.inner")), QByteArray("inner"));

    const QString with = scratch + QStringLiteral("/with");
    AppUtility::copyFromPath(source, with, true);
    EXPECT_EQ(TestFiles::tree(with), TestFiles::tree(source));

    // Into a folder inside the source: ends, and copies each file once.
    AppUtility::copyFromPath(source, source + QStringLiteral("/sub/copy"), true);
    EXPECT_EQ(TestFiles::read(source + QStringLiteral("/sub/copy/sub/b.txt")), QByteArray("b"));
    EXPECT_FALSE(QFileInfo::exists(source + QStringLiteral("/sub/copy/sub/copy")));
}

// A book's working copy: many folders of many files, each file a second name
// of its source, whatever stood in the target before kept.
TEST_F(AppUtilityTest, LinkFromPathNamesEveryFileOfEveryFolderAgain)
{
    const QString source = scratch + QStringLiteral("/book");
    QList<std::pair<QString, QByteArray>> files;
    for (const char *folder : {"page", "thumb", "mobile", "mobile/screen", "search", "search/position", "."}) {
        for (int n = 1; n <= 40; ++n)
            files.append({QStringLiteral("%1/%2.jpg").arg(QLatin1String(folder)).arg(n), QByteArray::number(n)});
    }
    ASSERT_TRUE(TestFiles::writeTree(source, files));
    const QString target = scratch + QStringLiteral("/copy");
    TestFiles::write(target + QStringLiteral("/page/7.jpg"), "mine");

    AppUtility::linkFromPath(source, target, true);
    EXPECT_EQ(TestFiles::tree(target), TestFiles::tree(source));
    EXPECT_EQ(TestFiles::read(target + QStringLiteral("/page/7.jpg")), QByteArray("mine"));
    const auto inode = [](const QString &path) {
        struct stat file {};
        return ::stat(QFile::encodeName(path).constData(), &file) == 0 ? file.st_ino : ino_t(0);
    };
    for (const auto &[name, bytes] : std::as_const(files)) {
        if (name == QLatin1String("page/7.jpg"))
            continue;
        const QString relative = QDir::cleanPath(name);
        EXPECT_EQ(inode(target + QLatin1Char('/') + relative), inode(source + QLatin1Char('/') + relative))
            << qPrintable(relative);
    }
}

TEST_F(AppUtilityTest, IsFlipProjectTable)
{
    ASSERT_TRUE(TestFiles::writeTree(scratch, {
        {"Book/files/config.xml", "<config/>"}, {"Book/book.swf", "swf"}, {"Book/index.html", "html"},
        {"BinBook/files/book.bin", "bin"}, {"BinBook/book.swf", "swf"},
        {"Book.app/Contents/Resources/files/config.xml", "<config/>"}, {"Book.app/Contents/Resources/book.swf", "swf"},
        {"NoSwf/files/book.bin", "bin"}, {"NoSwf/index.html", "html"},
        {"NoConfig/files/other.xml", "x"}, {"NoConfig/book.swf", "swf"},
        {"Flat.app/files/config.xml", "<config/>"}, {"Flat.app/book.swf", "swf"},
        {"anything.ZIP", "not really a zip"}, {"pack.sdapp", "x"}, {"doc.pdf", "x"},
    }));
    ASSERT_TRUE(QDir().mkpath(scratch + QStringLiteral("/EmptyFiles/files")));
    const auto zip = [&](const char *name, const QList<ZipArchive::MemoryEntry> &entries) {
        return ZipArchive::writeEntries(entries, scratch + QLatin1Char('/') + QLatin1String(name));
    };
    ASSERT_TRUE(zip("nested.zip", {{"My Book/index.html", "html"}, {"My Book/files/book.bin", "bin"}}));
    ASSERT_TRUE(zip("flat.zip", {{"index.html", "html"}, {"files/config.xml", "<config/>"}}));
    ASSERT_TRUE(zip("pictures.zip", {{"files/page/1.jpg", "jpg"}, {"notfiles/book.bin", "bin"}}));
    ASSERT_TRUE(zip("resourcefork.zip", {{"__MACOSX/files/book.bin", "fork"}}));
    const QList<std::pair<const char *, bool>> cases = {
        {"Book", true}, {"Book/index.html", true}, {"Book/INDEX.HTML", true}, {"BinBook", true},
        {"Book.app", true}, {"NoSwf", true}, {"NoSwf/index.html", true}, {"NoConfig", false},
        {"EmptyFiles", false}, {"Flat.app", false},
        {"nested.zip", true}, {"flat.zip", true}, {"pictures.zip", false}, {"resourcefork.zip", false},
        {"anything.ZIP", false}, {"pack.sdapp", true}, {"doc.pdf", false}, {"missing.zip", false},
        {"missing/page.html", false},
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(AppUtility::isFlipProject(scratch + QLatin1Char('/') + QLatin1String(path)), expected) << path;
    EXPECT_FALSE(AppUtility::isFlipProject(QString()));
}

TEST_F(AppUtilityTest, TrustFileListsEachFolderOnceInUtf16)
{
    AppUtility::makeDiractoryTrustByFlash(QStringLiteral("/books/Ünïcode"));
    AppUtility::makeDiractoryTrustByFlash(QStringLiteral("/books/second"));
    AppUtility::makeDiractoryTrustByFlash(QStringLiteral("/books/Ünïcode"));
    const QByteArray bytes = TestFiles::read(AppUtility::getFlashTrustFolder() + QStringLiteral("/PT.cfg"));
    ASSERT_GE(bytes.size(), 2);
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"));
    QStringDecoder decoder(QStringConverter::Utf16);
    EXPECT_EQ(QString(decoder(bytes)), QStringLiteral("/books/Ünïcode\n/books/second"));
}

TEST_F(AppUtilityTest, LanguageCodeIsStoredEncoded)
{
    const QString file = AppPaths::userAppFolderPath() + QStringLiteral("/.appLanguageCode");
    QFile::remove(file);
    AppUtility::saveLanguageCode(QString());
    EXPECT_FALSE(QFileInfo::exists(file));
    AppUtility::saveLanguageCode(QStringLiteral("zh-Hans"));
    const QByteArray stored = TestFiles::read(file);
    EXPECT_FALSE(stored.contains("zh-Hans"));
    EXPECT_EQ(securityDecodeText(QString::fromUtf8(stored)).value_or(QString()), QStringLiteral("zh-Hans"));
}

TEST_F(AppUtilityTest, IsNeedInstallTable)
{
    struct Case
    {
        const char *what;
        QByteArray verFile; // raw content; empty: no ".ver"
        QString required;
        bool need;
        bool emptied;
    };
    const auto encoded = [](const char *v) { return securityEncodeText(QString::fromLatin1(v)).value_or(QString()).toUtf8(); };
    const QList<Case> cases = {
        {"no version file", {}, "1", true, false},
        {"newer installed", encoded("2"), "1", false, false},
        {"same installed", encoded("2"), "2", false, false},
        {"integer part decides", encoded("1.00"), "1", false, false},
        {"older installed", encoded("1"), "2", true, true},
        {"unreadable version file", "not an encoded text", "1", true, false},
    };
    for (const Case &c : cases) {
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("installed"));
        TestFiles::write(folder + QStringLiteral("/tool.bin"), "tool");
        if (!c.verFile.isEmpty())
            TestFiles::write(folder + QStringLiteral("/.ver"), c.verFile);
        EXPECT_EQ(AppUtility::isNeedInstallPKGToPath(folder, c.required), c.need) << c.what;
        EXPECT_TRUE(QFileInfo(folder).isDir()) << c.what;
        EXPECT_EQ(TestFiles::tree(folder).isEmpty(), c.emptied) << c.what;
    }
}

TEST_F(AppUtilityTest, InstallPKGFileUnpacksZipsAndSealedPackagesAndCopiesOtherFiles)
{
    const QByteArray zip = ZipArchive::entriesToData({{QStringLiteral("tool/run"), "#!/bin/sh\n"}, {QStringLiteral("data.txt"), "data"}});
    const QSet<QString> unpacked = {".ver", "tool/", "tool/run", "data.txt"};

    TestFiles::write(scratch + QStringLiteral("/plain.zip"), zip);
    const QString plainTarget = scratch + QStringLiteral("/plain");
    TestFiles::write(plainTarget + QStringLiteral("/stale.txt"), "stale");
    ASSERT_TRUE(AppUtility::installPKGFile(scratch + QStringLiteral("/plain.zip"), plainTarget, QStringLiteral("2")));
    EXPECT_EQ(TestFiles::tree(plainTarget), unpacked);
    EXPECT_EQ(versionIn(plainTarget), QStringLiteral("2"));
    EXPECT_FALSE(AppUtility::isNeedInstallPKGToPath(plainTarget, QStringLiteral("2")));

    const QByteArray sealedZip = sealed(zip);
    ASSERT_FALSE(sealedZip.isEmpty());
    ASSERT_FALSE(sealedZip.startsWith("PK"));
    TestFiles::write(scratch + QStringLiteral("/package"), sealedZip);
    const QString sealedTarget = scratch + QStringLiteral("/sealed");
    ASSERT_TRUE(AppUtility::installPKGFile(scratch + QStringLiteral("/package"), sealedTarget, QStringLiteral("1")));
    EXPECT_EQ(TestFiles::tree(sealedTarget), unpacked);
    EXPECT_EQ(TestFiles::read(sealedTarget + QStringLiteral("/data.txt")), QByteArray("data"));

    TestFiles::write(scratch + QStringLiteral("/libhelper.so"), "\x7f" "ELF...");
    const QString copyTarget = scratch + QStringLiteral("/copied");
    ASSERT_TRUE(AppUtility::installPKGFile(scratch + QStringLiteral("/libhelper.so"), copyTarget, QString()));
    EXPECT_EQ(TestFiles::tree(copyTarget), QSet<QString>({"libhelper.so"}));
    EXPECT_EQ(TestFiles::read(copyTarget + QStringLiteral("/libhelper.so")), QByteArray("\x7f" "ELF..."));
}

TEST_F(AppUtilityTest, AFailedInstallationWritesNoVersionSoItIsTriedAgain)
{
    const QString target = scratch + QStringLiteral("/target");
    TestFiles::write(scratch + QStringLiteral("/broken.zip"), "PK\x03\x04 but nothing after");
    EXPECT_FALSE(AppUtility::installPKGFile(scratch + QStringLiteral("/broken.zip"), target, QStringLiteral("1")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/.ver")));
    EXPECT_TRUE(AppUtility::isNeedInstallPKGToPath(target, QStringLiteral("1")));

    TestFiles::write(scratch + QStringLiteral("/escape.zip"), ZipArchive::entriesToData({{QStringLiteral("../../x"), "x"}}));
    EXPECT_FALSE(AppUtility::installPKGFile(scratch + QStringLiteral("/escape.zip"), target, QStringLiteral("1")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/.ver")));

    // Sealed under another key: not recognised, so copied as a plain file, not unpacked.
    const QByteArray foreign = securitySealData(ZipArchive::entriesToData({{QStringLiteral("a"), "a"}}), QStringLiteral("another owner key"),
                                                256, QStringLiteral("sdapp")).value_or(QByteArray());
    TestFiles::write(scratch + QStringLiteral("/foreign.sdapp"), foreign);
    EXPECT_TRUE(AppUtility::installPKGFile(scratch + QStringLiteral("/foreign.sdapp"), target, QString()));
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/foreign.sdapp")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/a")));

    EXPECT_FALSE(AppUtility::installPKGFile(scratch + QStringLiteral("/missing"), target, QStringLiteral("1")));
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/.ver")));
}

TEST_F(AppUtilityTest, ResourcePackagesInstallOnlyWhenShippedAndOutOfDate)
{
    ScopedResourceCopy resources;
    AppUtility::unzipResourceData();
    for (const QString &folder : {AppUtility::MAC_APP_ZIP_FOLDER(), AppUtility::WIN_EXE_ZIP_FOLDER(),
                                  AppUtility::PLUGIN_BUNDLE_ZIP_FOLDER()})
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral(".ver"))) << folder.toStdString();

    TestFiles::write(resources.path(QStringLiteral("AppFiles/TmplData/book.data.zip")),
              ZipArchive::entriesToData({{QStringLiteral("book.data"), "windows data"}}));
    AppUtility::unzipResourceData();
    const QString exe = AppUtility::WIN_EXE_ZIP_FOLDER();
    EXPECT_EQ(TestFiles::read(exe + QStringLiteral("book.data")), QByteArray("windows data"));
    EXPECT_EQ(versionIn(exe), QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(AppUtility::MAC_APP_ZIP_FOLDER() + QStringLiteral(".ver")));

    // Up to date: left alone; check file gone: installed again.
    TestFiles::write(exe + QStringLiteral("book.data"), "changed by hand");
    AppUtility::unzipResourceData();
    EXPECT_EQ(TestFiles::read(exe + QStringLiteral("book.data")), QByteArray("changed by hand"));
    QFile::remove(exe + QStringLiteral("book.data"));
    AppUtility::unzipResourceData();
    EXPECT_EQ(TestFiles::read(exe + QStringLiteral("book.data")), QByteArray("windows data"));
}

TEST_F(AppUtilityTest, PdfToolsUnpackOncePerRunIntoAPrivateTemporaryFolder)
{
    {
        ScopedResourceCopy none;
        AppUtility::installPDF2SWF();
        const QString folder = AppUtility::MAC10_5_FLASH_LIB();
        EXPECT_TRUE(folder.startsWith(AppPaths::privateTempBase() + QStringLiteral("/pageTemp/temp.")));
        EXPECT_FALSE(QFileInfo::exists(folder)); // nothing shipped, nothing unpacked
    }
    ScopedResourceCopy resources;
    TestFiles::write(resources.path(QStringLiteral("lib/PDF2SWF106")), sealed(ZipArchive::entriesToData({{QStringLiteral("pdf2swf"), "tool"}})));
    AppUtility::installPDF2SWF();
    const QString folder = AppUtility::MAC10_5_FLASH_LIB();
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/pdf2swf")), QByteArray("tool"));
    EXPECT_EQ(versionIn(folder), QStringLiteral("1.00"));

    AppUtility::installPDF2SWF();
    EXPECT_EQ(AppUtility::MAC10_5_FLASH_LIB(), folder);

    // A damaged tool folder is replaced by a fresh one.
    QFile::remove(folder + QStringLiteral("/.ver"));
    AppUtility::installPDF2SWF();
    EXPECT_NE(AppUtility::MAC10_5_FLASH_LIB(), folder);
    EXPECT_EQ(TestFiles::read(AppUtility::MAC10_5_FLASH_LIB() + QStringLiteral("/pdf2swf")), QByteArray("tool"));
}
