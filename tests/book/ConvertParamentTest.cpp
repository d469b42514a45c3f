/*
 * Checks the defaults of the conversion parameters, the exact text of the default script, and
 * copying from one set to another. The copy test fills a source with values away from the
 * defaults, copies it into a target and compares whole objects.
 */
#include "book/ConvertParament.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// Every field away from its default, with the two fields copyFrom leaves alone set too.
ConvertParament changedParameters()
{
    // A field added to the class has to be set here as well. Left at its default it would be equal
    // in source and target, and a copy that forgets it would go unnoticed.
    ConvertParament p;
    p.setIOutputType(ConvertParament::SealedOfflineBook);
    p.setLoadType(3);
    p.setCompressToZip(1);
    p.setIMobileVersion(0);
    p.setIsConvertBasicHtml(0);
    p.setStrMobileTemplateName(QStringLiteral("Slide"));
    p.setStrOutputFolder(QStringLiteral("/books/out"));
    p.setStrOutputName(QStringLiteral("manual"));
    p.setStrTitle(QStringLiteral("Manual"));
    p.setStrKeywords(QStringLiteral("a, b"));
    p.setStrDecription(QStringLiteral("About"));
    p.setStrScripts(QStringLiteral("<script></script>"));
    p.setStrMobileBGColor(QStringLiteral("0x123456"));
    p.setStrFlipStyle(QStringLiteral("Slide"));
    p.setStrDoublePageSlide(QStringLiteral("No"));
    p.setStrAppVersion(QStringLiteral("2.1"));
    p.setStrAppIdentifier(QStringLiteral("org.example.manual"));
    p.setIAppQuitMode(1);
    p.setStrAppIconFile(QStringLiteral("/icons/a.icns"));
    p.setIAppSiseIndex(2);
    p.setStrAppSize(QStringLiteral("CUSTOM:800,600"));
    p.setStrExeIconFile(QStringLiteral("/icons/a.ico"));
    p.setIExeSiseIndex(1);
    p.setStrExeSize(QStringLiteral("FULLSCREEN"));
    p.setSdappPassword(QStringLiteral("seal"));
    return p;
}
} // namespace

TEST(ConvertParamentTest, FreshParametersHoldTheDefaults)
{
    const ConvertParament p;
    EXPECT_EQ(p.iOutputType(), ConvertParament::HtmlFolder);
    EXPECT_EQ(p.loadType(), 0);
    EXPECT_EQ(p.compressToZip(), 0);
    EXPECT_EQ(p.iMobileVersion(), 1);
    EXPECT_EQ(p.isConvertBasicHtml(), 1);
    EXPECT_EQ(p.strOutputName(), QStringLiteral("index"));
    EXPECT_EQ(p.strTitle(), QStringLiteral("Demo"));
    EXPECT_EQ(p.strDecription(), QStringLiteral("Demo"));
    EXPECT_EQ(p.strAppSize(), QStringLiteral("MAX"));
    EXPECT_EQ(p.strExeSize(), QStringLiteral("MAX"));
    EXPECT_TRUE(p.sdappPassword().isEmpty());
    EXPECT_EQ(p.strMobileBGColor(), QStringLiteral("0x000000"));
    EXPECT_EQ(QDir(p.strOutputFolder()).dirName(), QStringLiteral("Tamberlo"));
    EXPECT_FALSE(p.strAppIdentifier().isEmpty());
}

// Splitting at two line feeds gives three parts, and the spaces at their ends belong to the
// expected text, so trimming the script would fail here.
TEST(ConvertParamentTest, DefaultScriptHasExactlyTwoLineFeeds)
{
    const QString scripts = ConvertParament().strScripts();
    EXPECT_EQ(scripts.count(QLatin1Char('\n')), 2);
    EXPECT_FALSE(scripts.contains(QLatin1Char('\r')));
    EXPECT_EQ(scripts.split(QLatin1Char('\n')),
              QStringList({QStringLiteral("<script type=text/javascript> "),
                           QStringLiteral("//put your javascript code below "), QStringLiteral(" </script>")}));
}

// The direction is the reverse of what the name suggests: the receiver is the source and stays
// unchanged, while the argument is written to.
TEST(ConvertParamentTest, CopyFromWritesIntoTheArgumentButLoadTypeAndZip)
{
    const ConvertParament source = changedParameters();
    ConvertParament target;
    // Both differ from the source, which has load type 3 and zip 1, so copying either by mistake
    // would show.
    target.setLoadType(1);
    target.setCompressToZip(0);

    source.copyFrom(target);

    EXPECT_EQ(target.loadType(), 1);
    EXPECT_EQ(target.compressToZip(), 0);
    // Built from the source with only the two exempt fields put back, so the comparison covers all
    // the other fields at once.
    ConvertParament expected = source;
    expected.setLoadType(1);
    expected.setCompressToZip(0);
    EXPECT_TRUE(target == expected);
    // Compared with a freshly built set, because comparing the receiver with itself would prove
    // nothing.
    EXPECT_TRUE(source == changedParameters()) << "the receiver must not change";
}
