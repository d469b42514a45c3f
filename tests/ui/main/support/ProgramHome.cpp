/*
 * Prepares the per-user state a program start finds and drives the program through its event loop.
 * Nearly all waiting here is polling with a time limit, so a missing event gives false instead of
 * a hang.
 */
#include "ProgramHome.h"

#include "core/AppLog.h"
#include "platform/AppPaths.h"
#include "platform/TreeRemoval.h"
#include "ui/main/ProjectCommands.h"
#include "ui/main/QuitWhileWritingQuestion.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace ProgramHome {

bool openProjectAndWait(SorvaneAppDelegate &delegate, const QString &path)
{
    // The spy is connected before the open starts, so an end signalled during the call itself is
    // caught too.
    QSignalSpy ended(delegate.projectCommands(), &ProjectCommands::projectOpenEnded);
    delegate.projectCommands()->openProjectAtPath(path, ProjectCommands::Origin::User);
    if (!waitUntil([&] { return !ended.isEmpty(); }, 60000))
        return false;
    return ended.first().at(1).toBool();
}

// Call this before the step that raises the question: the modal dialog runs its own event loop, in
// which this timer still fires.
void answerQuitQuestion(std::function<QPushButton *(QuitWhileWritingQuestion &)> choose)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, choose] {
        if (auto *question = qobject_cast<QuitWhileWritingQuestion *>(QApplication::activeModalWidget())) {
            // Stopped before the click, so that events handled during the click cannot answer a
            // second time.
            poll->stop();
            poll->deleteLater();
            choose(*question)->click();
        }
    });
    poll->start();
}

void makeFresh()
{
    // A run's permission keeper leaves the folder closed to listing.
    TreeRemoval::remove(AppPaths::userAppFolderPath());
}

void savePreferences(const QList<std::pair<PreferencesSettings::Item, QVariant>> &items)
{
    PreferencesSettings &preferences = PreferencesSettings::shareInstance();
    // The settings object is shared, so values left by an earlier test are replaced before the
    // given items are applied.
    preferences.setDefaultValues();
    for (const auto &[item, value] : items)
        preferences.setValue(value, item);
    preferences.saveToSettingsFile();
}

int logLinesContaining(const QString &text)
{
    QFile log(AppLog::logFilePath());
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    // Counts lines, not occurrences: a line holding the text twice counts once. A log that cannot
    // be opened counts as 0.
    return int(QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')).filter(text).size());
}

bool waitUntil(const std::function<bool()> &done, int limitMs)
{
    // The condition is tested before the limit, so it gets a last chance after the final wait.
    // With limitMs 30 it is tested at 0, 10, 20 and 30, with three waits between. Only the nominal
    // 10 ms steps are counted, so slow event handling makes the real time longer.
    for (int waited = 0; !done(); waited += 10) {
        if (waited >= limitMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

bool activate(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace ProgramHome
