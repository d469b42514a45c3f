// The program started without a command: it needs a display, and one
// instance per user takes the files of later starts.
#include "platform/AppPaths.h"
#include "platform/InstanceChannel.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The default exitCode of -1 doubles as the mark for a run that gave no exit code of its own:
// runToEnd leaves it at a timeout and sets it after a crash.
struct Finished
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Takes out an inherited QT_QPA_PLATFORM as well: with "offscreen" set for the test runner, the
// child would get a platform without any display and the refusal could not be tested.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    return environment;
}

// Starts from withoutDisplay() so that the desktop's own display variables do not reach the child;
// Qt's offscreen platform then lets it create windows on a machine without a screen.
QProcessEnvironment withWindows()
{
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Returns nothing because ASSERT_TRUE needs a void function, so the process comes in by reference.
// A failed assertion leaves this helper alone: the caller runs on and meets the failure in its own
// waits.
void start(QProcess &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(SV_PROGRAM), arguments);
    ASSERT_TRUE(program.waitForStarted(30000));
}

Finished runToEnd(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess program;
    start(program, arguments, environment);
    Finished finished;
    // After a minute the defaults go back, exit code -1 and empty output, and the QProcess
    // destructor kills the program that is still running.
    if (!program.waitForFinished(60000))
        return finished;
    // exitCode() means something after a normal exit alone, so a crash is turned into -1 and
    // cannot pass for an ordinary error code.
    finished.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    finished.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    finished.err = QString::fromLocal8Bit(program.readAllStandardError());
    return finished;
}

// Writes just the PDF header line, so the file exists under a PDF name but has no pages. It is
// closed on return, before a program gets its path.
QString samplePdf()
{
    const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("pdf")) + QStringLiteral("/book.pdf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    return path;
}

// Ends a program left running, as the desktop ends it at log-out.
void stop(QProcess &program)
{
    program.terminate();
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished(30000);
    }
}

// Whether `instance` is still running and answers on the user's channel.
bool listens(QProcess &instance)
{
    // The test works out the socket path itself, so it has to resolve to the same path here as in
    // the started program.
    const QString socket = InstanceChannel().socketPath();
    const bool answered = QTest::qWaitFor(
        [&] {
            // A program that has ended will not answer any more; returning true ends the wait at
            // once instead of using up the 30 seconds.
            if (instance.state() != QProcess::Running)
                return true;
            QLocalSocket probe;
            probe.connectToServer(socket);
            return probe.waitForConnected(200);
        },
        30000);
    // The wait also succeeds for a program that has ended, hence the second look at its state.
    return answered && instance.state() == QProcess::Running;
}
} // namespace

TEST(ProgramStart, WithoutADisplayTheWindowIsRefusedAndConvertIsSuggested)
{
    // Files and book folders to open and the interface language are no command either.
    for (const QStringList &arguments : {QStringList(), QStringList{samplePdf()},
                                         QStringList{QFileInfo(samplePdf()).path()},
                                         QStringList{QStringLiteral("-AppleLanguages"), QStringLiteral("(de)")}}) {
        const Finished run = runToEnd(arguments, withoutDisplay());
        EXPECT_NE(run.exitCode, 0);
        // Not zero is too little here, since runToEnd gives -1 for a crash or a timeout, and that
        // would pass the line above.
        EXPECT_NE(run.exitCode, -1) << "it ends by itself, without crashing";
        EXPECT_TRUE(run.err.contains(QStringLiteral("needs a display"))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("sorvanestudio convert"))) << run.err.toStdString();
    }
}

TEST(ProgramStart, CommandsStillRunWithoutADisplay)
{
    const Finished version = runToEnd({QStringLiteral("--version")}, withoutDisplay());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("Sorvane Studio "))) << version.out.toStdString();
    // The second argument is an existing PDF, so what is turned down here is the misspelt first
    // word.
    const Finished mistyped = runToEnd({QStringLiteral("conver"), samplePdf()}, withoutDisplay());
    EXPECT_EQ(mistyped.exitCode, 2) << "a word that is neither a command nor a file";
    EXPECT_TRUE(mistyped.err.startsWith(QStringLiteral("usage:"))) << mistyped.err.toStdString();
}

TEST(ProgramStart, LaterStartsHandTheirFilesToTheRunningInstanceAndEnd)
{
    QProcess running;
    start(running, {}, withWindows());
    ASSERT_TRUE(listens(running)) << running.readAllStandardError().toStdString();

    // One start brings a file and one brings nothing. If either stayed open as an instance of its
    // own, runToEnd would time out and give -1 instead of 0.
    for (const QStringList &arguments : {QStringList{samplePdf()}, QStringList()}) {
        const Finished later = runToEnd(arguments, withWindows());
        EXPECT_EQ(later.exitCode, 0) << later.err.toStdString();
    }
    EXPECT_EQ(running.state(), QProcess::Running);
    stop(running);
}

TEST(ProgramStart, AKilledInstanceDoesNotBlockTheNextStart)
{
    {
        QProcess killed;
        start(killed, {}, withWindows());
        ASSERT_TRUE(listens(killed));
        // kill() gives the program no chance to tidy up, which is what leaves the socket file
        // behind for the next start to deal with.
        killed.kill();
        ASSERT_TRUE(killed.waitForFinished(30000));
    }
    // Checks the precondition: without a leftover socket the rest would test an ordinary first
    // start.
    ASSERT_TRUE(QFileInfo::exists(InstanceChannel().socketPath())) << "the killed instance left its socket";

    QProcess next;
    start(next, {}, withWindows());
    ASSERT_TRUE(listens(next)) << next.readAllStandardError().toStdString();
    // The new instance must do more than run: a later start has to reach it through the same path
    // and end with 0.
    EXPECT_EQ(runToEnd({samplePdf()}, withWindows()).exitCode, 0);
    stop(next);
}

namespace {
// The interface language a run of the program says it speaks in its log; null
// when it said nothing within `limitMs`.
QString spokenLanguageOf(QProcess &program, int limitMs = 30000)
{
    const QRegularExpression said(QStringLiteral("Start-up: the interface language is \"([^\"]+)\"\\."));
    QString code;
    // The result of the wait is not needed, as an empty code already says that no line was found.
    // The log is opened and read from its start at each poll because the program may still be
    // writing it.
    [[maybe_unused]] const bool ended = QTest::qWaitFor(
        [&] {
            QFile log(AppPaths::userAppFolderPath() + QStringLiteral("/Log.txt"));
            if (log.open(QIODevice::ReadOnly))
                code = said.match(QString::fromUtf8(log.readAll())).captured(1);
            return !code.isEmpty() || program.state() != QProcess::Running;
        },
        limitMs);
    return code;
}
} // namespace

// The language chosen in the Language menu stays chosen: a plain start speaks
// it, a language named on the command line (the menu's own restart) wins.
TEST(ProgramStart, APlainStartSpeaksTheLanguageLastChosen)
{
    // Nothing stored gives "en", a stored "de" is spoken, "(fr)" on the command line beats the
    // stored "de", and a stored code that names no known language falls back to "en".
    const struct
    {
        const char *stored;
        QStringList arguments;
        const char *spoken;
    } cases[] = {{nullptr, {}, "en"},
                 {"de", {}, "de"},
                 {"de", {QStringLiteral("-AppleLanguages"), QStringLiteral("(fr)")}, "fr"},
                 {"xx-Nowhere", {}, "en"}};
    const QString codeFile = AppPaths::userAppFolderPath() + QStringLiteral("/.appLanguageCode");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing stored");
        QFile::remove(codeFile);
        // An old log would answer for the new run: the second case could read the "en" written by
        // the first.
        QFile::remove(AppPaths::userAppFolderPath() + QStringLiteral("/Log.txt"));
        if (c.stored) {
            // The file holds the code in the form securityEncodeText gives it, so the plain "de"
            // is encoded before it is written.
            const std::optional<QString> encoded = securityEncodeText(QString::fromLatin1(c.stored));
            ASSERT_TRUE(encoded.has_value());
            ASSERT_TRUE(QDir().mkpath(AppPaths::userAppFolderPath()));
            QFile file(codeFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(encoded->toUtf8());
        }
        QProcess program;
        start(program, c.arguments, withWindows());
        EXPECT_EQ(spokenLanguageOf(program), QString::fromLatin1(c.spoken)) << program.readAllStandardError().toStdString();
        // Must come before the next case: an instance still running would take over the next
        // start, which would then end without opening windows of its own.
        stop(program);
    }
}

namespace {
// The shared libraries mapped into a running process.
QString mappedLibraries(qint64 pid)
{
    // Linux lists a process's mapped files here. An unreadable list comes back as an empty string,
    // so callers that check for absence must first prove that it was read.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
}

// Names without version suffix, since they are searched as substrings of the mapped paths.
const QStringList kWindowLibraries = {QStringLiteral("libQt6Widgets"), QStringLiteral("libQt6WebEngineCore"),
                                      QStringLiteral("libQt6Quick"), QStringLiteral("libQt6Multimedia")};
} // namespace

TEST(ProgramStart, ACommandRunsWithoutTheWindowLibrariesAndAWindowStartHasThem)
{
    QProcess serving;
    start(serving, {QStringLiteral("serve"), TestEnvironment::makeScratchFolder(QStringLiteral("served"))},
          withoutDisplay());
    QByteArray said;
    // Output can arrive in pieces, so it is gathered until the word is complete. The loop gives up
    // when 30 seconds bring nothing new or the program ends.
    while (!said.contains("Serving") && serving.waitForReadyRead(30000))
        said += serving.readAllStandardOutput();
    ASSERT_TRUE(said.contains("Serving")) << serving.readAllStandardError().toStdString();
    const QString commandLibraries = mappedLibraries(serving.processId());
    // With an empty map each check for absence below would pass, so a library that must be there
    // is looked for first.
    ASSERT_TRUE(commandLibraries.contains(QStringLiteral("libQt6Core"))) << "the command's map is readable";
    for (const QString &library : kWindowLibraries)
        EXPECT_FALSE(commandLibraries.contains(library)) << qPrintable(library);
    serving.terminate();
    EXPECT_TRUE(serving.waitForFinished(30000));

    QProcess windows;
    start(windows, {}, withWindows());
    // Waits until the instance answers, so that the map is not taken in the middle of its start.
    ASSERT_TRUE(listens(windows)) << windows.readAllStandardError().toStdString();
    const QString windowLibraries = mappedLibraries(windows.processId());
    EXPECT_TRUE(windowLibraries.contains(QStringLiteral("libQt6Widgets")));
    EXPECT_TRUE(windowLibraries.contains(QStringLiteral("libQt6WebEngineCore")));
    stop(windows);
}
