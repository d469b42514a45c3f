/*
 * Shows the points balance with two purchase buttons and help links, and turns the outcome into
 * the dialog's result. The constructor builds everything and fills the message from the account's
 * data; setMyMessage can replace that text afterwards. Either purchase button goes through buy,
 * which opens the page, asks whether to go on, and closes the notice with the answer. Links and
 * purchase pages alike reach the desktop only after OnlineSettings accepts their address.
 */
#include "ui/online/AlertSpot.h"

#include "core/AppStrings.h"
#include "online/OnlineSettings.h"
#include "online/UploadPointsRule.h"
#include "ui/controls/LogAlert.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString alertSpotText(const char *english)
{
    return loadAppText("AlertS-", english);
}

// A link in the label's own font; the desktop opens it.
QLabel *linkLabel(const char *name, const QString &text, const QString &address)
{
    // Both values go in with one arg call, so a percent sequence in the encoded address, such as
    // %20, is not taken for a placeholder. Escaping comes after encoding, so an & between query
    // items becomes &amp; inside the attribute.
    auto *label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(QString::fromUtf8(QUrl(address).toEncoded()).toHtmlEscaped(), text.toHtmlEscaped()));
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // With this on, QLabel would open the link itself and not emit linkActivated, and the address
    // check below would be bypassed.
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &link) {
        const QUrl page(link);
        if (OnlineSettings::isAllowedAddress(page))
            QDesktopServices::openUrl(page);
    });
    return label;
}
} // namespace

// The widgets are created without a parent; the layouts hand them to the dialog, which then owns
// them. Balance text that isn't a number counts as 0 points.
AlertSpot::AlertSpot(const OnlineUserInf &userInfo, QWidget *parent)
    : QDialog(parent)
    , m_userInfo(userInfo)
{
    setObjectName(QStringLiteral("alertSpot"));
    setWindowTitle(alertSpotText("Online points"));
    auto *about = linkLabel("lblAboutOnlineService", alertSpotText("What is the online service?"),
                            OnlineSettings::aboutOnlineAddress());
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("lblLeftPoint"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::RichText);
    m_message->setMinimumWidth(420);
    m_message->setText(leftPointsMessage(userInfo.text(OnlineUserInf::UserSpot).toInt()));

    auto *standardBuy = new QPushButton(alertSpotText("Buy Points..."));
    standardBuy->setObjectName(QStringLiteral("btnStandardBuy"));
    auto *vipBuy = new QPushButton(alertSpotText("Become VIP..."));
    vipBuy->setObjectName(QStringLiteral("btnVIPBuy"));
    // The handlers capture a copy of the address, since userInfo is a reference that may be gone
    // by the time a button is clicked.
    const QString email = userInfo.text(OnlineUserInf::UserEmail);
    connect(standardBuy, &QPushButton::clicked, this, [this, email] { buy(OnlineSettings::pointsPurchasePage(email)); });
    connect(vipBuy, &QPushButton::clicked, this, [this, email] { buy(OnlineSettings::vipPurchasePage(email)); });
    auto *purchases = new QGridLayout;
    purchases->addWidget(standardBuy, 0, 0);
    purchases->addWidget(new QLabel(alertSpotText("1 point pays for 1 book for a month.")), 0, 1);
    purchases->addWidget(linkLabel("txtStandardMore", alertSpotText("More..."), OnlineSettings::paymentHelpAddress()),
                         0, 2);
    purchases->addWidget(vipBuy, 1, 0);
    purchases->addWidget(new QLabel(alertSpotText("A VIP account uploads books without points.")), 1, 1);
    purchases->addWidget(linkLabel("txtVIPMore", alertSpotText("More..."), OnlineSettings::paymentHelpAddress()), 1, 2);
    // The explanations take the spare width, so buttons and links keep to the edges.
    purchases->setColumnStretch(1, 1);

    auto *buttons = new QDialogButtonBox;
    QPushButton *close = buttons->addButton(alertSpotText("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(m_message);
    layout->addSpacing(8);
    layout->addLayout(purchases);
    layout->addWidget(buttons);
}

// The sentence is escaped before the markup goes in; the other way round the span would show as
// literal tags. The line breaks are converted last, because rich text ignores a bare newline: the
// two in the sentence become two <br>, which leaves an empty line.
QString AlertSpot::leftPointsMessage(int points)
{
    const QString count = UploadPointsRule::pointsText(points);
    QString message = alertSpotText("You have ${leftPoint} left, 1 point can be used to pay for the service for 1 book "
                                    "within a month. \n\nNeed to upload more books? Pay for the service by below "
                                    "methods:")
                          .toHtmlEscaped();
    message.replace(QStringLiteral("${leftPoint}"),
                    QStringLiteral("<span style=\"color:#d0312d;font-weight:bold\">%1</span>").arg(count.toHtmlEscaped()));
    return message.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// Plain text keeps any tags in the caller's message literal and shows its newlines without
// conversion.
void AlertSpot::setMyMessage(const QString &message)
{
    m_message->setTextFormat(Qt::PlainText);
    m_message->setText(message);
}

// Returns the text as set, so the points message comes back with its tags.
QString AlertSpot::messageText() const
{
    return m_message->text();
}

bool AlertSpot::showMessageWaitForPay()
{
    return LogAlert::showChoiceAlert(alertSpotText("Pause"),
                                     alertSpotText("Click \"Continue\" to upload the book when you recharge back."),
                                     alertSpotText("Continue"), alertSpotText("Cancel"));
}

void AlertSpot::buy(const QUrl &page)
{
    // A page that cannot be opened changes nothing: the question follows all the same.
    if (OnlineSettings::isAllowedAddress(page))
        QDesktopServices::openUrl(page);
    // The question is answered while the notice is still open, as done runs only afterwards. The
    // results 1 and 0 equal QDialog::Accepted and Rejected, so going back here ends the same way
    // as Close.
    done(showMessageWaitForPay() ? 1 : 0);
}
