/*
 * Turns the account element of a login reply into a record of optional texts with a fingerprint,
 * builds the account element of the upload check, and keeps the account type for the process.
 * Reading a record goes from the element's child texts through setValueByXmlName() into m_values,
 * matched by the names in xmlNames(). The account type is separate from the record and has its own
 * mutex.
 */
#include "online/OnlineUserInf.h"

#include "core/AppUtility.h"
#include "online/ServiceXml.h"
#include "platform/security/SecurityBridge.h"

#include <mutex>

const std::array<QString, OnlineUserInf::FieldCount> &OnlineUserInf::xmlNames()
{
    // A name's position is its Field value: "uName" at 2 belongs to UserName, "List" at 13 to
    // UserList. A new field needs its name at the same position; a list that is too short still
    // compiles and leaves empty names at the end.
    static const std::array<QString, FieldCount> names = {
        QStringLiteral("ID"), QStringLiteral("Email"), QStringLiteral("uName"), QStringLiteral("Url"),
        QStringLiteral("Room"), QStringLiteral("AllBookCounts"), QStringLiteral("Status"), QStringLiteral("Type"),
        QStringLiteral("ExpirationDate"), QStringLiteral("MaxBookCount"), QStringLiteral("MonthBookCount"),
        QStringLiteral("MaxOutPuts"), QStringLiteral("OutPuts"), QStringLiteral("List"), QStringLiteral("Spot"),
        QStringLiteral("Space"), QStringLiteral("Bookcase"), QStringLiteral("BookcaseUrl"),
        QStringLiteral("PaypalAccount"), QStringLiteral("DisplayName"), QStringLiteral("CompanyName"),
        QStringLiteral("CompanyLogo"), QStringLiteral("CompanyDescription"), QStringLiteral("CompanyWebSite"),
        QStringLiteral("Tel"), QStringLiteral("Adds"), QStringLiteral("SubjectEmail"), QStringLiteral("BodyEmail"),
        QStringLiteral("IsRelay"), QStringLiteral("BookCount"), QStringLiteral("RegistrationDate"),
    };
    return names;
}

OnlineUserInf OnlineUserInf::userInfoWithXmlString(const QDomElement &item)
{
    OnlineUserInf info;
    if (!item.isNull()) {
        for (const auto &[name, value] : ServiceXml::childTexts(item))
            info.setValueByXmlName(value, name);
    }
    // Taken once all fields are set. A later setValue() does not renew it, so it keeps describing
    // the record as it was read.
    info.m_md5 = fingerprintOfUserInfo(&info);
    return info;
}

void OnlineUserInf::setValueByXmlName(const std::optional<QString> &value, const QString &name)
{
    ServiceXml::setByName(m_values, xmlNames(), value, name);
}

QString OnlineUserInf::fingerprintOfUserInfo(const OnlineUserInf *info)
{
    if (!info)
        return QStringLiteral("D41D8CD98F00B204E9800998ECF8427E");
    return AppUtility::MD5StringOfString(ServiceXml::joined(info->m_values));
}

QDomElement OnlineUserInf::XmlUserInf(QDomDocument &document, const QString &email, const QString &password,
                                      const QString &bookID)
{
    // The element is created by the document but not inserted into it; the caller has to append
    // it.
    QDomElement info = document.createElement(QStringLiteral("Info"));
    info.appendChild(ServiceXml::textElement(document, QStringLiteral("ActionType"), QStringLiteral("WantToUpload")));
    info.appendChild(ServiceXml::textElement(document, QStringLiteral("UserName"), email));
    info.appendChild(ServiceXml::textElement(document, QStringLiteral("UserPassword"), password));
    info.appendChild(ServiceXml::textElement(document, QStringLiteral("HostId"), bookID));
    return info;
}

namespace {
std::mutex accountTypeMutex;
std::optional<QString> storedAccountType;
} // namespace

void setOnlineAccountType(const std::optional<QString> &type)
{
    std::lock_guard lock(accountTypeMutex);
    // Cleared first, so a call without a type leaves nothing stored.
    storedAccountType.reset();
    if (type)
        storedAccountType = securityEncodeText(*type);
}

std::optional<QString> onlineAccountType()
{
    std::lock_guard lock(accountTypeMutex);
    if (!storedAccountType)
        return std::nullopt;
    return securityDecodeText(*storedAccountType);
}
