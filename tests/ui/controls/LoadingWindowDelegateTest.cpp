/*
 * Exercises the progress window through its real child widgets, along with the spinner it uses as
 * one of its indicators. A mode and a degree switch are set first, displayView() then builds the
 * matching indicator, message line and Cancel button, and later calls update what is there. The
 * helpers below find those children by object name and reduce either kind of indicator to one
 * number. Further tests cover cancelling by mouse and keyboard, the result of a modal run,
 * progress requests given as a map, and the window's size and position.
 */
#include "ui/controls/WrappedMessageLine.h"
#include "ui/controls/LoadingWindowDelegate.h"
#include "ui/controls/ProgressSpinner.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The progress bar and the spinner share the object name prgBar and are told apart by type:
// findChild() returns null when the named child isn't of the type asked for. A null from here,
// with a spinner from spinnerOf(), therefore identifies the mode's indicator.
QProgressBar *barOf(const LoadingWindowDelegate &window)
{
    return window.findChild<QProgressBar *>(QStringLiteral("prgBar"));
}

ProgressSpinner *spinnerOf(const LoadingWindowDelegate &window)
{
    return window.findChild<ProgressSpinner *>(QStringLiteral("prgBar"));
}

WrappedMessageLine *messageLineOf(const LoadingWindowDelegate &window)
{
    return window.findChild<WrappedMessageLine *>(QStringLiteral("lblInfo"));
}

// Finds the button even while it is hidden, since findChild() ignores visibility. Tests must ask
// the button itself whether it is shown.
QPushButton *cancelButtonOf(const LoadingWindowDelegate &window)
{
    return window.findChild<QPushButton *>(QStringLiteral("btnCancel"));
}

// The fraction a determinate indicator shows; -1 while it is indeterminate.
double shownFraction(const LoadingWindowDelegate &window)
{
    // A maximum of 0 is the busy state of a QProgressBar, and testing for it also avoids dividing
    // by zero.
    if (const QProgressBar *bar = barOf(window))
        return bar->maximum() == 0 ? -1.0 : double(bar->value()) / bar->maximum();
    // Reached when there is no bar, and the spinner is used without a null check, so a layout must
    // have been made before this helper is called.
    const ProgressSpinner *spinner = spinnerOf(window);
    return spinner->isIndeterminate() ? -1.0 : spinner->value();
}

} // namespace

TEST(LoadingWindowDelegate, EachModeHasItsIndicatorMessageLineAndLeastSize)
{
    struct Case
    {
        int mode;
        bool spinner;
        bool messageLine;
        int leastHeight;
    };
    // Modes 0 and 2 use the spinner, the others a bar; 0 and 1 have no message line. The values 9
    // and -1 show that an unknown mode is laid out like mode 3.
    const Case cases[] = {
        {0, true, false, 40}, {1, false, false, 18}, {2, true, true, 62},
        {3, false, true, 68}, {9, false, true, 68}, {-1, false, true, 68},
    };
    // One window serves all the rows on purpose: each displayView() has to remove what the row
    // before it built, or the count of prgBar children would exceed 1.
    LoadingWindowDelegate window;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        window.setMode(c.mode);
        window.displayView();
        // Laid out again, the window holds one indicator, never the earlier ones too.
        EXPECT_EQ(window.findChildren<QWidget *>(QStringLiteral("prgBar")).size(), 1);
        // These stop the test on a mismatch, because shownFraction() below would otherwise go on
        // to use a null spinner.
        ASSERT_EQ(spinnerOf(window) != nullptr, c.spinner);
        ASSERT_EQ(barOf(window) != nullptr, !c.spinner);
        EXPECT_EQ(shownFraction(window), -1.0);
        ASSERT_EQ(messageLineOf(window) != nullptr, c.messageLine);
        if (c.messageLine) {
            EXPECT_TRUE(messageLineOf(window)->text().isEmpty());
        }
        EXPECT_GE(window.width(), 320);
        EXPECT_GE(window.height(), c.leastHeight);
    }
}

TEST(LoadingWindowDelegate, MessageGoesToTheLineOnlyWhereThereIsOne)
{
    LoadingWindowDelegate window;
    // Must not crash, although there is no label to write to until displayView() has run.
    window.setMessage(QStringLiteral("before any layout")); // no line yet: nothing happens
    window.setMode(1);
    window.displayView();
    window.setMessage(QStringLiteral("ignored"));
    EXPECT_EQ(messageLineOf(window), nullptr);

    window.setMode(3);
    window.displayView();
    // Taken after the layout and before any text is set, so it is the reference the long path must
    // not exceed.
    const int width = window.width();
    window.setMessage(QStringLiteral("Copying files..."));
    EXPECT_EQ(messageLineOf(window)->text(), QStringLiteral("Copying files..."));

    // A long text wraps rather than widening the window, which grows in
    // height to show it whole; screen readers get it whole too.
    const QString longPath = QStringLiteral("/home/user/Documents/") + QString(300, QLatin1Char('x')) + QStringLiteral("/book.pdf");
    // The window has to be on screen for its layout to be applied, so that the heights before and
    // after the long message can be compared.
    window.show();
    const int height = window.height();
    window.setMessage(longPath);
    // Qt handles layout changes through posted events. Without running them here, the sizes read
    // below could still be those of the earlier text.
    QApplication::processEvents();
    EXPECT_EQ(window.width(), width);
    EXPECT_GT(window.height(), height);
    EXPECT_EQ(messageLineOf(window)->text(), longPath);
    EXPECT_EQ(messageLineOf(window)->accessibleName(), longPath);
    EXPECT_GE(messageLineOf(window)->height(), messageLineOf(window)->heightForWidth(messageLineOf(window)->width()));
}

TEST(LoadingWindowDelegate, DegreeShowsOnlyWhenAskedFor)
{
    struct Case
    {
        int mode;
        bool dispDegree;
        double given;
        double shown; // -1: still indeterminate
    };
    // With the degree off, the given value is ignored and the indicator stays indeterminate. With
    // it on, values are limited to 0 through 1: 1.7 shows as 1, -3 as 0, and NaN, which no
    // comparison would catch, as 0.
    const Case cases[] = {
        {3, false, 0.5, -1.0}, {3, true, 0.5, 0.5}, {3, true, 1.7, 1.0}, {3, true, NAN, 0.0},
        {1, true, 0.25, 0.25}, {2, false, 0.5, -1.0}, {2, true, 0.5, 0.5}, {0, true, -3.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " degree " << c.dispDegree << " value " << c.given);
        LoadingWindowDelegate window;
        window.setDegreeValue(0.5); // before any layout: no indicator, nothing happens
        window.setMode(c.mode);
        window.setIsDispDegree(c.dispDegree);
        window.displayView();
        window.show();
        window.setDegreeValue(c.given);
        EXPECT_NEAR(shownFraction(window), c.shown, 1e-3);
        // Only the spinner has an animation to ask about, so a busy progress bar skips this check.
        if (c.shown < 0 && spinnerOf(window)) {
            EXPECT_TRUE(spinnerOf(window)->isAnimating());
        }
    }
}

TEST(LoadingWindowDelegate, SwitchingTheDegreeOffTakesEffectAtTheNextLayout)
{
    LoadingWindowDelegate window;
    window.setMode(3);
    window.setIsDispDegree(true);
    window.displayView();
    window.setDegreeValue(0.4);
    // The switch is only read when the window is laid out. The existing bar keeps accepting
    // values, so 0.6 still shows, and only after the next displayView() is 0.8 ignored.
    window.setIsDispDegree(false);
    window.setDegreeValue(0.6); // still determinate until laid out again
    EXPECT_NEAR(shownFraction(window), 0.6, 1e-3);
    window.displayView();
    window.setDegreeValue(0.8);
    EXPECT_EQ(shownFraction(window), -1.0);
}

TEST(LoadingWindowDelegate, CancelOnlyWhereTheCallerCanStopTheWork)
{
    // Esc and the button must lead to the same outcome, so both run through identical checks on a
    // new window.
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape ? "Esc" : "button");
        LoadingWindowDelegate window;
        window.setMode(3);
        window.displayView();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QSignalSpy cancelled(&window, &LoadingWindowDelegate::cancelRequested);

        // No handler: no button, and Esc must not take the window away from running work.
        EXPECT_TRUE(cancelButtonOf(window)->isHidden());
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(cancelled.count(), 0);

        int handled = 0;
        // Set while the window is already visible: the button must appear at once, without another
        // displayView().
        window.setCancelHandler([&handled] { ++handled; });
        EXPECT_TRUE(cancelButtonOf(window)->isVisible());
        if (byEscape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            QTest::mouseClick(cancelButtonOf(window), Qt::LeftButton);
        // One signal and one handler call for one action. A count of 2 would mean the key or click
        // was handled along two paths.
        EXPECT_EQ(cancelled.count(), 1);
        EXPECT_EQ(handled, 1);
        // 0 is the close mode of a cancelled window; one that was simply closed gives 1, as the
        // modal test shows.
        EXPECT_EQ(window.closeMode(), 0);
        EXPECT_FALSE(window.isVisible());

        // Cleared again, the button goes.
        window.setCancelHandler({});
        EXPECT_TRUE(cancelButtonOf(window)->isHidden());
    }
}

// Runs at the screen's own scale and, as a test of its own, at twice it
// (QT_SCALE_FACTOR=2): the window keeps its width in points, so the text and
// the button must fit there at both.
TEST(LoadingWindowDelegate, MessageAndCancelAreShownWholeInEveryMode)
{
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
    // The texts run from one that is short to a path with 120 characters in a row and no space to
    // break at, so wrapping must also be able to split inside a word.
    const QString texts[] = {
        QStringLiteral("Generating preview book..."),
        QStringLiteral("Preparing home page for mobile version..."),
        QStringLiteral("making the pages of \"Annual report of the regional water board, 2023 edition (final).pdf\"..."),
        QStringLiteral("/home/user/Documents/") + QString(120, QLatin1Char('x')) + QStringLiteral("/book.pdf"),
    };
    for (const int mode : {0, 1, 2, 3}) {
        for (const bool cancellable : {false, true}) {
            for (const QString &text : texts) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << (cancellable ? " with Cancel " : " ") << qPrintable(text));
                QWidget owner;
                owner.resize(1280, 800);
                owner.show();
                LoadingWindowDelegate window(&owner);
                window.setMode(mode);
                // The degree is switched on before displayView() so that setDegreeValue(0.4) below
                // has a determinate indicator to fill.
                window.setIsDispDegree(true);
                window.displayView();
                window.setCancelHandler(cancellable ? std::function<void()>([] {}) : std::function<void()>());
                window.show();
                window.setMessage(text);
                window.setDegreeValue(0.4);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
                // Confirms that the scale asked for in the environment really took effect;
                // otherwise the run at double scale would just repeat the ordinary one.
                EXPECT_DOUBLE_EQ(window.devicePixelRatio(), scale);
                EXPECT_EQ(window.width(), 320);

                QWidget *indicator = window.findChild<QWidget *>(QStringLiteral("prgBar"));
                ASSERT_NE(indicator, nullptr);
                const QRect inside = window.rect();
                // Child positions are relative to their parent, so each rectangle is mapped into
                // window coordinates before they are compared with each other.
                const QRect indicatorArea(indicator->mapTo(&window, QPoint()), indicator->size());
                EXPECT_TRUE(inside.contains(indicatorArea));
                if (WrappedMessageLine *line = messageLineOf(window)) {
                    // The whole text fits the line: one line of it is no wider
                    // than the line, wrapped lines all lie within its height.
                    const QRect lineArea(line->mapTo(&window, QPoint()), line->size());
                    EXPECT_TRUE(inside.contains(lineArea));
                    EXPECT_FALSE(lineArea.intersects(indicatorArea));
                    EXPECT_GE(line->height(), line->heightForWidth(line->width()));
                    // The wrapped height is at most one text line here, so the text wasn't broken,
                    // and its full advance must then fit the width. For wrapped text that
                    // comparison would wrongly fail.
                    if (line->heightForWidth(line->width()) <= line->fontMetrics().height()) {
                        EXPECT_LE(line->fontMetrics().horizontalAdvance(text), line->width());
                    }
                    EXPECT_EQ(line->text(), text);
                }
                QPushButton *cancel = cancelButtonOf(window);
                EXPECT_EQ(cancel->isVisible(), cancellable);
                // The remaining checks are about geometry, which says nothing useful for a button
                // that isn't shown.
                if (!cancellable)
                    continue;
                // Nothing covers the button: it lies inside the window, clear
                // of the indicator and the message, and what is topmost at its
                // centre is the button itself.
                const QRect cancelArea(cancel->mapTo(&window, QPoint()), cancel->size());
                EXPECT_TRUE(inside.contains(cancelArea));
                EXPECT_FALSE(cancelArea.intersects(indicatorArea));
                if (WrappedMessageLine *line = messageLineOf(window)) {
                    EXPECT_FALSE(cancelArea.intersects(QRect(line->mapTo(&window, QPoint()), line->size())));
                }
                EXPECT_GE(cancel->width(), cancel->sizeHint().width());
                EXPECT_GE(cancel->height(), cancel->minimumSizeHint().height());
                EXPECT_TRUE(cancel->isEnabled());
                // childAt() returns the visible child at a point, so a label or indicator lying
                // over the button would be returned in its place.
                EXPECT_EQ(window.childAt(cancel->mapTo(&window, cancel->rect().center())), cancel);
            }
        }
    }
}

TEST(LoadingWindowDelegate, CancelIsReachedByKeyboard)
{
    struct Case
    {
        const char *keys;
        QList<int> strokes;
    };
    // Space alone works only if Cancel has the focus as soon as the window opens. The Tab and
    // Backtab rows need the focus to be on Cancel after moving once in either direction.
    const Case cases[] = {
        {"Esc", {Qt::Key_Escape}},
        {"Space", {Qt::Key_Space}},
        {"Tab, Space", {Qt::Key_Tab, Qt::Key_Space}},
        {"Backtab, Space", {Qt::Key_Backtab, Qt::Key_Space}},
    };
    for (const Case &c : cases) {
        // Covers one mode without a message line and one with it, since the message line is
        // another widget that could take the focus.
        for (const int mode : {1, 3}) {
            SCOPED_TRACE(testing::Message() << c.keys << " in mode " << mode);
            QWidget owner;
            owner.resize(800, 600);
            owner.show();
            // The owner must be active first, so that the wait further down proves the keyboard
            // actually passed to the progress window.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
            LoadingWindowDelegate window(&owner);
            window.setMode(mode);
            window.displayView();
            int handled = 0;
            window.setCancelHandler([&handled] { ++handled; });
            window.show();
            // The window takes the keyboard from the window it stands over
            // (a tool window counts as active with its owner: ask the application).
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
            for (const int key : c.strokes) {
                // The focus widget is looked up anew for every stroke because Tab may have moved
                // it. The assertion keeps a missing focus from becoming a null target for the key.
                ASSERT_NE(QApplication::focusWidget(), nullptr);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            }
            EXPECT_EQ(handled, 1);
            EXPECT_FALSE(window.isVisible());
        }
    }
}

TEST(LoadingWindowDelegate, ModalRunEndsWithTheCloseMode)
{
    struct Case
    {
        const char *how;
        int expected;
    };
    for (const Case c : {Case{"closed", 1}, Case{"cancelled", 0}}) {
        SCOPED_TRACE(c.how);
        LoadingWindowDelegate window;
        window.setCancelHandler([] {});
        window.displayView();
        const bool cancel = c.expected == 0;
        // Queued before exec(), which blocks until the window ends; the zero timer fires inside
        // the event loop that exec() runs. Using the window as context drops the call if the
        // window is destroyed first.
        QTimer::singleShot(0, &window, [&window, cancel] {
            if (cancel)
                cancelButtonOf(window)->click();
            else
                window.close();
        });
        // The value exec() returns and the one closeMode() keeps afterwards must agree: 1 for
        // closed, 0 for cancelled.
        EXPECT_EQ(window.exec(), c.expected);
        EXPECT_EQ(window.closeMode(), c.expected);
    }
}

TEST(LoadingWindowDelegate, AppliesProgressRequests)
{
    LoadingWindowDelegate window;
    // No displayView() comes before this, so the request itself must create the layout. Index 3 of
    // count 4 gives the 0.75 checked below.
    window.applyProgress({{QStringLiteral("title"), QStringLiteral("Loading")},
                          {QStringLiteral("message"), QStringLiteral("Generating preview book...")},
                          {QStringLiteral("mode"), 3},
                          {QStringLiteral("degree"), true},
                          {QStringLiteral("index"), 3},
                          {QStringLiteral("count"), 4}});
    ASSERT_NE(barOf(window), nullptr);
    EXPECT_NEAR(shownFraction(window), 0.75, 1e-3);
    EXPECT_EQ(messageLineOf(window)->text(), QStringLiteral("Generating preview book..."));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Loading"));
    EXPECT_FALSE(window.isVisible()); // showing it is the owner's choice

    // Same mode and switch: no new layout, only the values change; a missing
    // title and message leave theirs, a missing count means nothing done.
    QProgressBar *bar = barOf(window);
    window.applyProgress({{QStringLiteral("mode"), 3}, {QStringLiteral("degree"), true}, {QStringLiteral("index"), 5}});
    EXPECT_EQ(barOf(window), bar);
    EXPECT_NEAR(shownFraction(window), 0.0, 1e-3);
    EXPECT_EQ(messageLineOf(window)->text(), QStringLiteral("Generating preview book..."));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Loading"));

    // Another mode lays the window out again.
    window.applyProgress({{QStringLiteral("mode"), 2},
                          {QStringLiteral("degree"), false},
                          {QStringLiteral("message"), QStringLiteral("open project")}});
    EXPECT_EQ(window.mode(), 2);
    EXPECT_FALSE(window.isDispDegree());
    ASSERT_NE(spinnerOf(window), nullptr);
    EXPECT_EQ(shownFraction(window), -1.0);
    EXPECT_EQ(messageLineOf(window)->text(), QStringLiteral("open project"));

    // Without mode and switch the window keeps its own.
    window.applyProgress({{QStringLiteral("index"), 1}, {QStringLiteral("count"), 2}});
    // Mode 2 with the degree off stays in force, so index 1 of count 2 doesn't turn the spinner
    // into a pie showing one half.
    EXPECT_EQ(window.mode(), 2);
    EXPECT_EQ(shownFraction(window), -1.0);
}

TEST(LoadingWindowDelegate, StandsCentredOverItsOwner)
{
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    LoadingWindowDelegate window(&owner);
    window.setMode(3);
    window.displayView();
    window.show();
    EXPECT_TRUE(window.isWindow());
    // The sum of the horizontal and vertical offsets may be up to 2, which leaves room for integer
    // rounding when the two frames are halved.
    EXPECT_LE((window.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
}

TEST(ProgressSpinner, PieRunsClockwiseFromTwelve)
{
    struct Case
    {
        qreal value;
        int span;
    };
    for (const Case c : {Case{0.0, 0}, Case{0.25, -90 * 16}, Case{1.0, -360 * 16}, Case{2.0, -360 * 16}}) {
        // QPainter counts angles in sixteenths of a degree, from three o'clock and
        // counterclockwise. Twelve o'clock is therefore 90 * 16 = 1440, and clockwise spans are
        // negative: 0.25 gives -1440. A value of 2.0 is limited to one full turn, -5760.
        const auto [start, span] = ProgressSpinner::pieAngles(c.value);
        EXPECT_EQ(start, 90 * 16) << c.value;
        EXPECT_EQ(span, c.span) << c.value;
    }
}

TEST(ProgressSpinner, TurnsOnlyWhileShownAndIndeterminate)
{
    ProgressSpinner spinner;
    EXPECT_FALSE(spinner.isAnimating());
    spinner.show();
    EXPECT_TRUE(spinner.isAnimating());
    spinner.setIndeterminate(false);
    EXPECT_FALSE(spinner.isAnimating());
    // Made indeterminate again while still shown, so that hiding is the one thing left that can
    // stop the animation.
    spinner.setIndeterminate(true);
    spinner.hide();
    EXPECT_FALSE(spinner.isAnimating());
}
