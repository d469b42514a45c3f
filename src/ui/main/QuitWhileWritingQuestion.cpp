/*
 * Builds a warning box with two buttons of its own in the constructor; ask() then blocks until one
 * is chosen and turns it into a yes or no.
 */
#include "ui/main/QuitWhileWritingQuestion.h"

#include "core/AppStrings.h"
#include "platform/AppPaths.h"

#include <QPushButton>

QuitWhileWritingQuestion::QuitWhileWritingQuestion(QWidget *parent)
    : QMessageBox(parent)
{
    setIcon(QMessageBox::Warning);
    setWindowTitle(AppPaths::appName().trimmed());
    setText(loadAppString(QStringLiteral("SorvaneAppD-A book is being written. Quit anyway?"),
                          QStringLiteral("A book is being written. Quit anyway?")));
    setInformativeText(loadAppString(QStringLiteral("SorvaneAppD-The book being written will be incomplete."),
                                     QStringLiteral("The book being written will be incomplete.")));
    m_quit = addButton(loadAppString(QStringLiteral("SorvaneAppD-Quit"), QStringLiteral("Quit")),
                       QMessageBox::DestructiveRole);
    m_cancel = addButton(loadAppString(QStringLiteral("SorvaneAppD-Cancel"), QStringLiteral("Cancel")),
                         QMessageBox::RejectRole);
    // A quick Return must not throw the work away.
    setDefaultButton(m_cancel);
    // Closing the box by its window button counts as Cancel too, so ask() returns false.
    setEscapeButton(m_cancel);
}

bool QuitWhileWritingQuestion::ask()
{
    exec();
    // Compared by button, because exec() gives no meaningful standard code for buttons added with
    // a text and role.
    return clickedButton() == m_quit;
}
