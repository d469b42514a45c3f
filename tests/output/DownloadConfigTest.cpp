/*
 * Checks how download settings are saved in a workspace folder and turned into the XML value that
 * a book carries. A settings object is saved first, and xmlForWorkspace then works from the folder
 * alone, so the sizes come from files placed there beforehand. The escaping of file names and of
 * web addresses is tried apart, as the two follow different rules.
 */
#include "output/DownloadConfig.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// The file is closed when it goes out of scope, so its full size is on disk before the test reads
// it. A failed ASSERT leaves this helper, not the test.
void writeBytes(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}
} // namespace

TEST(DownloadConfigTest, XmlTable)
{
    const QString workspace = TestEnvironment::makeScratchFolder(QStringLiteral("downloads"));
    writeBytes(workspace + QStringLiteral("/Book One.pdf"), 1536);
    QDir(workspace).mkpath(QStringLiteral("pages"));
    QDir(workspace).mkpath(QStringLiteral("attachments"));
    for (int page = 1; page <= 3; ++page)
        writeBytes(workspace + QStringLiteral("/pages/%1.pdf").arg(page), 1024 * page);
    writeBytes(workspace + QStringLiteral("/attachments/notes #1.txt"), 512);

    EXPECT_EQ(DownloadConfig::xmlForWorkspace(workspace), QString()) << "no settings, no value";
    const struct
    {
        // Sizes are written in units of 1024 bytes with six decimals: 1536 bytes give 1.500000,
        // 512 give 0.500000. The first case names a PDF elsewhere, yet the size is that of the
        // file with the same name in the workspace. With fileType 1 the web address is written
        // without a size, pages without a list write nothing, and a missing attachment is listed
        // with size 0.
        DownloadConfig config;
        const char *xml;
    } cases[] = {
        {{QStringLiteral("/elsewhere/Book One.pdf"), {}, {}, {}, {}, true, false, 0, {}},
         "<downloadconfig><pdf size=\"1.500000\">./files/downloads/Book%20One.pdf</pdf></downloadconfig>"},
        {{{}, QStringLiteral("https://example.org/a book.pdf"), {}, {}, {}, true, false, 1, {}},
         "<downloadconfig><pdf>https://example.org/a%20book.pdf</pdf></downloadconfig>"},
        {{{}, {}, QStringLiteral("p-"), {}, {}, false, true, 0, {}}, "<downloadconfig/>"},
        {{{}, {}, QStringLiteral("p-"), {"./pages/1.pdf", "./pages/2.pdf", "./pages/3.pdf"}, {}, false, true, 0, {}},
         "<downloadconfig><pdfpages prefix=\"p-\">1.000000;2.000000;3.000000</pdfpages></downloadconfig>"},
        {{{}, {}, {}, {}, {"./attachments/notes #1.txt", "/gone/missing.zip"}, false, false, 0, {}},
         "<downloadconfig><attachments><file size=\"0.500000\">./files/downloads/attachments/notes%20%231.txt</file>"
         "<file size=\"0.000000\">./files/downloads/attachments/missing.zip</file></attachments></downloadconfig>"},
    };
    // The cases share one workspace, so each save must fully replace the settings before it.
    for (const auto &c : cases) {
        ASSERT_TRUE(c.config.save(workspace));
        EXPECT_EQ(DownloadConfig::xmlForWorkspace(workspace), QLatin1String(c.xml));
    }
    // Here a percent sign is itself escaped, and ä becomes its two UTF-8 bytes, C3 A4.
    EXPECT_EQ(DownloadConfig::percentEscaped(QStringLiteral("ä <x>\"%")), QStringLiteral("%C3%A4%20%3Cx%3E%22%25"));
}

TEST(DownloadConfigTest, WebAddressesAreEscapedOnceAndKeepTheirPlace)
{
    // An escape already typed, such as %20 or %2F, is left alone, while a percent sign without two
    // hex digits behind it becomes %25, as in 50%off. The first # starts the fragment and stays; a
    // second one becomes %23.
    const struct
    {
        const char *typed;
        const char *written;
    } cases[] = {
        {"https://example.com/my%20book.pdf", "https://example.com/my%20book.pdf"},
        {"https://example.com/my book.pdf", "https://example.com/my%20book.pdf"},
        {"https://example.com/manual.pdf#page=2", "https://example.com/manual.pdf#page=2"},
        {"https://example.com/my%20book.pdf#page=2", "https://example.com/my%20book.pdf#page=2"},
        {"https://example.com/get?file=a%2Fb.pdf&lang=de", "https://example.com/get?file=a%2Fb.pdf&lang=de"},
        {"https://example.com/50%off.pdf", "https://example.com/50%25off.pdf"},
        {"https://example.com/caf\u00e9.pdf", "https://example.com/caf%C3%A9.pdf"},
        {"https://example.com/a.pdf#sec 2#b", "https://example.com/a.pdf#sec%202%23b"},
        {"https://example.com/%7Euser/\"x\".pdf", "https://example.com/%7Euser/%22x%22.pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DownloadConfig::addressEscaped(QString::fromUtf8(c.typed)), QLatin1String(c.written)) << c.typed;

    // The book's value carries the address as typed, escaped once.
    const QString workspace = TestEnvironment::makeScratchFolder(QStringLiteral("address"));
    DownloadConfig config;
    config.url = QStringLiteral("https://example.com/my%20book.pdf#page=2");
    config.hasPDF = true;
    config.fileType = 1;
    ASSERT_TRUE(config.save(workspace));
    EXPECT_EQ(DownloadConfig::xmlForWorkspace(workspace),
              QStringLiteral("<downloadconfig><pdf>https://example.com/my%20book.pdf#page=2</pdf></downloadconfig>"));
}

TEST(DownloadConfigTest, SettingsRoundTripAndListEachAttachmentOnce)
{
    const QString workspace = TestEnvironment::makeScratchFolder(QStringLiteral("cfg")) + QStringLiteral("/new");
    const DownloadConfig saved{QStringLiteral("./a.pdf"), QStringLiteral("u"), QStringLiteral("p"),
                               {"./pages/1.pdf"}, {"/x/a.txt", "/x/a.txt", "/x/b.txt"}, true, true, 1, {}};
    ASSERT_TRUE(saved.save(workspace)) << "the folder is made";
    DownloadConfig loaded;
    ASSERT_TRUE(DownloadConfig::load(workspace, loaded));
    EXPECT_EQ(loaded.file, saved.file);
    EXPECT_EQ(loaded.pages, saved.pages);
    // /x/a.txt was saved twice and comes back once, at its first place.
    EXPECT_EQ(loaded.attachs, (QStringList{"/x/a.txt", "/x/b.txt"}));
    EXPECT_TRUE(loaded.hasPDF && loaded.hasPages);
    EXPECT_EQ(loaded.fileType, 1);
}
