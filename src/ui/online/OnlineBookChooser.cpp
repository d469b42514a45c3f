#include "ui/online/OnlineBookChooser.h"

#include "online/HttpProtocal.h"
#include "online/OnlineAccount.h"
#include "online/OnlineSettings.h"
#include "online/UploadBook.h"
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
const std::array<OnlineBook::Field, 6> kColumns = {OnlineBook::BookID, OnlineBook::BookTitle,
                                                   OnlineBook::BookCreateTime, OnlineBook::BookStatus,
                                                   OnlineBook::BookURL, OnlineBook::BookDescription};
}

OnlineBookChooser::OnlineBookChooser(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("onlineBookChooser"));
    setWindowTitle(tr("Books Online"));
    setMinimumSize(640, 400);
    auto *tip = new QLabel(tr("Please select a book to be replaced by this upload."));
    tip->setWordWrap(true);
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("bookList"));
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({tr("ID"), tr("Title"), tr("Created"), tr("Status"), tr("Address"), tr("Description")});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    m_state = new QLabel;
    m_state->setObjectName(QStringLiteral("chooserState"));
    m_state->setWordWrap(true);

    m_refresh = new QPushButton(tr("Refresh"));
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_view = new QPushButton(tr("View"));
    m_view->setObjectName(QStringLiteral("viewButton"));
    auto *cancel = new QPushButton(tr("Cancel"));
    m_select = new QPushButton(tr("Select"));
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
    layout->addWidget(m_list, 1);
    layout->addWidget(m_state);
    layout->addLayout(buttons);

    connect(m_refresh, &QPushButton::clicked, this, &OnlineBookChooser::refresh);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_view, &QPushButton::clicked, this, [this] {
        const OnlineBook *book = currentBook();
        const QUrl address(book ? book->text(OnlineBook::BookURL) : QString());
        if (address.isValid() && OnlineSettings::isAllowedAddress(address))
            QDesktopServices::openUrl(address);
    });
    connect(m_select, &QPushButton::clicked, this, [this] {
        if (const OnlineBook *book = currentBook()) {
            m_selectedID = book->text(OnlineBook::BookID);
            accept();
        }
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        m_view->setEnabled(currentBook());
        m_select->setEnabled(currentBook());
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, m_select, &QPushButton::click);
    m_view->setEnabled(false);
    m_select->setEnabled(false);
    QTimer::singleShot(0, this, &OnlineBookChooser::refresh);
}

QString OnlineBookChooser::statusWord(const QString &status)
{
    if (status == QStringLiteral("0"))
        return tr("Disabled");
    if (status == QStringLiteral("1"))
        return tr("Enabled");
    if (status == QStringLiteral("2"))
        return tr("Suspended");
    return tr("Processing");
}

void OnlineBookChooser::refresh()
{
    if (m_request)
        return;
    if (!OnlineAccount::current().isLoggedIn()) {
        LoginWindow login(this);
        if (login.exec() != QDialog::Accepted) {
            m_state->setText(tr("Log in to see the books of your account."));
            return;
        }
    }
    const OnlineAccount &account = OnlineAccount::current();
    m_request = new HttpProtocal(this);
    connect(m_request, &HttpProtocal::receiveFinished, this, &OnlineBookChooser::onReply);
    UploadBook(*m_request).getBookListOfUser(account.email, account.password);
    setFetching(true);
}

void OnlineBookChooser::setFetching(bool fetching)
{
    m_refresh->setEnabled(!fetching);
    if (fetching) {
        m_list->clearSelection();
        m_state->setText(tr("Reading the list of your books..."));
    }
}

void OnlineBookChooser::onReply()
{
    HttpProtocal *reply = m_request;
    if (!reply || sender() != reply)
        return;
    m_request = nullptr;
    reply->deleteLater();
    setFetching(false);
    if (reply->errorConnect()) {
        m_state->setText(tr("Connection Failed! Please check the network connection and try again!")
                         + (reply->error().isEmpty() ? QString() : QStringLiteral("\n") + reply->error()));
        return;
    }
    const int status = reply->replyStatus();
    if (status != 1 && status != 1111) {
        m_state->setText(tr("Illegal operation!"));
        return;
    }
    m_books = OnlineBook::bookListWithXml(reply->receiveXML()).value_or(QList<OnlineBook>());
    showList();
}

void OnlineBookChooser::showList()
{
    m_list->clear();
    for (const OnlineBook &book : m_books) {
        QStringList texts;
        for (const OnlineBook::Field field : kColumns)
            texts.append(field == OnlineBook::BookStatus ? statusWord(book.text(field)) : book.text(field));
        m_list->addTopLevelItem(new QTreeWidgetItem(texts));
    }
    m_state->setText(m_books.isEmpty() ? tr("This account hosts no book yet.")
                                       : tr("%n book(s) online.", nullptr, int(m_books.size())));
    emit listShown();
}

const OnlineBook *OnlineBookChooser::currentBook() const
{
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || row >= m_books.size() || !m_list->currentItem()->isSelected())
        return nullptr;
    return &m_books[row];
}
