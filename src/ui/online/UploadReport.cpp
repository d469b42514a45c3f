/*
 * Builds the dialog that appears once a book has an address and wires its buttons. The address is
 * stored in m_address at construction, and the copy, view, share and embed actions read it from
 * there. The two size boxes drive the embed code: a change in either rebuilds the whole text in
 * m_code, and the copy button takes that text as it stands. The buttons and the embed example send
 * their pages through openPage, which checks the scheme before handing a page to the desktop.
 */
#include "ui/online/UploadReport.h"

#include "core/AppStrings.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString uploadReportText(const char *english)
{
    return loadAppText("UploadR-", english);
}

// Only web pages leave the program for the browser.
void openPage(const QUrl &page)
{
    // A text without a scheme, such as "books/12", gives an empty scheme here, so the click does
    // nothing and no message appears.
    const QString scheme = page.scheme().toLower();
    if (page.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        QDesktopServices::openUrl(page);
}

// The button starts without a parent. It gets one when the row holding it joins the dialog's
// layout, and the dialog then deletes it.
QPushButton *shareButton(const char *name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    return button;
}

// embedCode looks for these placeholders letter by letter, so a changed spelling has to be changed
// there too.
const QString kEmbedTemplate = QStringLiteral(
    "<iframe style=\"width:${Width}px;height:${Height}px\" src=\"${URL}\" seamless=\"seamless\" "
    "scrolling=\"no\" frameborder=\"0\" allowtransparency=\"true\" allowfullscreen=\"true\"></iframe>");
}

UploadReport::UploadReport(const QString &bookAddress, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_address(bookAddress)
{
    setObjectName(QStringLiteral("uploadReport"));
    setWindowTitle(title);
    setMinimumSize(518, 412);

    // A label may read its text as HTML, so a title such as "A < B" has to be escaped to show as
    // typed. The window title above is plain text and takes the title unchanged.
    auto *heading = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()));
    // The target is the encoded address and the visible text is the address as given. Both go into
    // a single arg call because it fills the places in one pass: an encoded "my%20book" put in by
    // a first call would offer its "%20" as a place to the next one.
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                .arg(QString::fromUtf8(QUrl(bookAddress).toEncoded()).toHtmlEscaped(),
                                     bookAddress.toHtmlEscaped()));
    link->setObjectName(QStringLiteral("bookAddressLink"));
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    link->setOpenExternalLinks(true);
    link->setWordWrap(true);
    auto *copyAddress = new QPushButton(uploadReportText("Copy Address"));
    copyAddress->setObjectName(QStringLiteral("copyAddressButton"));
    auto *view = new QPushButton(uploadReportText("View"));
    view->setObjectName(QStringLiteral("viewButton"));
    connect(copyAddress, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(m_address); });
    connect(view, &QPushButton::clicked, this, [this] { openPage(QUrl(m_address)); });
    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(copyAddress);
    addressRow->addWidget(view);
    addressRow->addStretch();

    // Each button is paired with the site it stands for, so one loop can wire them all. The order
    // here is the order in the row.
    const std::pair<QPushButton *, UploadReportLinks::Site> shares[] = {
        {shareButton("btnFacebook", uploadReportText("Facebook")), UploadReportLinks::Facebook},
        {shareButton("btnTwitter", uploadReportText("Twitter")), UploadReportLinks::Twitter},
        {shareButton("btnGooglePlus", uploadReportText("Google Bookmarks")), UploadReportLinks::GoogleBookmarks},
        {shareButton("btnMore", uploadReportText("More...")), UploadReportLinks::More},
    };
    auto *shareRow = new QHBoxLayout;
    shareRow->addWidget(new QLabel(uploadReportText("Share:")));
    for (const auto &[button, site] : shares) {
        button->setToolTip(uploadReportText("Share the book's address"));
        // The site is copied into the handler, as the array is gone by the time of a click. It is
        // written "site = site" because a structured binding can't be captured by its plain name
        // in every language version.
        connect(button, &QPushButton::clicked, this, [this, site = site] { shareBook(site); });
        shareRow->addWidget(button);
    }
    shareRow->addStretch();

    m_width = new QSpinBox;
    m_width->setObjectName(QStringLiteral("embedWidth"));
    m_width->setRange(0, 10000);
    // The code starts at 600 by 375. The values are set before the boxes are connected, so they
    // don't call refreshInsertCode while m_code is still null.
    m_width->setValue(600);
    m_height = new QSpinBox;
    m_height->setObjectName(QStringLiteral("embedHeight"));
    m_height->setRange(0, 10000);
    m_height->setValue(375);
    auto *size = new QHBoxLayout;
    size->addWidget(new QLabel(uploadReportText("Width:")));
    size->addWidget(m_width);
    size->addWidget(new QLabel(uploadReportText("Height:")));
    size->addWidget(m_height);
    size->addStretch();
    m_code = new QPlainTextEdit;
    m_code->setObjectName(QStringLiteral("embedCode"));
    m_code->setReadOnly(true);
    auto *copyEmbed = new QPushButton(uploadReportText("Copy Embed Code"));
    copyEmbed->setObjectName(QStringLiteral("copyEmbedButton"));
    // Copies what the box shows rather than building the code again, so the clipboard and the
    // screen agree.
    connect(copyEmbed, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(currentEmbedCode()); });
    auto *help = new QPushButton(uploadReportText("Help"));
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setToolTip(uploadReportText("How to embed the book in a web page"));
    connect(help, &QPushButton::clicked, this, [] { openPage(UploadReportLinks::embedDemoAddress()); });
    const QString example = QString::fromUtf8(UploadReportLinks::embedDemoAddress().toEncoded());
    auto *embedDemo = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                     .arg(example.toHtmlEscaped(), uploadReportText("See an embedded book").toHtmlEscaped()));
    embedDemo->setObjectName(QStringLiteral("lblEmbedDemo"));
    embedDemo->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // This label doesn't open links itself, which is why linkActivated arrives here. With
    // setOpenExternalLinks(true) the signal would not be sent.
    connect(embedDemo, &QLabel::linkActivated, this, [](const QString &link) { openPage(QUrl(link)); });
    auto *embedButtons = new QHBoxLayout;
    embedButtons->addWidget(copyEmbed);
    embedButtons->addWidget(help);
    embedButtons->addStretch();
    embedButtons->addWidget(embedDemo);
    // Connected after both boxes and m_code exist, since refreshInsertCode uses all three.
    connect(m_width, &QSpinBox::valueChanged, this, &UploadReport::refreshInsertCode);
    connect(m_height, &QSpinBox::valueChanged, this, &UploadReport::refreshInsertCode);

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(uploadReportText("Close"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnClose"));
    // The button has the reject role but ends the dialog as accepted. Escape still goes through
    // reject, so the two give different results.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);

    // Giving the layout the dialog as parent makes the dialog the owner of the widgets and rows
    // added below.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(uploadReportText("The book's address:")));
    layout->addWidget(link);
    layout->addLayout(addressRow);
    layout->addLayout(shareRow);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(uploadReportText("Embed the book in a web page:")));
    layout->addLayout(size);
    layout->addWidget(m_code, 1);
    layout->addLayout(embedButtons);
    layout->addWidget(buttons);
    // The first fill has to be asked for, because the starting sizes were set before the signals
    // were connected.
    refreshInsertCode();
}

// Fills a copy of the template: 600 and 375 give "width:600px;height:375px". The address goes in
// last, so a "${Width}" inside it would stay as it is. Its quotes and ampersands are escaped
// because it stands inside a quoted attribute.
QString UploadReport::embedCode(const QString &address, int width, int height)
{
    QString code = kEmbedTemplate;
    return code.replace(QStringLiteral("${Width}"), QString::number(width))
        .replace(QStringLiteral("${Height}"), QString::number(height))
        .replace(QStringLiteral("${URL}"), address.toHtmlEscaped());
}

void UploadReport::shareBook(UploadReportLinks::Site site)
{
    // The sharing page passes the same scheme check as the View button, so an address that isn't a
    // web page opens nothing.
    openPage(UploadReportLinks::shareAddress(m_address, site));
}

QString UploadReport::currentEmbedCode() const
{
    return m_code->toPlainText();
}

void UploadReport::refreshInsertCode()
{
    // Replaces the whole text. The box is read-only, so no typing is lost.
    m_code->setPlainText(embedCode(m_address, m_width->value(), m_height->value()));
}
