#pragma once

#include <QMessageBox>

class QPushButton;

// Asks whether to quit while a book is being written: "Quit" stops the
// writing, "Cancel" (the default, also Esc) keeps the program running.
class QuitWhileWritingQuestion : public QMessageBox
{
    Q_OBJECT
public:
    explicit QuitWhileWritingQuestion(QWidget *parent = nullptr);

    QPushButton *quitButton() const { return m_quit; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Shows the question modally; true when the user chose Quit.
    bool ask();

private:
    QPushButton *m_quit;
    QPushButton *m_cancel;
};
