/*
 * Runs the external xmllint program over the shipped language files, the language metadata, the
 * share link catalogue and the three action templates. The templates are first written to a
 * scratch folder, because xmllint needs a file to read.
 */
#include "book/FlashLanguageSettings.h"
#include "book/OtherIconItem.h"
#include "book/ShareLinksItem.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {
// xmllint's verdict on a file: empty when it is well-formed.
QString xmllintErrors(const QString &path)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    // This is also false when the program cannot be started, so a machine without xmllint fails
    // the test instead of passing it.
    if (!xmllint.waitForFinished(30000))
        return QStringLiteral("xmllint did not run: ") + xmllint.errorString();
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return QString();
    // The exit code is always appended, so the answer is not empty even when xmllint fails without
    // printing anything.
    return QString::fromUtf8(xmllint.readAllStandardError()) + QStringLiteral(" (exit %1)").arg(xmllint.exitCode());
}
} // namespace

TEST(CatalogueResourcesTest, EveryShippedLanguageAndCatalogueFileIsWellFormed)
{
    QStringList files = FlashLanguageSettings::defaultLanguageValuePaths();
    // Guards against an empty or shortened list, with which the loop below would pass without
    // checking much.
    ASSERT_GE(files.size(), 4);
    files << FlashLanguageSettings::languageMetaXMLPath() << shareLinsLogoInAppPath() + QStringLiteral("sharelinks.xml");

    // The action templates are checked as the program reads them, deciphered.
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("templates"));
    for (qint32 type = 0; type < 3; ++type) {
        const QString path = folder + QStringLiteral("/template%1.xml").arg(type);
        ASSERT_TRUE(TestFiles::write(path, OtherIconItem::actionTemplateOfType(type).toUtf8()));
        files << path;
    }
    for (const QString &file : files)
        EXPECT_EQ(xmllintErrors(file), QString()) << qPrintable(file);

    // The check itself tells a broken file apart.
    const QString broken = folder + QStringLiteral("/broken.xml");
    ASSERT_TRUE(TestFiles::write(broken, "<a><b></a>"));
    EXPECT_NE(xmllintErrors(broken), QString());
}
