// The developer command against the stand-in service, as a user runs it.
#include "online/support/StandInServiceFixture.h"

#include <QProcess>

namespace {
struct ProgramRun
{
    // Stays -1 when the program does not finish in time, so a test comparing with 0, 1 or 2 fails
    // instead of mistaking that for a real result.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built program with the given arguments, feeds it the input as standard input and
// collects its exit code and both output streams, decoded as UTF-8.
ProgramRun runProgram(const QStringList &arguments, const QByteArray &input)
{
    QProcess program;
    program.start(QStringLiteral(SV_PROGRAM), arguments);
    program.write(input);
    // Closing the channel sends end of input. A program that reads until then would otherwise wait
    // until the time limit.
    program.closeWriteChannel();
    ProgramRun run;
    // A failed start or more than 60 seconds ends here with the defaults: exit code -1 and empty
    // texts.
    if (!program.waitForFinished(60000))
        return run;
    run.exitCode = program.exitCode();
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}
} // namespace

using OnlineCommandTest = StandInServiceFixture;

TEST_F(OnlineCommandTest, LogsInAndListsTheBooks)
{
    service->addBook(email, QStringLiteral("trip"), QStringLiteral("Summer trip"), {{QStringLiteral("index.html"), "x"}});
    // The password travels on standard input with a newline, not among the arguments.
    const ProgramRun run = runProgram({QStringLiteral("online"), QStringLiteral("--service"), service->address(),
                                QStringLiteral("login"), email},
                               password.toUtf8() + '\n');
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QLatin1String("logged in as ann@example.org"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QLatin1String("1 book\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QLatin1String("Summer trip"))) << run.out.toStdString();
    // The password went only where the protocol puts it.
    EXPECT_FALSE(run.out.contains(password));
    EXPECT_FALSE(run.err.contains(password));
    const auto logins = service->requests(QStringLiteral("/userLoad/userLoad.php"));
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins.first().field(QStringLiteral("upass")), password);

    // The exit codes are distinct: 1 for a refused login, 2 below for a command line without the
    // email.
    const ProgramRun wrong = runProgram({QStringLiteral("online"), QStringLiteral("--service"), service->address(),
                                  QStringLiteral("login"), email},
                                 "not the password\n");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("login refused"))) << wrong.err.toStdString();

    const ProgramRun usage = runProgram({QStringLiteral("online"), QStringLiteral("login")}, {});
    EXPECT_EQ(usage.exitCode, 2);
}
