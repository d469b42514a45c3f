#include "ui/controls/LogAlert.h"

#include "core/AppStrings.h"
#include "platform/AppPaths.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QSpacerItem>

#include <optional>
#include <variant>

namespace {
// A test's answer to a question: the button pressed (true for the first),
// or the key pressed on the alert.
using TestAnswer = std::variant<bool, Qt::Key>;

struct TestHook
{
    QList<TestAnswer> answers;
    QList<LogAlert::Request> asked;
    QList<int> options;
};

QMutex hookMutex;
std::optional<TestHook> hook; // guarded by hookMutex

QString word(const char *key)
{
    const QString text = QString::fromLatin1(key);
    return loadAppString(text, text);
}

// The buttons of an alert and the one each key takes. The real alert and the
// test hook both answer from here, so a key gives the same answer in both.
struct Buttons
{
    QString first;
    QString second; // null for a lone OK
    bool returnGivesSecond;
    bool escapeGivesSecond;
};

Buttons buttonsFor(const LogAlert::Request &request)
{
    switch (request.kind) {
    case LogAlert::Kind::YesNo:
        // A quick Return must never confirm: it answers NO. Escape answers
        // YES, unless YES would replace or delete the user's files.
        return {word("YES"), word("NO"), true, request.destructive};
    case LogAlert::Kind::OKCancel:
        return {word("OK"), word("Cancel"), false, true};
    case LogAlert::Kind::Choice:
        if (request.buttons.size() == 2)
            return {request.buttons.at(0), request.buttons.at(1), false, true};
        break;
    case LogAlert::Kind::OK:
    case LogAlert::Kind::Options:
        break;
    }
    return {word("OK"), QString(), false, false};
}

// True when `key` takes the first button.
bool answerOfKey(const Buttons &buttons, Qt::Key key)
{
    Q_ASSERT(key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape);
    if (buttons.second.isNull())
        return true;
    return !(key == Qt::Key_Escape ? buttons.escapeGivesSecond : buttons.returnGivesSecond);
}

// Room beside the title for the title bar's icon and buttons, in lines of text.
constexpr int kTitleBarAllowance = 10;

// A box only as wide as a short message gets its title cut by the window
// manager ("So…dio"): it is made at least as wide as its whole title needs,
// in the bold face title bars use. Called once the box has its contents, as
// filling it lays it out anew.
void keepTitleWhole(QMessageBox &box)
{
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int needed = metrics.horizontalAdvance(box.windowTitle()) + kTitleBarAllowance * metrics.height();
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

// The answer from the test hook when it is on.
std::optional<bool> testAnswer(const LogAlert::Request &request)
{
    QMutexLocker lock(&hookMutex);
    if (!hook)
        return std::nullopt;
    hook->asked.append(request);
    if (request.kind == LogAlert::Kind::OK)
        return true;
    if (hook->answers.isEmpty())
        return false;
    const TestAnswer answer = hook->answers.takeFirst();
    if (const Qt::Key *key = std::get_if<Qt::Key>(&answer))
        return answerOfKey(buttonsFor(request), *key);
    return std::get<bool>(answer);
}
} // namespace

void LogAlert::showOKAlert(const QString &message, const QString &text)
{
    run({Kind::OK, message, text});
}

bool LogAlert::showYesNoAlert(const QString &message, const QString &text)
{
    return run({Kind::YesNo, message, text});
}

bool LogAlert::showDestructiveYesNoAlert(const QString &message, const QString &text)
{
    return run({Kind::YesNo, message, text, {}, true});
}

bool LogAlert::showOKCancelAlert(const QString &message, const QString &text)
{
    return run({Kind::OKCancel, message, text});
}

bool LogAlert::showChoiceAlert(const QString &message, const QString &text, const QString &first,
                               const QString &second)
{
    return run({Kind::Choice, message, text, {first, second}});
}

int LogAlert::showOptionsAlert(const QString &message, const QString &text, const QStringList &buttons)
{
    const Request request{Kind::Options, message, text, buttons};
    {
        QMutexLocker lock(&hookMutex);
        if (hook) {
            hook->asked.append(request);
            return hook->options.isEmpty() ? int(buttons.size()) - 1 : hook->options.takeFirst();
        }
    }
    QMessageBox box;
    box.setWindowTitle(AppPaths::appName().trimmed());
    box.setIcon(QMessageBox::Information);
    box.setText(message);
    box.setInformativeText(text);
    QList<QPushButton *> added;
    for (const QString &title : buttons)
        added.append(box.addButton(title, QMessageBox::ActionRole));
    if (!added.isEmpty()) {
        box.setDefaultButton(added.first());
        box.setEscapeButton(added.last());
    }
    keepTitleWhole(box);
    box.exec();
    return std::max(0, int(added.indexOf(qobject_cast<QPushButton *>(box.clickedButton()))));
}

void LogAlert::setTestOptionAnswers(const QList<int> &answers)
{
    QMutexLocker lock(&hookMutex);
    if (!hook)
        hook = TestHook{};
    hook->options = answers;
}

void LogAlert::setTestAnswers(const QList<bool> &answers)
{
    QMutexLocker lock(&hookMutex);
    hook = TestHook{{answers.begin(), answers.end()}, {}, {}};
}

void LogAlert::setTestKeyAnswers(const QList<Qt::Key> &keys)
{
    QMutexLocker lock(&hookMutex);
    hook = TestHook{{keys.begin(), keys.end()}, {}, {}};
}

QList<LogAlert::Request> LogAlert::askedAlerts()
{
    QMutexLocker lock(&hookMutex);
    return hook ? hook->asked : QList<Request>();
}

void LogAlert::clearTestAnswers()
{
    QMutexLocker lock(&hookMutex);
    hook.reset();
}

bool LogAlert::run(const Request &request)
{
    if (const std::optional<bool> answer = testAnswer(request))
        return *answer;

    QMessageBox box;
    box.setWindowTitle(AppPaths::appName().trimmed());
    box.setText(request.message);
    box.setInformativeText(request.text);
    if (request.kind == Kind::Choice && request.buttons.size() == 2)
        box.setIcon(QMessageBox::Warning);
    const Buttons buttons = buttonsFor(request);
    QPushButton *first = box.addButton(buttons.first, QMessageBox::AcceptRole);
    QPushButton *second = buttons.second.isNull() ? nullptr : box.addButton(buttons.second, QMessageBox::RejectRole);
    // Return takes one button and Escape one (a lone OK takes both).
    box.setDefaultButton(buttons.returnGivesSecond ? second : first);
    box.setEscapeButton(buttons.escapeGivesSecond ? second : first);
    keepTitleWhole(box);
    box.exec();
    return second == nullptr || box.clickedButton() != second;
}
