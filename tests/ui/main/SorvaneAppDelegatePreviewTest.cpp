// The live preview as the program runs it: start-up book, then one template change.
#include "ui/main/SorvaneAppDelegate.h"

#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"
#include "output/FlashBookOutput.h"
#include "server/DemoServer.h"
#include "ui/controls/LoadingWindowDelegate.h"
#include "ui/controls/LogAlert.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"
#include "ui/main/DesignArea.h"
#include "ui/main/LoadingWindowProgress.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/ProjectCommands.h"
#include "ui/pages/PDFPassword.h"

#include "support/BookProtection.h"
#include "support/NamedControl.h"
#include "support/PreviewScript.h"
#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "ui/design/support/OutlineCells.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <memory>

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

// Starts the build the open book waits for and waits until the pane has
// loaded what it wrote.
bool rebuildAndLoad(SorvaneAppDelegate &delegate)
{
    QSignalSpy built(&delegate.previewBuild(), &PreviewBuild::built);
    std::unique_ptr<QSignalSpy> loaded;
    if (delegate.previewPane())
        loaded = std::make_unique<QSignalSpy>(delegate.previewPane(), &PreviewPane::loadFinished);
    delegate.onRefreshTimer();
    if (!ProgramHome::waitUntil([&] { return !built.isEmpty() && !delegate.previewBuild().isRunning(); }, 60000)
        || built.last().at(0).toString().isEmpty())
        return false;
    if (loaded)
        return ProgramHome::waitUntil([&] { return !loaded->isEmpty(); }, 30000) && loaded->last().at(0).toBool();
    // The first book takes the page strip's place once it has loaded.
    return ProgramHome::waitUntil([&] { return delegate.mainWindow()->previewPane() == delegate.previewPane(); }, 30000);
}

// What the viewer in the pane shows: whether it asks for a password, and
// whether every page on the stage has its image in.
struct ShownBook
{
    bool asks = false;
    bool pagesShown = false;
    bool pagesDeciphered = false;
};

ShownBook shownBook(PreviewPane &pane)
{
    const QJsonObject seen = QJsonDocument::fromJson(evaluateInPreview(pane, QStringLiteral(R"((() => {
        const images = Array.from(document.querySelectorAll('.sv-book > .sv-page img.sv-page-image'));
        return JSON.stringify({
          asks: !!document.querySelector('.sv-dialog input[type=password]'),
          shown: images.length > 0 && images.every((image) => image.complete && image.naturalWidth > 0),
          deciphered: images.length > 0 && images.every((image) => image.src.startsWith('blob:')),
        });
    })())")).toString().toUtf8()).object();
    return {seen.value(QStringLiteral("asks")).toBool(), seen.value(QStringLiteral("shown")).toBool(),
            seen.value(QStringLiteral("deciphered")).toBool()};
}

// Answers the program's password window with `password` each time it shows,
// noting whether the loading window was out of its way, also after a tick
// of the main-window timer (which keeps the loading window up front).
class PasswordAnswerer
{
public:
    PasswordAnswerer(SorvaneAppDelegate &delegate, const QString &password)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this, &delegate, password] {
            auto *dialog = qobject_cast<PDFPassword *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            ++asked;
            delegate.onRefreshTimer();
            const LoadingWindowDelegate *loading = delegate.loadingProgress().loadingWindow();
            if (loading && loading->isVisible())
                ++coveredByLoading;
            dialog->findChild<QLineEdit *>()->setText(password);
            dialog->accept();
        });
        m_poll.start(20);
    }

    int asked = 0;
    int coveredByLoading = 0;

private:
    QTimer m_poll;
};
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

// A load cut off by a build rewriting the preview is no failure to ask about:
// the build loads the book again when it ends.
TEST(SorvaneAppDelegatePreview, ALoadThatFailsWhileABuildRewritesThePreviewAsksNothing)
{
    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    ASSERT_TRUE(rebuildAndLoad(delegate));
    LogAlert::setTestAnswers({});
    PreviewPane &pane = *delegate.previewPane();

    // The pane tells a failure as the engine does, while the build runs:
    // no event can end the build in between.
    delegate.previewBuild().request(FlashBookOutput::AllFlags);
    ASSERT_TRUE(delegate.previewBuild().isRunning());
    emit pane.loadFailed(pane.url(), QStringLiteral("error 4 404"));

    QSignalSpy loaded(&pane, &PreviewPane::loadFinished);
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !loaded.isEmpty() && loaded.last().at(0).toBool(); }, 60000));
    QApplication::processEvents();
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    LogAlert::clearTestAnswers();
    delegate.shutDown();
}

// A protected book in the preview opens with its password, keeps it open
// while the author goes on (Apply after Apply), and a project reopened with
// its password asks nothing more in the preview.
TEST(SorvaneAppDelegatePreview, AProtectedBookOpensWithItsPasswordOnceWhileItStaysOpen)
{
    ProgramHome::makeFresh();
    LogAlert::setTestAnswers({});
    const QString password = QStringLiteral("Wörter-7 geheim");
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    ASSERT_TRUE(rebuildAndLoad(delegate));
    PreviewPane &pane = *delegate.previewPane();

    protectWithPassword(delegate, password);
    delegate.onApplyChange();
    ASSERT_TRUE(rebuildAndLoad(delegate));
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return shownBook(pane).asks; }));
    EXPECT_FALSE(shownBook(pane).pagesShown);
    // The password, quoted as a script text (it holds no quote of its own).
    evaluateInPreview(pane, QStringLiteral("document.querySelector('.sv-dialog input[type=password]').value = '%1';"
                                           "document.querySelector('.sv-dialog .sv-ok').click(); 1")
                                .arg(password));
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return shownBook(pane).pagesShown; }));
    EXPECT_TRUE(shownBook(pane).pagesDeciphered);
    EXPECT_FALSE(shownBook(pane).asks);

    // Another template value, applied: the new build opens as it is.
    ASSERT_TRUE(delegate.flashTemplate()->setValueOfProperty(QStringLiteral("pageShadowAlpha"), QStringLiteral("0.6")));
    delegate.onTemplateSettingsChanged();
    delegate.onApplyChange();
    ASSERT_TRUE(rebuildAndLoad(delegate));
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return shownBook(pane).pagesShown; }));
    EXPECT_TRUE(shownBook(pane).pagesDeciphered);
    EXPECT_FALSE(shownBook(pane).asks);

    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("protected-project"));
    ASSERT_EQ(delegate.projectCommands()->saveProjectZip(QStringLiteral("protected.zip"), folder), QString());
    const QString project = delegate.projectCommands()->projectFile();
    {
        PasswordAnswerer answerer(delegate, password);
        ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, project));
        EXPECT_EQ(answerer.asked, 1);
        EXPECT_EQ(answerer.coveredByLoading, 0);
        ASSERT_TRUE(rebuildAndLoad(delegate));
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return shownBook(pane).pagesShown; }));
        EXPECT_TRUE(shownBook(pane).pagesDeciphered);
        EXPECT_FALSE(shownBook(pane).asks);
        EXPECT_EQ(answerer.asked, 1);
    }
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    LogAlert::clearTestAnswers();
    delegate.shutDown();
    BookSecurity::setShareInstance(nullptr);
}

// "Centre the closed book" keeps the front cover in the middle of the pane,
// as it does in the published book; off, the cover stays on its half.
TEST(SorvaneAppDelegatePreview, TheClosedBookStandsInTheMiddleOfThePaneWhenTheSettingSaysSo)
{
    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    ASSERT_TRUE(rebuildAndLoad(delegate));
    PreviewPane &pane = *delegate.previewPane();
    // Room for the open book's two pages side by side.
    delegate.mainWindow()->resize(1600, 1000);
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return pane.width() > 1000; }));

    const struct
    {
        const char *setting;
        bool centred;
    } cases[] = {{"No", false}, {"Yes", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        ASSERT_TRUE(delegate.flashTemplate()->setValueOfProperty(QStringLiteral("moveZideZidoToCenter"),
                                                                 QString::fromLatin1(c.setting)));
        delegate.onTemplateSettingsChanged();
        delegate.onApplyChange();
        ASSERT_TRUE(rebuildAndLoad(delegate));
        // The cover's middle against the pane's, once the cover stands still.
        const auto offCentre = [&] {
            return evaluateInPreview(pane, QStringLiteral(R"((() => {
                const book = document.querySelector('.sv-book.sv-double.sv-cover');
                const cover = document.querySelector('.sv-book > .sv-page[data-page="1"] img.sv-page-image');
                if (!book || !cover || !cover.complete || !cover.naturalWidth || book.getAnimations().length) return null;
                const box = cover.getBoundingClientRect();
                return box.left + box.width / 2 - window.innerWidth / 2;
            })())"));
        };
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return !offCentre().isNull(); }));
        const double off = offCentre().toDouble();
        const double coverWidth =
            evaluateInPreview(pane, QStringLiteral("document.querySelector('.sv-book > .sv-page')"
                                                   ".getBoundingClientRect().width"))
                .toDouble();
        ASSERT_GT(coverWidth, 100.0);
        if (c.centred)
            EXPECT_LT(std::abs(off), 3.0) << "the cover's middle is " << off << " px from the pane's";
        else
            EXPECT_NEAR(off, coverWidth / 2, 3.0) << "the cover stands on the right half";
    }
    delegate.shutDown();
}
