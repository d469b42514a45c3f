// The update window as the program shows it at start-up, after the product
// site (a stand-in here) offered a newer version.
#include "TourStop.h"

#include "StandInService.h"
#include "TourSamples.h"
#include "online/UpdateManagement.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/main/UpdateDelegate.h"
#include "ui/main/UpdateNotice.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
const TourStopRegistration updateWindow(QStringLiteral("update-window"), [] {
    static std::unique_ptr<StandInService> site;
    if (!site) {
        site = std::make_unique<StandInService>(TestEnvironment::makeScratchFolder(QStringLiteral("tour-site")));
        site->start();
        site->putPublicFile(QStringLiteral("download/sorvanestudio.mac"),
                            "<product><pVersion>99.1.0</pVersion><pRecord>{appName} {onlineVersion} is ready (you have "
                            "{appVersion}).{/n}{/n}- Books upload in parallel parts{/n}- Faster page import{/n}"
                            "- The viewer remembers the last page read</pRecord><stuff>1</stuff></product>");
    }
    const QString siteKey = QStringLiteral("online/companyWebsite");
    UserDefaults::standard().setValue(siteKey, site->address());
    UserDefaults::standard().setValue(QStringLiteral("online/appHomePage"), QStringLiteral("https://example.org/studio"));
    // A first start: no notice was closed in the last twelve hours.
    QFile::remove(AppPaths::userAppFolderPath() + QStringLiteral("/.checkVersion"));
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(6);
    // The other stops' programs leave the real site alone.
    UserDefaults::standard().remove(siteKey);
    UpdateNotice *notice = static_cast<SorvaneAppDelegate *>(program.get())->updateNotice();
    if (!QTest::qWaitFor([notice] { return notice->updateWindow() && notice->updateWindow()->isVisible(); }, 30000))
        qWarning("update-window: the program did not offer the update");
    QTest::qWait(1500);
    if (notice->updateWindow())
        notice->updateWindow()->raise();
    return program;
});
} // namespace
