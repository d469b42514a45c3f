/*
 * Supplies the name, version, addresses and page texts by which published books identify the
 * program. Name and version come from AppPaths, while the addresses and texts are looked up in
 * UserDefaults on each call, so the generator lines follow a changed website setting without a
 * restart.
 */
#include "core/ProductIdentity.h"

#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"

namespace {
QString setting(const char *key, const char *defaultValue)
{
    return UserDefaults::standard()
        .value(QLatin1String(key), QString::fromLatin1(defaultValue))
        .toString();
}
} // namespace

QString ProductIdentity::appName()
{
    return AppPaths::appName();
}

QString ProductIdentity::appVersion()
{
    return AppPaths::version();
}

QString ProductIdentity::companyWebsite()
{
    return setting("output/companyWebsite", "https://tamberlo.example");
}

QString ProductIdentity::appWebsite()
{
    return setting("output/appWebsite", "https://tamberlo.example/sorvane-studio");
}

QString ProductIdentity::defaultKeywords()
{
    return setting("output/defaultKeywords", "Sorvane Studio,Tamberlo,page flip book,digital publication");
}

QString ProductIdentity::defaultDescription()
{
    return setting("output/defaultDescription", "tamberlo.example");
}

QString ProductIdentity::generatorText()
{
    // One arg call fills all three places, so a "%2" inside a name or website stays as it is. The
    // blank before "(MAC)" is the one the name ends in.
    return QStringLiteral("%1(MAC) %2 at %3").arg(appName(), appVersion(), companyWebsite());
}

QString ProductIdentity::packageGeneratorText()
{
    // The display name without the blank the product name ends in.
    return QStringLiteral("%1 %2 at %3 (MAC)").arg(appName().trimmed(), appVersion(), companyWebsite());
}
