// The desktop's menu entry and the program's icon, as the install puts them.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {
// Installs the desktop component once for the whole suite into a scratch prefix; the tests then
// only read what was put there.
class DesktopEntryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_prefix = new QString(TestEnvironment::makeScratchFolder(QStringLiteral("prefix")));
        QProcess install;
        // Naming the component limits the install to the rules that belong to it, so the other
        // parts of the program are not copied.
        install.start(QStringLiteral(SV_CMAKE), {QStringLiteral("--install"), QStringLiteral(SV_BUILD_TREE),
                                                 QStringLiteral("--prefix"), *s_prefix,
                                                 QStringLiteral("--component"), QStringLiteral("desktop")});
        // The wait also fails when the program cannot be started, and the exit code means
        // something only after it has succeeded.
        ASSERT_TRUE(install.waitForFinished(60000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_prefix;
        s_prefix = nullptr;
    }

    // Valid only between the suite's setup and teardown, while s_prefix points to a string.
    static QString installed(const QString &relative) { return *s_prefix + QLatin1Char('/') + relative; }

    // The keys of the entry's main group.
    static QHash<QString, QString> entryKeys(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened fails the test here but still gives an empty table, so the
        // value checks that follow fail too instead of crashing.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QHash<QString, QString> keys;
        bool inEntry = false;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // Each group header switches reading on or off. Without this, a Name or Exec in a
            // later group would replace the main one, since insert() overwrites an existing key.
            if (line.startsWith(QLatin1Char('[')))
                inEntry = line == QLatin1String("[Desktop Entry]");
            else if (inEntry && line.contains(QLatin1Char('=')))
                keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
        }
        return keys;
    }

    // A pointer, because the folder is made during the suite's setup and not when the program
    // starts.
    static QString *s_prefix;
};
QString *DesktopEntryTest::s_prefix = nullptr;

const QString kEntry = QStringLiteral("share/applications/sorvanestudio.desktop");
const QString kIcon = QStringLiteral("share/icons/hicolor/scalable/apps/sorvanestudio.svg");
} // namespace

// Compares the entry with literal values, so a deliberate change to the installed entry has to be
// made here as well.
TEST_F(DesktopEntryTest, TheEntryStartsTheInstalledProgramWithPdfsAndShowsItsIcon)
{
    const QHash<QString, QString> keys = entryKeys(installed(kEntry));
    EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.value(QStringLiteral("Name")), QStringLiteral("Sorvane Studio"));
    // The program's file name, taking any number of files.
    EXPECT_EQ(keys.value(QStringLiteral("Exec")),
              QFileInfo(QStringLiteral(SV_PROGRAM)).fileName() + QStringLiteral(" %F"));
    EXPECT_EQ(keys.value(QStringLiteral("MimeType")), QStringLiteral("application/pdf;"));
    EXPECT_EQ(keys.value(QStringLiteral("Categories")), QStringLiteral("Office;Publishing;Graphics;"));
    // The icon name is that of a picture installed where icon themes look.
    EXPECT_EQ(keys.value(QStringLiteral("Icon")) + QStringLiteral(".svg"), QFileInfo(installed(kIcon)).fileName());
    // Reading an SVG needs Qt's SVG image plugin, so this check also fails where the plugin is not
    // installed.
    QImageReader icon(installed(kIcon));
    EXPECT_TRUE(icon.canRead()) << icon.errorString().toStdString();
}

TEST_F(DesktopEntryTest, TheEntryPassesTheDesktopValidator)
{
    // Installed by scripts/setup-deps (desktop-file-utils).
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A missing validator fails the test instead of skipping it, so the check cannot drop out
    // unnoticed.
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing: run scripts/setup-deps";
    QProcess validate;
    // With both streams merged, readAll() gets the messages whichever stream the validator writes
    // them to.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {installed(kEntry)});
    ASSERT_TRUE(validate.waitForFinished(30000));
    const QString report = QString::fromUtf8(validate.readAll());
    // The report is printed with each failed check, as the exit code alone would not name the
    // offending key.
    EXPECT_EQ(validate.exitCode(), 0) << report.toStdString();
    // Hints may stay: two main categories (Office, Graphics) are meant.
    EXPECT_FALSE(report.contains(QStringLiteral("error:"))) << report.toStdString();
    // Warnings are looked for in the text, so one fails the test even when the exit code is 0.
    EXPECT_FALSE(report.contains(QStringLiteral("warning:"))) << report.toStdString();
}
