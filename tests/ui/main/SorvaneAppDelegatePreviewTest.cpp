// The live preview as the program runs it: start-up book, then one template change.
#include "ui/main/SorvaneAppDelegate.h"

#include "book/FlashTemplate.h"
#include "server/DemoServer.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/PreviewPane.h"

#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Modification times of every page image of the preview book.
QMap<QString, QDateTime> pageImageTimes(const QString &folder)
{
    QMap<QString, QDateTime> times;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        times.insert(path, QFileInfo(path).lastModified());
    }
    return times;
}
} // namespace

TEST(SorvaneAppDelegatePreview, TheBookIsServedInThePaneAndATemplateChangeRebuildsItOnce)
{
    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    ASSERT_FALSE(delegate.flashPageSource()->pages().isEmpty());
    QSignalSpy built(&delegate.previewBuild(), &PreviewBuild::built);
    delegate.setIsNeedChagePage(true);
    delegate.onRefreshTimer();
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !built.isEmpty() && !delegate.previewBuild().isRunning(); }, 60000));
    ASSERT_FALSE(built.last().at(0).toString().isEmpty());
    ASSERT_NE(delegate.previewPane(), nullptr);
    EXPECT_EQ(delegate.flashPreviewFolder(), delegate.previewBuild().previewFolder());
    EXPECT_EQ(delegate.demoServer().documentRoot(), delegate.flashPreviewFolder());
    QSignalSpy loaded(delegate.previewPane(), &PreviewPane::loadFinished);
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_TRUE(loaded.first().at(0).toBool());
    // Loaded, the preview takes the page strip's place.
    EXPECT_EQ(delegate.mainWindow()->previewPane(), delegate.previewPane());
    EXPECT_TRUE(delegate.mainWindow()->isShowingPages());
    EXPECT_EQ(delegate.previewPane()->url().port(), delegate.demoServer().port());
    const QMap<QString, QDateTime> pages = pageImageTimes(delegate.flashPreviewFolder());
    ASSERT_FALSE(pages.isEmpty());
    const int port = delegate.demoServer().port();
    built.clear();

    ASSERT_TRUE(delegate.flashTemplate()->setValueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("900")));
    delegate.onTemplateSettingsChanged();
    delegate.onApplyChange();
    delegate.onRefreshTimer();
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !built.isEmpty() && !delegate.previewBuild().isRunning(); }, 60000));

    EXPECT_EQ(built.size(), 1);
    EXPECT_EQ(pageImageTimes(delegate.flashPreviewFolder()), pages);
    EXPECT_EQ(delegate.demoServer().port(), port);
    delegate.shutDown();
    EXPECT_FALSE(delegate.demoServer().status());
}

// A preview the pane cannot load is offered to the user's browser instead.
TEST(SorvaneAppDelegatePreview, APreviewThatFailsToLoadIsOfferedToTheBrowser)
{
    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    QSignalSpy built(&delegate.previewBuild(), &PreviewBuild::built);
    delegate.setIsNeedChagePage(true);
    delegate.onRefreshTimer();
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return delegate.previewPane() != nullptr; }, 60000));
    QSignalSpy loaded(delegate.previewPane(), &PreviewPane::loadFinished);
    ASSERT_TRUE(loaded.wait(30000));
    LogAlert::setTestAnswers({false});

    const QUrl shown = delegate.previewPane()->url();
    delegate.demoServer().stop();
    delegate.previewPane()->showBook(shown, shown.port());

    ASSERT_TRUE(ProgramHome::waitUntil([] { return !LogAlert::askedAlerts().isEmpty(); }, 30000));
    const LogAlert::Request question = LogAlert::askedAlerts().first();
    EXPECT_EQ(question.kind, LogAlert::Kind::YesNo);
    EXPECT_EQ(question.message, QStringLiteral("Failed to preview book!"));
    LogAlert::clearTestAnswers();
    delegate.shutDown();
}
