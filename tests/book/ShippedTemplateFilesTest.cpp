/*
 * Checks files and script text delivered with the application by handing them to independent
 * programs and readers: xmllint for the XML, Qt's image reader for the preview pictures and Node
 * for the statistics script. The file lists come from walking the resource folders, so an added
 * XML file is covered without a change here.
 */
#include "book/FlashTemplate.h"
#include "platform/AppPaths.h"
#include "support/NodeRunner.h"

#include <QDirIterator>
#include <QImageReader>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QStringList shippedFiles(const QString &folder, const QString &pattern)
{
    QStringList files;
    QDirIterator it(AppPaths::resourcePath(folder), {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

TEST(ShippedTemplateFilesTest, XmllintAcceptsTheTemplateAndStyleFiles)
{
    const QStringList files = shippedFiles(QStringLiteral("AppFiles/Templates"), QStringLiteral("*.xml"))
        + shippedFiles(QStringLiteral("AppFiles/Styles"), QStringLiteral("*.xml"));
    // An empty search, for example after a folder was renamed, must fail here and not pass for
    // want of files.
    ASSERT_FALSE(files.isEmpty());
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), QStringList {QStringLiteral("--noout")} + files);
    // The wait also fails if xmllint could not be started, so a machine without it fails this
    // test, whereas a missing Node only skips the one below.
    ASSERT_TRUE(xmllint.waitForFinished(60000)) << qPrintable(xmllint.errorString());
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().constData();
}

TEST(ShippedTemplateFilesTest, StylePreviewsAreJpegPictures)
{
    const QStringList shots = shippedFiles(QStringLiteral("AppFiles/Styles/Neat"), QStringLiteral("*.jpg"));
    EXPECT_EQ(shots.size(), 4); // three previews and Blue's background
    for (const QString &shot : shots) {
        QImageReader reader(shot);
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << qPrintable(shot);
        // Decoding the whole picture catches a file that is recognised as JPEG but is damaged
        // further on.
        EXPECT_FALSE(reader.read().isNull()) << qPrintable(shot);
    }
}

TEST(ShippedTemplateFilesTest, TheStatisticsScriptReportsTheConfiguredID)
{
    if (!NodeRunner::isAvailable())
        GTEST_SKIP() << "node is not installed";
    FlashTemplate neat;
    // The quote in the ID would end a JavaScript string early if it were inserted as it is.
    neat.setValueOfProperty(QStringLiteral("googleAnalyticsID"), QStringLiteral("G-12\"3"));
    QString script = neat.otherScript();
    ASSERT_TRUE(script.startsWith(QStringLiteral("<script>")));
    // Node runs bare JavaScript, so the HTML tags around it have to go.
    script.remove(QStringLiteral("<script>")).remove(QStringLiteral("</script>"));

    // A page without network: the tag is only added to the document.
    const NodeRunner::Result result = NodeRunner::run(
        QStringLiteral("var added=[];var window={};var document={createElement:function(){return {};},"
                       "head:{appendChild:function(e){added.push(e.src);}}};\n")
        + script + QStringLiteral("\nconsole.log(JSON.stringify([window.dataLayer[1][1], added[0]]));"));
    ASSERT_TRUE(result.ok) << qPrintable(result.errorText);
    // The data layer holds the ID unchanged, with the backslash added by JSON.stringify, while the
    // address of the added tag carries the quote as %22.
    EXPECT_EQ(
        result.output.trimmed(), QByteArray(R"(["G-12\"3","https://www.googletagmanager.com/gtag/js?id=G-12%223"])"));
}
