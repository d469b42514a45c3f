#pragma once

#include "online/OnlineBook.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QWidget;

// The properties of one hosted book, edited on a copy: title, description,
// public or private access with the accounts allowed (and a history of such
// lists), the new/hot mark, the bookshelf flag, sale price and preview
// pages. OK ends with 1 only when the copy differs from the book as opened.
// The batch form edits the access alone ("Set Purview") and always ends OK
// with 1.
class ModifyBook : public QDialog
{
    Q_OBJECT
public:
    explicit ModifyBook(const OnlineBook &book, QWidget *parent = nullptr);
    static ModifyBook *forBatchPurview(QWidget *parent = nullptr);

    const OnlineBook &onlineBook() const { return m_book; }
    bool isBatchPurviewWindow() const { return m_isBatch; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ModifyBook(const OnlineBook &book, bool batch, QWidget *parent);
    void build();
    void checkPrivateView();
    void rebuildHistoryMenu();
    void onOK();

    OnlineBook m_book;
    QString m_bookMD5;
    bool m_isBatch = false;
    bool m_isPrivate = false;
    QStringList m_history;

    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QButtonGroup *m_access = nullptr;
    QWidget *m_privateView = nullptr;
    QLineEdit *m_userList = nullptr;
    QToolButton *m_browser = nullptr;
    QTabWidget *m_tabs = nullptr;
    QButtonGroup *m_mark = nullptr;
    QLabel *m_markLogo = nullptr;
    QCheckBox *m_bookshelf = nullptr;
    QCheckBox *m_isBuy = nullptr;
    QLineEdit *m_price = nullptr;
    QCheckBox *m_isPreview = nullptr;
    QLineEdit *m_previewPages = nullptr;
};
