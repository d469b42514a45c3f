#pragma once

#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// Whether the windows on screen would show their labels and buttons whole in
// other languages, without opening them again in each: every label, button
// and group box whose text is a text of the shown language's table gets the
// same key's text of another language, the windows lay out again, and what
// no longer fits its control (or a window that outgrows the screen) is a
// fault. The shown language itself is checked as it stands.
class TextFitCheck
{
public:
    // `shownTable` is the table the windows speak now; `tables` the other
    // languages' tables by code.
    TextFitCheck(const QHash<QString, QString> &shownTable, const QHash<QString, QHash<QString, QString>> &tables);

    // The faults of the shown windows, each as "code: where: text". Leaves the
    // windows speaking the last language checked: check them last.
    QStringList faultsOfShownWindows() const;

private:
    struct Control
    {
        // Guarded: a window may close or drop a control while it lays out again.
        QPointer<QWidget> widget;
        QStringList keys;
    };
    QList<Control> controlsOfShownWindows() const;
    // The text `table` gives the control.
    static QString textIn(const QHash<QString, QString> &table, const Control &control);
    // The faults of `controls` and of the windows' sizes.
    QStringList faultsInWindowsAsTheyStand(const QString &code, const QList<Control> &controls) const;

    QMultiHash<QString, QString> m_keysByShownText;
    QHash<QString, QHash<QString, QString>> m_tables;
};
