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

// Shows the alert for real and, once it is up, presses `key` where keyboard
// input goes (the focused widget). An alert the key did not close is closed
// after a while and reported as left open.
KeyAnswer pressOnAlert(Qt::Key key, const std::function<void()> &show)
{
    KeyAnswer answer;
    std::function<void(int)> poll = [&](int triesLeft) {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            if (triesLeft > 0)
                QTimer::singleShot(10, [&, triesLeft] { poll(triesLeft - 1); });
            return;
        }
        answer.shown = true;
        answer.message = box->text();
        answer.text = box->informativeText();
        for (QAbstractButton *button : box->buttons())
            answer.buttons.append(button->text());
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        QTest::keyClick(target, key);
        QPointer<QMessageBox> stillThere(box);
        QTimer::singleShot(2000, [&answer, stillThere] {
            if (stillThere && stillThere->isVisible()) {
                answer.leftOpen = true;
                stillThere->done(0);
            }
        });
    };
    QTimer::singleShot(0, [&] { poll(300); });
    show();
    return answer;
}

class LogAlertTest : public ::testing::Test
{
protected:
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
    for (const Case c : {Case{Qt::Key_Return, false}, Case{Qt::Key_Enter, false}, Case{Qt::Key_Escape, true}}) {
        SCOPED_TRACE(int(c.key));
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

TEST_F(LogAlertTest, OKCancelAnswersYesToReturnAndNoToEscape)
{
    struct Case
    {
        Qt::Key key;
        bool expected;
    };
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
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        const KeyAnswer answer = pressOnAlert(key, [] {
            LogAlert::showOKAlert(QStringLiteral("Saved."), QStringLiteral("The book was written."));
        });
        ASSERT_TRUE(answer.shown);
        EXPECT_FALSE(answer.leftOpen);
        EXPECT_EQ(answer.buttons, QStringList{QStringLiteral("OK")});
    }
}

TEST_F(LogAlertTest, TestAnswersGoToTheQuestionsInOrderWithoutShowingThem)
{
    LogAlert::setTestAnswers({true, false});
    LogAlert::showOKAlert(QStringLiteral("Note"), QStringLiteral("n"));
    EXPECT_TRUE(LogAlert::showYesNoAlert(QStringLiteral("First?"), QStringLiteral("1")));
    EXPECT_FALSE(LogAlert::showOKCancelAlert(QStringLiteral("Second?"), QStringLiteral("2")));
    // Beyond the answers: the careful answer.
    EXPECT_FALSE(LogAlert::showYesNoAlert(QStringLiteral("Third?"), QStringLiteral("3")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const QList<LogAlert::Request> asked = LogAlert::askedAlerts();
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked.at(0).kind, LogAlert::Kind::OK);
    EXPECT_EQ(asked.at(0).message, QStringLiteral("Note"));
    EXPECT_EQ(asked.at(1).kind, LogAlert::Kind::YesNo);
    EXPECT_EQ(asked.at(1).text, QStringLiteral("1"));
    EXPECT_EQ(asked.at(2).kind, LogAlert::Kind::OKCancel);
    EXPECT_EQ(asked.at(3).message, QStringLiteral("Third?"));

    LogAlert::setTestAnswers({});
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
}
