/*
 * Reads the hosting-service settings from UserDefaults on each call and decides which addresses
 * requests may use. domain() gives the base address: the override in switchedDomain when there is
 * one, otherwise the stored setting. The override lives in memory only, and domainMutex guards it
 * in domain() and in the three functions that change it.
 */
#include "online/OnlineSettings.h"

#include "core/ProductIdentity.h"
#include "platform/UserDefaults.h"

#include <QHostAddress>
#include <QUrl>

#include <mutex>
#include <optional>

const QString OnlineSettings::serviceAddressKey = QStringLiteral("online/serviceAddress");
const QString OnlineSettings::allowPlainHttpKey = QStringLiteral("online/allowPlainHttp");
const QString OnlineSettings::timeoutKey = QStringLiteral("online/timeoutSeconds");
const QString OnlineSettings::deadlineKey = QStringLiteral("online/deadlineSeconds");
const QString OnlineSettings::downloadDeadlineKey = QStringLiteral("online/downloadDeadlineSeconds");

namespace {
std::mutex domainMutex;
// No value means that domain() follows the setting. A present but empty text is still an override
// and makes domain() empty.
std::optional<QString> switchedDomain;

QString text(const QString &key, const QString &fallback = {})
{
    return UserDefaults::standard().value(key, fallback).toString().trimmed();
}

// A damaged or non-positive setting falls back rather than turn the limit off.
int secondsAsMs(const QString &key, int fallbackSeconds)
{
    bool ok = false;
    const int seconds = UserDefaults::standard().value(key, fallbackSeconds).toInt(&ok);
    // The limit of one day also keeps the product inside an int: 86400 * 1000 is 86400000. A
    // stored 90 gives 90000 ms, while 0, -5 or 100000 gives the fallback.
    return (ok && seconds > 0 && seconds <= 24 * 3600 ? seconds : fallbackSeconds) * 1000;
}
} // namespace

QString OnlineSettings::serviceAddress()
{
    QString address = text(serviceAddressKey);
    // Strips every trailing slash, not just one, because paths added to the base begin with their
    // own "/".
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

bool OnlineSettings::allowPlainHttp()
{
    return UserDefaults::standard().value(allowPlainHttpKey, false).toBool();
}

int OnlineSettings::transferTimeoutMs()
{
    return secondsAsMs(timeoutKey, 60);
}

int OnlineSettings::requestDeadlineMs()
{
    return secondsAsMs(deadlineKey, 300);
}

int OnlineSettings::downloadDeadlineMs()
{
    return secondsAsMs(downloadDeadlineKey, 7200);
}

QString OnlineSettings::panelPathPrefix()
{
    return text(QStringLiteral("online/panelPathPrefix"), QStringLiteral("panel/?k="));
}

QString OnlineSettings::panelSalt()
{
    return text(QStringLiteral("online/panelSalt"), QStringLiteral("sv-panel"));
}

QString OnlineSettings::webHostName()
{
    return text(QStringLiteral("online/webHostName"));
}

QString OnlineSettings::companyWebsite()
{
    // The maker's site, as published books name it, unless set apart here;
    // set empty, it turns the update check off.
    const QString key = QStringLiteral("online/companyWebsite");
    // contains() tells a key set to empty from one never set; only the latter takes the product's
    // own site.
    QString address = UserDefaults::standard().contains(key) ? text(key) : ProductIdentity::companyWebsite().trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString OnlineSettings::downloadFolderAddress()
{
    return text(QStringLiteral("online/downloadFolderAddress"));
}

QString OnlineSettings::appHomePage()
{
    return text(QStringLiteral("online/appHomePage"));
}

QUrl OnlineSettings::pointsPurchasePage(const QString &email)
{
    // The address is percent-encoded because characters such as "+" and "&" have a meaning of
    // their own in a query; "@" becomes "%40".
    return QUrl(domain() + QStringLiteral("/recharge/buypoint.php?u=")
                + QString::fromLatin1(QUrl::toPercentEncoding(email)));
}

QUrl OnlineSettings::vipPurchasePage(const QString &email)
{
    return QUrl(domain() + QStringLiteral("/chargeback/buyvip.php?u=")
                + QString::fromLatin1(QUrl::toPercentEncoding(email)));
}

QString OnlineSettings::aboutOnlineAddress()
{
    return text(QStringLiteral("online/aboutOnlineAddress"), ProductIdentity::appWebsite() + QStringLiteral("/online"));
}

QString OnlineSettings::paymentHelpAddress()
{
    return text(QStringLiteral("online/paymentHelpAddress"),
                ProductIdentity::appWebsite() + QStringLiteral("/online#payment"));
}

bool OnlineSettings::isAllowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (allowPlainHttp())
        return true;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

QString OnlineSettings::domain()
{
    std::lock_guard lock(domainMutex);
    // serviceAddress() runs under the lock here and in switchDomainToPlainHttp(), so it must never
    // take domainMutex itself: a std::mutex cannot be locked twice by one thread.
    return switchedDomain ? *switchedDomain : serviceAddress();
}

bool OnlineSettings::switchDomainToPlainHttp()
{
    if (!allowPlainHttp())
        return false;
    std::lock_guard lock(domainMutex);
    QString address = switchedDomain ? *switchedDomain : serviceAddress();
    // The result becomes an override, so later changes to the stored address stay unseen until
    // resetDomain(). A second call finds no "https" left, changes nothing and still returns true.
    switchedDomain = address.replace(QStringLiteral("https"), QStringLiteral("http"));
    return true;
}

void OnlineSettings::resetDomain()
{
    std::lock_guard lock(domainMutex);
    switchedDomain.reset();
}

void OnlineSettings::useServiceAddressForRun(const QString &address)
{
    // Trimmed the way serviceAddress() does it, since domain() returns the override as it stands.
    QString trimmed = address.trimmed();
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    std::lock_guard lock(domainMutex);
    switchedDomain = trimmed;
}
