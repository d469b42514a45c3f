// The phone view of the live preview, as the program runs it: the book in a
// phone's screen, one page at a time, in the colours of the mobile theme.
#include "ui/main/SorvaneAppDelegate.h"

#include "book/FlashTemplate.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/PreviewWebPage.h"

#include "support/PreviewScript.h"
#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {
class SorvaneAppDelegatePhoneViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProgramHome::makeFresh();
        ASSERT_TRUE(m_delegate.startUp());
        MainWindow *window = m_delegate.mainWindow();
        window->showNormal();
        window->setGeometry(0, 0, 1280, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override { m_delegate.shutDown(); }

    // Lets the refresh timer's next tick start the build, and waits until the
    // new book is loaded in the pane.
    void rebuildAndLoad()
    {
        QSignalSpy built(&m_delegate.previewBuild(), &PreviewBuild::built);
        m_delegate.onRefreshTimer();
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return !built.isEmpty() && !m_delegate.previewBuild().isRunning(); },
                                           60000));
        ASSERT_FALSE(built.last().at(0).toString().isEmpty());
        ASSERT_NE(m_delegate.previewPane(), nullptr);
        QSignalSpy loaded(m_delegate.previewPane(), &PreviewPane::loadFinished);
        ASSERT_TRUE(loaded.wait(30000));
        ASSERT_TRUE(loaded.last().at(0).toBool());
        // The viewer draws its first pages after the load.
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.querySelector('.sv-page img') !== null").toBool(); }, 30000));
    }

    QVariant evaluate(const char *script)
    {
        return evaluateInPreview(*m_delegate.previewPane(), QString::fromLatin1(script));
    }

    // Whether `script` comes to give `count` in the page: the viewer lays the
    // book out a moment after its first picture shows.
    testing::AssertionResult comesTo(const char *script, int count)
    {
        int last = -1;
        if (QTest::qWaitFor([&] { return (last = evaluate(script).toInt()) == count; }, 30000))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << script << " gives " << last;
    }

    // What the screen shows of the book, once `shows` holds for it: the pane
    // paints a while after the page has drawn, longer on a busy machine.
    QImage shownBook(const std::function<bool(const QImage &)> &shows)
    {
        QWidget *view = m_delegate.previewPane()->findChild<QWebEngineView *>();
        const QRect area(view->mapToGlobal(QPoint()), view->size());
        QImage shown;
        // The caller judges the last picture taken, whether or not it came in time.
        static_cast<void>(QTest::qWaitFor([&] {
            shown = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
            return shows(shown);
        }, 30000));
        return shown;
    }

    SorvaneAppDelegate m_delegate;
};

bool sorvaneAppDelegatePhoneViewIsNear(const QColor &seen, const QColor &expected)
{
    return std::abs(seen.red() - expected.red()) < 10 && std::abs(seen.green() - expected.green()) < 10
        && std::abs(seen.blue() - expected.blue()) < 10;
}
} // namespace

TEST_F(SorvaneAppDelegatePhoneViewTest, ThePhoneViewShowsOnePageInTheMobileThemesColour)
{
    m_delegate.setIsNeedChagePage(true);
    ASSERT_NO_FATAL_FAILURE(rebuildAndLoad());
    ASSERT_TRUE(m_delegate.mainWindow()->previewPane() == m_delegate.previewPane());
    EXPECT_TRUE(comesTo("document.querySelectorAll('.sv-double').length", 1));

    m_delegate.onChangedDisplayMode(true);
    EXPECT_TRUE(m_delegate.previewPane()->isPhoneView());
    const QColor green(0x1e, 0x8c, 0x50);
    ASSERT_TRUE(m_delegate.mobileTemplate()->setValueOfProperty(QStringLiteral("mainColor"), QStringLiteral("0x1E8C50")));
    m_delegate.onTemplateSettingsChanged();
    ASSERT_NO_FATAL_FAILURE(rebuildAndLoad());

    EXPECT_TRUE(comesTo("document.querySelectorAll('.sv-single').length", 1));
    EXPECT_TRUE(comesTo("[...document.querySelectorAll('.sv-page')].filter(p => p.offsetWidth > 0).length", 1));
    // Below the toolbar, above the page: the screen behind the book.
    const auto behind = [](const QImage &shown) { return shown.pixelColor(shown.width() / 2, shown.height() / 8); };
    const QImage book = shownBook([&](const QImage &shown) { return sorvaneAppDelegatePhoneViewIsNear(behind(shown), green); });
    EXPECT_TRUE(sorvaneAppDelegatePhoneViewIsNear(behind(book), green)) << qPrintable(behind(book).name());

    // Back on the desktop, the book fills the pane again in the desktop colours.
    m_delegate.onChangedDisplayMode(false);
    EXPECT_FALSE(m_delegate.previewPane()->isPhoneView());
    ASSERT_NO_FATAL_FAILURE(rebuildAndLoad());
    const QImage desktop = shownBook([&](const QImage &shown) { return !sorvaneAppDelegatePhoneViewIsNear(behind(shown), green); });
    EXPECT_FALSE(sorvaneAppDelegatePhoneViewIsNear(behind(desktop), green));
    EXPECT_TRUE(comesTo("document.querySelectorAll('.sv-double').length", 1));
}
