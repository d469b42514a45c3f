// The Mac application output: the bundle made from the shipped stub, its
// Info.plist, its launcher, and the bundle zipped.
#include "output/FlashBookOutputApp.h"

#include "book/FlashTemplate.h"
#include "output/OutputOperation.h"
#include "output/PackagedOutputs.h"
#include "platform/PropertyList.h"

#include "support/PictureBook.h"
#include "support/RunTool.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Publishes a small book as a Mac application and inspects the files that result. If a fatal check
// in SetUp fails, gtest does not run the test body, so publish can rely on three pictures and a
// loaded template.
class MacApplicationOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fillWithPictures(m_source, 3));
        ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("app"));
    }

    // Follows the steps of a real output: the settings go into an OutputOperation, a writer is
    // made for the chosen type, the operation configures that writer and then runs it. Configuring
    // has to come before main, since main does the writing. The result is returned so that callers
    // can stop with ASSERT.
    bool publish(bool zipped, const QString &title)
    {
        ConvertParament para;
        para.setIOutputType(ConvertParament::MacApplication);
        para.setStrOutputFolder(m_out);
        // The ending matters to both tests: the bundle drops it and is called guide.app, while the
        // archive keeps it and is called guide.html.zip.
        para.setStrOutputName(QStringLiteral("guide.html"));
        para.setStrTitle(title);
        para.setCompressToZip(zipped ? 1 : 0);
        para.setIAppQuitMode(1);
        // The text is passed on as it is, so the same string is expected under CFWindowSize in
        // Info.plist.
        para.setStrAppSize(QStringLiteral("CUSTOM:800,600"));
        OutputOperation operation(para);
        // The folder and the name come from the operation and not straight from the settings
        // above.
        const std::unique_ptr<FlashBookOutput> writer = PackagedOutputs::makeWriter(
            para.iOutputType(), m_source, m_template, operation.writerFolder(), operation.writerName());
        operation.configureWriter(*writer, m_template.otherScript());
        const bool written = operation.main(*writer);
        EXPECT_TRUE(written) << operation.failureText().toStdString();
        return written;
    }

    FlashPageSource m_source;
    FlashTemplate m_template;
    QString m_out;
};

TEST_F(MacApplicationOutputTest, BundleHoldsTheBookAndAValidInfoPlist)
{
    // An earlier bundle of the same name is replaced whole.
    ASSERT_TRUE(TestFiles::write(m_out + QStringLiteral("/guide.app/stale.txt"), "old"));
    // The angle brackets, the ampersand and the quotes have a meaning in XML, so the title only
    // comes back unchanged if it was escaped when Info.plist was written.
    const QString title = QStringLiteral("Guide <&> \"1\"");
    ASSERT_TRUE(publish(false, title));
    const QString bundle = m_out + QStringLiteral("/guide.app");
    EXPECT_FALSE(QFileInfo::exists(bundle + QStringLiteral("/stale.txt")));
    EXPECT_TRUE(QFileInfo(bundle + QStringLiteral("/Contents/Resources/index.html")).isFile());
    EXPECT_TRUE(QFileInfo(bundle + QStringLiteral("/Contents/Resources/flipbookicons.icns")).isFile());
    const QFileInfo launcher(bundle + QStringLiteral("/Contents/MacOS/FlipBook"));
    EXPECT_TRUE(launcher.isExecutable());
    const QString plist = bundle + QStringLiteral("/Contents/Info.plist");
    const QVariantMap info = PropertyList::fromFile(plist).toMap();
    EXPECT_EQ(info.value(QStringLiteral("CFBundleName")).toString(), title);
    EXPECT_EQ(info.value(QStringLiteral("CFBundleExecutable")).toString(), QStringLiteral("FlipBook"));
    EXPECT_EQ(info.value(QStringLiteral("CFBundleShortVersionString")).toString(), QStringLiteral("1.0"));
    EXPECT_EQ(info.value(QStringLiteral("CFBundleVersion")).toString(), QStringLiteral("1.0"));
    EXPECT_EQ(info.value(QStringLiteral("CFWindowHideInstandClose")).toString(), QStringLiteral("YES"));
    EXPECT_EQ(info.value(QStringLiteral("CFWindowSize")).toString(), QStringLiteral("CUSTOM:800,600"));
    QString said;
    // The values above were read with the program's own PropertyList. Converting the file with
    // plistutil adds the judgement of an independent parser.
    const int plistutil = runTool(QStringLiteral("plistutil"), {QStringLiteral("-i"), plist, QStringLiteral("-o"),
                                                                 m_out + QStringLiteral("/check.bin")}, &said);
    // A negative result means the tool could not be run. Skipping ends the test here, so the
    // folder listing below is only compared when check.bin could have been made.
    if (plistutil < 0)
        GTEST_SKIP() << "plistutil missing (libplist-utils)";
    EXPECT_EQ(plistutil, 0) << said.toStdString();
    // The listing includes hidden entries and must match exactly, so a temporary file left behind
    // by the output would fail the test.
    EXPECT_EQ(QDir(m_out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("check.bin"), QStringLiteral("guide.app")}));
}

TEST_F(MacApplicationOutputTest, LauncherKeepsItsModeThroughTheZip)
{
    ASSERT_TRUE(publish(true, QStringLiteral("Guide")));
    // The archive is named from the chosen name, as every compressed output.
    const QString archive = m_out + QStringLiteral("/guide.html.zip");
    // The archive is named after guide.html, but the bundle inside it is still guide.app.
    ASSERT_TRUE(QFileInfo(archive).isFile());
    const QString unpacked = m_out + QStringLiteral("/unpacked");
    QString said;
    // The command-line unzip restores Unix permissions from the archive, so the launcher is
    // executable afterwards only if its mode was stored there.
    const int unzip = runTool(QStringLiteral("unzip"), {QStringLiteral("-q"), archive, QStringLiteral("-d"), unpacked}, &said);
    if (unzip < 0)
        GTEST_SKIP() << "unzip missing";
    ASSERT_EQ(unzip, 0) << said.toStdString();
    EXPECT_TRUE(QFileInfo(unpacked + QStringLiteral("/guide.app/Contents/MacOS/FlipBook")).isExecutable());
    EXPECT_TRUE(QFileInfo(unpacked + QStringLiteral("/guide.app/Contents/Resources/index.html")).isFile());
}

} // namespace
