/*
 * Drives the narration side of a book: the numbering of spreads, the editing of the list with one
 * resource per spread, the package that holds texts and sounds, and the cleaning of typed numbers.
 * The list tests set the workspace folder and the page count before resetResourceList, because the
 * list takes its length from the page count. The package test generates a package, exports it as a
 * zip, imports it into a second object and copies it into a book folder. It checks the result both
 * through the classes and with the command-line tools unzip and xmllint.
 */
#include "core/AppUtility.h"
#include "output/AssistantItem.h"
#include "output/GenerateAssistant.h"
#include "output/SpeechOptionInput.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
class GenerateAssistantTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture object for each test, so this initialiser and the lookup of pip
    // run again every time, and path() resolves names against the folder made here.
    QString place = TestEnvironment::makeScratchFolder(QStringLiteral("assistant"));
    QString path(const QString &name) const { return QDir(place).filePath(name); }
    QString pip = AssistantItem::getAssistantPath(AssistantItem::assistantList(), QStringLiteral("Pip"));
};

// Walks the spreads from 0 to spreadCount - 1, so a wrong count shows up as a missing or surplus
// id. For 4 pages it returns 1, 2_3 and 4.
QStringList ids(int totalPage)
{
    QStringList list;
    for (int spread = 0; spread < AssistantResourceItem::spreadCount(totalPage); ++spread)
        list.append(AssistantResourceItem::idForSpread(spread, totalPage));
    return list;
}

std::pair<int, QString> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Blocks until the tool has ended, because the exit code and the full output are only there
    // after that. Error output is appended to standard output so that a failing check can print
    // the tool's complaint.
    process.waitForFinished();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}
} // namespace

TEST_F(GenerateAssistantTest, SpreadIdsFollowThePageCount)
{
    // Page 1 stands alone, the pages after it go in pairs, and an even count leaves the last page
    // alone: 5 pages give 1, 2_3, 4_5, and 6 pages add a single 6. A count of 0 still yields one
    // spread, the same as a count of 1.
    const QList<std::pair<int, QStringList>> cases = {
        {0, {"1"}}, {1, {"1"}}, {2, {"1", "2"}}, {4, {"1", "2_3", "4"}}, {5, {"1", "2_3", "4_5"}},
        {6, {"1", "2_3", "4_5", "6"}}};
    for (const auto &[pages, expected] : cases)
        EXPECT_EQ(ids(pages), expected) << pages << " pages";
    // A side without a page is passed as -1, and the id then consists of the other side's number
    // alone.
    EXPECT_EQ(AssistantResourceItem::idForLeftPage(-1, 1), "1");
    EXPECT_EQ(AssistantResourceItem::idForLeftPage(4, -1), "4");
}

TEST_F(GenerateAssistantTest, FittingKeepsTheFirstSpreadsAndAddsEmptyOnes)
{
    GenerateAssistant narration;
    narration.setWorkSpaceFolder(place);
    // 18 pages make page 1, the eight pairs from 2_3 to 16_17, and page 18, which is 10 resources.
    narration.setTotalPage(18);
    narration.resetResourceList();
    ASSERT_EQ(narration.resourceList().size(), 10);
    // Each resource is marked with its own index, so the checks below can tell which ones survived
    // a resize.
    for (int i = 0; i < 10; ++i)
        narration.resourceList()[i].setLrcFile(QString::number(i));
    // Setting the page count alone leaves the list as it was. It stays at 10 entries for 3 spreads
    // until fitResourceListToPageCount cuts it from the end.
    narration.setTotalPage(4);
    EXPECT_FALSE(narration.fitsPageCount());
    narration.fitResourceListToPageCount();
    ASSERT_EQ(narration.resourceList().size(), 3);
    EXPECT_EQ(narration.resourceList().at(2).lrcFile(), "2");
    // 9 pages need 5 spreads, so two resources are appended to the three kept. They start empty:
    // the old markers 3 and 4 were dropped by the cut and do not return.
    narration.setTotalPage(9);
    narration.fitResourceListToPageCount();
    ASSERT_EQ(narration.resourceList().size(), 5);
    EXPECT_EQ(narration.resourceList().at(2).lrcFile(), "2");
    EXPECT_TRUE(narration.resourceList().at(4).lrcFile().isEmpty());
    EXPECT_EQ(narration.resourceList().at(4).type(), 0);
    EXPECT_TRUE(narration.fitsPageCount());
}

TEST_F(GenerateAssistantTest, ListEditingKeepsOneResourcePerSpreadAtMost)
{
    GenerateAssistant narration;
    narration.setWorkSpaceFolder(place);
    narration.setTotalPage(4);
    narration.resetResourceList();
    // 4 pages allow 3 resources and the reset has filled all of them, so an insertion is refused
    // until one is removed.
    EXPECT_FALSE(narration.canInsertResource());
    EXPECT_FALSE(narration.insertResource(0));
    narration.resourceList()[2].setLrcFile(QStringLiteral("last"));
    // Removing index 1 moves the marked entry from 2 to 1 and frees one place for an insertion.
    ASSERT_TRUE(narration.removeResource(1));
    EXPECT_EQ(narration.resourceList().at(1).lrcFile(), "last");
    EXPECT_TRUE(narration.canInsertResource());
    // The second argument is an offset, so -1 moves the entry from index 1 to index 0.
    ASSERT_TRUE(narration.moveResource(1, -1));
    EXPECT_EQ(narration.resourceList().at(0).lrcFile(), "last");
    // Two entries are left here, so index 0 cannot go up and index 1 cannot go down.
    EXPECT_FALSE(narration.moveResource(0, -1));
    EXPECT_FALSE(narration.moveResource(1, 1));
    ASSERT_TRUE(narration.insertResource(1));
    EXPECT_EQ(narration.resourceList().size(), 3);
    EXPECT_TRUE(narration.resourceList().at(1).lrcFile().isEmpty());
    // Of the three entries two can go, but the last one is refused, so removal does not empty the
    // list.
    ASSERT_TRUE(narration.removeResource(0));
    ASSERT_TRUE(narration.removeResource(0));
    EXPECT_FALSE(narration.removeResource(0));
}

TEST_F(GenerateAssistantTest, ShippedCharactersAreInstalledAndNoneIsNot)
{
    const QList<AssistantItem> list = AssistantItem::assistantList();
    ASSERT_GE(list.size(), 3);
    EXPECT_EQ(list.first().bgName(), "none");
    // Index 0 belongs to the entry called none, so a real character has to be found at 1 or later.
    EXPECT_GE(AssistantItem::getAssistantIndex(list, QStringLiteral("Orla")), 1);
    ASSERT_FALSE(pip.isEmpty());
    EXPECT_TRUE(GenerateAssistant::isInstalledAssistantPath(pip));
    EXPECT_FALSE(GenerateAssistant::isInstalledAssistantPath(list.first().bgPath()));
    EXPECT_TRUE(GenerateAssistant::isInstalledAssistantName(QStringLiteral("Pip")));
    // The name none is refused in either case, and so is a name that no character carries.
    for (const char *name : {"none", "NONE", "Nobody"})
        EXPECT_FALSE(GenerateAssistant::isInstalledAssistantName(QLatin1String(name))) << name;
}

TEST_F(GenerateAssistantTest, PackageRoundTripsThroughAnArchive)
{
    GenerateAssistant narration;
    narration.setWorkSpaceFolder(path(QStringLiteral("work")));
    QDir().mkpath(narration.workSpaceFolder());
    narration.setAssistantFilePath(pip);
    // 5 pages give three resources, for the spreads 1, 2_3 and 4_5. The first and the last are
    // filled below and the middle one stays empty.
    narration.setTotalPage(5);
    narration.resetResourceList();
    narration.speechOptions().setPlayMode(1);
    narration.speechOptions().setDefaultPauseTimeWhenFinished(1500);
    ASSERT_TRUE(narration.saveSpreadText(0, QStringLiteral("First [,]page")));
    // The call supplies a path and the test writes the file itself. Packaging does not look into
    // the sound, so five plain bytes are enough.
    const QString mp3 = narration.newMp3FilePath();
    ASSERT_TRUE(TestFiles::write(mp3, "sound"));
    narration.resourceList()[0].setMp3File(mp3);
    narration.resourceList()[2].setType(1);
    // This file does not exist. Generating the package still succeeds, but the entry 4_5.mp3 is
    // left out and the importmp3 element stays empty.
    narration.resourceList()[2].setImportmp3File(path(QStringLiteral("gone.mp3")));
    ASSERT_TRUE(narration.generateAssistantPackage());

    const QString zap = path(QStringLiteral("narration.zap"));
    ASSERT_TRUE(narration.exportAssistantToFile(zap));
    const auto [listed, listing] = run(QStringLiteral("unzip"), {QStringLiteral("-l"), zap});
    ASSERT_EQ(listed, 0) << listing.toStdString();
    // Inside the package the files are named after the spread id, so the first resource's text and
    // sound become 1.lrc and 1.mp3.
    for (const char *entry : {"config.zip", "character.svg", "narration.js", "resources/1.lrc", "resources/1.mp3"})
        EXPECT_TRUE(listing.contains(QLatin1String(entry))) << entry;
    EXPECT_FALSE(listing.contains(QStringLiteral("resources/4_5.mp3")));

    const QString config = path(QStringLiteral("config"));
    // Config.xml sits in an archive of its own within the package, so it has to be unpacked
    // separately before xmllint can check that it is well formed.
    ASSERT_TRUE(AppUtility::unzipArchive(QDir(narration.assistantFolder()).filePath(QStringLiteral("config.zip")), config));
    const QString configXml = QDir(config).filePath(QStringLiteral("Config.xml"));
    const auto [lint, lintOutput] = run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), configXml});
    EXPECT_EQ(lint, 0) << lintOutput.toStdString();
    const QByteArray xml = TestFiles::read(configXml);
    // Pins the exact text, including the order of elements and attributes. The pause of 3000 was
    // not set above and is the default, while a left page of -1 says that page 1 has no partner.
    EXPECT_TRUE(xml.startsWith("<Config><Info><Title>Pip</Title><Desc/></Info><Assistant>"
                               "<PlayInfo playMode=\"1\" defaultPauseTimeWhenFinished=\"1500\" defaultPauseTimeWhenEmpty=\"3000\"/>"
                               "<Resources><Pages totalCount=\"5\">"
                               "<Page leftP=\"-1\" rightP=\"1\"><lrc>./files/assistant/resources/1.lrc</lrc>"
                               "<mp3>./files/assistant/resources/1.mp3</mp3><type>0</type><importmp3/></Page>"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("<Page leftP=\"4\" rightP=\"5\"><lrc/><mp3/><type>1</type><importmp3/></Page>"));
    EXPECT_TRUE(xml.contains("<Obj><URL>./files/assistant/character.svg</URL></Obj>"));

    GenerateAssistant imported;
    // No workspace folder or page count is set on this object first: the page count, the resource
    // list and the speech options are all taken from the package.
    ASSERT_TRUE(imported.importAssistantFromFile(zap));
    // The character resolves to the installed file again and not to the copy packed as
    // character.svg.
    EXPECT_EQ(imported.assistantFilePath(), pip);
    EXPECT_EQ(imported.totalPage(), 5);
    ASSERT_EQ(imported.resourceList().size(), 3);
    EXPECT_EQ(TestFiles::read(imported.resourceList().at(0).lrcFile()), "First [,]page");
    EXPECT_EQ(TestFiles::read(imported.resourceList().at(0).mp3File()), "sound");
    EXPECT_EQ(imported.resourceList().at(2).type(), 1);
    EXPECT_EQ(imported.speechOptions().playMode(), 1);
    EXPECT_EQ(imported.speechOptions().defaultPauseTimeWhenFinished(), 1500);

    // In a book the texts lose "[,]"; the workspace keeps it.
    const QString book = path(QStringLiteral("book/files/assistant"));
    ASSERT_TRUE(narration.copyAssistantToFolder(book));
    EXPECT_EQ(TestFiles::read(QDir(book).filePath(QStringLiteral("resources/1.lrc"))), "First page");
    EXPECT_EQ(TestFiles::read(narration.resourceList().at(0).lrcFile()), "First [,]page");

    // A file that is no archive and a path without a file both end in a plain false.
    GenerateAssistant untouched;
    EXPECT_FALSE(untouched.importAssistantFromFile(mp3));
    EXPECT_FALSE(untouched.importAssistantFromFile(path(QStringLiteral("missing.zap"))));
}

TEST_F(GenerateAssistantTest, NumberFieldsAcceptOneDotAndHoldTheVolume)
{
    // At most one dot and one decimal are kept. In the refused cases just the last character goes,
    // as in 1.25 to 1.2, while an unfinished 1. has to pass or no decimal could be typed after it.
    const QList<std::pair<const char *, const char *>> floats = {
        {"", ""}, {"1", "1"}, {"12", "12"}, {"1.", "1."}, {"1.2", "1.2"}, {"1.25", "1.2"},
        {"1.2.", "1.2"}, {"1..", "1."}, {"1a", "1"}, {".5", ".5"}};
    for (const auto &[typed, kept] : floats)
        EXPECT_EQ(SpeechOptionInput::checkFloatInput(QLatin1String(typed)), QLatin1String(kept)) << typed;
    // A volume above the maximum is replaced by 1.0, and one within the range passes unchanged.
    EXPECT_EQ(SpeechOptionInput::checkVolumeInput(QStringLiteral("2")), "1.0");
    EXPECT_EQ(SpeechOptionInput::checkVolumeInput(QStringLiteral("0.7")), "0.7");
    // Seconds follow the same rule of one dot but may have two decimals, so 2.55 is kept whole.
    const QList<std::pair<const char *, const char *>> seconds = {
        {"", ""}, {"2.55", "2.55"}, {"2.5.", "2.5"}, {"3.", "3."}, {"3x", "3"}};
    for (const auto &[typed, kept] : seconds)
        EXPECT_EQ(SpeechOptionInput::checkStringFrom(QLatin1String(typed)), QLatin1String(kept)) << typed;
    EXPECT_EQ(SpeechOptionInput::millisecondsFromSeconds(QStringLiteral("2.5")), 2500);
    // 0.0004 seconds are 0.4 milliseconds, which become 0. In the other direction three decimals
    // are written, enough to show a single millisecond.
    EXPECT_EQ(SpeechOptionInput::millisecondsFromSeconds(QStringLiteral("0.0004")), 0);
    EXPECT_EQ(SpeechOptionInput::secondsText(3000), "3.000");
}
