/*
 * Checks that a password asked for on a reading thread is typed into a dialog on the GUI thread
 * and comes back to the thread that asked. The dialog tests first create a DialogAnswerer, then
 * call the prompt, mostly through runOnReadingThread, whose event loop lets the answerer's timer
 * fire while the dialog is open. The answerer leaves what it saw in a Seen, which is checked
 * together with the returned optional; no value there means the dialog was cancelled. A refused
 * password needs no answerer, as its alert is read from LogAlert's record.
 */
#include "ui/main/DialogBookPasswordPrompt.h"

#include "book/BookSecurity.h"
#include "ui/controls/LogAlert.h"
#include "ui/features/InputUserPassword.h"
#include "ui/pages/PDFPassword.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "support/SampleReaders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace {

// What the GUI thread saw of the dialog it answered.
struct Seen
{
    // Stays false if the dialog never appeared, which tells that apart from a dialog that was
    // cancelled.
    bool answered = false;
    bool onGuiThread = false;
    QString title;
    QStringList names;
};

// Once a modal `Dialog` is up, records it and does `act` to it, on the GUI
// thread where the timer fires. Keep it alive until the dialog was answered.
template<typename Dialog>
class DialogAnswerer
{
public:
    explicit DialogAnswerer(std::function<void(Dialog &)> act)
        : m_act(std::move(act))
    {
        // The timer's function holds `this`, so the answerer must stay where it was created for as
        // long as the timer runs.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerIfShown(); });
        m_timer.start(10);
    }

    Seen seen;

private:
    void answerIfShown()
    {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before anything is done to the dialog, because `act` can run events and a second
        // tick would then answer the same dialog again. One answerer therefore serves one dialog.
        m_timer.stop();
        seen.answered = true;
        seen.onGuiThread = dialog->thread() == QApplication::instance()->thread();
        seen.title = dialog->windowTitle();
        // A dialog without this list leaves the names empty. The word `template` is required
        // because the type of `dialog` depends on the template parameter.
        if (auto *names = dialog->template findChild<QComboBox *>(QStringLiteral("comBox"))) {
            for (int row = 0; row < names->count(); ++row)
                seen.names.append(names->itemText(row));
        }
        // Comes last, since it normally closes the dialog and the record has to be taken while it
        // is still up.
        m_act(*dialog);
    }

    std::function<void(Dialog &)> m_act;
    QTimer m_timer;
};

void click(QDialog &dialog, const char *buttonName)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(QLatin1String(buttonName)), Qt::LeftButton);
}

// Runs `ask` on a thread of its own and keeps the GUI thread's events going
// until it returns; false when it had not returned after ten seconds.
bool runOnReadingThread(const std::function<void()> &ask)
{
    // Set on the reading thread and polled on the GUI thread, hence atomic.
    std::atomic<bool> done = false;
    std::unique_ptr<QThread> reader(QThread::create([&] {
        ask();
        done = true;
    }));
    reader->start();
    // The GUI thread must not simply block on the reader: the reader waits for a dialog that needs
    // this thread's events, and neither would go on. qWaitFor() runs those events while it polls,
    // for up to 30 seconds.
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 30000);
    if (!finished) {
        // Lets the stuck thread end.
        if (auto *dialog = QApplication::activeModalWidget())
            dialog->close();
    }
    // Needed on both paths, as the thread uses `ask` and `done` by reference and must end before
    // they go. It also lets the caller read its results without a lock.
    reader->wait();
    return finished;
}

} // namespace

TEST(DialogBookPasswordPromptTest, TheReadingThreadGetsThePasswordTypedInTheDialog)
{
    DialogBookPasswordPrompt prompt;
    DialogAnswerer<PDFPassword> answerer([](PDFPassword &dialog) {
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("txtInput")), QStringLiteral("open sesame"));
        click(dialog, "btnOK");
    });
    std::optional<QString> answer;
    ASSERT_TRUE(runOnReadingThread([&] { answer = prompt.askPassword(QStringLiteral("Book")); }));
    const Seen &seen = answerer.seen;
    EXPECT_TRUE(seen.answered);
    EXPECT_TRUE(seen.onGuiThread);
    EXPECT_EQ(seen.title, QStringLiteral("unlock Book"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, QStringLiteral("open sesame"));
}

TEST(DialogBookPasswordPromptTest, CancelGivesNoAnswerOnEitherThread)
{
    const auto cancel = [](PDFPassword &dialog) { click(dialog, "btnCancel"); };
    DialogBookPasswordPrompt prompt;

    DialogAnswerer<PDFPassword> fromReader(cancel);
    // Starts with a value, so finding none afterwards shows that the prompt's empty answer really
    // arrived.
    std::optional<QString> readerAnswer = QStringLiteral("not asked");
    ASSERT_TRUE(runOnReadingThread([&] { readerAnswer = prompt.askPassword(QStringLiteral("Book")); }));
    EXPECT_TRUE(fromReader.seen.answered);
    EXPECT_FALSE(readerAnswer.has_value());

    // Called on the GUI thread, the dialog runs there directly.
    DialogAnswerer<PDFPassword> fromGui(cancel);
    EXPECT_FALSE(prompt.askPassword(QStringLiteral("Book")).has_value());
    EXPECT_TRUE(fromGui.seen.answered);
}

TEST(DialogBookPasswordPromptTest, TheLoginListsTheBooksReaders)
{
    struct Case
    {
        const char *name;
        const char *buttonName;
        bool answered;
    };
    for (const Case c : {Case{"OK", "btnOK", true}, Case{"Cancel", "btnCancel", false}}) {
        SCOPED_TRACE(c.name);
        const BookSecurity security = threeReaders();
        DialogBookPasswordPrompt prompt;
        DialogAnswerer<InputUserPassword> answerer([&c](InputUserPassword &dialog) {
            // Picks the third name: of carla, ben and ada, index 2 is ada, the user expected in
            // the login. The form is filled in for Cancel too, so that case shows that typed data
            // is dropped.
            dialog.findChild<QComboBox *>(QStringLiteral("comBox"))->setCurrentIndex(2);
            QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("pw"));
            click(dialog, c.buttonName);
        });
        std::optional<BookPasswordPrompt::UserLogin> login;
        ASSERT_TRUE(
            runOnReadingThread([&] { login = prompt.askUserLogin(QStringLiteral("Input password"), security); }));
        const Seen &seen = answerer.seen;
        EXPECT_TRUE(seen.onGuiThread);
        EXPECT_EQ(seen.title, QStringLiteral("Input password"));
        EXPECT_EQ(seen.names, (QStringList{"carla", "ben", "ada"}));
        ASSERT_EQ(login.has_value(), c.answered);
        if (login) {
            EXPECT_EQ(login->user, QStringLiteral("ada"));
            EXPECT_EQ(login->password, QStringLiteral("pw"));
        }
    }
}

TEST(DialogBookPasswordPromptTest, ARefusedPasswordIsToldInAnAlert)
{
    LogAlert::setTestAnswers({});
    DialogBookPasswordPrompt prompt;
    ASSERT_TRUE(runOnReadingThread([&] {
        prompt.passwordRejected(QStringLiteral("The input password is invalid!"),
                                QStringLiteral("Import Project failed..."));
    }));
    const QList<LogAlert::Request> asked = LogAlert::askedAlerts();
    // The record is copied out first and the answers are cleared before the checks, so a failed
    // ASSERT cannot leave them set for the tests that follow.
    LogAlert::clearTestAnswers();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().kind, LogAlert::Kind::OK);
    EXPECT_EQ(asked.first().message, QStringLiteral("The input password is invalid!"));
    EXPECT_EQ(asked.first().text, QStringLiteral("Import Project failed..."));
}
