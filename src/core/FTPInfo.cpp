#include "core/FTPInfo.h"

#include "core/StoredValue.h"

#include <QUrl>

namespace {
constexpr int kDefaultPort = 21;
const QString kDefaultScheme = QStringLiteral("ftp");

// An address text taken apart. The authority and path are kept as written so
// that an address can be put together again without changing its form.
struct Address
{
    QString scheme;
    QString user;
    QString password;
    QString hostAndPort; // as written
    QString host;        // IPv6 hosts without brackets
    int port = -1;       // -1 when the address gives none after the host
    QString path;        // as written: empty or beginning with "/"

    QString decodedPath() const { return QUrl::fromPercentEncoding(path.toUtf8()); }
    // The host as it goes into an address.
    QString hostText() const { return host.contains(u':') ? u'[' + host + u']' : host; }
};

QString unescaped(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString escaped(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The port a text begins with; nothing when it names no port a connection can use.
std::optional<int> portNumber(QStringView text)
{
    const std::optional<int> port = StoredValue::leadingInteger(text);
    if (!port || *port < 1 || *port > 65535)
        return std::nullopt;
    return port;
}

void splitHostAndPort(Address &address)
{
    const QString &text = address.hostAndPort;
    qsizetype portColon = -1;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        address.host = text.mid(1, close < 0 ? -1 : close - 1);
        if (close >= 0 && text.mid(close + 1).startsWith(u':'))
            portColon = close + 1;
    } else {
        portColon = text.indexOf(u':');
        address.host = text.left(portColon);
    }
    if (portColon >= 0)
        address.port = portNumber(QStringView(text).mid(portColon + 1)).value_or(-1);
}

// scheme://[user[:password]@]host[:port][/path]; without "://" the whole text
// is host and path under the scheme "ftp".
Address parseAddress(const QString &text)
{
    Address address;
    QString rest = text.trimmed();
    const qsizetype schemeEnd = rest.indexOf(QLatin1String("://"));
    if (schemeEnd >= 0) {
        address.scheme = rest.left(schemeEnd);
        rest = rest.mid(schemeEnd + 3);
    }
    if (address.scheme.isEmpty())
        address.scheme = kDefaultScheme;

    const qsizetype pathStart = rest.indexOf(u'/');
    QString authority = rest.left(pathStart);
    address.path = pathStart < 0 ? QString() : rest.mid(pathStart);

    const qsizetype at = authority.lastIndexOf(u'@');
    if (at >= 0) {
        const QString userInfo = authority.left(at);
        const qsizetype colon = userInfo.indexOf(u':');
        address.user = unescaped(userInfo.left(colon));
        if (colon >= 0)
            address.password = unescaped(userInfo.mid(colon + 1));
        authority = authority.mid(at + 1);
    }
    address.hostAndPort = authority;
    splitHostAndPort(address);
    return address;
}

// The three shapes of an account address, by what is known.
QString composeAddress(const QString &scheme, const QString &user, const QString &password, const QString &host,
                       const QString &path)
{
    if (!user.isEmpty() && !password.isEmpty())
        return QStringLiteral("%1://%2:%3@%4%5").arg(scheme, escaped(user), escaped(password), host, path);
    if (!user.isEmpty())
        return QStringLiteral("%1://%2@%3%4").arg(scheme, escaped(user), host, path);
    return QStringLiteral("%1://%2%3").arg(scheme, host, path);
}

QString withoutOneTrailingSlash(const QString &text)
{
    return text.endsWith(u'/') ? text.chopped(1) : text;
}

// The address with its password replaced, everything else kept as written.
QString replacePassword(const QString &text, const QString &password, QString *oldPassword)
{
    if (text.trimmed().isEmpty()) {
        if (oldPassword)
            oldPassword->clear();
        return text;
    }
    const Address address = parseAddress(text);
    if (oldPassword)
        *oldPassword = address.password;
    QString userInfo = escaped(address.user);
    if (!password.isEmpty())
        userInfo += u':' + escaped(password);
    if (!userInfo.isEmpty())
        userInfo += u'@';
    return address.scheme + QLatin1String("://") + userInfo + address.hostAndPort + address.path;
}
} // namespace

void FTPInfo::setFromURLString(const QString &text)
{
    const Address address = parseAddress(text);
    m_user = address.user;
    m_password = address.password;

    QString path = address.decodedPath();
    const qsizetype colon = path.indexOf(u':');
    if (colon >= 0) {
        const qsizetype next = path.indexOf(u':', colon + 1);
        const QStringView portText = QStringView(path).mid(colon + 1, next < 0 ? -1 : next - colon - 1);
        m_port = portNumber(portText).value_or(0);
        path.truncate(colon);
    } else {
        m_port = address.port >= 0 ? address.port : kDefaultPort;
    }
    m_ftpPath = address.scheme + QLatin1String("://") + address.hostText() + withoutOneTrailingSlash(path);
}

void FTPInfo::copyFromInfo(const FTPInfo &other)
{
    *this = other;
    m_ftpPath = withoutOneTrailingSlash(m_ftpPath);
}

QString FTPInfo::ftpURLString() const
{
    if (m_ftpPath.isEmpty())
        return QString();
    const Address address = parseAddress(m_ftpPath);
    const QString user = m_user.isEmpty() ? address.user : m_user;
    const QString password = m_password.isEmpty() ? address.password : m_password;
    return composeAddress(address.scheme, user, password, address.hostText(), address.decodedPath());
}

QString FTPInfo::historyEntryString() const
{
    const QString url = ftpURLString();
    if (url.isEmpty() || m_port == 0 || m_port == kDefaultPort || parseAddress(m_ftpPath).decodedPath().contains(u':'))
        return url;
    return url + u':' + QString::number(m_port);
}

QString FTPInfo::displayString() const
{
    const Address address = parseAddress(m_ftpPath);
    const QString host = address.hostText();
    const QString path = address.decodedPath();
    if (m_user.isEmpty())
        return QStringLiteral("%1://@%2%3").arg(address.scheme, host, path);
    if (m_password.isEmpty())
        return QStringLiteral("%1://%2@%3%4").arg(address.scheme, m_user, host, path);
    return QStringLiteral("%1://%2:******@%3%4").arg(address.scheme, m_user, host, path);
}

QString FTPInfo::addressWithoutPassword(const QString &address, QString *password)
{
    return replacePassword(address, QString(), password);
}

QString FTPInfo::addressWithPassword(const QString &address, const QString &password)
{
    return replacePassword(address, password, nullptr);
}
