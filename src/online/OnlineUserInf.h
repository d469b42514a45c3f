#pragma once

#include <QDomElement>
#include <QString>

#include <array>
#include <optional>

// The record of a hosting-service account, as the login reply's "Item"
// carries it: 31 texts (each missing until set) and the fingerprint of them
// taken when the record was read.
class OnlineUserInf
{
public:
    enum Field {
        UserID, UserEmail, UserName, UserUrl, UserRoom, UserAllBookCounts, UserStatus, UserType,
        UserExpirationDate, UserMaxBookCount, UserMonthBookCount, UserMaxOutPuts, UserOutPuts, UserList,
        UserSpot, UserSpace, UserBookcase, UserBookcaseUrl, UserPaypalAccount, UserDisplayName,
        UserCompanyName, UserCompanyLogo, UserCompanyDescription, UserCompanyWebSite, UserTel, UserAdds,
        UserSubjectEmail, UserBodyEmail, UserIsRelay, UserBookCount, UserRegistrationDate,
        FieldCount
    };
    // The reply's element name of each field ("ID", "Email", "uName", ...).
    static const std::array<QString, FieldCount> &xmlNames();

    // A record from the first "Item" of a login reply; UserMD5 is its fingerprint.
    static OnlineUserInf userInfoWithXmlString(const QDomElement &item);
    // Sets the field of that element name (exact case); nothing for other
    // names or a missing value.
    void setValueByXmlName(const std::optional<QString> &value, const QString &name);

    std::optional<QString> value(Field field) const { return m_values[field]; }
    // The value, or an empty text when it is missing.
    QString text(Field field) const { return m_values[field].value_or(QString()); }
    void setValue(Field field, const std::optional<QString> &value) { m_values[field] = value; }
    QString UserMD5() const { return m_md5; }
    void setUserMD5(const QString &md5) { m_md5 = md5; }

    // MD5 (lower case) of every field's text in order, "(null)" for a
    // missing one; a missing record gives "D41D8CD98F00B204E9800998ECF8427E".
    static QString fingerprintOfUserInfo(const OnlineUserInf *info);
    // The "Info" element of the upload check: ActionType "WantToUpload",
    // UserName, UserPassword, HostId.
    static QDomElement XmlUserInf(QDomDocument &document, const QString &email, const QString &password,
                                  const QString &bookID);

private:
    std::array<std::optional<QString>, FieldCount> m_values;
    QString m_md5;
};

// The logged-in account's type, kept process-wide in encoded form; nil clears it.
void setOnlineAccountType(const std::optional<QString> &type);
std::optional<QString> onlineAccountType();
