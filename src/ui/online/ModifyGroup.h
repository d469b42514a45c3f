#pragma once

#include "online/OnlineBook.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Names and describes a group of hosted books: a new one ("Add Group", OK
// only once a name is typed) or an existing one ("Modify Group"). OK writes
// the texts into bookGroup() and ends with 1; Cancel or closing ends with 0
// and changes nothing. Return in the name field does not close the dialog.
class ModifyGroup : public QDialog
{
    Q_OBJECT
public:
    explicit ModifyGroup(const std::optional<BookGroup> &group, QWidget *parent = nullptr);

    const BookGroup &bookGroup() const { return m_group; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BookGroup m_group;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QPushButton *m_ok = nullptr;
};
