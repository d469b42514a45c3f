#include "ui/controls/LogAlert.h"

#include "core/AppStrings.h"
#include "platform/AppPaths.h"

#include <QMessageBox>
#include <QMutex>
#include <QPushButton>

#include <optional>

namespace {
struct TestHook
{
    QList<bool> answers;
    QList<LogAlert::Request> asked;
    QList<int> options;
};

QMutex hookMutex;
std::optional<TestHook> hook; // guarded by hookMutex

// The answer from the test hook when it is on.
std::optional<bool> testAnswer(const LogAlert::Request &request)
{
    QMutexLocker lock(&hookMutex);
    if (!hook)
        return std::nullopt;
    hook->asked.append(request);
    if (request.kind == LogAlert::Kind::OK)
        return true;
    return hook->answers.isEmpty() ? false : hook->answers.takeFirst();
}

struct Buttons
{
    const char *first;
    const char *second; // none for a lone OK
    bool returnGivesSecond;
};

Buttons buttonsFor(LogAlert::Kind kind)
{
    switch (kind) {
    case LogAlert::Kind::YesNo:
        // A quick Return must never confirm: it answers NO.
        return {"YES", "NO", true};
    case LogAlert::Kind::OKCancel:
        return {"OK", "Cancel", false};
    case LogAlert::Kind::OK:
    case LogAlert::Kind::Choice:
    case LogAlert::Kind::Options:
        break;
    }
    return {"OK", nullptr, false};
}

QString word(const char *key)
{
    const QString text = QString::fromLatin1(key);
    return loadAppString(text, text);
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
    hook = TestHook{answers, {}, {}};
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
    const bool choice = request.kind == Kind::Choice && request.buttons.size() == 2;
    if (choice)
        box.setIcon(QMessageBox::Warning);
    const Buttons buttons = buttonsFor(request.kind);
    QPushButton *first = box.addButton(choice ? request.buttons.at(0) : word(buttons.first), QMessageBox::AcceptRole);
    QPushButton *second = choice ? box.addButton(request.buttons.at(1), QMessageBox::RejectRole)
        : buttons.second         ? box.addButton(word(buttons.second), QMessageBox::RejectRole)
                                 : nullptr;
    // Return takes one button and Escape the other (a lone OK takes both).
    box.setDefaultButton(buttons.returnGivesSecond ? second : first);
    box.setEscapeButton(second && !buttons.returnGivesSecond ? second : first);
    box.exec();
    return second == nullptr || box.clickedButton() != second;
}
