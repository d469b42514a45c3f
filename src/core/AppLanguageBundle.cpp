#include "core/AppLanguageBundle.h"

#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "platform/security/SecurityBridge.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kBundleName = QStringLiteral("SorvaneLanguage.bundle");
const QString kPackage = QStringLiteral("dataFiles/app.lngs");
// An installed bundle wins over the program's own tables and is replaced
// only by a newer version: raise it whenever the shipped tables change.
const QString kBundleVersion = QStringLiteral("2");
} // namespace

QString AppLanguageBundle::languageBundlePath()
{
    return AppPaths::userAppFolderPath() + QStringLiteral("/appLanguage/") + kBundleName;
}

bool AppLanguageBundle::installAppLanguage()
{
    const QString folder = QFileInfo(languageBundlePath()).path();
    QDir().mkpath(folder);
    // The version file is written through the security library.
    loadSvSecurityDylib();
    return AppUtility::installResourceIfNeeded(kPackage, folder, kBundleVersion, kBundleName);
}
