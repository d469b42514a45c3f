/*
 * Runs the built program as a child process and checks what its caller would see: the exit status,
 * the result and book lines on standard output, progress and errors on standard error, and the
 * files left on disk. The fixture makes a plain PDF, an encrypted copy and a password file once,
 * and the tests share them without changing them. Tests that must act in the middle of a run start
 * the process themselves, wait until it reports drawing pages, and then signal it or start a
 * second run. Checks for leftovers compare a listing taken before the run with one taken after it.
 * Tests that need an absent sample PDF or tool skip themselves.
 */
#include "support/PdfBytes.h"
#include "support/PinnedEntry.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "pages/support/PdfFixtures.h"
#include "support/BatchFixtures.h"
#include "output/BookManifest.h"
#include "output/ExeBook.h"
#include "platform/AppPaths.h"
#include "platform/FolderLock.h"
#include "platform/ZipArchive.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {
// A default-made value stands for a program that did not start or did not end by itself. Its -1
// matches none of the statuses the tests expect, so such a run fails the first comparison of exit
// codes instead of passing as a result.
struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built program with `arguments`, `input` on its standard input.
ProgramRun runProgram(const QStringList &arguments, const QByteArray &input = {},
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    // The child gets exactly this environment, so a test can add or remove a variable for one run
    // without touching the environment of the test process.
    process.setProcessEnvironment(environment);
    process.start(TestEnvironment::programPath(), arguments);
    if (!process.waitForStarted(30000))
        return {};
    process.write(input);
    // Closing the channel gives the program an end of input once the written bytes are through.
    // Without it a run that reads standard input to its end would wait for more, and the unlimited
    // wait below would never return.
    process.closeWriteChannel();
    // No limit of its own: the test's time limit catches a run that hangs.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return {};
    // Both streams are read only after the process has ended, so each text is complete. QProcess
    // has been collecting them during the wait, so a talkative run does not block on a full pipe.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Several tests need a real document of some length. They look for this file first and skip when
// it is not installed, so its absence is no failure.
const QString kManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");

// The sample manual eight times over: long enough for a run to be still
// drawing its pages when something else happens. Empty without the manual
// or qpdf.
QString longPdf()
{
    // The static makes the joining happen once in a test process, on the first call. Later callers
    // get the same path, or the same empty string if the first attempt failed, so they must not
    // change the file.
    static const QString joined = [] {
        if (!QFileInfo(kManual).isFile() || QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
            return QString();
        const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("long")) + QStringLiteral("/long.pdf");
        // qpdf starts from an empty document, takes the pages of each file named after --pages,
        // and needs the lone -- to end that list before the output path. The manual is therefore
        // named eight times in a row.
        QStringList joining = {QStringLiteral("--empty"), QStringLiteral("--pages")};
        for (int copy = 0; copy < 8; ++copy)
            joining.append(kManual);
        joining << QStringLiteral("--") << path;
        // Any status but 0 gives an empty path, which callers treat as a reason to skip, just like
        // a missing manual.
        return QProcess::execute(QStringLiteral("qpdf"), joining) == 0 ? path : QString();
    }();
    return joined;
}

// Reads the running program's standard error until it reports drawing pages;
// what was read, which holds "pages: " unless the run ended first.
QByteArray readUntilDrawingPages(QProcess &process)
{
    QByteArray err;
    // The loop also gives up after 60 seconds, so a return does not prove that the marker was
    // seen. Callers assert that the text holds it before they go on.
    QDeadlineTimer deadline(60000);
    while (!err.contains("pages: ") && !deadline.hasExpired() && process.state() == QProcess::Running) {
        // The wait watches standard output, the default read channel, while the text wanted comes
        // on standard error. The short limit of 100 ms lets the loop come round and collect it
        // anyway, whether or not standard output has anything.
        process.waitForReadyRead(100);
        // Reading empties the process's buffer, so the pieces are joined here: a marker split over
        // two reads is still found. What has been taken is gone for a later readAllStandardError
        // on the same process, which returns only what came afterwards.
        err += process.readAllStandardError();
    }
    return err;
}

// The work folders of runs of the program, wherever they lie in the private
// temporary folder.
QStringList workFolders()
{
    // The pattern asks for "temp." and exactly six more characters, at any depth. Folders of other
    // runs may match too, so callers list them before a run and afterwards count only those that
    // are new.
    QStringList found;
    QDirIterator it(AppPaths::privateTempBase(), {QStringLiteral("temp.??????")}, QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

QString bookPathIn(const QString &out)
{
    // With the multiline option ^ and $ stand for the ends of a line, so the book line may come
    // anywhere in the output. From "result 1 ...\nbook: /x/guide.html" the capture is
    // "/x/guide.html". Without such a line the answer is empty, which the tests of failed runs
    // rely on.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^book: (.+)$"),
                                                             QRegularExpression::MultilineOption).match(out);
    return match.hasMatch() ? match.captured(1) : QString();
}
} // namespace

// The three files are static members made once for the whole suite, since each test gets a fixture
// object of its own. The tests only read them; one that wrote to them would change the input of
// the tests after it.
class ConvertCommandLine : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The range cases count on this being a short document: pages 1 and 2 must exist, while 9
        // and the span 5-9 must lie wholly beyond its end.
        pdf = BatchFixtures::writePdf(2);
        ASSERT_FALSE(pdf.isEmpty());
        locked = QFileInfo(pdf).path() + QStringLiteral("/locked.pdf");
        ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(pdf, locked, QStringLiteral("s3cret")));
        passwordFile = QFileInfo(pdf).path() + QStringLiteral("/password.txt");
        // The line end is not part of the password the copy was locked with. The password file
        // case therefore succeeds only if the program leaves it off when reading.
        ASSERT_TRUE(TestFiles::write(passwordFile, "s3cret\n"));
    }

    // The caller's options come last, after the defaults. A case that passes --quality 9 thus
    // gives the option twice, 1 and then 9, and expects the refusal for 9, so the later value must
    // win. The options may also hold a further input path, as the merging case does. The output
    // folder is asked for when the list is built, not when the program runs.
    static QStringList convert(const QString &input, const QStringList &options)
    {
        return QStringList{QStringLiteral("convert"), input, QStringLiteral("--out"),
                           TestEnvironment::makeScratchFolder(QStringLiteral("cli")), QStringLiteral("--quality"),
                           QStringLiteral("1")}
               + options;
    }

    static QString pdf;
    static QString locked;
    static QString passwordFile;
};
// These are empty until SetUpTestSuite has run. Case tables that use them must therefore be built
// inside a test body, not as objects at namespace level.
QString ConvertCommandLine::pdf;
QString ConvertCommandLine::locked;
QString ConvertCommandLine::passwordFile;

// Walks a table of argument lists and the status each must give. Success is status 0, although the
// result line then says 1; a refused conversion exits with its own result code; arguments that
// cannot be understood exit with 64. A value that is well formed but out of bounds is of the
// second sort: --quality 9 gives 24, while the range "2,abc" gives 64.
TEST_F(ConvertCommandLine, ExitsZeroOnSuccessAndWithTheResultCodeOtherwise)
{
    struct Case
    {
        QString label;
        QStringList arguments;
        int exitCode;
    };
    const QList<Case> cases = {
        {QStringLiteral("a book"), convert(pdf, {QStringLiteral("--name"), QStringLiteral("guide")}), 0},
        {QStringLiteral("missing input"), convert(QStringLiteral("/no/such.pdf"), {}), 2},
        {QStringLiteral("quality out of range"), convert(pdf, {QStringLiteral("--quality"), QStringLiteral("9")}), 24},
        {QStringLiteral("unknown kind"), convert(pdf, {QStringLiteral("--kind"), QStringLiteral("pdf")}), 23},
        {QStringLiteral("empty range"), convert(pdf, {QStringLiteral("--range"), QStringLiteral("5-9")}), 33},
        {QStringLiteral("unknown template"), convert(pdf, {QStringLiteral("--template"), QStringLiteral("Nothing#Black")}), 16},
        {QStringLiteral("command 28"), convert(pdf, {QStringLiteral("--set"), QStringLiteral("28=x")}), 22},
        {QStringLiteral("set reaches command 18"), convert(pdf, {QStringLiteral("--set"), QStringLiteral("18=YES")}), 34},
        {QStringLiteral("malformed set"), convert(pdf, {QStringLiteral("--set"), QStringLiteral("seven")}), 64},
        {QStringLiteral("range with a word"), convert(pdf, {QStringLiteral("--range"), QStringLiteral("2,abc")}), 64},
        {QStringLiteral("set range with a word"), convert(pdf, {QStringLiteral("--set"), QStringLiteral("6=1-x")}), 64},
        {QStringLiteral("range with spaces"), convert(pdf, {QStringLiteral("--range"), QStringLiteral(" 1 - 2, 2 "), QStringLiteral("--name"), QStringLiteral("guide")}), 0},
        {QStringLiteral("range all"), convert(pdf, {QStringLiteral("--range"), QStringLiteral("all"), QStringLiteral("--name"), QStringLiteral("guide")}), 0},
        {QStringLiteral("unknown option"), convert(pdf, {QStringLiteral("--colour")}), 64},
        {QStringLiteral("no input"), {QStringLiteral("convert")}, 64},
    };
    for (const Case &check : cases) {
        const ProgramRun run = runProgram(check.arguments);
        // The label and the program's own error text go into the message, since a bare pair of
        // numbers would not tell which row of the table failed. The loop goes on to the remaining
        // rows.
        EXPECT_EQ(run.exitCode, check.exitCode) << check.label.toStdString() << "\n" << run.err.toStdString();
        if (check.exitCode == 0) {
            // The space after the number matters: without it "result 1" would also be found in
            // "result 16" and "result 19".
            EXPECT_TRUE(run.out.contains(QStringLiteral("result 1 ")));
            EXPECT_TRUE(bookPathIn(run.out).endsWith(QStringLiteral("/guide.html")));
            EXPECT_TRUE(QFileInfo(bookPathIn(run.out)).isFile());
            EXPECT_TRUE(run.err.contains(QStringLiteral("done, 100%")));
        } else if (check.exitCode != 64) {
            // Status 64 is left out here, so for refused arguments only the exit status is
            // checked. The other failures must print their code too: status 24 needs "result 24 "
            // in the output, and no book line may appear.
            EXPECT_TRUE(run.out.contains(QStringLiteral("result %1 ").arg(check.exitCode))) << run.out.toStdString();
            EXPECT_TRUE(bookPathIn(run.out).isEmpty());
        }
    }
}

// Checks the exe kind by taking the written program apart again. The file name comes from --name
// with the kind's ending, and the unpacked folder must hold the index page and the settings file.
TEST_F(ConvertCommandLine, ExeKindWritesTheBookAsOneWindowsProgram)
{
    const ProgramRun run = runProgram(convert(pdf, {QStringLiteral("--kind"), QStringLiteral("exe"), QStringLiteral("--name"), QStringLiteral("guide")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("result 1 ")));
    const QString exe = bookPathIn(run.out);
    // Stops here if the path is empty or has another ending, so that the extraction below is not
    // tried on something that is no book.
    ASSERT_TRUE(exe.endsWith(QStringLiteral("/guide.exe"))) << exe.toStdString();
    const QString unpacked = TestEnvironment::makeScratchFolder(QStringLiteral("cli-exe")) + QStringLiteral("/book");
    QString why;
    ASSERT_TRUE(ExeBook::extract(exe, unpacked, &why)) << why.toStdString();
    EXPECT_TRUE(QFileInfo(unpacked + QStringLiteral("/index.html")).isFile());
    EXPECT_TRUE(QFileInfo(unpacked + QStringLiteral("/ExeConfig.xml")).isFile());
}

// The app kind gives a folder, not a single file, so the checks look inside it. The book's pages
// lie under Resources, and the program under MacOS must carry the execute permission, without
// which the bundle could not be started.
TEST_F(ConvertCommandLine, AppKindWritesAnApplicationBundle)
{
    const ProgramRun run = runProgram(convert(pdf, {QStringLiteral("--kind"), QStringLiteral("app"), QStringLiteral("--name"), QStringLiteral("guide")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("result 1 ")));
    const QString bundle = bookPathIn(run.out);
    ASSERT_TRUE(bundle.endsWith(QStringLiteral("/guide.app"))) << bundle.toStdString();
    EXPECT_TRUE(QFileInfo(bundle + QStringLiteral("/Contents/Resources/index.html")).isFile());
    EXPECT_TRUE(QFileInfo(bundle + QStringLiteral("/Contents/MacOS/FlipBook")).isExecutable());
}

// Tries each way of handing over the password on the encrypted copy. A missing or wrong password
// counts as an unusable input, 2, whereas a password file that cannot be read counts as a wrong
// argument, 64.
TEST_F(ConvertCommandLine, ThePasswordComesFromAFileTheEnvironmentOrStandardInput)
{
    QProcessEnvironment withPassword = QProcessEnvironment::systemEnvironment();
    withPassword.insert(QStringLiteral("SORVANE_PDF_PASSWORD"), QStringLiteral("s3cret"));
    QProcessEnvironment wrongPassword = QProcessEnvironment::systemEnvironment();
    wrongPassword.insert(QStringLiteral("SORVANE_PDF_PASSWORD"), QStringLiteral("guess"));
    // The variable is taken out in case it is set where the tests run. Otherwise the case without
    // a password could open the PDF, and the file and standard input cases could pass without
    // their own source being used.
    QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    plain.remove(QStringLiteral("SORVANE_PDF_PASSWORD"));
    struct Case
    {
        QString label;
        QStringList options;
        QByteArray input;
        QProcessEnvironment environment;
        int exitCode;
    };
    const QList<Case> cases = {
        {QStringLiteral("none"), {}, {}, plain, 2},
        {QStringLiteral("file"), {QStringLiteral("--password-file"), passwordFile}, {}, plain, 0},
        {QStringLiteral("unreadable file"), {QStringLiteral("--password-file"), passwordFile + QStringLiteral(".gone")}, {}, plain, 64},
        {QStringLiteral("environment"), {}, {}, withPassword, 0},
        {QStringLiteral("wrong environment"), {}, {}, wrongPassword, 2},
        {QStringLiteral("standard input"), {QStringLiteral("--password-stdin")}, "s3cret\n", plain, 0},
        {QStringLiteral("wrong standard input"), {QStringLiteral("--password-stdin")}, "guess\n", plain, 2},
    };
    for (const Case &check : cases) {
        const ProgramRun run = runProgram(convert(locked, check.options + QStringList{QStringLiteral("--no-search")}),
                                   check.input, check.environment);
        EXPECT_EQ(run.exitCode, check.exitCode) << check.label.toStdString() << "\n" << run.err.toStdString();
        // Checked for every row, failed ones included: the password may appear neither in the
        // results nor in an error message.
        EXPECT_FALSE(run.out.contains(QStringLiteral("s3cret")) || run.err.contains(QStringLiteral("s3cret")));
    }
    // No option takes the password itself.
    EXPECT_EQ(runProgram(convert(locked, {QStringLiteral("--password"), QStringLiteral("s3cret")})).exitCode, 64);
}

// Each option's help line must end in the number that --set takes for the same setting. Other
// tests lean on that pairing: 4 is the title, 6 the range and 17 the mobile viewer.
TEST_F(ConvertCommandLine, HelpListsEveryOptionWithItsCommandNumber)
{
    const ProgramRun run = runProgram({QStringLiteral("convert"), QStringLiteral("--help")});
    ASSERT_EQ(run.exitCode, 0);
    const QList<std::pair<QString, int>> options = {
        {QStringLiteral("--out"), 1},         {QStringLiteral("--name"), 2},        {QStringLiteral("--kind"), 3},
        {QStringLiteral("--title"), 4},       {QStringLiteral("--template"), 5},    {QStringLiteral("--range"), 6},
        {QStringLiteral("--quality"), 7},     {QStringLiteral("--no-outline"), 9}, {QStringLiteral("--no-links"), 10},
        {QStringLiteral("--no-search"), 11},  {QStringLiteral("--mobile"), 17},     {QStringLiteral("--scene"), 20},
        {QStringLiteral("--languages"), 24},  {QStringLiteral("--wide-pages"), 25},
    };
    for (const auto &[option, code] : options) {
        // For --out and 1 the pattern asks for a line that starts with two spaces, "--out" and a
        // space, and ends in "[1]". The space after the name keeps a longer option with the same
        // beginning from matching, and the escape makes each character of the name stand for
        // itself.
        const QRegularExpression line(QStringLiteral("^  %1 .*\\[%2\\]$").arg(QRegularExpression::escape(option)).arg(code),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(run.out).hasMatch()) << option.toStdString();
    }
    EXPECT_TRUE(run.out.contains(QStringLiteral("--set CODE=VALUE")));
}

// The viewer is there by default, and --mobile only confirms it. It is left out by --no-mobile or
// by setting command 17 to NO, which must have the same effect.
TEST_F(ConvertCommandLine, BooksCarryTheViewerUnlessToldNot)
{
    struct Case
    {
        QStringList options;
        bool viewer;
    };
    const QList<Case> cases = {
        {{}, true},
        {{QStringLiteral("--mobile")}, true},
        {{QStringLiteral("--no-mobile")}, false},
        {{QStringLiteral("--set"), QStringLiteral("17=NO")}, false},
    };
    for (const Case &check : cases) {
        const ProgramRun run = runProgram(convert(pdf, check.options + QStringList{QStringLiteral("--no-search")}));
        ASSERT_EQ(run.exitCode, 0) << check.options.join(QLatin1Char(' ')).toStdString() << run.err.toStdString();
        // The book line names the index page, so its parent is the book's folder, where the viewer
        // would lie under "mobile".
        const QString book = QFileInfo(bookPathIn(run.out)).path();
        EXPECT_EQ(QFileInfo::exists(book + QStringLiteral("/mobile/index.html")), check.viewer)
            << check.options.join(QLatin1Char(' ')).toStdString();
    }
}

// Reads the progress of a plain run line by line. Every line must be a progress line, the
// percentage may not fall, and the phases must come in a fixed order, each in one unbroken
// stretch.
TEST_F(ConvertCommandLine, ProgressComesInAFewPlainLinesPerPhaseAndEndsAtTheEnd)
{
    const ProgramRun run = runProgram(convert(pdf, {}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Standard error is no terminal here: plain lines, no cursor moves.
    EXPECT_FALSE(run.err.contains(QLatin1Char('\r')));
    // The first group is the phase, the optional second its detail, the third the percentage.
    // "done, 100%" gives "done", nothing and 100. The pattern is not tied to the end of the line,
    // so text after the percentage is accepted.
    const QRegularExpression line(QStringLiteral("^(pages|page sizes|text|writing the book|done)(: .*)?, (\\d+)%"));
    QStringList phases;
    int lastPercent = 0;
    int progressLines = 0;
    for (const QString &text : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        // A line of any other form ends the test, so a stray warning on standard error in an
        // ordinary run is a failure too.
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        ++progressLines;
        const int percent = match.captured(3).toInt();
        EXPECT_GE(percent, lastPercent) << text.toStdString();
        // 100% is kept for the closing line: an earlier phase may reach 99 at most, so nobody sees
        // a finished figure while work goes on.
        EXPECT_TRUE(percent < 100 || match.captured(1) == QLatin1String("done")) << text.toStdString();
        lastPercent = percent;
        // Repeats in a row are folded into one: pages, pages, text becomes pages, text. A phase
        // that came back later would be added again and break the comparison below.
        if (phases.isEmpty() || phases.last() != match.captured(1))
            phases.append(match.captured(1));
    }
    EXPECT_EQ(phases, QStringList({QStringLiteral("pages"), QStringLiteral("page sizes"), QStringLiteral("text"),
                                   QStringLiteral("writing the book"), QStringLiteral("done")}));
    // An average of five lines a phase is the limit, so 25 lines for the five phases expected
    // above. One phase may have more if others have fewer.
    EXPECT_LE(progressLines, 5 * int(phases.size()));
    // Nothing about Flash pages unless they were asked for.
    EXPECT_FALSE(run.err.contains(QStringLiteral("SWF")));
    // These checks make sense only where the converter is absent, so they are passed over when it
    // is installed. Asking for the swf engine then still gives a book, with a note that no
    // converter was found.
    if (QStandardPaths::findExecutable(QStringLiteral("pdf2swf")).isEmpty()) {
        const ProgramRun asked = runProgram(convert(pdf, {QStringLiteral("--engine"), QStringLiteral("swf")}));
        ASSERT_EQ(asked.exitCode, 0) << asked.err.toStdString();
        EXPECT_TRUE(asked.err.contains(QStringLiteral("no PDF-to-SWF converter"))) << asked.err.toStdString();
        // No page made, no word of how pages were made.
        const ProgramRun failed = runProgram(convert(pdf, {QStringLiteral("--engine"), QStringLiteral("swf"),
                                                           QStringLiteral("--range"), QStringLiteral("9")}));
        EXPECT_EQ(failed.exitCode, 33);
        EXPECT_FALSE(failed.err.contains(QStringLiteral("SWF"))) << failed.err.toStdString();
    }
}

// Shows which source of the title wins: --title or command 4 before the title stored in the PDF,
// and that before the file's name without its ending.
TEST_F(ConvertCommandLine, TheBookIsTitledAfterThePdfUnlessATitleIsGiven)
{
    const QString titled = BatchFixtures::writePdfWithInfo({{QStringLiteral("Title"), QStringLiteral("Field Guide")}});
    struct Case
    {
        QString label;
        QStringList arguments;
        QString title;
    };
    const QList<Case> cases = {
        {QStringLiteral("the PDF's title"), convert(titled, {}), QStringLiteral("Field Guide")},
        {QStringLiteral("--title"), convert(titled, {QStringLiteral("--title"), QStringLiteral("Mine")}),
         QStringLiteral("Mine")},
        {QStringLiteral("--set 4"), convert(titled, {QStringLiteral("--set"), QStringLiteral("4=Set")}),
         QStringLiteral("Set")},
        {QStringLiteral("no title in the PDF"), convert(pdf, {}), QFileInfo(pdf).completeBaseName()},
    };
    for (const Case &check : cases) {
        const ProgramRun run = runProgram(check.arguments + QStringList{QStringLiteral("--no-search")});
        ASSERT_EQ(run.exitCode, 0) << check.label.toStdString() << run.err.toStdString();
        // For the default kind the book line leads to the index page itself, so its text can be
        // read directly and searched for the title element.
        const QString index = QString::fromUtf8(TestFiles::read(bookPathIn(run.out)));
        EXPECT_TRUE(index.contains(QStringLiteral("<title>%1</title>").arg(check.title)))
            << check.label.toStdString() << "\n" << index.left(600).toStdString();
    }
}

// Compares the log before and after a conversion that makes the PDF reader complain. The
// complaints must add lines to the log, while standard error stays free of them.
TEST_F(ConvertCommandLine, ThePdfReadersComplaintsGoToTheLogNotToTheUser)
{
    // Joining a manual to itself leaves its named destinations dangling: the
    // reader complains about every link that uses one.
    const QString manual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
    if (!QFileInfo(manual).isFile() || QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        GTEST_SKIP() << "the sample PDF or qpdf is not installed";
    const QString joined = TestEnvironment::makeScratchFolder(QStringLiteral("joined")) + QStringLiteral("/twice.pdf");
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), manual,
                                                          manual, QStringLiteral("--"), joined}),
              0);
    const QRegularExpression logLine(QStringLiteral("^log file: *(.+)$"), QRegularExpression::MultilineOption);
    // The program tells where its log lies in its --version output, so the path is taken from
    // there. The spaces after the colon are skipped by the pattern, outside the capture.
    const QString log = logLine.match(runProgram({QStringLiteral("--version")}).out).captured(1);
    ASSERT_FALSE(log.isEmpty());
    // The log may already hold complaints from earlier runs, so they are counted first and the
    // last check asks for more than that number, not merely for some.
    const qsizetype logged = TestFiles::read(log).count("PDF reader: ");

    const ProgramRun run = runProgram(convert(joined, {QStringLiteral("--range"), QStringLiteral("1-3"),
                                                       QStringLiteral("--no-search")}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("Error"))) << run.err.left(400).toStdString();
    EXPECT_GT(TestFiles::read(log).count("PDF reader: "), logged);
}

// Runs the same failing input once into a folder that does not exist and once into one holding a
// user's file. The first folder must be gone afterwards, the second must still have its file.
TEST_F(ConvertCommandLine, AFailedRunTakesAwayTheFolderItMadeButNeverOneThatWasThere)
{
    const QString parent = TestEnvironment::makeScratchFolder(QStringLiteral("outs"));
    const QString fresh = parent + QStringLiteral("/new-book");
    // The arguments are written out instead of coming from convert(), because that helper makes
    // the output folder beforehand and the program would then have nothing of its own to take
    // away.
    const ProgramRun failed = runProgram({QStringLiteral("convert"), QStringLiteral("/no/such.pdf"),
                                          QStringLiteral("--out"), fresh});
    EXPECT_EQ(failed.exitCode, 2) << failed.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fresh));

    const QString existing = parent + QStringLiteral("/mine");
    ASSERT_TRUE(TestFiles::write(existing + QStringLiteral("/notes.txt"), "keep"));
    const ProgramRun alsoFailed = runProgram({QStringLiteral("convert"), QStringLiteral("/no/such.pdf"),
                                              QStringLiteral("--out"), existing});
    EXPECT_EQ(alsoFailed.exitCode, 2);
    EXPECT_EQ(TestFiles::read(existing + QStringLiteral("/notes.txt")), QByteArray("keep"));

    // The path that was removed is used again: the failed run must leave nothing that hinders a
    // later conversion there.
    const ProgramRun written = runProgram({QStringLiteral("convert"), pdf, QStringLiteral("--out"), fresh,
                                           QStringLiteral("--no-search")});
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(QFileInfo(fresh + QStringLiteral("/index.html")).isFile());
}

// The kinds written as one file (or bundle) beside a user's own file of the
// name they need: the run stops naming it and the file stays as it was; an
// earlier output of the same kind is replaced.
TEST_F(ConvertCommandLine, APackagedKindBesideAUsersFileOfItsNameRefusesAndReplacesOnlyItsOwn)
{
    struct Case
    {
        QString kind;
        QString written; // the name the kind writes for the name "index"
        QList<std::pair<QString, QByteArray>> usersFiles;
    };
    // A genuine archive with an index page inside, so neither a valid zip format nor the presence
    // of index.html is enough to make it pass for an earlier book.
    const QByteArray usersArchive = ZipArchive::entriesToData({{QStringLiteral("index.html"), "<p>mine</p>"},
                                                               {QStringLiteral("notes.txt"), "my notes"}});
    const QList<Case> cases = {
        {QStringLiteral("zip"), QStringLiteral("index.zip"), {{QStringLiteral("index.zip"), usersArchive}}},
        {QStringLiteral("sdapp"), QStringLiteral("index.sdapp"), {{QStringLiteral("index.sdapp"), "sealed by someone else"}}},
        {QStringLiteral("exe"), QStringLiteral("index.exe"), {{QStringLiteral("index.exe"), "MZ my own program"}}},
        {QStringLiteral("app"), QStringLiteral("index.app"),
         {{QStringLiteral("index.app/Contents/Info.plist"), "<plist/>"},
          {QStringLiteral("index.app/Contents/Resources/index.html"), "<p>my app</p>"}}},
    };
    for (const Case &check : cases) {
        const std::string label = check.kind.toStdString();
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("users-") + check.kind);
        ASSERT_TRUE(TestFiles::writeTree(folder, check.usersFiles)) << label;
        // Two records are kept: what the files hold and which names exist. Together they would
        // show a changed file as well as an added or removed entry after the refused run.
        const auto before = TestFiles::contents(folder);
        const QSet<QString> treeBefore = TestFiles::tree(folder);
        const ProgramRun refused = runProgram({QStringLiteral("convert"), pdf, QStringLiteral("--out"), folder,
                                               QStringLiteral("--kind"), check.kind, QStringLiteral("--quality"),
                                               QStringLiteral("1")});
        EXPECT_EQ(refused.exitCode, 19) << label << "\n" << refused.err.toStdString();
        // The message must name the user's own file in full. For the zip kind that is the folder
        // followed by "/index.zip", since without --name the output is called "index".
        EXPECT_TRUE(refused.err.contains(QStringLiteral("\"%1/%2\" is not part of an earlier book").arg(folder, check.written)))
            << label << "\n" << refused.err.toStdString();
        EXPECT_TRUE(bookPathIn(refused.out).isEmpty()) << label;
        EXPECT_TRUE(TestFiles::contents(folder) == before) << label;
        EXPECT_EQ(TestFiles::tree(folder), treeBefore) << label;

        // The program's own earlier output of the kind is replaced by the next run.
        const QString own = TestEnvironment::makeScratchFolder(QStringLiteral("own-") + check.kind);
        // The first round writes into an empty folder, the second meets the output of the first
        // and must recognise and replace it. Both must report the same path.
        for (int run = 0; run < 2; ++run) {
            const ProgramRun written = runProgram({QStringLiteral("convert"), pdf, QStringLiteral("--out"), own,
                                                   QStringLiteral("--kind"), check.kind, QStringLiteral("--quality"),
                                                   QStringLiteral("1")});
            EXPECT_EQ(written.exitCode, 0) << label << " run " << run << "\n" << written.err.toStdString();
            EXPECT_EQ(bookPathIn(written.out), own + QLatin1Char('/') + check.written) << label;
        }
        // Hidden entries are listed as well, so a work folder or a set-aside copy of the earlier
        // output would show up beside the one expected name.
        EXPECT_EQ(QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{check.written})
            << label;
    }
}

// The sealed book's archive is made aside: a user's archive of the name the
// archive would have stays untouched.
TEST_F(ConvertCommandLine, ASealedBookLeavesAUsersArchiveOfTheSameNameAlone)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("sealed-beside-zip"));
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/index.zip"), "my own archive"));
    const ProgramRun run = runProgram({QStringLiteral("convert"), pdf, QStringLiteral("--out"), folder,
                                       QStringLiteral("--kind"), QStringLiteral("sdapp"), QStringLiteral("--quality"),
                                       QStringLiteral("1")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(bookPathIn(run.out), folder + QStringLiteral("/index.sdapp"));
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/index.zip")), QByteArray("my own archive"));
    // The listing is sorted by name, which is why "index.sdapp" stands before "index.zip". Nothing
    // else, hidden or not, may remain from making the archive.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("index.sdapp"), QStringLiteral("index.zip")}));
}

// All five inputs end with the same result 2, so only the message tells the user what is wrong
// with the file. Each row therefore looks for its own wording.
TEST_F(ConvertCommandLine, AnInputThatIsNoUsablePdfIsNamedWithItsReason)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("inputs"));
    const QString text = folder + QStringLiteral("/notes.pdf");
    ASSERT_TRUE(TestFiles::write(text, "just words"));
    const QByteArray whole = TestFiles::read(pdf);
    const QString damaged = folder + QStringLiteral("/damaged.pdf");
    // Keeps everything up to and including the first "obj". If that word starts at byte 13, the
    // first 16 bytes stay: the file still opens like a PDF but holds no complete object, so it
    // must be called damaged and not "not a PDF".
    ASSERT_TRUE(TestFiles::write(damaged, whole.left(whole.indexOf("obj") + 3)));
    const QString empty = folder + QStringLiteral("/empty.pdf");
    // The catalog and page tree are complete, but the tree has no children and a count of 0. The
    // complaint must therefore be about missing pages, not about damage.
    ASSERT_TRUE(TestFiles::write(empty, "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                        "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                                        "trailer << /Root 1 0 R >>\n%%EOF\n"));
    struct Case
    {
        QString input;
        QString message;
    };
    const QList<Case> cases = {
        {folder + QStringLiteral("/missing.pdf"), QStringLiteral("there is no file")},
        {folder, QStringLiteral("is a folder, not a PDF")},
        {text, QStringLiteral("is not a PDF")},
        {damaged, QStringLiteral("is a damaged PDF")},
        {empty, QStringLiteral("is a PDF without pages")},
    };
    for (const Case &check : cases) {
        SCOPED_TRACE(check.message.toStdString());
        const ProgramRun run = runProgram(convert(check.input, {}));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(check.message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("result 2 (command 0)"))) << run.out.toStdString();
    }
    // An encrypted PDF is no problem here: its password decides.
    const ProgramRun unlocked = runProgram(convert(locked, {QStringLiteral("--password-file"), passwordFile}));
    EXPECT_EQ(unlocked.exitCode, 0) << unlocked.err.toStdString();
}

// Builds two PDFs whose first page the reader will not load, for different reasons. Both runs end
// with result 4, and standard error must name the page, the file and the particular cause.
TEST_F(ConvertCommandLine, APageThePdfReaderRefusesIsNamedWithItsCause)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("refused"));
    const QString loop = folder + QStringLiteral("/loop.pdf");
    // The entries become objects 1, 2 and 3 in the order given. Object 3 names object 2 as its
    // parent and also as its child, so following the tree leads round in a circle and never to a
    // page, although the count promises one.
    ASSERT_TRUE(TestFiles::write(loop, PdfBytes::document({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>",
    })));
    // A page with 100,000 annotations, which the reader takes for a damaged one.
    const int annotations = 100000;
    QByteArray references = "[";
    // The third entry is left empty to hold the place of the page, object 3, whose text is not
    // known until the loop has gathered the references. The fourth is the page's empty content
    // stream, so the annotations start at object 5.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", {},
                                 "<< /Length 0 >>\nstream\n\nendstream"};
    for (int i = 0; i < annotations; ++i) {
        // The reference and the object are added together, which keeps the numbers in step: the
        // first pass writes "5 0 R" for the fifth entry, the last "100004 0 R". Another object put
        // before the annotations would need a new starting number here.
        references += QByteArray::number(5 + i) + " 0 R ";
        objects.append("<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>");
    }
    // Index 2 is object 3. The list of references was opened with a bracket before the loop and is
    // closed here.
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Annots " + references + "] >>";
    const QString crowded = folder + QStringLiteral("/crowded.pdf");
    ASSERT_TRUE(TestFiles::write(crowded, PdfBytes::document(objects)));

    const struct
    {
        QString input;
        QString cause;
    } cases[] = {
        {loop, QStringLiteral("page 1 of \"loop.pdf\" cannot be read: the PDF's tree of pages loops back on itself")},
        {crowded,
         QStringLiteral("page 1 of \"crowded.pdf\" cannot be read: the page has more annotations than the PDF reader accepts")},
    };
    for (const auto &check : cases) {
        SCOPED_TRACE(check.input.toStdString());
        const ProgramRun run = runProgram(convert(check.input, {}));
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_TRUE(run.err.contains(check.cause)) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("no pages could be made from the PDF"))) << run.out.toStdString();
    }
}

// Holds the folder's lock from the test process while the program tries to write there. The run
// must be refused with 36 and leave the folder empty; once the lock is gone the same folder must
// work.
TEST_F(ConvertCommandLine, AFolderAnotherConversionIsWritingIsLeftAloneWithResult36)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("busy"));
    {
        // Held as a running conversion holds it.
        const FolderLock other(folder);
        // The lock lasts until the end of this block. Without it the refusal below would not be
        // tested, so the test stops if it could not be taken.
        ASSERT_TRUE(other.isHeld());
        const ProgramRun refused = runProgram({QStringLiteral("convert"), pdf, QStringLiteral("--out"), folder});
        EXPECT_EQ(refused.exitCode, 36) << refused.err.toStdString();
        EXPECT_TRUE(refused.out.contains(QStringLiteral("another conversion is writing this folder")));
        // QDir::isEmpty does not count hidden entries, so this speaks of visible files and folders
        // only.
        EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing written beside the other conversion";
    }
    const ProgramRun written = runProgram({QStringLiteral("convert"), pdf, QStringLiteral("--out"), folder,
                                           QStringLiteral("--no-search")});
    EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/index.html")).isFile());
}

// SIGTERM or SIGINT stops a conversion as a stop does: result 32, the folder
// it made and its work folders taken away, no tool left running.
TEST_F(ConvertCommandLine, ASignalStopsTheRunAndLeavesNothingBehind)
{
    const QString joined = longPdf();
    if (joined.isEmpty())
        GTEST_SKIP() << "the sample PDF or qpdf is not installed";
    for (const int signal : {SIGTERM, SIGINT}) {
        const QStringList before = workFolders();
        // Only the parent is made here. The program has to create "book" itself, and so it must
        // also remove it when it is stopped.
        const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("signalled")) + QStringLiteral("/book");
        QProcess process;
        process.start(TestEnvironment::programPath(),
                      {QStringLiteral("convert"), joined, QStringLiteral("--out"), out});
        ASSERT_TRUE(process.waitForStarted(30000));
        const QByteArray err = readUntilDrawingPages(process);
        // The signal must arrive in the middle of the work. If the marker is missing, the run has
        // ended or stalled and the checks after it would say nothing about stopping.
        ASSERT_TRUE(err.contains("pages: ")) << err.toStdString();
        ASSERT_EQ(::kill(pid_t(process.processId()), signal), 0);
        ASSERT_TRUE(process.waitForFinished(60000));
        // A normal exit means that the program took the signal and ended by itself. Had the signal
        // killed it, the status would be a crash and no clearing up could have followed.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(process.exitCode(), 32) << signal;
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).startsWith(QStringLiteral("result 32")))
            << signal;
        EXPECT_FALSE(QFileInfo::exists(out)) << signal;
        QStringList left = workFolders();
        // Folders that were there before the run are taken off the list, so only those this run
        // added and did not remove count as left behind.
        left.removeIf([&before](const QString &folder) { return before.contains(folder); });
        EXPECT_TRUE(left.isEmpty()) << signal << ": " << left.join(QLatin1Char(' ')).toStdString();
    }
}

// Several PDFs are made two at a time: a signal stops both and starts none of
// the rest; every row says it was stopped and nothing of them is left.
TEST_F(ConvertCommandLine, ASignalStopsEveryBookOfSeveral)
{
    const QString joined = longPdf();
    if (joined.isEmpty())
        GTEST_SKIP() << "the sample PDF or qpdf is not installed";
    const QStringList before = workFolders();
    // Unlike in the test of a single book, this folder exists before the run. It may stay, but it
    // must be empty.
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("several-signalled"));
    // Three inputs for two threads, so that one has to wait while the first two are drawn. Its row
    // must report result 32 as well, though its turn may never have come.
    const QStringList pdfs = {joined, joined, kManual};
    QProcess process;
    process.start(TestEnvironment::programPath(),
                  QStringList{QStringLiteral("convert")} + pdfs
                      + QStringList{QStringLiteral("--out"), out, QStringLiteral("--threads"), QStringLiteral("2")});
    ASSERT_TRUE(process.waitForStarted(30000));
    const QByteArray err = readUntilDrawingPages(process);
    ASSERT_TRUE(err.contains("pages: ")) << err.toStdString();
    ASSERT_EQ(::kill(pid_t(process.processId()), SIGTERM), 0);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 32);
    const QString rows = QString::fromUtf8(process.readAllStandardOutput());
    for (int row = 1; row <= pdfs.size(); ++row) {
        // Rows are numbered from 1 and the list from 0, hence the step back by one: row 3 must
        // name the third input, the manual by itself.
        EXPECT_TRUE(rows.contains(QStringLiteral("row %1: %2: result 32:").arg(row).arg(pdfs.at(row - 1))))
            << rows.toStdString();
    }
    EXPECT_TRUE(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(QLatin1Char(' ')).toStdString();
    QStringList left = workFolders();
    left.removeIf([&before](const QString &folder) { return before.contains(folder); });
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}
namespace {
// Every file below `folder` with its content.
QMap<QString, QByteArray> contentsBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &path : TestFiles::tree(folder)) {
        // The listing marks folders with a slash at the end; they have no content to read and are
        // left out. The keys are paths relative to the folder, so two copies of a book in
        // different places compare equal when their files do.
        if (!path.endsWith(QLatin1Char('/')))
            files.insert(path, TestFiles::read(folder + QLatin1Char('/') + path));
    }
    return files;
}
} // namespace

// Converting onto a disk too small for the book: the run fails naming the
// file and the disk's reason, and the earlier book there stays as it was.
TEST_F(ConvertCommandLine, AFullDiskEndsTheRunNamingTheFileAndKeepsTheEarlierBook)
{
    if (!QFileInfo(kManual).isFile())
        GTEST_SKIP() << "the sample PDF is not installed";
    const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("full"));
    const QString disk = scratch + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    // A small disk of its own, in a mount namespace of this run only.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=3m tmpfs \"$1\" || exit 90\n"
        "\"$2\" convert \"$3\" --out \"$1/book\" --range 1-2 --quality 1 >/dev/null 2>&1 || exit 91\n"
        "cp -a \"$1/book\" \"$4/before\"\n"
        "\"$2\" convert \"$3\" --out \"$1/book\" >/dev/null 2>\"$4/err\"; echo $? >\"$4/status\"\n"
        "cp -a \"$1/book\" \"$4/after\"\n");
    // The word "sh" after the script becomes $0, so the disk is $1, the program $2, the manual $3
    // and the scratch folder $4. The script writes a two-page book, copies it out, converts the
    // whole manual onto the same small disk and copies out what is there afterwards. The copies,
    // the error text and the status go to $4 because the mounted disk vanishes with its namespace
    // when the script ends.
    const int setUp = QProcess::execute(
        QStringLiteral("unshare"),
        {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"), QStringLiteral("sh"),
         QStringLiteral("-c"), script, QStringLiteral("sh"), disk,
         TestEnvironment::programPath(), kManual, scratch});
    // 90 is the script's own status for a mount that was refused, and a negative value means
    // unshare could not be started or crashed. Those say nothing about the program, so the test is
    // skipped; 91, a failed first conversion, fails it below.
    if (setUp == 90 || setUp < 0)
        GTEST_SKIP() << "no small disk can be mounted here";
    ASSERT_EQ(setUp, 0);
    // The second conversion is meant to fail, so its status is passed through a file. The script's
    // own status comes from its last copy command.
    EXPECT_EQ(TestFiles::read(scratch + QStringLiteral("/status")).trimmed(), QByteArray("19"));
    const QString err = QString::fromUtf8(TestFiles::read(scratch + QStringLiteral("/err")));
    EXPECT_TRUE(err.contains(QStringLiteral("cannot write \"%1/book/files/").arg(disk))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("No space left on device"))) << err.toStdString();
    const auto before = contentsBelow(scratch + QStringLiteral("/before"));
    // Makes sure that a real book was copied: two empty lists would also be equal in the next
    // check.
    EXPECT_GT(before.size(), 20);
    EXPECT_TRUE(before == contentsBelow(scratch + QStringLiteral("/after"))) << "the earlier book changed";
}

// An earlier book whose entry cannot be moved (its viewer folder made
// immutable or read-only) stops the run when the new book is to be put in
// place: the run fails naming it, takes back what it had put in, and leaves
// the earlier book byte for byte, with no work folder beside it.
TEST_F(ConvertCommandLine, ABookThatCannotBePutInPlaceLeavesTheEarlierOneAsItWas)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("pinned"));
    const QStringList first = {QStringLiteral("convert"), pdf, QStringLiteral("--out"), folder,
                               QStringLiteral("--quality"), QStringLiteral("1"), QStringLiteral("--title"),
                               QStringLiteral("First")};
    const ProgramRun written = runProgram(first);
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    const QSet<QString> treeBefore = TestFiles::tree(folder);
    // The names from the tree include folders and the contents do not, so both are needed to
    // notice an empty folder left behind as well as a changed file.
    const auto before = contentsBelow(folder);
    // "mobile" is traded last, after the index page, "files" and the rest.
    ASSERT_TRUE(treeBefore.contains(QStringLiteral("mobile/")));
    // Declared outside the block so that the result outlives the pin, which is let go at the
    // closing brace, before the folder is compared.
    ProgramRun refused;
    {
        const PinnedEntry pin(folder + QStringLiteral("/mobile"));
        // Pinning depends on what the process and the file system allow. Without it the second
        // conversion would simply succeed, so there would be nothing to check.
        if (!pin.held())
            GTEST_SKIP() << "this process can pin no folder here";
        refused = runProgram({QStringLiteral("convert"), pdf, QStringLiteral("--out"), folder, QStringLiteral("--quality"),
                              QStringLiteral("2"), QStringLiteral("--title"), QStringLiteral("Second")});
    }
    EXPECT_EQ(refused.exitCode, 19) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("cannot put the book's \"%1/mobile\"").arg(folder)))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("the earlier book in \"%1\" is as it was").arg(folder)))
        << refused.err.toStdString();
    EXPECT_EQ(TestFiles::tree(folder), treeBefore) << "a work folder was left behind";
    EXPECT_TRUE(before == contentsBelow(folder)) << "the earlier book changed";
    // The index page is traded before "mobile", so the second title had already been put in place
    // when the run failed. Finding the first title shows that this step was undone.
    EXPECT_TRUE(TestFiles::read(folder + QStringLiteral("/index.html")).contains("First"));
}

// Two conversions into one folder at once: the second is refused with 36
// while the first writes, and the book is the first's, whole.
TEST_F(ConvertCommandLine, ASecondConversionIntoTheFolderIsRefusedWhileTheFirstWrites)
{
    const QString joined = longPdf();
    if (joined.isEmpty())
        GTEST_SKIP() << "the sample PDF or qpdf is not installed";
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("together"));
    QProcess first;
    first.start(TestEnvironment::programPath(),
                {QStringLiteral("convert"), joined, QStringLiteral("--out"), folder, QStringLiteral("--quality"),
                 QStringLiteral("1")});
    ASSERT_TRUE(first.waitForStarted(30000));
    const QByteArray err = readUntilDrawingPages(first);
    ASSERT_TRUE(err.contains("pages: ")) << err.toStdString();
    // The second run starts once the first is known to be drawing, so the folder is already taken.
    // It uses the short PDF and the same output folder and must come back with 36 while the first
    // is still at work.
    const ProgramRun second = runProgram({QStringLiteral("convert"), pdf, QStringLiteral("--out"), folder});
    EXPECT_EQ(second.exitCode, 36) << second.err.toStdString();
    // However long a busy machine takes over the long book: the test's own
    // time limit catches a run that hangs.
    ASSERT_TRUE(first.waitForFinished(-1));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    // The long PDF holds eight copies of a manual of 36 pages, so 288 page images are expected,
    // one for each page. The refused run must have neither removed nor added any.
    EXPECT_EQ(QDir(folder + QStringLiteral("/files/page")).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 8 * 36);
    // The manifest lists the files that belong to the book; each must be on disk, which would show
    // a file lost to the second run.
    const BookManifest book = BookManifest::readFrom(folder, QStringLiteral("index.html"));
    for (const QString &file : book.files())
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + file)) << file.toStdString();
}

// Converts the same three PDFs twice, first to a book each and then to one merged book, and last
// runs a good input together with a missing one to see how a partial failure is reported.
TEST_F(ConvertCommandLine, SeveralPdfsGiveABookEachOrOneMergedBook)
{
    const QString mime = QStringLiteral("/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf");
    if (!QFileInfo(kManual).isFile() || !QFileInfo(mime).isFile() ||
        QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        GTEST_SKIP() << "the sample PDFs or qpdf are not installed";
    // A third PDF with the manual's base name, from another folder.
    const QString slice = TestEnvironment::makeScratchFolder(QStringLiteral("slice")) + QStringLiteral("/libtasn1.pdf");
    // Takes pages 2 to 4 of the manual, so the third input has three pages and shares only its
    // name with the first.
    ASSERT_EQ(QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), kManual,
                                                         QStringLiteral("2-4"), QStringLiteral("--"), slice}),
              0);
    const QStringList pdfs = {kManual, mime, slice};
    // Each book's folder is named after its PDF. The first and third inputs are both called
    // libtasn1, so the later one gets " (2)"; changing the order of the inputs would change which
    // of them does.
    const QStringList folders = {QStringLiteral("libtasn1"), QStringLiteral("shared-mime-info-spec"),
                                 QStringLiteral("libtasn1 (2)")};
    int total = 0;
    for (const QString &input : pdfs)
        total += PdfFixtures::pdfinfoPageCount(input);

    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("several"));
    const ProgramRun several = runProgram(QStringList{QStringLiteral("convert")} + pdfs +
                                          QStringList{QStringLiteral("--out"), out, QStringLiteral("--quality"),
                                                      QStringLiteral("1")});
    ASSERT_EQ(several.exitCode, 0) << several.err.toStdString();
    for (int i = 0; i < pdfs.size(); ++i) {
        const QString book = out + QLatin1Char('/') + folders.at(i);
        EXPECT_EQ(QDir(book + QStringLiteral("/files/page")).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(),
                  PdfFixtures::pdfinfoPageCount(pdfs.at(i)))
            << book.toStdString();
        // The row number fills %1, and the input and the book's folder then fill %2 and %3. For
        // the third input the line begins with "row 3:" and ends in "/libtasn1 (2)/index.html".
        EXPECT_TRUE(several.out.contains(QStringLiteral("row %1: %2: result 1: the book was written: %3/index.html")
                                             .arg(i + 1)
                                             .arg(pdfs.at(i), book)))
            << several.out.toStdString();
    }

    const QString merged = TestEnvironment::makeScratchFolder(QStringLiteral("merged"));
    const ProgramRun merge = runProgram(QStringList{QStringLiteral("convert")} + pdfs +
                                        QStringList{QStringLiteral("--out"), merged, QStringLiteral("--merge"),
                                                    QStringLiteral("--quality"), QStringLiteral("1")});
    ASSERT_EQ(merge.exitCode, 0) << merge.err.toStdString();
    // The merged book has to hold as many page images as the three PDFs have pages together, so
    // none is lost or doubled in the joining.
    EXPECT_EQ(QDir(merged + QStringLiteral("/files/page")).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(),
              total);
    EXPECT_TRUE(merge.out.contains(QStringLiteral("merged: 3 books, %1 pages: %2/index.html").arg(total).arg(merged)))
        << merge.out.toStdString();
    EXPECT_EQ(QDir(merged).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("files"), QStringLiteral("mobile")}))
        << "no book of a single PDF is left beside the merged one";

    // One failed row: the others are written, each row says what happened, the exit status is not 0.
    const QString partly = TestEnvironment::makeScratchFolder(QStringLiteral("partly"));
    const ProgramRun failing = runProgram({QStringLiteral("convert"), slice, QStringLiteral("/no/such.pdf"),
                                           QStringLiteral("--out"), partly});
    // The exit status is the result of the row that failed, although the other row succeeded.
    EXPECT_EQ(failing.exitCode, 2);
    EXPECT_TRUE(failing.out.contains(QStringLiteral("row 1: %1: result 1:").arg(slice))) << failing.out.toStdString();
    EXPECT_TRUE(failing.out.contains(QStringLiteral("row 2: /no/such.pdf: result 2:"))) << failing.out.toStdString();
    // Here the slice is the only input of its name, so its folder is plain "libtasn1" without a
    // number.
    EXPECT_TRUE(QFileInfo(partly + QStringLiteral("/libtasn1/index.html")).isFile());
}

// What a command worked in goes when it ends, as when the main window quits.
TEST_F(ConvertCommandLine, ACommandLeavesNoWorkFolderBehind)
{
    // Covers a single conversion, a merge and the separate write-book command, since each must
    // clear its work folders by itself when it ends. The merge gives the same PDF twice, once as
    // the input and once among the options.
    const struct
    {
        const char *name;
        QStringList arguments;
    } commands[] = {
        {"a conversion", convert(pdf, {})},
        {"two books merged", convert(pdf, {pdf, QStringLiteral("--merge")})},
        {"a book written", {QStringLiteral("write-book"), QStringLiteral("--pdf"), pdf, QStringLiteral("--out"),
                            TestEnvironment::makeScratchFolder(QStringLiteral("written")), QStringLiteral("--mobile")}},
    };
    for (const auto &command : commands) {
        // Listed afresh for each command, so a folder left by one is not blamed on the next.
        const QStringList before = workFolders();
        const ProgramRun run = runProgram(command.arguments);
        EXPECT_EQ(run.exitCode, 0) << command.name << ": " << run.err.toStdString();
        QStringList left = workFolders();
        left.removeIf([&before](const QString &folder) { return before.contains(folder); });
        EXPECT_TRUE(left.isEmpty()) << command.name << ": " << left.join(QLatin1Char(' ')).toStdString();
    }
}
