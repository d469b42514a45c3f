#pragma once

#include "online/OnlineBook.h"

#include <QColor>
#include <QDialog>

#include <optional>

class HttpProtocal;
class OnlineLogin;
class ProgressSpinner;
class QLabel;
class QPushButton;
class QTreeWidget;

// Lists the books the logged-in account hosts (identifier, title, creation
// time, status, address as a link, description), so that the user picks the
// one an upload replaces. Logs in first when needed, with the stored account
// and without asking when there is one; ends accepted with the chosen book's
// identifier.
class OnlineBookChooser : public QDialog
{
    Q_OBJECT
public:
    explicit OnlineBookChooser(QWidget *parent = nullptr);

    // The word shown for a hosted book's status.
    static QString statusWord(const QString &status);
    // The colour of a book's title by its type (1 green, 2 red) and of its
    // status word (green enabled, grey disabled or suspended); none keeps
    // the text colour.
    static std::optional<QColor> titleColour(const QString &type);
    static std::optional<QColor> statusColour(const QString &status);

    QString selectedID() const { return m_selectedID; }
    QList<OnlineBook> bookList() const { return m_books; }
    // Fetches the list again (logging in first when needed).
    void refresh();
    // A login or the list request is under way (the spinner turns).
    bool isFetching() const;

signals:
    void listShown();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void askForLogin();
    void onReply();
    void showConnectionFailed(int command, const QString &error);
    QLabel *addressLink(const QString &address);
    void openAddress(const QString &address);
    void placeSpinner();
    void showList();
    void setFetching(bool fetching);
    const OnlineBook *currentBook() const;

    QList<OnlineBook> m_books;
    QString m_selectedID;
    HttpProtocal *m_request = nullptr;
    OnlineLogin *m_login = nullptr;
    ProgressSpinner *m_spinner = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_manageBook = nullptr;
    QLabel *m_state = nullptr;
    QPushButton *m_refresh = nullptr;
    QPushButton *m_view = nullptr;
    QPushButton *m_select = nullptr;
};
