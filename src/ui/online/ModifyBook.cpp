/*
 * Builds and runs the dialog that edits a copy of one hosted book or, in batch form, an access
 * setting alone. The constructor takes the copy, its fingerprint and the stored history of account
 * lists, and build() fills the fields from them. Whether access is private lives in m_isPrivate,
 * which the radio buttons change and checkPrivateView() carries over to the account field. Nothing
 * typed reaches m_book before onOK(), which writes the fields back, stores a private list in the
 * settings and compares fingerprints to choose between accept and reject.
 */
#include "ui/online/ModifyBook.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "online/BookAccessList.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString modifyBookText(const char *english)
{
    return loadAppText("ModifyBook-", english);
}

// build() reads these flags back with toInt() != 0, so "1" and "0" survive the round trip through
// the book.
QString flag(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

ModifyBook::ModifyBook(const OnlineBook &book, QWidget *parent)
    : ModifyBook(book, false, parent)
{
}

// Starts from an empty book with an empty account list, so the dialog opens as public. The caller
// owns the returned dialog unless a parent is given.
ModifyBook *ModifyBook::forBatchPurview(QWidget *parent)
{
    OnlineBook empty;
    empty.setValue(OnlineBook::BookAccess, QString());
    return new ModifyBook(empty, true, parent);
}

ModifyBook::ModifyBook(const OnlineBook &book, bool batch, QWidget *parent)
    : QDialog(parent)
    , m_book(book)
    , m_isBatch(batch)
{
    const QString isPublic = book.text(OnlineBook::BookPublic);
    // Only a value that is present and reads as 0 makes the book private: "0" gives private, "1"
    // gives public, and a missing or empty value gives public too. The batch form ignores the
    // field.
    m_isPrivate = !batch && !isPublic.isEmpty() && isPublic.toInt() == 0;
    // Taken from the untouched book, because onOK() compares it with the fingerprint of the edited
    // copy. The batch form skips it, as it accepts without comparing.
    if (!batch)
        m_bookMD5 = OnlineBook::fingerprintOfBook(book);
    // Must be loaded before build(), which fills the history menu from it and disables the button
    // when it is empty.
    m_history = BookAccessList::historyFromRecords(AppSettings::shareInstance().historyRecords());
    build();
}

// Creates the widgets, fills them and only then sets the starting access state. With m_isBatch
// set, the title, description, mark, sale and preview widgets are not created and their pointers
// stay null, so code that touches them has to test m_isBatch first, as onOK() does.
void ModifyBook::build()
{
    setObjectName(QStringLiteral("modifyBook"));
    setWindowTitle(m_isBatch ? modifyBookText("Set Purview") : modifyBookText("Book Properties"));

    // Access: public or private with the accounts allowed.
    auto *publicButton = new QRadioButton(modifyBookText("Public: anyone with the address can open the book"));
    publicButton->setObjectName(QStringLiteral("accessPublic"));
    auto *privateButton = new QRadioButton(modifyBookText("Private: only the accounts listed can open the book"));
    privateButton->setObjectName(QStringLiteral("accessPrivate"));
    // The ids 0 and 1 stand for public and private; the idClicked handler below turns them
    // straight into m_isPrivate.
    m_access = new QButtonGroup(this);
    m_access->addButton(publicButton, 0);
    m_access->addButton(privateButton, 1);
    m_userList = new QLineEdit;
    m_userList->setObjectName(QStringLiteral("txtUserList"));
    m_userList->setPlaceholderText(modifyBookText("account names separated by \";\""));
    // Lets eventFilter() catch Return here before the dialog takes it as a press of its default
    // button.
    m_userList->installEventFilter(this);
    m_browser = new QToolButton;
    m_browser->setObjectName(QStringLiteral("btnBrowser"));
    m_browser->setText(modifyBookText("History"));
    m_browser->setPopupMode(QToolButton::InstantPopup);
    m_browser->setMenu(new QMenu(modifyBookText("History"), m_browser));
    m_privateView = new QWidget;
    auto *privateRow = new QHBoxLayout(m_privateView);
    privateRow->setContentsMargins(20, 0, 0, 0);
    privateRow->addWidget(m_userList, 1);
    privateRow->addWidget(m_browser);
    auto *accessBox = new QGroupBox(modifyBookText("Access"));
    auto *accessLayout = new QVBoxLayout(accessBox);
    accessLayout->addWidget(publicButton);
    accessLayout->addWidget(privateButton);
    accessLayout->addWidget(m_privateView);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ModifyBook::onOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    if (!m_isBatch) {
        m_title = new QLineEdit(m_book.text(OnlineBook::BookTitle));
        m_title->setObjectName(QStringLiteral("txtTitle"));
        m_description = new QPlainTextEdit(m_book.text(OnlineBook::BookDescription));
        m_description->setObjectName(QStringLiteral("txtDescription"));
        // Tab moves on to the next field instead of being typed into the description.
        m_description->setTabChangesFocus(true);
        m_description->setMaximumHeight(90);
        auto *form = new QFormLayout;
        form->addRow(modifyBookText("Title:"), m_title);
        form->addRow(modifyBookText("Description:"), m_description);
        layout->addLayout(form);
    }
    layout->addWidget(accessBox);

    if (!m_isBatch) {
        // The other properties.
        m_mark = new QButtonGroup(this);
        auto *markRow = new QHBoxLayout;
        // The numbers are button ids and also the values stored as the book's type: onOK() writes
        // checkedId() back unchanged, so renumbering them would change the saved data.
        const QList<QPair<int, QString>> marks = {
            {0, modifyBookText("No mark")}, {1, modifyBookText("New")}, {2, modifyBookText("Hot")}};
        for (const auto &[tag, title] : marks) {
            auto *button = new QRadioButton(title);
            button->setObjectName(QStringLiteral("mark%1").arg(tag));
            m_mark->addButton(button, tag);
            markRow->addWidget(button);
        }
        m_markLogo = new QLabel;
        m_markLogo->setObjectName(QStringLiteral("markLogoView"));
        markRow->addWidget(m_markLogo);
        markRow->addStretch();
        m_bookshelf = new QCheckBox(modifyBookText("Show the book on the bookshelf"));
        m_bookshelf->setObjectName(QStringLiteral("btnIsShowBookshelf"));
        m_isBuy = new QCheckBox(modifyBookText("For sale, price:"));
        m_isBuy->setObjectName(QStringLiteral("btnIsBuy"));
        m_price = new QLineEdit;
        m_price->setObjectName(QStringLiteral("txtPrice"));
        m_isPreview = new QCheckBox(modifyBookText("Offer a preview of the pages:"));
        m_isPreview->setObjectName(QStringLiteral("btnIsPreview"));
        m_previewPages = new QLineEdit;
        m_previewPages->setObjectName(QStringLiteral("txtPreviewPages"));
        m_previewPages->setPlaceholderText(modifyBookText("e.g. 1-5"));
        auto *others = new QWidget;
        auto *othersLayout = new QFormLayout(others);
        othersLayout->addRow(modifyBookText("Mark:"), markRow);
        othersLayout->addRow(m_bookshelf);
        othersLayout->addRow(m_isBuy, m_price);
        othersLayout->addRow(m_isPreview, m_previewPages);
        m_tabs = new QTabWidget;
        m_tabs->setObjectName(QStringLiteral("tabView"));
        m_tabs->addTab(others, modifyBookText("Sale and Display"));
        layout->addWidget(m_tabs);

        // A missing or unreadable type converts to 0. A number without a button, such as 7, finds
        // null in the group and falls back to "No mark", so the group has a checked button from
        // the start.
        const int type = m_book.text(OnlineBook::BookType).toInt();
        (m_mark->button(type) ? m_mark->button(type) : m_mark->button(0))->setChecked(true);
        m_bookshelf->setChecked(m_book.text(OnlineBook::BookIsShowQuenlow).toInt() != 0);
        m_isBuy->setChecked(m_book.text(OnlineBook::BookIsBuy).toInt() != 0);
        m_isPreview->setChecked(m_book.text(OnlineBook::BookIsPreview).toInt() != 0);
        // Only a price that is absent becomes "0"; one that is present but empty stays empty.
        m_price->setText(m_book.value(OnlineBook::BookPrice).value_or(QStringLiteral("0")));
        m_previewPages->setText(m_book.text(OnlineBook::BookPreviewPages));
        const auto markLogo = [this] {
            const int tag = m_mark->checkedId();
            m_markLogo->setText(tag == 1 ? modifyBookText("NEW") : tag == 2 ? modifyBookText("HOT") : QString());
            m_markLogo->setStyleSheet(tag == 1 ? QStringLiteral("color:white;background:#2a8a2a;font-weight:bold;padding:1px 4px")
                                      : tag == 2 ? QStringLiteral("color:white;background:#c8321e;font-weight:bold;padding:1px 4px")
                                                 : QString());
        };
        // Called once by hand, since idClicked reports clicks by the user and not the setChecked()
        // above.
        markLogo();
        connect(m_mark, &QButtonGroup::idClicked, this, markLogo);
        // Unticking a box only disables its field. The text stays there, and onOK() stores it
        // whether the box is ticked or not.
        const auto checkIfBuy = [this] { m_price->setEnabled(m_isBuy->isChecked()); };
        const auto checkIfPreview = [this] { m_previewPages->setEnabled(m_isPreview->isChecked()); };
        checkIfBuy();
        checkIfPreview();
        connect(m_isBuy, &QCheckBox::toggled, this, checkIfBuy);
        connect(m_isPreview, &QCheckBox::toggled, this, checkIfPreview);
        // textEdited is sent for typing and not for setText(), so putting the checked text back
        // does not call this handler again. The account field below relies on the same rule.
        connect(m_price, &QLineEdit::textEdited, this,
                [this](const QString &text) { m_price->setText(AppUtility::checkFloatValueString(text)); });
    }
    layout->addWidget(buttons);

    // Checking the button in code sends no idClicked, which is why checkPrivateView() is called
    // separately at the end.
    m_access->button(m_isPrivate ? 1 : 0)->setChecked(true);
    connect(m_access, &QButtonGroup::idClicked, this, [this](int id) {
        m_isPrivate = id != 0;
        checkPrivateView();
    });
    connect(m_userList, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString kept = BookAccessList::filterInput(text);
        if (kept != text)
            m_userList->setText(kept);
    });
    rebuildHistoryMenu();
    checkPrivateView();
    resize(m_isBatch ? 520 : 560, m_isBatch ? 260 : 560);
}

// Lists the remembered account lists in short form, while choosing one puts the full entry into
// the field. It changes the field through setText(), so the filter for typed text does not run on
// it.
void ModifyBook::rebuildHistoryMenu()
{
    QMenu *menu = m_browser->menu();
    menu->clear();
    for (const QString &entry : std::as_const(m_history)) {
        // The entry is captured by value because the action outlives the loop variable.
        menu->addAction(BookAccessList::shortString(entry), this, [this, entry] { m_userList->setText(entry); });
    }
    m_browser->setEnabled(!m_history.isEmpty());
}

// Brings the account row in line with m_isPrivate. Going private reloads the list held in m_book,
// which only onOK() changes, so the field shows the accounts the book was opened with. Going
// public disables the row and leaves its text alone.
void ModifyBook::checkPrivateView()
{
    m_privateView->setEnabled(m_isPrivate);
    if (m_isPrivate)
        m_userList->setText(m_book.text(OnlineBook::BookAccess));
}

// Return or Enter in the account field tidies the list and goes no further, so it does not close
// the dialog. Other keys and other objects pass on to QDialog.
bool ModifyBook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_userList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_userList->setText(BookAccessList::checkUserLst(m_userList->text()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Writes the fields into m_book, settles the access and then decides how the dialog ends. The sale
// flag has to be handled before the access branch, because it can still switch m_isPrivate on:
// with "Public" chosen and "For sale" ticked, the book is stored with BookPublic "0".
void ModifyBook::onOK()
{
    if (!m_isBatch) {
        m_book.setValue(OnlineBook::BookType, QString::number(m_mark->checkedId()));
        m_book.setValue(OnlineBook::BookIsShowQuenlow, flag(m_bookshelf));
        m_book.setValue(OnlineBook::BookIsBuy, flag(m_isBuy));
        // A book for sale is never open to everyone.
        if (m_isBuy->isChecked())
            m_isPrivate = true;
        m_book.setValue(OnlineBook::BookPrice, m_price->text());
        m_book.setValue(OnlineBook::BookIsPreview, flag(m_isPreview));
        m_book.setValue(OnlineBook::BookPreviewPages, m_previewPages->text());
        m_book.setValue(OnlineBook::BookTitle, m_title->text());
        m_book.setValue(OnlineBook::BookDescription, m_description->toPlainText());
    }
    if (m_isPrivate) {
        // The list is tidied here as well, since OK can be pressed without Return ever being typed
        // in the field.
        const QString list = BookAccessList::checkUserLst(m_userList->text());
        m_userList->setText(list);
        m_book.setValue(OnlineBook::BookPublic, QStringLiteral("0"));
        m_book.setValue(OnlineBook::BookAccess, list);
        // Remembered and saved before the fingerprints are compared, so a private list enters the
        // history even when the book turns out unchanged and the dialog rejects.
        m_history = BookAccessList::pushHistory(m_history, list);
        AppSettings::shareInstance().setHistoryRecords(BookAccessList::recordsFromHistory(m_history));
        AppSettings::shareInstance().saveSettings();
    } else {
        m_book.setValue(OnlineBook::BookPublic, QStringLiteral("1"));
        // Public access empties the account list in the copy, so the earlier accounts do not stay
        // behind with it.
        m_book.setValue(OnlineBook::BookAccess, QString());
    }
    // Setting a field to the value it already had is no change, so OK may end in reject(). By then
    // m_book has been written, so the result code and not onlineBook() tells whether there is
    // something to send.
    if (m_isBatch || OnlineBook::fingerprintOfBook(m_book) != m_bookMD5)
        accept();
    else
        reject();
}
