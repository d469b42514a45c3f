#pragma once

#include "online/ExternalBookSubmission.h"
#include "online/OnlineBook.h"
#include "online/OnlineCommandRun.h"
#include "online/OnlineUserInf.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

class HttpProtocal;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

// Adds a book hosted elsewhere to the account's online shelf: title,
// description, address, page count, cover picture, public or private access
// (with the allowed accounts and a history of such lists), a "new"/"hot"
// mark and the sale settings. OK copies the fields into the record and,
// when anything changed, sends it to the service; the dialog ends accepted
// once the service took it, and shows the service's answer in place
// otherwise. Cancel leaves the record as it was.
class AddExternOnlineBook : public QDialog
{
    Q_OBJECT
public:
    explicit AddExternOnlineBook(QWidget *parent = nullptr);

    // The record a fresh dialog starts with.
    static OnlineBook freshBook();
    OnlineBook onlineBook() const { return m_book; }
    // Replaces the record and shows it (an entry being edited).
    void setOnlineBook(const OnlineBook &book);
    // The cover picture's path or address, or empty.
    QString shotFile() const { return m_shotFile; }
    // The id the service gave the added book.
    QString hostId() const { return m_submission.hostId(); }
    bool isPrivate() const { return m_isPrivate; }
    QStringList history() const { return m_history; }
    QMenu *historyMenu() const { return m_historyMenu; }

    // Uses the picture file as the cover (what the image chooser does).
    void chooseCover(const QString &path);
    // The mark's picture: a star for "new", a flame for "hot", or none.
    static QPixmap markPicture(int mark);

private:
    void buildBookTab(QWidget *tab);
    void buildAccessTab(QWidget *tab);
    void showBook();
    void onBrowseBookCover();
    void onCoverTextChanged(const QString &text);
    void onCoverFetched();
    void onAccountSettings();
    void checkPrivateView();
    void onMarkSelect(int mark);
    void onOK();
    void showProblem(const QString &text);
    void setBusy(bool busy);
    void loadHistory();
    bool eventFilter(QObject *watched, QEvent *event) override;

    OnlineBook m_book;
    QString m_bookMD5;
    QString m_shotFile;
    bool m_isPrivate = false;
    QStringList m_history; // newest first
    ExternalBookSubmission m_submission;
    OnlineCommandRun m_accountSave;
    OnlineUserInf m_savedSettings; // sent, not yet confirmed
    QPointer<HttpProtocal> m_coverFetch;

    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QLineEdit *m_url = nullptr;
    QLineEdit *m_pages = nullptr;
    QLineEdit *m_cover = nullptr;
    QLabel *m_coverView = nullptr;
    QButtonGroup *m_access = nullptr;
    QWidget *m_privateView = nullptr;
    QLineEdit *m_userList = nullptr;
    QToolButton *m_historyButton = nullptr;
    QMenu *m_historyMenu = nullptr;
    QButtonGroup *m_mark = nullptr;
    QLabel *m_markLogo = nullptr;
    QCheckBox *m_isBuy = nullptr;
    QLineEdit *m_price = nullptr;
    QPushButton *m_accountSettings = nullptr;
    QCheckBox *m_isPreview = nullptr;
    QLineEdit *m_previewPages = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_ok = nullptr;
};
