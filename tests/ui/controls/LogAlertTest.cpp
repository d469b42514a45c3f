/*
 * Tests the message boxes of LogAlert in two ways: shown for real and answered with keys or
 * clicks, and answered from a prepared list without being shown. Since a shown alert blocks its
 * caller, answerAlert() queues a poll that runs inside the alert's own event loop, records the
 * box's contents and then acts on it. The prepared answers and the record of questions asked are
 * shared by the whole process, so the fixture clears them after each test. One test asks the same
 * question both ways to keep the two in agreement.
 */
#include "ui/controls/LogAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
// What happened to the alert that a key answered.
struct KeyAnswer
{
    bool shown = false;
    bool leftOpen = false;
    QString message;
    QString text;
    QStringList buttons;
};

// Shows the alert for real and, once it is up, does `act` to it. An alert
// that `act` did not close is closed after a while and reported as left open.
KeyAnswer answerAlert(const std::function<void(QMessageBox &)> &act, const std::function<void()> &show)
{
    // The timers below refer to this local. That works because show() doesn't return until the
    // modal alert has closed, and the poll runs while it waits.
    KeyAnswer answer;
    // Looks for the alert every 10 ms, up to 300 more times, so about three seconds in all. If
    // none turns up, shown stays false and the caller's assertion reports it.
    std::function<void(int)> poll = [&](int triesLeft) {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (triesLeft > 0)
                QTimer::singleShot(10, [&, triesLeft] { poll(triesLeft - 1); });
            return;
        }
        // The texts and buttons are copied before acting, because the action may close the box and
        // leave nothing to read.
        answer.shown = true;
        answer.message = box->text();
        answer.text = box->informativeText();
        for (QAbstractButton *button : box->buttons())
            answer.buttons.append(button->text());
        act(*box);
        // QPointer becomes null when the box is deleted, so the delayed check can tell a finished
        // alert from an open one. It is tested first, and answer is written only if the box still
        // exists and is visible. Closing a forgotten box here is also what lets show() return.
        QPointer<QMessageBox> stillThere(box);
        QTimer::singleShot(2000, [&answer, stillThere] {
            if (stillThere && stillThere->isVisible()) {
                answer.leftOpen = true;
                stillThere->done(0);
            }
        });
    };
    // Has to be queued before show(), which blocks; a timer started after it would come too late
    // to answer anything.
    QTimer::singleShot(0, [&] { poll(300); });
    show();
    return answer;
}

// Presses `key` on the real alert where keyboard input goes (the focused
// widget).
KeyAnswer pressOnAlert(Qt::Key key, const std::function<void()> &show)
{
    return answerAlert(
        [key](QMessageBox &box) {
            // When no widget has the focus the key goes to the box itself, so the press isn't
            // lost.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
            QTest::keyClick(target, key);
        },
        show);
}

class LogAlertTest : public ::testing::Test
{
protected:
    // Answers left behind would make a later test's alert reply without being shown, and its wait
    // for a visible box would then fail.
    void TearDown() override { LogAlert::clearTestAnswers(); }
};
} // namespace

TEST_F(LogAlertTest, YesNoAnswersNoToReturnAndYesToEscape)
{
    struct Case
    {
        Qt::Key key;
        bool expected;
    };
    // The keys work against the usual habit here: Return and Enter choose No, while Escape chooses
    // Yes. The destructive variant tested next differs on Escape.
    for (const Case c : {Case{Qt::Key_Return, false}, Case{Qt::Key_Enter, false}, Case{Qt::Key_Escape, true}}) {
        SCOPED_TRACE(int(c.key));
        // Starts as the opposite of what is expected, so the comparison can't pass by chance if
        // the alert never delivers an answer.
        bool result = !c.expected;
        const KeyAnswer answer = pressOnAlert(c.key, [&] {
            result = LogAlert::showYesNoAlert(QStringLiteral("Delete the page?"), QStringLiteral("It cannot be undone."));
        });
        ASSERT_TRUE(answer.shown);
        EXPECT_FALSE(answer.leftOpen);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(answer.message, QStringLiteral("Delete the page?"));
        EXPECT_EQ(answer.text, QStringLiteral("It cannot be undone."));
        EXPECT_TRUE(answer.buttons.contains(QStringLiteral("Yes"))) << answer.buttons.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(answer.buttons.contains(QStringLiteral("No")));
    }
}

TEST_F(LogAlertTest, ADestructiveYesNoAnswersNoToBothKeysAndYesOnlyToItsButton)
{
    struct Case
    {
        const char *name;
        std::function<void(QMessageBox &)> act;
        bool expected;
    };
    // press() and click() don't act themselves; they return the action that answerAlert() runs
    // once the box is visible. The key or title is captured by value because the action outlives
    // the call that made it.
    const auto press = [](Qt::Key key) {
        return [key](QMessageBox &box) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, key);
        };
    };
    const auto click = [](const char *title) {
        return [title](QMessageBox &box) {
            for (QAbstractButton *button : box.buttons()) {
                // Matches the whole button text, so a title with a shortcut marker or other
                // wording would match nothing, and the alert would be reported as left open.
                if (button->text() == QLatin1String(title))
                    QTest::mouseClick(button, Qt::LeftButton);
            }
        };
    };
    // Escape gives false here, where the plain yes/no question gives true. Of the five actions,
    // only a click on Yes may return true.
    for (const Case &c : {Case{"Return", press(Qt::Key_Return), false}, Case{"Enter", press(Qt::Key_Enter), false},
                          Case{"Escape", press(Qt::Key_Escape), false}, Case{"click NO", click("No"), false},
                          Case{"click YES", click("Yes"), true}}) {
        SCOPED_TRACE(c.name);
        bool result = !c.expected;
        const KeyAnswer answer = answerAlert(c.act, [&] {
            result = LogAlert::showDestructiveYesNoAlert(QStringLiteral("\"book.html\" already exists. Replace it?"),
                                                         QStringLiteral("Its contents will be overwritten."));
        });
        ASSERT_TRUE(answer.shown);
        EXPECT_FALSE(answer.leftOpen);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(answer.message, QStringLiteral("\"book.html\" already exists. Replace it?"));
        // The same two buttons as any yes/no question.
        EXPECT_EQ(answer.buttons.size(), 2);
        EXPECT_TRUE(answer.buttons.contains(QStringLiteral("Yes"))) << answer.buttons.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(answer.buttons.contains(QStringLiteral("No")));
    }
}

TEST_F(LogAlertTest, KeysGivenToTheTestHookAnswerAsOnTheAlertItself)
{
    struct Question
    {
        const char *name;
        std::function<bool()> ask;
    };
    const QString message = QStringLiteral("Go on?");
    const Question questions[] = {
        {"yes/no", [&] { return LogAlert::showYesNoAlert(message, QString()); }},
        {"destructive yes/no", [&] { return LogAlert::showDestructiveYesNoAlert(message, QString()); }},
        {"ok/cancel", [&] { return LogAlert::showOKCancelAlert(message, QString()); }},
        {"choice", [&] { return LogAlert::showChoiceAlert(message, QString(), QStringLiteral("Keep"), QStringLiteral("Drop")); }},
    };
    for (const Question &question : questions) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(question.name) + " key " + std::to_string(int(key)));
            // Removes the key answer of the previous round. With it still set, the question below
            // would be answered by the hook and never appear.
            LogAlert::clearTestAnswers();
            bool shownAnswer = false;
            // The answer of the real alert serves as the reference, so this test needs no table of
            // its own and follows along if a default button changes.
            const KeyAnswer shown = pressOnAlert(key, [&] { shownAnswer = question.ask(); });
            ASSERT_TRUE(shown.shown);
            ASSERT_FALSE(shown.leftOpen);

            LogAlert::setTestKeyAnswers({key});
            const bool hookAnswer = question.ask();
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            // Exactly one recorded question: the one the hook answered, not the one shown just
            // before.
            ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
            EXPECT_EQ(hookAnswer, shownAnswer);
        }
    }
}

TEST_F(LogAlertTest, OKCancelAnswersYesToReturnAndNoToEscape)
{
    struct Case
    {
        Qt::Key key;
        bool expected;
    };
    // The reverse of the yes/no question: Return confirms and Escape declines.
    for (const Case c : {Case{Qt::Key_Return, true}, Case{Qt::Key_Escape, false}}) {
        SCOPED_TRACE(int(c.key));
        bool result = !c.expected;
        const KeyAnswer answer = pressOnAlert(c.key, [&] {
            result = LogAlert::showOKCancelAlert(QStringLiteral("Publish now?"), QString());
        });
        ASSERT_TRUE(answer.shown);
        EXPECT_FALSE(answer.leftOpen);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(answer.buttons.size(), 2);
        EXPECT_TRUE(answer.buttons.contains(QStringLiteral("Cancel")));
    }
}

TEST_F(LogAlertTest, AnOKAlertClosesWithReturnOrEscape)
{
    // There is no result to compare for an OK alert, so what counts is that either key closes it
    // and that OK is its only button.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        const KeyAnswer answer = pressOnAlert(key, [] {
            LogAlert::showOKAlert(QStringLiteral("Saved."), QStringLiteral("The book was written."));
        });
        ASSERT_TRUE(answer.shown);
        EXPECT_FALSE(answer.leftOpen);
        EXPECT_EQ(answer.buttons, QStringList{QStringLiteral("OK")});
    }
}

TEST_F(LogAlertTest, AShortAlertIsWideEnoughForItsWholeTitle)
{
    int width = 0;
    int titleWidth = 0;
    const KeyAnswer answer = answerAlert(
        [&](QMessageBox &box) {
            QFont titleFont = box.font();
            // Measures the window title, not the message, in a bold version of the box's font,
            // because bold text usually needs more room than the regular weight.
            titleFont.setBold(true);
            titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
            width = box.width();
            // Closes the box as soon as it is measured; otherwise the test would wait two seconds
            // for it to be closed as left open.
            box.done(0);
        },
        [] { LogAlert::showOKAlert(QStringLiteral("OCR"), QString()); });
    ASSERT_TRUE(answer.shown);
    EXPECT_GT(titleWidth, 0);
    // The title bar also holds the window's icon and its buttons.
    EXPECT_GE(width, titleWidth + 150) << "box " << width << ", title " << titleWidth;
}

TEST_F(LogAlertTest, TestAnswersGoToTheQuestionsInOrderWithoutShowingThem)
{
    // The OK alert uses up no answer, so true goes to the first question and false to the second,
    // although a notice is shown before them.
    LogAlert::setTestAnswers({true, false});
    LogAlert::showOKAlert(QStringLiteral("Note"), QStringLiteral("n"));
    EXPECT_TRUE(LogAlert::showYesNoAlert(QStringLiteral("First?"), QStringLiteral("1")));
    EXPECT_FALSE(LogAlert::showOKCancelAlert(QStringLiteral("Second?"), QStringLiteral("2")));
    // Beyond the answers: the careful answer.
    EXPECT_FALSE(LogAlert::showYesNoAlert(QStringLiteral("Third?"), QStringLiteral("3")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The answers have run out by now, and a destructive question also gets No without appearing.
    EXPECT_FALSE(LogAlert::showDestructiveYesNoAlert(QStringLiteral("Fourth?"), QStringLiteral("4")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Five entries: the notice and four questions. OK alerts are recorded too, so the first
    // question is at index 1 and the destructive one at index 4.
    const QList<LogAlert::Request> asked = LogAlert::askedAlerts();
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked.at(0).kind, LogAlert::Kind::OK);
    EXPECT_EQ(asked.at(0).message, QStringLiteral("Note"));
    EXPECT_EQ(asked.at(1).kind, LogAlert::Kind::YesNo);
    EXPECT_EQ(asked.at(1).text, QStringLiteral("1"));
    EXPECT_FALSE(asked.at(1).destructive);
    EXPECT_EQ(asked.at(4).kind, LogAlert::Kind::YesNo);
    EXPECT_TRUE(asked.at(4).destructive);
    EXPECT_EQ(asked.at(2).kind, LogAlert::Kind::OKCancel);
    EXPECT_EQ(asked.at(3).message, QStringLiteral("Third?"));

    // Setting answers, even an empty list, also starts a new record of questions.
    LogAlert::setTestAnswers({});
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
}
