/*
 * Fetches the account's hosted books and lets the user pick one. refresh() drives it: it logs in
 * first if needed, then sends the list request, whose answer arrives in onReply() and is turned
 * into rows by showList(). The tree rows and m_books share the same order, and currentBook()
 * depends on that to get from a row to its book. A pending login or a non-null m_request counts as
 * busy and keeps a second fetch from starting.
 */
#include "ui/online/OnlineBookChooser.h"

#include "core/AppStrings.h"
#include "online/HttpProtocal.h"
#include "online/OnlineAccount.h"
#include "online/OnlineLogin.h"
#include "online/OnlineSettings.h"
#include "online/UploadBook.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/ProgressSpinner.h"
#include "ui/online/LoginWindow.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString chooserText(const char *english)
{
    return loadAppText("ViewBooksOnlineD-", english);
}

// Readable on light and dark windows alike.
const QColor kGreen(46, 158, 62);
const QColor kRed(208, 49, 45);
const QColor kGrey(128, 128, 128);

// Position of BookURL in kColumns. That array, the header labels in the constructor and the column
// numbers 1 and 3 coloured in showList() must keep the same order.
constexpr int kAddressColumn = 4;
const std::array<OnlineBook::Field, 6> kColumns = {OnlineBook::BookID, OnlineBook::BookTitle,
                                                   OnlineBook::BookCreateTime, OnlineBook::BookStatus,
                                                   OnlineBook::BookURL, OnlineBook::BookDescription};
}

OnlineBookChooser::OnlineBookChooser(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("onlineBookChooser"));
    setWindowTitle(chooserText("Books Online"));
    setMinimumSize(640, 400);
    auto *tip = new QLabel(chooserText("Please select a book to be overrided.\nIf you want to manage the books (add a new "
                                       "book , pused a book, restart a book and so on) , please login in to\n")
                           + OnlineSettings::domain());
    tip->setObjectName(QStringLiteral("lblBookListTip"));
    tip->setWordWrap(true);
    // The account's own panel on the service, where its books are managed.
    m_manageBook = new QLabel;
    m_manageBook->setObjectName(QStringLiteral("txtManageBook"));
    m_manageBook->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The target "panel" is only a marker: the label opens nothing by itself but sends
    // linkActivated, and the real address is built at that moment from the account then current.
    m_manageBook->setText(
        QStringLiteral("<a href=\"panel\">%1</a>").arg(chooserText("Manage my books online").toHtmlEscaped()));
    connect(m_manageBook, &QLabel::linkActivated, this, [] {
        const OnlineAccount &account = OnlineAccount::current();
        const QUrl panel = UploadBook::getOpenURLWithUser(account.email, account.password);
        if (OnlineSettings::isAllowedAddress(panel))
            QDesktopServices::openUrl(panel);
    });
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("bookList"));
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({chooserText("ID"), chooserText("Title"), chooserText("Created"), chooserText("Status"),
                             chooserText("Address"), chooserText("Description")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_state = new QLabel;
    m_state->setObjectName(QStringLiteral("chooserState"));
    m_state->setWordWrap(true);

    m_refresh = new QPushButton(chooserText("Refresh"));
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_view = new QPushButton(chooserText("View"));
    m_view->setObjectName(QStringLiteral("viewButton"));
    auto *cancel = new QPushButton(chooserText("Cancel"));
    m_select = new QPushButton(chooserText("Select"));
    m_select->setObjectName(QStringLiteral("selectButton"));
    m_select->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_view);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_select);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tip);
    layout->addWidget(m_manageBook);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_state);
    layout->addLayout(buttons);

    connect(m_refresh, &QPushButton::clicked, this, &OnlineBookChooser::refresh);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_view, &QPushButton::clicked, this, [this] {
        if (const OnlineBook *book = currentBook())
            openAddress(book->text(OnlineBook::BookURL));
    });
    connect(m_select, &QPushButton::clicked, this, [this] {
        if (const OnlineBook *book = currentBook()) {
            // Set only on this path, so selectedID() stays empty if the dialog is cancelled.
            m_selectedID = book->text(OnlineBook::BookID);
            accept();
        }
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        m_view->setEnabled(currentBook());
        m_select->setEnabled(currentBook());
    });
    // Goes through the button rather than straight to accept(), because click() does nothing while
    // Select is disabled.
    connect(m_list, &QTreeWidget::itemDoubleClicked, m_select, &QPushButton::click);
    // Nothing is selected yet, and itemSelectionChanged comes only with a change, so both buttons
    // are switched off by hand.
    m_view->setEnabled(false);
    m_select->setEnabled(false);

    // Turns over the list while a request runs.
    m_spinner = new ProgressSpinner(this);
    m_spinner->setObjectName(QStringLiteral("prgConnect"));
    m_spinner->resize(32, 32);
    m_spinner->hide();
    m_login = new OnlineLogin(this);
    // Back to refresh(), which finds the account logged in and goes on to request the list.
    connect(m_login, &OnlineLogin::loggedIn, this, [this] {
        setFetching(false);
        refresh();
    });
    connect(m_login, &OnlineLogin::refused, this, [this] {
        setFetching(false);
        askForLogin();
    });
    connect(m_login, &OnlineLogin::connectionFailed, this, [this](const QString &title, const QString &text) {
        setFetching(false);
        LogAlert::showOKAlert(title, text);
    });
    // Queued until the event loop runs, because refresh() may open the modal login window, which
    // should not happen inside the constructor.
    QTimer::singleShot(0, this, &OnlineBookChooser::refresh);
}

// Anything but "0", "1" or "2", an empty status included, reads as "Processing".
QString OnlineBookChooser::statusWord(const QString &status)
{
    if (status == QStringLiteral("0"))
        return loadAppText("BookListOutlineD-", "Disabled");
    if (status == QStringLiteral("1"))
        return loadAppText("BookListOutlineD-", "Enabled");
    if (status == QStringLiteral("2"))
        return loadAppText("BookListOutlineD-", "Suspended");
    return loadAppText("BookListOutlineD-", "Processing");
}

std::optional<QColor> OnlineBookChooser::titleColour(const QString &type)
{
    if (type == QStringLiteral("1"))
        return kGreen;
    if (type == QStringLiteral("2"))
        return kRed;
    return std::nullopt;
}

std::optional<QColor> OnlineBookChooser::statusColour(const QString &status)
{
    if (status == QStringLiteral("1"))
        return kGreen;
    if (status == QStringLiteral("0") || status == QStringLiteral("2"))
        return kGrey;
    return std::nullopt;
}

// Does one step per call: with no login it starts one and returns, and the login's success calls
// it again to send the request. A call while either is under way is ignored.
void OnlineBookChooser::refresh()
{
    if (isFetching())
        return;
    if (!OnlineAccount::current().isLoggedIn()) {
        // The stored account logs in without asking; the login window comes
        // only when there is none or the service refuses it.
        if (m_login->logInWithStored())
            setFetching(true);
        else
            askForLogin();
        return;
    }
    const OnlineAccount &account = OnlineAccount::current();
    // One object per request, owned by the dialog and deleted in onReply(). Setting m_request
    // already makes isFetching() true, and the signal is connected before the request is sent.
    m_request = new HttpProtocal(this);
    connect(m_request, &HttpProtocal::receiveFinished, this, &OnlineBookChooser::onReply);
    UploadBook(*m_request).getBookListOfUser(account.email, account.password);
    setFetching(true);
}

// Blocks until the login window closes. Success leads back to refresh(); giving up leaves the
// present list in place and only changes the message.
void OnlineBookChooser::askForLogin()
{
    LoginWindow login(this);
    if (login.exec() != QDialog::Accepted) {
        m_state->setText(chooserText("Log in to see the books of your account."));
        return;
    }
    refresh();
}

// Changes only what is shown; whether a fetch is running is answered by isFetching().
void OnlineBookChooser::setFetching(bool fetching)
{
    m_refresh->setEnabled(!fetching);
    m_spinner->setVisible(fetching);
    if (fetching) {
        placeSpinner();
        m_spinner->raise();
        // Losing the selection also disables View and Select, through itemSelectionChanged.
        m_list->clearSelection();
        m_state->setText(chooserText("Reading the list of your books..."));
    } else {
        // Wipes the message, so callers with something new to say must set it after this call, as
        // showList() does with the book count.
        m_state->clear();
    }
}

bool OnlineBookChooser::isFetching() const
{
    return m_request != nullptr || m_login->isPending();
}

void OnlineBookChooser::placeSpinner()
{
    // Centres it: in a dialog of 640 by 400 the 32-pixel spinner lands at (640 - 32) / 2 = 304 and
    // (400 - 32) / 2 = 184.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void OnlineBookChooser::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeSpinner();
}

void OnlineBookChooser::onReply()
{
    HttpProtocal *reply = m_request;
    // Accepts only the request now in progress; a signal from another object, or a second one
    // after m_request is cleared, is dropped.
    if (!reply || sender() != reply)
        return;
    // Cleared before anything else, so the dialog no longer counts as busy. The local pointer
    // keeps the reply readable below, and deleteLater() is used because the object is still
    // sending its signal.
    m_request = nullptr;
    reply->deleteLater();
    setFetching(false);
    if (reply->errorConnect()) {
        showConnectionFailed(reply->commandCode(), reply->error());
        return;
    }
    const int status = reply->replyStatus();
    // With another status the XML is not read, and the rows from the last fetch stay.
    if (status != 1 && status != 1111) {
        LogAlert::showOKAlert(chooserText("Illegal operation!"), QString());
        return;
    }
    // Replaces the books whole, which ends the life of pointers handed out by currentBook(). A
    // reply that yields no list is treated as an empty one.
    m_books = OnlineBook::bookListWithXml(reply->receiveXML()).value_or(QList<OnlineBook>());
    showList();
}

void OnlineBookChooser::showConnectionFailed(int command, const QString &error)
{
    QString text = chooserText("Connection Failed! Please check the network connection and try again!");
    if (!error.isEmpty())
        text += QStringLiteral("\n\nError: ") + error;
    LogAlert::showOKAlert(fillAppText(chooserText("Connection:%i"), {QString::number(command)}), text);
}

// The address is escaped in both places, so "?a=1&b=2" is written as "?a=1&amp;b=2" and a quote
// cannot end the href early; the label hands the plain address back when clicked.
QLabel *OnlineBookChooser::addressLink(const QString &address)
{
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                .arg(address.toHtmlEscaped(), address.toHtmlEscaped()));
    link->setObjectName(QStringLiteral("bookAddressLink"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(link, &QLabel::linkActivated, this, &OnlineBookChooser::openAddress);
    return link;
}

// Shared by the View button and the links in the list. An address that is invalid or not allowed
// is passed over without a message.
void OnlineBookChooser::openAddress(const QString &address)
{
    const QUrl url(address);
    if (url.isValid() && OnlineSettings::isAllowedAddress(url))
        QDesktopServices::openUrl(url);
}

void OnlineBookChooser::showList()
{
    m_list->clear();
    // Rows are added in the order of m_books and the tree is not sorted. Turning sorting on would
    // make currentBook() return the wrong book.
    for (const OnlineBook &book : m_books) {
        QStringList texts;
        for (const OnlineBook::Field field : kColumns)
            texts.append(field == OnlineBook::BookStatus ? statusWord(book.text(field)) : book.text(field));
        auto *item = new QTreeWidgetItem(texts);
        // The address is a link, drawn by its own label below.
        item->setText(kAddressColumn, QString());
        if (const std::optional<QColor> colour = titleColour(book.text(OnlineBook::BookType)))
            item->setForeground(1, *colour);
        if (const std::optional<QColor> colour = statusColour(book.text(OnlineBook::BookStatus)))
            item->setForeground(3, *colour);
        // The item must be in the tree before a widget can be set on it; the tree then owns the
        // label.
        m_list->addTopLevelItem(item);
        m_list->setItemWidget(item, kAddressColumn, addressLink(book.text(OnlineBook::BookURL)));
    }
    m_state->setText(m_books.isEmpty() ? chooserText("This account hosts no book yet.")
                                       : chooserText("Books online: %i")
                                             .replace(QStringLiteral("%i"), QString::number(m_books.size())));
    // Sent after the rows are in place, for an empty list too, but not after a failed fetch.
    emit listShown();
}

// The pointer goes into m_books and holds only until the next list arrives, so it should be used
// at once and not kept.
const OnlineBook *OnlineBookChooser::currentBook() const
{
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    // With no current item the row is -1, and the first test stops before that item is used. The
    // upper bound matters because onReply() replaces m_books before the old rows are cleared. The
    // last test is needed since clearSelection() leaves the current item in place.
    if (row < 0 || row >= m_books.size() || !m_list->currentItem()->isSelected())
        return nullptr;
    return &m_books[row];
}
