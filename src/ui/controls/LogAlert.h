#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// The program's message and question boxes: a message text and an informative
// text, modal to the whole application. Callers pass texts already localised;
// the button titles are localised here. Call them on the main thread.
//
// Tests answer them without showing anything: setTestAnswers() makes every
// later alert be recorded instead of shown, each question (yes/no, ok/cancel)
// taking the next answer in order; questions beyond the answers get false.
// setTestKeyAnswers() does the same with keys: each question takes the
// button that the key would press on the alert itself.
class LogAlert
{
public:
    enum class Kind { OK, YesNo, OKCancel, Choice, Options };
    struct Request
    {
        Kind kind;
        QString message;
        QString text;
        // The two titles of a choice; empty for the other kinds.
        QStringList buttons = {};
        // A yes/no question whose YES replaces or deletes the user's files.
        bool destructive = false;
    };

    // One button, "OK" (Return and Escape both close it).
    static void showOKAlert(const QString &message, const QString &text);
    // "YES" and "NO". Return answers NO and Escape answers YES, so a quick
    // Return never confirms.
    static bool showYesNoAlert(const QString &message, const QString &text);
    // The same question for a YES that replaces, deletes or overwrites the
    // user's files: Escape answers NO as well, so neither key alone confirms;
    // only pressing YES itself does.
    static bool showDestructiveYesNoAlert(const QString &message, const QString &text);
    // "OK" (the default: Return) and "Cancel" (Escape); true for OK.
    static bool showOKCancelAlert(const QString &message, const QString &text);
    // A warning with two buttons titled by the caller (already localised);
    // Return takes the first, Escape the second. True for the first.
    static bool showChoiceAlert(const QString &message, const QString &text, const QString &first,
                                const QString &second);

    // An informational alert with several buttons titled by the caller
    // (already localised), the last one answering Escape; returns the
    // index of the button pressed. In tests the answer comes from
    // setTestOptionAnswers() (the last button when none is left).
    static int showOptionsAlert(const QString &message, const QString &text, const QStringList &buttons);
    static void setTestOptionAnswers(const QList<int> &answers);

    // Test hook: see above. Clears what was recorded before.
    static void setTestAnswers(const QList<bool> &answers);
    // Test hook: the questions are answered by Qt::Key_Return, Qt::Key_Enter
    // or Qt::Key_Escape, in order. Clears what was recorded before.
    static void setTestKeyAnswers(const QList<Qt::Key> &keys);
    // The alerts asked since setTestAnswers(), in order.
    static QList<Request> askedAlerts();
    // Back to showing alerts.
    static void clearTestAnswers();

private:
    static bool run(const Request &request);
};
