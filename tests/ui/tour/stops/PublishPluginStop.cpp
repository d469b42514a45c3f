// The website-package dialog over the main window with the manual open:
// Joomla chosen, with its version, module ID and help link, the size with
// its units and Default size, and Open and Advanced beside the folder and
// the title.
#include "TourStop.h"

#include "TourSamples.h"
#include "output/FlashBookOutput.h"
#include "support/TestEnvironment.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/output/PublishPluginDelegate.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QTest>

namespace {

const TourStopRegistration publishPlugin(QStringLiteral("publish-plugin-dialog"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(12);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *dialog = new PublishPluginDelegate(
        [delegate](const QString &folder, const QString &name, int kind) {
            return delegate->makePublishWriter(folder, name, kind);
        },
        delegate->mainWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->txtOutputFolder()->setText(TestEnvironment::makeScratchFolder(QStringLiteral("tour-plugin")));
    dialog->txtOutputName()->setText(QStringLiteral("libtasn1-module"));
    dialog->txtTitle()->setText(QStringLiteral("Libtasn1 manual"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    if (!QTest::qWaitForWindowExposed(dialog))
        qWarning("publish-plugin-dialog: the dialog was not shown");
    QTest::mouseClick(dialog->matTypeOptions()->button(PublishPlugin::Joomla), Qt::LeftButton);
    // No window manager keeps the dialog above its window here.
    QTest::qWait(300);
    dialog->raise();
    dialog->activateWindow();
    return program;
});

} // namespace
