/*
 * Checks the desktop entry that starts the program at login: how the executable path is escaped,
 * which folder the entry goes to, and how it is written, replaced and removed. The write tests
 * work on a real file in a scratch folder and compare its text. The folder test changes
 * XDG_CONFIG_HOME through a guard object that puts the old value back, so later tests see the
 * environment they expect.
 */
#include "platform/LoginStartEntry.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// A file that cannot be opened gives the same empty result as an empty one, so the tests compare
// against text and use exists() to ask about presence.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment
{
public:
    // The initializers save the old state before the body changes the variable. A null value
    // unsets it, while an empty but non-null one sets it to nothing; the two are different cases
    // for the code under test.
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char *m_name;
    // Needed beside m_old because a variable set to nothing and one not set both read back as
    // empty, yet they are restored differently.
    bool m_wasSet;
    QByteArray m_old;
};
} // namespace

TEST(LoginStartEntry, ExecArgumentIsQuotedAndEscapedAsDesktopEntriesRequire)
{
    struct Case
    {
        QString path;
        QString exec; // as it stands in the file
    };
    // Each path goes through two layers. One backslash ends as four: quoting makes two of it and
    // the string escape doubles each. A percent sign is doubled because a single one starts a
    // field code in an Exec line. A line break needs only the string escape and becomes a
    // backslash and the letter n.
    const Case cases[] = {
        {QStringLiteral("/usr/bin/sorvanestudio"), QStringLiteral(R"("/usr/bin/sorvanestudio")")},
        {QStringLiteral("/opt/My Apps/sorvane"), QStringLiteral(R"("/opt/My Apps/sorvane")")},
        // The quoting escapes with a backslash, which the string escape then doubles.
        {QStringLiteral(R"(/opt/say "hi"/run)"), QStringLiteral(R"("/opt/say \\"hi\\"/run")")},
        {QStringLiteral("/opt/$HOME/run"), QStringLiteral(R"("/opt/\\$HOME/run")")},
        {QStringLiteral("/opt/`id`/run"), QStringLiteral(R"("/opt/\\`id\\`/run")")},
        {QStringLiteral("/opt/100%/run"), QStringLiteral(R"("/opt/100%%/run")")},
        {QStringLiteral(R"(/opt/back\slash)"), QStringLiteral(R"("/opt/back\\\\slash")")},
        {QStringLiteral("/opt/two\nlines"), QStringLiteral(R"("/opt/two\nlines")")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LoginStartEntry::execArgument(c.path), c.exec) << qPrintable(c.path);
}

TEST(LoginStartEntry, WriteReplaceAndRemove)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("autostart"));
    const QString path = folder + QStringLiteral("/config/autostart/sorvanestudio.desktop");
    const LoginStartEntry entry(path, QStringLiteral("/opt/Sorvane Studio/bin/sorvanestudio"),
                                QStringLiteral("Sorvane Studio"));
    EXPECT_FALSE(entry.exists());
    EXPECT_TRUE(entry.remove()) << "nothing to remove is no failure";

    ASSERT_TRUE(entry.write()) << "the autostart folder is made when missing";
    EXPECT_TRUE(entry.exists());
    // The whole text is compared, so the order of the keys and the final line break are fixed as
    // well.
    EXPECT_EQ(readAll(path), QByteArray("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Sorvane Studio\n"
                                        "Exec=\"/opt/Sorvane Studio/bin/sorvanestudio\"\n"
                                        "Terminal=false\n"));

    // Another executable replaces the entry as a whole.
    QFile stale(path);
    // The extra line marks the old file. If it is gone after the next write, the file was
    // rewritten and not merely edited.
    ASSERT_TRUE(stale.open(QIODevice::Append));
    stale.write("X-Stale=true\n");
    stale.close();
    const LoginStartEntry moved(path, QStringLiteral("/usr/bin/sorvanestudio"), QStringLiteral("Sorvane Studio"));
    // The file already exists here, so enabling must write even then; otherwise the entry would go
    // on starting the executable at its old path.
    ASSERT_TRUE(moved.setEnabled(true));
    EXPECT_TRUE(readAll(path).contains("Exec=\"/usr/bin/sorvanestudio\"\n"));
    EXPECT_FALSE(readAll(path).contains("X-Stale"));

    EXPECT_TRUE(moved.setEnabled(false));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(LoginStartEntry, AutostartFolderFollowsXdgConfigHome)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("xdg-config"));
    const QString home = TestEnvironment::homePath();
    struct Case
    {
        const char *name;
        QByteArray configHome; // null: unset
        QString folder;
    };
    // QByteArray("") is empty but not null, so the guard sets the variable to nothing, while
    // QByteArray() makes it unset it. Both of these, and a relative path, must fall back to
    // .config in the home folder.
    const Case cases[] = {
        {"absolute", QFile::encodeName(folder), folder + QStringLiteral("/autostart/a.desktop")},
        {"relative is ignored", QByteArray("relative/config"), home + QStringLiteral("/.config/autostart/a.desktop")},
        {"empty", QByteArray(""), home + QStringLiteral("/.config/autostart/a.desktop")},
        {"unset", QByteArray(), home + QStringLiteral("/.config/autostart/a.desktop")},
    };
    for (const Case &c : cases) {
        // Made anew in each round, so the variable is restored before the next case saves and
        // changes it.
        const ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(LoginStartEntry::autostartPath(QStringLiteral("a.desktop")), c.folder) << c.name;
    }
}

TEST(LoginStartEntry, TheProgramsEntryStartsTheRunningExecutable)
{
    const LoginStartEntry entry;
    EXPECT_EQ(entry.entryPath(), LoginStartEntry::autostartPath(QStringLiteral("sorvanestudio.desktop")));
    EXPECT_TRUE(entry.entryPath().startsWith(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))));
    const QString text = QString::fromUtf8(entry.entryText());
    // The line breaks on both sides make the match cover the whole line, so extra arguments after
    // the path would fail it.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=")
                              + LoginStartEntry::execArgument(QCoreApplication::applicationFilePath())
                              + QLatin1Char('\n')))
        << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=Sorvane Studio\n"))) << qPrintable(text);
}
