// The update window as the main window shows it after a check found a newer version.
#include "TourStop.h"

#include "online/UpdateManagement.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/main/UpdateDelegate.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
const TourStopRegistration updateWindow(QStringLiteral("update-window"), [] {
    auto owner = std::make_unique<QWidget>();
    owner->setWindowTitle(QStringLiteral("Sorvane Studio"));
    auto *layout = new QVBoxLayout(owner.get());
    // Stands in for the main window; the product name is no interface text.
    layout->addWidget(new QLabel(QStringLiteral("Sorvane Studio"), owner.get()));
    owner->resize(720, 480);
    owner->move(0, 0);
    owner->show();
    auto *manager = new UpdateManagement(TestEnvironment::makeScratchFolder(QStringLiteral("update")), owner.get());
    manager->setCurrentVersion(QStringLiteral("1.4.2"));
    manager->applyReply({QStringLiteral("1.5.0"),
                         QStringLiteral("{appName} {onlineVersion} is ready (you have {appVersion}).{/n}{/n}"
                                        "- Books upload in parallel parts{/n}- Faster page import{/n}"
                                        "- The viewer remembers the last page read"),
                         QString()});
    UserDefaults::standard().setValue(QStringLiteral("online/appHomePage"), QStringLiteral("https://example.org/studio"));
    auto *window = new UpdateDelegate(owner.get());
    window->setUpdateManagement(manager);
    window->show();
    return owner;
});
} // namespace
