// The content-management packages: WordPress plug-in, Joomla and Drupal
// modules, written with a hostile title and checked by the tools of their
// languages (php -l, xmllint).
#include "output/PublishPlugin.h"

#include "book/ConvertParament.h"
#include "book/FlashTemplate.h"
#include "output/FlashBookOutput.h"
#include "output/OutputOperation.h"
#include "output/PackagedOutputs.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"

#include "support/FileSizeLimit.h"
#include "support/PictureBook.h"
#include "support/RunTool.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/ZipEntryNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// Closes strings, tags and sections of every language the package holds.
const QString kHostileTitle = QStringLiteral("It's \\' \"<b>&amp;</title><?php echo 1; ?> ]]> */ ${id}");

// Walks the whole folder tree and keeps the files whose suffix, the part after the last dot, is in
// the list. The iterator promises no order, so the result is sorted to give the checks a steady
// one.
QStringList filesEndingIn(const QString &folder, const QStringList &suffixes)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (suffixes.contains(QFileInfo(path).suffix()))
            found.append(path);
    }
    found.sort();
    return found;
}

// Holds what a publish run reads, a two-page picture book and a loaded template, and the folder it
// writes to. A failed ASSERT in SetUp keeps the test body from running, so publishAndUnzip can
// rely on all three.
class ContentManagementPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fillWithPictures(m_source, 2));
        ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("cms"));
    }

    // Publishes `kind` as the publish dialog does and unzips the package.
    QString publishAndUnzip(int kind, const QString &name)
    {
        ConvertParament para;
        para.setIOutputType(kind);
        para.setStrOutputFolder(m_out);
        para.setStrOutputName(name);
        para.setStrTitle(kHostileTitle);
        para.setStrKeywords(kHostileTitle);
        OutputOperation operation(para);
        // The operation has to exist first: the writer is built with the folder and name that the
        // operation gives, not with those set in para.
        const std::unique_ptr<FlashBookOutput> writer = PackagedOutputs::makeWriter(
            kind, m_source, m_template, operation.writerFolder(), operation.writerName());
        operation.configureWriter(*writer, m_template.otherScript());
        // EXPECT is used because a failed ASSERT returns without a value, which a method returning
        // a QString can't do. A failed step is recorded and the method goes on to the next one.
        EXPECT_TRUE(operation.main(*writer)) << operation.failureText().toStdString();
        const QString package = QDir(m_out).filePath(name + QStringLiteral(".zip"));
        EXPECT_TRUE(QFileInfo(package).isFile()) << package.toStdString();
        // The package is unpacked beside itself, into a folder named like the zip without its
        // suffix. The names passed in differ by kind, so the runs can share m_out.
        const QString unpacked = QDir(m_out).filePath(name);
        QString said;
        EXPECT_EQ(runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), package, QStringLiteral("-d"), unpacked}, &said), 0)
            << said.toStdString();
        return unpacked;
    }

    FlashPageSource m_source;
    FlashTemplate m_template;
    QString m_out;
};

TEST_F(ContentManagementPackageTest, EveryPackageHoldsTheBookAndValidFilesWithAHostileTitle)
{
    struct Case {
        int kind;
        QString top; // the package's one top-level folder
        QString bookFolder;
    };
    const QList<Case> cases = {
        {ConvertParament::WordPressPackage, QStringLiteral("zidezido-plugin"), QStringLiteral("zidezido-plugin/data")},
        {ConvertParament::JoomlaPackage, QStringLiteral("mod_zidezido_1"), QStringLiteral("mod_zidezido_1/tmpl")},
        {ConvertParament::DrupalPackage, QStringLiteral("mod_drupal7_zidezido1"), QStringLiteral("mod_drupal7_zidezido1")},
    };
    QString said;
    // Asked once before the loop. A missing php gives a result other than 0 and ends in a skip
    // instead of a failure.
    const bool havePhp = runTool(QStringLiteral("php"), {QStringLiteral("-v")}, &said) == 0;
    ASSERT_TRUE(UserDefaults::standard().setValue(QStringLiteral("output/companyWebsite"), QStringLiteral("https://maker.test")));
    // The guard removes the setting on every way out of the test from here on, the return inside
    // GTEST_SKIP included, so later tests don't see it.
    const auto restoreSite = qScopeGuard([] { UserDefaults::standard().remove(QStringLiteral("output/companyWebsite")); });
    for (const Case &check : cases) {
        const QString unpacked = publishAndUnzip(check.kind, QStringLiteral("package%1").arg(check.kind));
        // Comparing the whole listing, not just looking for the name, also fails when a second
        // file or folder lies beside the top folder.
        EXPECT_EQ(QDir(unpacked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{check.top});
        const QString book = QDir(unpacked).filePath(check.bookFolder);
        if (check.kind == ConvertParament::WordPressPackage) {
            // The plug-in's page names the program: display name, version, the maker's site.
            const QByteArray generator = QStringLiteral("<meta name=\"generator\" content=\"Sorvane Studio %1 at "
                                                        "https://maker.test (MAC)\">")
                                             .arg(AppPaths::version())
                                             .toUtf8();
            EXPECT_TRUE(TestFiles::read(book + QStringLiteral("/index.html")).contains(generator))
                << TestFiles::read(book + QStringLiteral("/index.html")).toStdString();
        }
        EXPECT_TRUE(QFileInfo(book + QStringLiteral("/book.html")).isFile()) << check.top.toStdString();
        EXPECT_TRUE(QDir(book + QStringLiteral("/files")).exists()) << check.top.toStdString();
        // The title must be escaped exactly once: the &amp; it already holds has to appear in the
        // page as &amp;amp;. The apostrophe stays, as toHtmlEscaped doesn't change it.
        EXPECT_TRUE(TestFiles::read(book + QStringLiteral("/book.html")).contains(kHostileTitle.toHtmlEscaped().toUtf8()));
        // Drupal keeps module code in a .module file, which is PHP too. The list must not be
        // empty, or the loop below would pass without looking at a file.
        const QStringList php = filesEndingIn(unpacked, {QStringLiteral("php"), QStringLiteral("module")});
        EXPECT_FALSE(php.isEmpty()) << check.top.toStdString();
        for (const QString &file : php) {
            if (!havePhp)
                break;
            // php -l parses a file without running it and exits with a code other than 0 on a
            // syntax error.
            EXPECT_EQ(runTool(QStringLiteral("php"), {QStringLiteral("-l"), file}, &said), 0) << said.toStdString();
            // The title's quote never ends a PHP string.
            EXPECT_FALSE(TestFiles::read(file).contains("It's")) << file.toStdString();
        }
        // xmllint fails on a file that isn't well-formed; --noout keeps it from printing the
        // document.
        for (const QString &file : filesEndingIn(unpacked, {QStringLiteral("xml")}))
            EXPECT_EQ(runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file}, &said), 0) << said.toStdString();
    }
    // The skip comes last so that the checks that need no php have run. A failure recorded earlier
    // still counts: googletest then reports the test as failed, not skipped.
    if (!havePhp)
        GTEST_SKIP() << "php missing (php-cli): the PHP files were not linted";
}

// Each case spoils one option and leaves the others plain: the fourth value is the width, the
// sixth the version, the seventh the id. A refusal must return false, set the Failed bit and leave
// no package.
TEST(PublishPluginTest, OptionsThatAreNotPlainNumbersAreRefused)
{
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("cms-options"));
    ASSERT_TRUE(TestFiles::write(out + QStringLiteral("/book/book.html"), "<title></title>"));
    const QList<std::pair<const char *, PublishPlugin::Options>> cases = {
        {"width with a style", {QString(), QString(), QString(), QStringLiteral("100%;background:red"), QStringLiteral("100%"), QStringLiteral("2.5"), QStringLiteral("1")}},
        {"id with code", {QString(), QString(), QString(), QStringLiteral("100%"), QStringLiteral("600px"), QStringLiteral("2.5"), QStringLiteral("1_x(){}")}},
        {"version with a quote", {QString(), QString(), QString(), QStringLiteral("100%"), QStringLiteral("600px"), QStringLiteral("2.5'"), QStringLiteral("1")}},
    };
    for (const auto &[label, options] : cases) {
        PublishPlugin packer;
        const QString package = out + QStringLiteral("/p.zip");
        EXPECT_FALSE(packer.publish(PublishPlugin::Joomla, out + QStringLiteral("/book"), package, options)) << label;
        EXPECT_TRUE(packer.convertStatus() & PublishPlugin::Failed) << label;
        EXPECT_FALSE(QFileInfo::exists(package)) << label;
    }
    // Free text is brought to a version: "2.5 and later" gives 2.5, while Joomla 1.0 is raised to
    // 1.5 and Drupal 5 to 6.
    EXPECT_EQ(PublishPlugin::joomlaVersion(QStringLiteral("2.5 and later")), QStringLiteral("2.5"));
    EXPECT_EQ(PublishPlugin::joomlaVersion(QStringLiteral("1.0")), QStringLiteral("1.5"));
    EXPECT_EQ(PublishPlugin::drupalVersion(QStringLiteral("5")), QStringLiteral("6"));
    EXPECT_EQ(PublishPlugin::publishPluginFile(QStringLiteral("/o"), QStringLiteral("p.ZIP")), QStringLiteral("/o/p.ZIP"));
    EXPECT_EQ(PublishPlugin::publishPluginFile(QStringLiteral("/o"), QStringLiteral("p")), QStringLiteral("/o/p.zip"));
}

TEST(PublishPluginTest, AnEarlierPackageStaysUntilTheNewOneIsWhole)
{
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("cms-replace"));
    const QString book = out + QStringLiteral("/book");
    // Pictures that do not compress: each file fits under the limit below,
    // the package does not.
    ASSERT_TRUE(TestFiles::writeTree(book, {
        {QStringLiteral("book.html"), "<title></title>"},
        {QStringLiteral("files/1.jpg"), TestFiles::randomBytes(48 * 1024, 1)},
        {QStringLiteral("files/2.jpg"), TestFiles::randomBytes(48 * 1024, 2)},
        {QStringLiteral("files/3.jpg"), TestFiles::randomBytes(48 * 1024, 3)},
    }));
    // The package gets a folder apart from the book, so a listing of that folder shows any partial
    // or temporary file left there.
    const QString package = out + QStringLiteral("/site/module.zip");
    const QByteArray earlier = "the user's earlier package";
    ASSERT_TRUE(TestFiles::write(package, earlier));
    PublishPlugin::Options options;
    options.version = QStringLiteral("2.5");
    options.id = QStringLiteral("7");
    {
        // Every write past 96 KiB fails, as on a full disk: the zip fails.
        const FileSizeLimit diskFull(96 * 1024);
        // The three pictures of 48 KiB need 144 KiB in the zip, so the limit of 96 KiB is reached
        // before all of them are in.
        PublishPlugin packer;
        EXPECT_FALSE(packer.publish(PublishPlugin::Joomla, book, package, options));
        // Compared as a whole, not masked: Running stays set after the end, and Written must not
        // be there.
        EXPECT_EQ(packer.convertStatus(), PublishPlugin::Running | PublishPlugin::Failed);
        EXPECT_TRUE(packer.failureText().contains(package)) << packer.failureText().toStdString();
    }
    EXPECT_EQ(TestFiles::read(package), earlier);
    EXPECT_EQ(TestFiles::tree(out + QStringLiteral("/site")), QSet<QString>{QStringLiteral("module.zip")});

    // The limit ended with the block above, so the same book can now be written whole over the
    // earlier package.
    PublishPlugin packer;
    ASSERT_TRUE(packer.publish(PublishPlugin::Joomla, book, package, options)) << packer.failureText().toStdString();
    EXPECT_EQ(packer.convertStatus(), PublishPlugin::Running | PublishPlugin::Written);
    const QStringList entries = zipEntryNames(package);
    EXPECT_TRUE(entries.contains(QStringLiteral("mod_zidezido_7/tmpl/files/3.jpg"))) << entries.join(' ').toStdString();
    // randomBytes gives the same bytes again for the same arguments, so a fresh call serves as the
    // expected value. A missing entry reads as an empty array and fails.
    EXPECT_EQ(ZipArchive::openFile(package).read(QStringLiteral("mod_zidezido_7/tmpl/files/3.jpg")).value_or(QByteArray()),
              TestFiles::randomBytes(48 * 1024, 3));
    EXPECT_EQ(TestFiles::tree(out + QStringLiteral("/site")), QSet<QString>{QStringLiteral("module.zip")});
}

} // namespace
