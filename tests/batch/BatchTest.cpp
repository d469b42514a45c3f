/*
 * Tests how the Batch engine judges numbered commands and what StartProject checks before it makes
 * a book. commandSetting rejects values it can judge alone, while those that need the PDF, the
 * templates or another command fail only in StartProject. Either way the outcome is a pair of
 * return code and command index: 0 means nothing has failed so far, 1 a finished book. The
 * BatchChecks tests share one plain and one encrypted PDF, made once, and build most engines
 * through a helper that fills in input, folder and name.
 */
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "batch/Batch.h"
#include "book/FlashTemplate.h"
#include "core/SystemLog.h"
#include "output/AppWindowSize.h"
#include "support/BatchFixtures.h"
#include "pages/support/PdfFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <mutex>

namespace {
// One command with the pair it must leave on a new engine. The index is a field of its own because
// it can differ from the code: command 99 is reported under 28.
struct Rejection
{
    int code;
    QString value;
    int returnCode;
    int commandIndex;
};

// A folder that cannot be made: its parent is a file.
QString uncreatableFolder()
{
    // Nothing can be created below a plain file, whatever rights the account has, so the rejection
    // does not depend on permissions.
    const QString file = TestEnvironment::makeScratchFolder() + QStringLiteral("/plain.txt");
    TestFiles::write(file, "x");
    return file + QStringLiteral("/book");
}
} // namespace

TEST(BatchCommands, EachRejectedValueGivesItsResultAndNamesItsCommand)
{
    // The quality values 0 and 6 lie just outside the accepted 1 to 5. A name with a slash is
    // refused, which keeps the book from landing outside the output folder. A window size needs
    // exactly two numbers above zero, so "800,600,1" fails as "0,600" does. Codes 28 and 99 both
    // give 22 at index 28.
    const QList<Rejection> cases = {
        {0, QStringLiteral("/no/such/input.pdf"), 2, 0},
        {0, QString(), 2, 0},
        {1, uncreatableFolder(), 8, 1},
        {2, QString(), 11, 2},
        {2, QStringLiteral("../outside"), 11, 2},
        {2, QStringLiteral("a/b"), 11, 2},
        {3, QStringLiteral("PDF"), 23, 3},
        {7, QStringLiteral("0"), 24, 7},
        {7, QStringLiteral("6"), 24, 7},
        {7, QStringLiteral("best"), 24, 7},
        {8, QStringLiteral("flash"), 25, 8},
        {9, QStringLiteral("maybe"), 26, 9},
        {10, QString(), 27, 10},
        {11, QStringLiteral("1"), 28, 11},
        {15, QStringLiteral("/no/such/icon.icns"), 9, 15},
        {16, QStringLiteral("CUSTOM"), 29, 16},
        {16, QStringLiteral("CUSTOM:800"), 29, 16},
        {16, QStringLiteral("0,600"), 29, 16},
        {16, QStringLiteral("800,600,1"), 29, 16},
        {16, QString(), 29, 16},
        {17, QStringLiteral("si"), 30, 17},
        {18, QStringLiteral("YES"), 34, 18},
        {23, QStringLiteral("hidden"), 31, 23},
        {28, QStringLiteral("x"), 22, 28},
        {99, QString(), 22, 28},
    };
    for (const Rejection &rejection : cases) {
        // A new engine for each case, since a rejection stays on the engine and would spoil the
        // next one.
        Batch batch;
        batch.commandSetting(rejection.code, rejection.value);
        EXPECT_EQ(batch.returnCode(), rejection.returnCode) << rejection.code << " " << rejection.value.toStdString();
        EXPECT_EQ(batch.commandIndex(), rejection.commandIndex) << rejection.code;
    }
}

TEST(BatchCommands, AcceptedValuesAreNormalised)
{
    Batch batch;
    const QString icon = TestEnvironment::makeScratchFolder() + QStringLiteral("/app.icns");
    TestFiles::write(icon, "icns");
    // Short, long and mixed-case spellings are used on purpose: "n", "No" and "YES" all have to be
    // understood.
    const QList<std::pair<int, QString>> commands = {
        {3, QStringLiteral("html5")},      {7, QStringLiteral("5")},  {8, QStringLiteral("image")},
        {9, QStringLiteral("n")},          {10, QStringLiteral("No")}, {11, QStringLiteral("y")},
        {15, icon},                        {17, QStringLiteral("YES")}, {23, QStringLiteral("n")},
        {25, QStringLiteral("2")},         {16, QStringLiteral("custom:1024,768")},
    };
    for (const auto &[code, value] : commands)
        batch.commandSetting(code, value);
    // A rejection is not cleared by later commands, so one check at the end covers the whole list.
    EXPECT_EQ(batch.returnCode(), 0);
    EXPECT_EQ(batch.outputType(), Batch::OutputHTML5);
    // The quality scale is turned round: the level is 5 minus the value, so "5" gives 0, and below
    // "3" gives 2 and "1" gives 4.
    EXPECT_EQ(batch.pageQuality(), 0);
    EXPECT_EQ(batch.renderEngineIndex(), 1);
    EXPECT_FALSE(batch.importBookmark());
    EXPECT_FALSE(batch.importLink());
    EXPECT_TRUE(batch.importSearch());
    EXPECT_EQ(batch.appIconFile(), QFileInfo(icon).absoluteFilePath());
    EXPECT_TRUE(batch.outputMobileVersion());
    // This setting is kept as text, so "n" is spelled out as "NO" where the import switches become
    // plain booleans.
    EXPECT_EQ(batch.windowHideMode(), QStringLiteral("NO"));
    EXPECT_EQ(batch.detectWidePage(), 2);
    EXPECT_EQ(batch.appWindowSize(), QStringLiteral("CUSTOM:1024,768"));

    // The same engine is used again: a later command replaces the earlier value.
    const QList<std::tuple<int, QString, int>> levels = {{7, QStringLiteral("1"), 4}, {7, QStringLiteral("3"), 2}};
    for (const auto &[code, value, level] : levels) {
        batch.commandSetting(code, value);
        EXPECT_EQ(batch.pageQuality(), level) << value.toStdString();
    }
    // Command 25 takes a yes or no as well as a number: "y" and "1" both give 1, "NO" gives 0, and
    // a text that is neither also ends at 0.
    const QList<std::pair<QString, int>> widePages = {{QStringLiteral("y"), 1}, {QStringLiteral("NO"), 0},
                                                      {QStringLiteral("abc"), 0}, {QStringLiteral("1"), 1}};
    for (const auto &[value, mode] : widePages) {
        batch.commandSetting(25, value);
        EXPECT_EQ(batch.detectWidePage(), mode) << value.toStdString();
    }
}

TEST(BatchCommands, WindowSizesAreNormalisedOrRefused)
{
    // An empty expected text stands for a refusal, because the missing optional is turned into an
    // empty string below. A bare "800,600" gains the CUSTOM prefix, while a size that already has
    // it is unchanged.
    const QList<std::pair<QString, QString>> sizes = {
        {QStringLiteral("m"), QStringLiteral("MAX")},
        {QStringLiteral("Max"), QStringLiteral("MAX")},
        {QStringLiteral("f"), QStringLiteral("FULLSCREEN")},
        {QStringLiteral("fullscreen"), QStringLiteral("FULLSCREEN")},
        {QStringLiteral("800,600"), QStringLiteral("CUSTOM:800,600")},
        {QStringLiteral("CUSTOM:1024,768"), QStringLiteral("CUSTOM:1024,768")},
        {QStringLiteral("CUSTOM"), QString()},
        {QStringLiteral("CUSTOM:800"), QString()},
        {QStringLiteral("0,600"), QString()},
        {QStringLiteral("800,x"), QString()},
        {QString(), QString()},
    };
    for (const auto &[value, expected] : sizes)
        EXPECT_EQ(Batch::normalisedWindowSize(value).value_or(QString()), expected) << value.toStdString();
}

TEST(BatchCommands, EverySizeTheAdvancedSettingsStoreIsTakenAsItStands)
{
    for (const int choice : {AppWindowSize::LargestWindow, AppWindowSize::FullScreen, AppWindowSize::CustomSize}) {
        // The text is produced by the class that the settings use and read by the engine. If the
        // two spellings drifted apart, a stored size would be rejected or altered here.
        const QString text = AppWindowSize::text(choice, 1024, 768);
        Batch batch;
        batch.commandSetting(Batch::WindowSize, text);
        EXPECT_EQ(batch.returnCode(), 0) << text.toStdString();
        EXPECT_EQ(batch.appWindowSize(), text);
    }
}

TEST(BatchCommands, ARejectionStaysThroughLaterValidCommandsAndTheLastRejectionCounts)
{
    Batch batch;
    // Quality 9 gives 24. The title that follows is accepted, yet 24 stays while the index moves
    // on to 4, so the index then names the latest command and not the rejected one. The bad engine
    // name replaces 24 with 25.
    batch.commandSetting(7, QStringLiteral("9"));
    batch.commandSetting(4, QStringLiteral("A title"));
    EXPECT_EQ(batch.returnCode(), 24);
    EXPECT_EQ(batch.commandIndex(), 4);
    EXPECT_EQ(batch.outputTitle(), QStringLiteral("A title"));
    batch.commandSetting(8, QStringLiteral("vector"));
    EXPECT_EQ(batch.returnCode(), 25);

    // A code of -1 is not rejected the way 99 is: the return code stays 0 and the index reads -1.
    Batch untouched;
    untouched.commandSetting(-1, QStringLiteral("anything"));
    EXPECT_EQ(untouched.returnCode(), 0);
    EXPECT_EQ(untouched.commandIndex(), -1);
}

TEST(BatchCommands, LanguagesKeepOnlyNamesWithALanguageFile)
{
    Batch batch;
    EXPECT_EQ(batch.languageSetting(), QStringLiteral("English"));
    // None of these names has a language file, so nothing would be left and the setting stays at
    // English.
    batch.commandSetting(24, QStringLiteral("Nowhere;Atlantis"));
    EXPECT_EQ(batch.languageSetting(), QStringLiteral("English"));
    // Names are separated by semicolons. The unknown one in the middle is dropped, the others keep
    // their order, and this does not count as a rejection.
    batch.commandSetting(24, QStringLiteral("French;Nowhere;German"));
    EXPECT_EQ(batch.languageSetting(), QStringLiteral("French;German"));
    EXPECT_EQ(batch.returnCode(), 0);
}

TEST(BatchCommands, DefaultsOfANewEngine)
{
    Batch batch;
    EXPECT_EQ(batch.returnCode(), 0);
    EXPECT_EQ(batch.outputTitle(), QStringLiteral("Demo"));
    EXPECT_EQ(batch.styleName(), QStringLiteral("Neat#Black"));
    EXPECT_EQ(batch.pageRangStr(), QStringLiteral("All"));
    EXPECT_EQ(batch.appWindowSize(), QStringLiteral("MAX"));
    EXPECT_EQ(batch.windowHideMode(), QStringLiteral("YES"));
    EXPECT_EQ(batch.appVersion(), QStringLiteral("1.0"));
    EXPECT_TRUE(batch.importBookmark() && batch.importLink() && batch.importSearch());
    // Three parts mean that the default script text has exactly two line breaks.
    EXPECT_EQ(batch.javaScript().split(QLatin1Char('\n')).size(), 3);
}

// The checks before the run, each failing on its own.
class BatchChecks : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, so the tests must leave both PDFs as they are.
    static void SetUpTestSuite()
    {
        pdf = BatchFixtures::writePdf(3);
        ASSERT_FALSE(pdf.isEmpty());
        // The locked copy lies beside the plain one. Its file name matters, because the text of
        // the password prompt is compared with it.
        encrypted = QFileInfo(pdf).path() + QStringLiteral("/locked.pdf");
        ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(pdf, encrypted, QStringLiteral("open sesame")));
    }

    // An engine with input, folder and name set, then the extra commands.
    static std::unique_ptr<Batch> engine(const QString &input, const QList<std::pair<int, QString>> &extra)
    {
        // The helper does not check for rejections, so a test that wants a failure from
        // StartProject alone has to see a return code of 0 first.
        auto batch = std::make_unique<Batch>();
        batch->commandSetting(0, input);
        batch->commandSetting(1, TestEnvironment::makeScratchFolder(QStringLiteral("out")));
        batch->commandSetting(2, QStringLiteral("book"));
        for (const auto &[code, value] : extra)
            batch->commandSetting(code, value);
        return batch;
    }

    static QString pdf;
    static QString encrypted;
};
QString BatchChecks::pdf;
QString BatchChecks::encrypted;

TEST_F(BatchChecks, MissingCommandsFailInTheirOrder)
{
    // This engine lacks input, folder and name, but only the input is reported, so it is checked
    // first.
    Batch nothing;
    nothing.StartProject();
    EXPECT_EQ(nothing.returnCode(), 2);
    EXPECT_EQ(nothing.commandIndex(), 0);

    Batch noFolder;
    noFolder.commandSetting(0, pdf);
    noFolder.StartProject();
    // A folder never given is 10, unlike the 8 for one that cannot be made. A name never given is
    // 11 below, the same as for an empty one.
    EXPECT_EQ(noFolder.returnCode(), 10);
    EXPECT_EQ(noFolder.commandIndex(), 1);

    Batch noName;
    noName.commandSetting(0, pdf);
    noName.commandSetting(1, TestEnvironment::makeScratchFolder());
    noName.StartProject();
    EXPECT_EQ(noName.returnCode(), 11);
    EXPECT_EQ(noName.commandIndex(), 2);
}

TEST_F(BatchChecks, RunFailuresGiveTheirResultAndIndex)
{
    // The icon file has to exist, or command 15 would already reject it with 9. The PNG is refused
    // only once the run sees it together with the APP kind.
    const QString png = TestEnvironment::makeScratchFolder() + QStringLiteral("/icon.png");
    TestFiles::write(png, "png");
    // With one scene installed, "Desert" is looked for in a list that is not empty.
    ASSERT_TRUE(BatchFixtures::installUserScene(QStringLiteral("Garden")));
    const QString notPdf = TestEnvironment::makeScratchFolder() + QStringLiteral("/text.pdf");
    TestFiles::write(notPdf, "this is no PDF");
    struct Case
    {
        QString label;
        QString input;
        QList<std::pair<int, QString>> commands;
        int returnCode;
        int commandIndex;
    };
    // The file that is no PDF gives 2 like a missing input, but at index 2 and not 0. The test PDF
    // has three pages, so "30-40" picks nothing. A style is a template and a style name joined by
    // exactly one "#": a wrong form gives 15, an unknown template 16, and an unknown style of a
    // known template 17.
    const QList<Case> cases = {
        {QStringLiteral("not a PDF"), notPdf, {}, 2, 2},
        {QStringLiteral("range beyond the pages"), pdf, {{6, QStringLiteral("30-40")}}, 33, 6},
        {QStringLiteral("range backwards"), pdf, {{6, QStringLiteral("3-1")}}, 33, 6},
        {QStringLiteral("APP with a PNG icon"), pdf, {{3, QStringLiteral("APP")}, {15, png}}, 12, 15},
        {QStringLiteral("style without #"), pdf, {{5, QStringLiteral("Neat")}}, 15, 5},
        {QStringLiteral("style with two #"), pdf, {{5, QStringLiteral("Neat#Black#x")}}, 15, 5},
        {QStringLiteral("unknown template"), pdf, {{5, QStringLiteral("Nothing#Black")}}, 16, 5},
        {QStringLiteral("unknown style"), pdf, {{5, QStringLiteral("Neat#Nothing")}}, 17, 5},
        {QStringLiteral("unknown scene"), pdf, {{20, QStringLiteral("Desert")}}, 18, 20},
        {QStringLiteral("the none scene"), pdf, {{20, QStringLiteral("NONE")}}, 18, 20},
    };
    for (const Case &check : cases) {
        const auto batch = engine(check.input, check.commands);
        // Each value passes as a command on its own, so the failure checked below comes from
        // StartProject.
        ASSERT_EQ(batch->returnCode(), 0) << check.label.toStdString();
        batch->StartProject();
        EXPECT_EQ(batch->returnCode(), check.returnCode) << check.label.toStdString();
        EXPECT_EQ(batch->commandIndex(), check.commandIndex) << check.label.toStdString();
        EXPECT_TRUE(batch->bookPath().isEmpty()) << check.label.toStdString();
    }
}

TEST_F(BatchChecks, AMobileVersionNeedsAnInstalledMobileTemplateNamedExactly)
{
    const auto batch = engine(pdf, {{17, QStringLiteral("YES")}});
    // The outcome depends on which mobile templates are installed where the test runs. With none
    // the run ends with 13 at index 19, otherwise with 14 at 28.
    if (batch->mobileNameList().isEmpty()) {
        batch->StartProject();
        EXPECT_EQ(batch->returnCode(), 13);
        EXPECT_EQ(batch->commandIndex(), 19);
    } else {
        // A near miss of an installed name, in lower case with a letter added, must not be taken
        // for it.
        batch->commandSetting(19, batch->mobileNameList().first().toLower() + QStringLiteral("x"));
        batch->StartProject();
        EXPECT_EQ(batch->returnCode(), 14);
        EXPECT_EQ(batch->commandIndex(), 28);
    }
}

TEST_F(BatchChecks, AnEncryptedPdfNeedsItsPassword)
{
    struct Case
    {
        QString label;
        // Null means that the engine is given nobody to ask.
        std::shared_ptr<FixedPasswordPrompt> prompt;
        int returnCode;
        int rejections;
    };
    // A cancelled prompt and a wrong password both end with 2, as having no prompt does. They
    // differ only in the prompt's record: a cancelled one has no rejected answer, a wrong one has
    // one.
    const QList<Case> cases = {
        {QStringLiteral("no prompt"), nullptr, 2, 0},
        {QStringLiteral("cancelled"), std::make_shared<FixedPasswordPrompt>(std::nullopt), 2, 0},
        {QStringLiteral("wrong"), std::make_shared<FixedPasswordPrompt>(QStringLiteral("guess")), 2, 1},
    };
    for (const Case &check : cases) {
        const auto batch = engine(encrypted, {});
        batch->setPasswordPrompt(check.prompt);
        batch->StartProject();
        EXPECT_EQ(batch->returnCode(), check.returnCode) << check.label.toStdString();
        EXPECT_EQ(batch->commandIndex(), 0) << check.label.toStdString();
        if (check.prompt) {
            // The question is recorded once and names the file without its folder.
            EXPECT_EQ(check.prompt->asked, QList<QString>{QStringLiteral("PDF \"locked.pdf\"")});
            EXPECT_EQ(check.prompt->rejections.size(), check.rejections) << check.label.toStdString();
        }
    }

    // With the right password the run goes through to a finished book, with the page width of 300
    // that the plain PDFs give.
    const auto batch = engine(encrypted, {{7, QStringLiteral("1")}, {11, QStringLiteral("N")}});
    batch->setPasswordPrompt(std::make_shared<FixedPasswordPrompt>(QStringLiteral("open sesame")));
    batch->StartProject();
    EXPECT_EQ(batch->returnCode(), 1);
    EXPECT_EQ(batch->commandIndex(), 28);
    EXPECT_TRUE(QFileInfo(batch->bookPath()).isFile());
    EXPECT_EQ(batch->flashTmpl()->valueOfProperty(QStringLiteral("pageWidth")), QStringLiteral("300"));
}

TEST_F(BatchChecks, APasswordThatNoLongerOpensThePdfAtTheImportIsWrittenToTheSystemLog)
{
    // The PDF is unlocked by the checks, then replaced by one locked with
    // another password before its pages are made.
    const QString input = TestEnvironment::makeScratchFolder(QStringLiteral("relocked")) + QStringLiteral("/locked.pdf");
    // A copy is used because the input is deleted and replaced during the run, and the suite's
    // encrypted PDF is shared with other tests.
    ASSERT_TRUE(QFile::copy(encrypted, input));
    QStringList lines;
    // Guards the list in case notices are written from more than one thread.
    std::mutex linesMutex;
    SystemLog::setTestRecorder([&](const QString &line) {
        std::lock_guard lock(linesMutex);
        lines.append(line);
    });
    const auto batch = engine(input, {{7, QStringLiteral("1")}, {11, QStringLiteral("N")}});
    batch->setPasswordPrompt(std::make_shared<FixedPasswordPrompt>(QStringLiteral("open sesame")));
    bool replaced = false;
    // Called once the PDF is open and before its pages are made, which is the moment for the swap.
    // The password accepted by the checks no longer fits the new file.
    batch->setDocumentOpened([&](int) {
        QFile::remove(input);
        replaced = PdfFixtures::writeEncryptedCopy(pdf, input, QStringLiteral("another key"));
    });
    batch->StartProject();
    // The recorder holds references to local variables, so it is taken off before the first
    // ASSERT, which can leave the function early. Left in place, it would write to variables that
    // are gone.
    SystemLog::setTestRecorder({});
    // Without the swap the run would meet no wrong password and the checks below would prove
    // nothing.
    ASSERT_TRUE(replaced);
    // The result is 4 and not the 2 of a password refused by the checks, so the failure lies in
    // the import.
    EXPECT_EQ(batch->returnCode(), 4);
    EXPECT_EQ(batch->commandIndex(), 28);
    EXPECT_TRUE(batch->bookPath().isEmpty());
    // Other notices (a missing converter, say) may come before it.
    EXPECT_EQ(lines.count(QStringLiteral("the pdf file is encrypted, but the input password is invalid!")), 1) << lines.join(u'|').toStdString();
}

TEST_F(BatchChecks, AStopBeforeTheRunKeepsItFromStarting)
{
    const auto batch = engine(pdf, {});
    batch->Stop();
    // Stop sets 32 at once, and StartProject does not reset it. A run that cleared the code at its
    // start would lose the user's stop.
    EXPECT_EQ(batch->returnCode(), 32);
    batch->StartProject();
    EXPECT_EQ(batch->returnCode(), 32);
    EXPECT_TRUE(batch->bookPath().isEmpty());
}
