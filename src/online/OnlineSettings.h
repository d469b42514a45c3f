#pragma once

#include <QString>

class QUrl;

// The settings of the hosting service client. The service address is empty
// by default: online features then say that no service is configured.
// Addresses must use HTTPS unless they point at this computer or the user
// allows plain HTTP ("online/allowPlainHttp", off by default).
class OnlineSettings
{
public:
    static const QString serviceAddressKey;
    static const QString allowPlainHttpKey;
    static const QString timeoutKey;
    static const QString deadlineKey;
    static const QString downloadDeadlineKey;

    static QString serviceAddress();
    static bool allowPlainHttp();
    // Milliseconds a request may go without any traffic before it fails.
    static int transferTimeoutMs();
    // Milliseconds a whole request may take, tries and all, however steadily
    // its reply trickles in: "online/deadlineSeconds" (300) for service
    // commands and uploads, "online/downloadDeadlineSeconds" (7200) for
    // files streamed to disk.
    static int requestDeadlineMs();
    static int downloadDeadlineMs();
    // The account panel's path prefix and salt (the service's own values).
    static QString panelPathPrefix();
    static QString panelSalt();
    // The maker's web host whose reachability the update check tests first.
    static QString webHostName();
    // The product web site (its "/download/" folder answers the update
    // check; the maker's site unless "online/companyWebsite" is set, and no
    // check when that is empty), the folder of the resource pack and the
    // product home page.
    static QString companyWebsite();
    static QString downloadFolderAddress();
    static QString appHomePage();

    // The service's purchase pages for the account `email`: points, and VIP.
    static QUrl pointsPurchasePage(const QString &email);
    static QUrl vipPurchasePage(const QString &email);
    // The maker's pages on what the online service is and how to pay for it.
    static QString aboutOnlineAddress();
    static QString paymentHelpAddress();

    // Whether a request may go to `url`: https always, http only to a
    // loopback host or with plain HTTP allowed; nothing else.
    static bool isAllowedAddress(const QUrl &url);

    // The base address of the service for this run (`domain`): the setting
    // without a trailing "/", or the plain-HTTP form after the fallback.
    static QString domain();
    // The https-to-http fallback: every "https" in the address becomes
    // "http" for the rest of the run. Only with plain HTTP allowed; false
    // (and no change) otherwise.
    static bool switchDomainToPlainHttp();
    // Forgets the fallback (a new service address was set).
    static void resetDomain();
    // Uses `address` as the service for the rest of the run, without
    // changing the setting (the developer command's --service).
    static void useServiceAddressForRun(const QString &address);
};
