/*
 * Fills the texts of the account panel from an account record and picks the page for its purchase
 * button. Values read as optional stay unset when the record lacks them, which the panel can tell
 * from an empty text. The account type decides the type word, the purchase caption and the
 * address, so a new type has to be considered in all three.
 */
#include "online/AccountPanelText.h"

#include "core/AppStrings.h"
#include "online/OnlineSettings.h"

AccountPanelText AccountPanelText::of(const OnlineUserInf &user)
{
    AccountPanelText text;
    text.email = user.text(OnlineUserInf::UserEmail);
    const std::optional<QString> maxBooks = user.value(OnlineUserInf::UserMaxBookCount);
    // A maximum of 9999 is shown as the word for unlimited: 12 used gives "12/Unlimited" where
    // that is the loaded text.
    if (maxBooks && maxBooks->toInt() == 9999)
        text.usage = QStringLiteral("%1/%2").arg(user.text(OnlineUserInf::UserOutPuts),
                                                 loadAppText("DispUserInfo-", "Unlimited"));
    else if (maxBooks)
        text.usage = QStringLiteral("%1/%2").arg(user.text(OnlineUserInf::UserOutPuts), *maxBooks);
    text.type = typeWord(user.text(OnlineUserInf::UserType));
    // This comes after the book count on purpose of order: a space value replaces it, so a record
    // with 3 of 10 books and a space of 300 shows "300 MB".
    if (const std::optional<QString> space = user.value(OnlineUserInf::UserSpace))
        text.usage = QStringLiteral("%1 MB").arg(*space);
    text.expiry = user.value(OnlineUserInf::UserExpirationDate);
    text.purchase = user.text(OnlineUserInf::UserType).toInt() == 2 ? QString()
                                                                    : loadAppText("OnlineBookM-", "Purchase");
    return text;
}

QString AccountPanelText::typeWord(const QString &type)
{
    static const QString words[] = {QString(), QStringLiteral("Standard"), QStringLiteral("VIP"),
                                    QStringLiteral("ENTERPRISE")};
    // toInt() gives 0 for text that is not a number, so a missing or odd type ends at the empty
    // word.
    const int value = type.toInt();
    // The value indexes the array, so both ends are held in range: "7" counts as 3 and "-1" gives
    // an empty text.
    return value < 0 ? QString() : words[std::min(value, 3)];
}

QUrl AccountPanelText::purchaseAddress(const OnlineUserInf *user)
{
    // A null record is allowed and has to be caught before the reads below.
    if (!user)
        return QUrl(OnlineSettings::appHomePage());
    const QString email = user->text(OnlineUserInf::UserEmail);
    // Types other than 2, higher ones included, go to the points page.
    return user->text(OnlineUserInf::UserType).toInt() == 2 ? OnlineSettings::vipPurchasePage(email)
                                                             : OnlineSettings::pointsPurchasePage(email);
}
