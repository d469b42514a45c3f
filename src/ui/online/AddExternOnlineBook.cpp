/*
 * Collects the details of a book hosted at another address and submits them. The dialog works on
 * its own copy, m_book: showBook spreads it over two tabs, and onOK gathers the widgets back into
 * it, compares its fingerprint with the one taken at the start and passes a changed book to
 * m_submission. The dialog stays open until the submission reports back, then closes or shows the
 * problem. Cover previews and account settings run as separate requests, whose results come in
 * through signals.
 */
#include "ui/online/AddExternOnlineBook.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "online/AccessUserList.h"
#include "online/HttpProtocal.h"
#include "online/OnlineAccount.h"
#include "online/OnlineSettings.h"
#include "online/UploadBook.h"
#include "ui/controls/AppIcon.h"
#include "ui/online/AccountSettingDelegate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString externalBookText(const char *english)
{
    return loadAppText("AddExternOnlineBook-", english);
}

// Size of the cover picture; the button around it is 8 larger each way, 128 by 168, which leaves a
// margin of 4 on each side.
constexpr QSize coverSize(120, 160);

QLineEdit *namedField(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}
} // namespace

AddExternOnlineBook::AddExternOnlineBook(QWidget *parent)
    : QDialog(parent)
    , m_book(freshBook())
{
    setObjectName(QStringLiteral("addExternOnlineBook"));
    setWindowTitle(externalBookText("Add a Book Hosted Elsewhere"));
    // Taken before any editing; onOK compares against it to tell whether there is anything to
    // send.
    m_bookMD5 = OnlineBook::fingerprintOfBook(m_book);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabView"));
    auto *bookTab = new QWidget;
    auto *accessTab = new QWidget;
    // Both tabs must be built before loadHistory and showBook below, which write into their
    // widgets.
    buildBookTab(bookTab);
    buildAccessTab(accessTab);
    m_tabs->addTab(bookTab, externalBookText("Book"));
    m_tabs->addTab(accessTab, externalBookText("Access and Sale"));

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("messageLabel"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_message->hide();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // OK goes to onOK and not to accept(), so the dialog can stay open on a problem or while the
    // request runs.
    connect(buttons, &QDialogButtonBox::accepted, this, &AddExternOnlineBook::onOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An empty problem text means success. On failure the buttons come back first, so the user can
    // correct the book and press OK again.
    connect(&m_submission, &ExternalBookSubmission::finished, this, [this](const QString &problem) {
        setBusy(false);
        if (problem.isEmpty())
            accept();
        else
            showProblem(problem);
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_message);
    layout->addWidget(buttons);
    loadHistory();
    showBook();
    resize(560, sizeHint().height());
}

// Gives a new book a definite value for each field listed here. showBook reads some of them back:
// type 0 selects the mark "None", public 1 selects public access, and the sale and preview boxes
// start unticked.
OnlineBook AddExternOnlineBook::freshBook()
{
    OnlineBook book;
    book.setBookSelected(0);
    // These fields are set to an empty text and not left out.
    for (const OnlineBook::Field empty :
         {OnlineBook::BookID, OnlineBook::BookOwer, OnlineBook::BookName, OnlineBook::BookTitle,
          OnlineBook::BookDescription, OnlineBook::BookTotalPage, OnlineBook::BookAccess, OnlineBook::BookURL,
          OnlineBook::BookPrice, OnlineBook::BookPreviewPages, OnlineBook::BookBuyUrl})
        book.setValue(empty, QString());
    book.setValue(OnlineBook::BookUserSpace, QStringLiteral("0"));
    book.setValue(OnlineBook::BookPublic, QStringLiteral("1"));
    book.setValue(OnlineBook::BookType, QStringLiteral("0"));
    book.setValue(OnlineBook::BookStatus, QStringLiteral("0"));
    book.setValue(OnlineBook::BookCreateTime, QDateTime::currentDateTime().toString(Qt::ISODate));
    book.setValue(OnlineBook::BookIsPreview, QStringLiteral("0"));
    book.setValue(OnlineBook::BookIsBuy, QStringLiteral("0"));
    book.setValue(OnlineBook::BookIsOutside, QStringLiteral("1"));
    book.setValue(OnlineBook::BookIsShowQuenlow, QStringLiteral("1"));
    return book;
}

void AddExternOnlineBook::buildBookTab(QWidget *tab)
{
    m_title = namedField("txtTitle");
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("txtDescription"));
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(70);
    m_url = namedField("txtBookURL");
    m_url->setPlaceholderText(QStringLiteral("https://"));
    m_pages = namedField("txtBookTotalPages");
    m_pages->setMaximumWidth(90);
    m_cover = namedField("txtBookCover");
    m_cover->setPlaceholderText(externalBookText("Picture file or address (.jpg, .png, .bmp, .gif)"));
    // textEdited reports typing only. When chooseCover puts a path into the field with setText,
    // this does not run again.
    connect(m_cover, &QLineEdit::textEdited, this, &AddExternOnlineBook::onCoverTextChanged);
    auto *browse = new QPushButton(externalBookText("Choose..."));
    browse->setObjectName(QStringLiteral("btnBrowseCover"));
    connect(browse, &QPushButton::clicked, this, &AddExternOnlineBook::onBrowseBookCover);
    auto *coverRow = new QHBoxLayout;
    coverRow->addWidget(m_cover);
    coverRow->addWidget(browse);

    // The preview is a button too: clicking it opens the image chooser.
    auto *coverButton = new QToolButton;
    coverButton->setObjectName(QStringLiteral("imageViewForBookCover"));
    coverButton->setToolTip(externalBookText("Choose the cover picture"));
    coverButton->setFixedSize(coverSize + QSize(8, 8));
    coverButton->setAutoRaise(true);
    connect(coverButton, &QToolButton::clicked, this, &AddExternOnlineBook::onBrowseBookCover);
    // A child of the button placed by hand, not by a layout, so the geometry below has to match
    // the button's fixed size.
    m_coverView = new QLabel(externalBookText("No cover"), coverButton);
    m_coverView->setObjectName(QStringLiteral("coverPreview"));
    m_coverView->setGeometry(4, 4, coverSize.width(), coverSize.height());
    m_coverView->setAlignment(Qt::AlignCenter);
    m_coverView->setFrameShape(QFrame::StyledPanel);
    // Lets clicks on the picture pass through to the button beneath it.
    m_coverView->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *form = new QFormLayout;
    form->addRow(externalBookText("Title:"), m_title);
    form->addRow(externalBookText("Description:"), m_description);
    form->addRow(externalBookText("Book address:"), m_url);
    form->addRow(externalBookText("Pages:"), m_pages);
    form->addRow(externalBookText("Cover:"), coverRow);
    auto *layout = new QHBoxLayout(tab);
    layout->addLayout(form, 1);
    layout->addWidget(coverButton, 0, Qt::AlignTop);
}

void AddExternOnlineBook::buildAccessTab(QWidget *tab)
{
    auto *publicChoice = new QRadioButton(externalBookText("Public: everybody may open the book"));
    publicChoice->setObjectName(QStringLiteral("publicChoice"));
    auto *privateChoice = new QRadioButton(externalBookText("Private: only the accounts listed below"));
    privateChoice->setObjectName(QStringLiteral("privateChoice"));
    m_access = new QButtonGroup(this);
    m_access->setObjectName(QStringLiteral("mxAccessCtrl"));
    // The ids matter: 0 is public and 1 private, both in the handler below and in showBook.
    m_access->addButton(publicChoice, 0);
    m_access->addButton(privateChoice, 1);
    // idClicked comes from the user's clicks, not from setChecked, so showBook sets m_isPrivate
    // and calls checkPrivateView itself.
    connect(m_access, &QButtonGroup::idClicked, this, [this](int id) {
        m_isPrivate = id != 0;
        checkPrivateView();
    });

    m_userList = namedField("txtUserList");
    m_userList->setPlaceholderText(externalBookText("E-mail addresses separated by \";\""));
    // Lets eventFilter catch Return in this field before the dialog takes it as OK.
    m_userList->installEventFilter(this);
    connect(m_userList, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString kept = AccessUserList::filter(text);
        if (kept != text) {
            // setText moves the cursor to the end, so it is put back, less the characters dropped.
            // With 8 characters, one dropped and the cursor at 8, it lands at 7. Since setText
            // does not emit textEdited, this handler does not call itself.
            const int cursor = m_userList->cursorPosition() - int(text.size() - kept.size());
            m_userList->setText(kept);
            m_userList->setCursorPosition(std::max(0, cursor));
        }
    });
    m_historyMenu = new QMenu(loadAppText("ModifyBook-", "History"), this);
    m_historyMenu->setObjectName(QStringLiteral("historyMenu"));
    m_historyButton = new QToolButton;
    m_historyButton->setObjectName(QStringLiteral("btnBrowser"));
    m_historyButton->setText(loadAppText("ModifyBook-", "History"));
    m_historyButton->setToolTip(externalBookText("Lists used before"));
    // A click opens the menu at once; the button has no action of its own.
    m_historyButton->setPopupMode(QToolButton::InstantPopup);
    m_historyButton->setMenu(m_historyMenu);
    m_privateView = new QWidget;
    m_privateView->setObjectName(QStringLiteral("PrivateView"));
    auto *privateRow = new QHBoxLayout(m_privateView);
    privateRow->setContentsMargins(20, 0, 0, 0);
    privateRow->addWidget(m_userList);
    privateRow->addWidget(m_historyButton);

    auto *accessBox = new QGroupBox(externalBookText("Access"));
    auto *accessLayout = new QVBoxLayout(accessBox);
    accessLayout->addWidget(publicChoice);
    accessLayout->addWidget(privateChoice);
    accessLayout->addWidget(m_privateView);

    auto *markBox = new QGroupBox(externalBookText("Mark"));
    auto *markLayout = new QHBoxLayout(markBox);
    m_mark = new QButtonGroup(this);
    m_mark->setObjectName(QStringLiteral("markSelect"));
    // The position in this array is the button id and also the number stored as BookType, so the
    // order must not change.
    const QString markNames[] = {externalBookText("None"), externalBookText("New"), externalBookText("Hot")};
    for (int mark = 0; mark < 3; ++mark) {
        auto *choice = new QRadioButton(markNames[mark]);
        choice->setObjectName(QStringLiteral("mark%1").arg(mark));
        m_mark->addButton(choice, mark);
        markLayout->addWidget(choice);
    }
    m_markLogo = new QLabel;
    m_markLogo->setObjectName(QStringLiteral("markLogoView"));
    m_markLogo->setFixedSize(24, 24);
    markLayout->addWidget(m_markLogo);
    markLayout->addStretch();
    connect(m_mark, &QButtonGroup::idClicked, this, &AddExternOnlineBook::onMarkSelect);

    m_isBuy = new QCheckBox(externalBookText("For sale"));
    m_isBuy->setObjectName(QStringLiteral("btnIsBuy"));
    m_price = namedField("txtPrice");
    m_price->setMaximumWidth(90);
    connect(m_price, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Puts the text back only when the check changed it, so the cursor stays put during
        // ordinary typing.
        const QString number = AppUtility::checkFloatValueString(text);
        if (number != text)
            m_price->setText(number);
    });
    m_accountSettings = new QPushButton(externalBookText("Account Settings..."));
    m_accountSettings->setObjectName(QStringLiteral("btnAccountSettings"));
    connect(m_accountSettings, &QPushButton::clicked, this, &AddExternOnlineBook::onAccountSettings);
    m_isPreview = new QCheckBox(externalBookText("Buyers may preview pages:"));
    m_isPreview->setObjectName(QStringLiteral("btnIsPreview"));
    m_previewPages = namedField("txtPreviewPages");
    m_previewPages->setPlaceholderText(externalBookText("e.g. 1-5"));
    // toggled fires only when the state changes. Setting an unticked box to unticked reports
    // nothing, which is why showBook sets the dependent fields itself.
    connect(m_isBuy, &QCheckBox::toggled, this, [this](bool on) {
        m_accountSettings->setEnabled(on);
        m_price->setEnabled(on);
    });
    connect(m_isPreview, &QCheckBox::toggled, m_previewPages, &QWidget::setEnabled);
    // Ends the request begun in onAccountSettings. The login is checked again because it may have
    // ended while the request ran.
    connect(&m_accountSave, &OnlineCommandRun::ended, this, [this](const HttpProtocal &, const QString &problem) {
        setBusy(false);
        // The account keeps the new settings once the service has them.
        if (problem.isEmpty() && OnlineAccount::current().isLoggedIn())
            OnlineAccount::current().record = m_savedSettings;
        // On success this passes an empty text, which also takes away an older message.
        showProblem(problem.isEmpty() ? QString()
                                      : externalBookText("The account settings were not saved: %1").arg(problem));
    });

    auto *saleBox = new QGroupBox(externalBookText("Sale"));
    auto *saleLayout = new QGridLayout(saleBox);
    saleLayout->addWidget(m_isBuy, 0, 0);
    auto *priceRow = new QHBoxLayout;
    priceRow->addWidget(new QLabel(externalBookText("Price:")));
    priceRow->addWidget(m_price);
    priceRow->addStretch();
    priceRow->addWidget(m_accountSettings);
    saleLayout->addLayout(priceRow, 0, 1);
    saleLayout->addWidget(m_isPreview, 1, 0);
    saleLayout->addWidget(m_previewPages, 1, 1);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(accessBox);
    layout->addWidget(markBox);
    layout->addWidget(saleBox);
    layout->addStretch();
}

// Rebuilds the menu from the stored setting; it runs at the start and again after onOK has stored
// a new list.
void AddExternOnlineBook::loadHistory()
{
    m_history = AccessUserList::historyFromSetting(AppSettings::shareInstance().historyRecords());
    // Deletes the menu's old actions along with their connections, so no entry with an outdated
    // index remains.
    m_historyMenu->clear();
    for (int index = 0; index < m_history.size(); ++index) {
        QAction *item = m_historyMenu->addAction(AccessUserList::shortTitle(m_history.at(index)));
        // The menu shows a short title, but the click looks up the full list by its index and
        // replaces what is in the field. An index out of range would give an empty text.
        connect(item, &QAction::triggered, this, [this, index] { m_userList->setText(m_history.value(index)); });
    }
    m_historyButton->setEnabled(!m_history.isEmpty());
}

// Switches the dialog from a new book to an existing one. The fingerprint has to be renewed with
// the book; otherwise OK would compare the edits with the empty book of the constructor.
void AddExternOnlineBook::setOnlineBook(const OnlineBook &book)
{
    m_book = book;
    m_bookMD5 = OnlineBook::fingerprintOfBook(m_book);
    showBook();
}

void AddExternOnlineBook::showBook()
{
    m_title->setText(m_book.text(OnlineBook::BookTitle));
    m_description->setPlainText(m_book.text(OnlineBook::BookDescription));
    m_url->setText(m_book.text(OnlineBook::BookURL));
    m_pages->setText(m_book.text(OnlineBook::BookTotalPage));
    m_userList->setText(m_book.text(OnlineBook::BookAccess));
    // A type without a button, such as 7, leaves the earlier choice checked and shows no picture.
    // After the constructor that choice is "None", so OK would then store 0.
    const int mark = m_book.text(OnlineBook::BookType).toInt();
    if (QAbstractButton *choice = m_mark->button(mark))
        choice->setChecked(true);
    // Called by hand, because setChecked does not emit idClicked.
    onMarkSelect(mark);
    m_isBuy->setChecked(m_book.text(OnlineBook::BookIsBuy).toInt() != 0);
    // The "0" stands in only for a missing price; a price that is present but empty is shown
    // empty.
    m_price->setText(m_book.value(OnlineBook::BookPrice).value_or(QStringLiteral("0")));
    m_isPreview->setChecked(m_book.text(OnlineBook::BookIsPreview).toInt() != 0);
    m_previewPages->setText(m_book.text(OnlineBook::BookPreviewPages));
    // Set directly, since the toggled handlers stay silent when a box already had its state.
    m_accountSettings->setEnabled(m_isBuy->isChecked());
    m_price->setEnabled(m_isBuy->isChecked());
    m_previewPages->setEnabled(m_isPreview->isChecked());
    // Only the exact text "0" makes the book private; a missing value counts as public.
    m_isPrivate = m_book.value(OnlineBook::BookPublic) == QStringLiteral("0");
    m_access->button(m_isPrivate ? 1 : 0)->setChecked(true);
    checkPrivateView();
    m_tabs->setCurrentIndex(0);
}

// Shows the list row for private books and fills it from m_book, which takes in edits only in
// onOK. Addresses typed before a switch to public and back are therefore replaced by the book's
// own list.
void AddExternOnlineBook::checkPrivateView()
{
    m_privateView->setVisible(m_isPrivate);
    if (m_isPrivate)
        m_userList->setText(m_book.text(OnlineBook::BookAccess));
}

QPixmap AddExternOnlineBook::markPicture(int mark)
{
    // Other marks give a null pixmap, which empties the logo label.
    if (mark != 1 && mark != 2)
        return {};
    return AppIcon::named(mark == 1 ? QStringLiteral("bkNew") : QStringLiteral("bkHot")).pixmap(24, 24);
}

void AddExternOnlineBook::onMarkSelect(int mark)
{
    m_markLogo->setPixmap(markPicture(mark));
}

void AddExternOnlineBook::onBrowseBookCover()
{
    QString start = QDir::homePath();
    if (!QFileInfo(start).isDir())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getOpenFileName(this, externalBookText("Choose the Cover Picture"), start,
                                                      externalBookText("Pictures (*.bmp *.jpg *.jpeg *.gif *.png)"));
    // An empty path means the chooser was cancelled; the cover then stays as it was.
    if (!path.isEmpty())
        chooseCover(path);
}

// Takes a local file as the cover, from the chooser or from a path typed in full. The path is kept
// for submission even when the picture cannot be read; the preview then says so.
void AddExternOnlineBook::chooseCover(const QString &path)
{
    m_cover->setText(path);
    m_shotFile = path;
    const QPixmap picture(path);
    if (picture.isNull())
        m_coverView->setText(externalBookText("No cover"));
    else
        m_coverView->setPixmap(picture.scaled(coverSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void AddExternOnlineBook::onCoverTextChanged(const QString &text)
{
    // Follows each edit, whether or not a preview can be shown, so the submission gets the text as
    // it was last typed.
    m_shotFile = text;
    static const QStringList endings = {QStringLiteral(".jpg"), QStringLiteral(".png"), QStringLiteral(".bmp"),
                                        QStringLiteral(".gif")};
    // Waits for a finished name: "cover.jp" leaves the preview alone, "cover.jpg" goes on to load
    // it. The comparison is case-sensitive.
    if (std::none_of(endings.cbegin(), endings.cend(), [&text](const QString &end) { return text.endsWith(end); }))
        return;
    // A picture still loading for an earlier text must not replace the one for the new text.
    if (m_coverFetch) {
        m_coverFetch->cancel();
        m_coverFetch->deleteLater();
    }
    // An existing local file is tried first; only then is the text looked at as an address.
    if (QFileInfo(text).isFile()) {
        chooseCover(text);
        return;
    }
    const QUrl address(text);
    if ((text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://")))
        && OnlineSettings::isAllowedAddress(address)) {
        // Fetched without blocking the typing; the latest address wins.
        m_coverFetch = new HttpProtocal(this);
        // Connected before the download starts, so its end cannot be missed. The UploadBook below
        // is a temporary that lasts for one statement, while the HttpProtocal carries the transfer
        // on.
        connect(m_coverFetch, &HttpProtocal::receiveFinished, this, &AddExternOnlineBook::onCoverFetched);
        UploadBook(*m_coverFetch).downloadCoverFile(text);
        m_coverView->setText(externalBookText("Loading..."));
        return;
    }
    m_coverView->setText(externalBookText("No cover"));
}

void AddExternOnlineBook::onCoverFetched()
{
    HttpProtocal *fetch = m_coverFetch;
    // A fetch that has been replaced may still report; only the current one may change the
    // preview.
    if (!fetch || sender() != fetch)
        return;
    m_coverFetch = nullptr;
    // Deleted later and not at once, because this runs inside the object's own signal and the
    // lines below still read from it.
    fetch->deleteLater();
    // A failed connection gives an empty path and so a null picture, shown as "No cover". The
    // download serves the preview alone: m_shotFile keeps the address.
    const QPixmap picture(fetch->errorConnect() ? QString() : fetch->downloadedFilePath());
    if (picture.isNull())
        m_coverView->setText(externalBookText("No cover"));
    else
        m_coverView->setPixmap(picture.scaled(coverSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void AddExternOnlineBook::onAccountSettings()
{
    OnlineAccount &account = OnlineAccount::current();
    if (!account.isLoggedIn())
        return;
    // A text that is no number also counts as 0 and stops here.
    if (account.record->text(OnlineUserInf::UserBookcase).toInt() == 0) {
        showProblem(
            externalBookText("Your account has no bookcase to sell books from yet. Open your account's web panel to "
                             "set one up."));
        return;
    }
    // A copy, so neither a cancelled dialog nor a failed request changes the logged-in account's
    // record.
    OnlineUserInf edited = *account.record;
    // The standard texts go in before the dialog opens, so the user sees and can edit what will be
    // saved.
    if (edited.text(OnlineUserInf::UserSubjectEmail).isEmpty())
        edited.setValue(OnlineUserInf::UserSubjectEmail, AccountSettingDelegate::defaultSubject());
    if (edited.text(OnlineUserInf::UserBodyEmail).isEmpty())
        edited.setValue(OnlineUserInf::UserBodyEmail, AccountSettingDelegate::defaultBody());
    AccountSettingDelegate settings(edited, this);
    if (settings.exec() != QDialog::Accepted)
        return;
    // Set before the request starts, because the handler of its end moves this into the account
    // record.
    m_savedSettings = edited;
    setBusy(true);
    // edited is captured by value since it is local to this method; account refers to the shared
    // current account.
    m_accountSave.start([&account, edited](UploadBook &commands) {
        commands.modifyUserInfo(account.email, account.password, edited);
    });
}

bool AddExternOnlineBook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_userList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return tidies the list instead of pressing OK.
            m_userList->setText(AccessUserList::clean(m_userList->text()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gathers the fields into m_book, settles access, then leaves early if nothing changed or nobody
// is logged in. m_bookMD5 is not renewed here, so after a failed submission a second OK still
// finds the book changed and sends it again.
void AddExternOnlineBook::onOK()
{
    if (m_submission.isRunning())
        return;
    m_book.setValue(OnlineBook::BookURL, m_url->text());
    // Reduced to a number: "12" stays "12", while "abc" or an empty field becomes "0".
    m_book.setValue(OnlineBook::BookTotalPage, QString::number(m_pages->text().toInt()));
    // checkedId() is -1 when no button is checked; that is stored as 0.
    m_book.setValue(OnlineBook::BookType, QString::number(std::max(0, m_mark->checkedId())));
    m_book.setValue(OnlineBook::BookIsBuy, QString::number(m_isBuy->isChecked() ? 1 : 0));
    // A book for sale is always private.
    if (m_isBuy->isChecked())
        m_isPrivate = true;
    m_book.setValue(OnlineBook::BookPrice, m_price->text());
    m_book.setValue(OnlineBook::BookIsPreview, QString::number(m_isPreview->isChecked() ? 1 : 0));
    m_book.setValue(OnlineBook::BookPreviewPages, m_previewPages->text());
    m_book.setValue(OnlineBook::BookTitle, m_title->text());
    m_book.setValue(OnlineBook::BookDescription, m_description->toPlainText());
    // The sale box can have set m_isPrivate above, so the list is read even if its row is hidden
    // and "Public" was chosen.
    if (m_isPrivate) {
        const QString list = AccessUserList::clean(m_userList->text());
        m_userList->setText(list);
        m_book.setValue(OnlineBook::BookPublic, QStringLiteral("0"));
        m_book.setValue(OnlineBook::BookAccess, list);
        // The list enters the history and is saved at once, so it is kept even when the book turns
        // out unchanged or its submission fails.
        m_history = AccessUserList::remember(m_history, list);
        AppSettings &settings = AppSettings::shareInstance();
        settings.setHistoryRecords(AccessUserList::settingFromHistory(m_history));
        settings.saveSettings();
        loadHistory();
    } else {
        m_book.setValue(OnlineBook::BookPublic, QStringLiteral("1"));
        // A public book carries no list, so an earlier one is removed.
        m_book.setValue(OnlineBook::BookAccess, QString());
    }
    // Compared after the last field is written. An unchanged book ends the dialog as Cancel would,
    // without a request.
    if (OnlineBook::fingerprintOfBook(m_book) == m_bookMD5) {
        reject();
        return;
    }
    if (!OnlineAccount::current().isLoggedIn()) {
        showProblem(externalBookText("Please log in to the online service first."));
        return;
    }
    // Busy is set and the old message cleared before submitting, so a result that came at once
    // would not be overwritten by these two lines.
    setBusy(true);
    showProblem(QString());
    // The cover goes along as a path, an address or an empty text, whichever m_shotFile holds.
    m_submission.submit(m_book, m_shotFile);
}

// Blocks OK and the account settings while a request runs; Cancel stays usable. Afterwards the
// settings button comes back only if the book is for sale.
void AddExternOnlineBook::setBusy(bool busy)
{
    m_ok->setEnabled(!busy);
    m_accountSettings->setEnabled(!busy && m_isBuy->isChecked());
}

void AddExternOnlineBook::showProblem(const QString &text)
{
    m_message->setText(text);
    // Hidden when empty, so the label takes no room in the layout.
    m_message->setVisible(!text.isEmpty());
}
