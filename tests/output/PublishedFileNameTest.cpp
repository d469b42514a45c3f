// The name a publish writes for the chosen name and kind, and the writers
// that write exactly that name.
#include "output/PublishedFileName.h"

#include "book/ConvertParament.h"
#include "book/FlashTemplate.h"
#include "output/FlashBookOutput.h"
#include "output/PackagedOutputs.h"
#include "pages/FlashPageSource.h"

#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
struct Written
{
    QString name;
    QString zip; // a zip archive, also of a compressed book, application or executable
    QString app;
    QString exe;
    QString package; // every content-management package kind
    QString sealed;
    QString index; // the book folder's index page
};

// The names as the writers of each kind name their output: an archive
// appends ".zip" unless the name has that extension in any case, the
// application drops the name's extension, the executable replaces it.
const QList<Written> kWritten = {
    {QStringLiteral("report.v2"), QStringLiteral("report.v2.zip"), QStringLiteral("report.app"),
     QStringLiteral("report.exe"), QStringLiteral("report.v2.zip"), QStringLiteral("report.v2.sdapp"),
     QStringLiteral("report.v2.html")},
    {QStringLiteral("Book.ZIP"), QStringLiteral("Book.ZIP"), QStringLiteral("Book.app"), QStringLiteral("Book.exe"),
     QStringLiteral("Book.ZIP"), QStringLiteral("Book.sdapp"), QStringLiteral("Book.ZIP.html")},
    {QStringLiteral("My Book"), QStringLiteral("My Book.zip"), QStringLiteral("My Book.app"),
     QStringLiteral("My Book.exe"), QStringLiteral("My Book.zip"), QStringLiteral("My Book.sdapp"),
     QStringLiteral("My Book.html")},
    {QStringLiteral("a.b.c"), QStringLiteral("a.b.c.zip"), QStringLiteral("a.b.app"), QStringLiteral("a.b.exe"),
     QStringLiteral("a.b.c.zip"), QStringLiteral("a.b.c.sdapp"), QStringLiteral("a.b.c.html")},
    // A name never leads out of the output folder.
    {QStringLiteral("../up/Guide.exe"), QStringLiteral("Guide.exe.zip"), QStringLiteral("Guide.app"),
     QStringLiteral("Guide.exe"), QStringLiteral("Guide.exe.zip"), QStringLiteral("Guide.exe.sdapp"),
     QStringLiteral("Guide.exe.html")},
    {QString(), QStringLiteral("index.zip"), QStringLiteral("index.app"), QStringLiteral("index.exe"),
     QStringLiteral("index.zip"), QStringLiteral("index.sdapp"), QStringLiteral("index.html")},
};

const int kPackageKinds[] = {ConvertParament::WordPressPackage, ConvertParament::JoomlaPackage,
                             ConvertParament::DrupalPackage};
} // namespace

TEST(PublishedFileName, EachKindWritesTheNameItsQuestionAsksAbout)
{
    for (const Written &row : kWritten) {
        const std::string label = row.name.toStdString();
        EXPECT_EQ(PublishedFileName::of(row.name, ConvertParament::ZipArchive), row.zip) << label;
        EXPECT_EQ(PublishedFileName::of(row.name, ConvertParament::MacApplication), row.app) << label;
        EXPECT_EQ(PublishedFileName::of(row.name, ConvertParament::WindowsExecutable), row.exe) << label;
        EXPECT_EQ(PublishedFileName::of(row.name, ConvertParament::SealedOfflineBook), row.sealed) << label;
        EXPECT_EQ(PublishedFileName::of(row.name, ConvertParament::HtmlFolder), row.index) << label;
        EXPECT_EQ(PublishedFileName::of(row.name, ConvertParament::Html5Book), row.index) << label;
        // Compressed, the book folder, the application and the executable are one archive.
        for (const int kind : {ConvertParament::HtmlFolder, ConvertParament::MacApplication,
                               ConvertParament::WindowsExecutable})
            EXPECT_EQ(PublishedFileName::of(row.name, kind, true), row.zip) << label << " kind " << kind;
        // A package is an archive whether compression is asked for or not.
        for (const int kind : kPackageKinds) {
            EXPECT_EQ(PublishedFileName::of(row.name, kind), row.package) << label << " kind " << kind;
            EXPECT_EQ(PublishedFileName::of(row.name, kind, true), row.package) << label << " kind " << kind;
        }
    }
}

TEST(PublishedFileName, TheWritersWriteThatName)
{
    FlashPageSource pages;
    FlashTemplate flashTemplate;
    ASSERT_TRUE(flashTemplate.loadTemplateByName(QStringLiteral("Neat")));
    const QDir out(TestEnvironment::makeScratchFolder(QStringLiteral("written-names")));
    const auto writer = [&](int kind, const QString &name) {
        return PackagedOutputs::makeWriter(kind, pages, flashTemplate, out.path(), name);
    };
    for (const Written &row : kWritten) {
        const std::string label = row.name.toStdString();
        const auto book = writer(ConvertParament::HtmlFolder, row.name);
        EXPECT_EQ(book->indexFilePath(), out.filePath(row.index)) << label;
        EXPECT_EQ(book->zipFilePath(), out.filePath(row.zip)) << label;
        const auto app = writer(ConvertParament::MacApplication, row.name);
        EXPECT_EQ(app->outputFileName(), out.filePath(row.app)) << label;
        EXPECT_EQ(app->zipFilePath(), out.filePath(row.zip)) << label;
        const auto exe = writer(ConvertParament::WindowsExecutable, row.name);
        EXPECT_EQ(exe->outputFileName(), out.filePath(row.exe)) << label;
        EXPECT_EQ(exe->zipFilePath(), out.filePath(row.zip)) << label;
        if (row.name.isEmpty())
            continue; // an unnamed package has a name of its own
        for (const int kind : kPackageKinds)
            EXPECT_EQ(writer(kind, row.name)->outputFileName(), out.filePath(row.package)) << label << " kind " << kind;
    }
    EXPECT_EQ(writer(ConvertParament::JoomlaPackage, QString())->outputFileName(), out.filePath(QStringLiteral("zidezido-plugin.zip")));
}
