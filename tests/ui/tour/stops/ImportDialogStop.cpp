// The PDF import dialog with a real manual chosen and previewed, a page range
// typed, as a user picking the chapters to turn into a book would have it.
#include "TourSamples.h"
#include "TourStop.h"

#include "core/AppSettings.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/pages/ImportWindowDelegate.h"
#include "ui/pages/PDFPreview.h"

#include <QTest>

namespace {
// The last import's choices, in the tour's sandbox; they outlive the window.
AppSettings &sampleSettings()
{
    static const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-import"));
    static UserDefaults defaults(folder + QStringLiteral("/settings.ini"));
    static SecretStore secrets;
    static AppSettings settings(defaults, secrets);
    return settings;
}

const TourStopRegistration importDialog(QStringLiteral("pdf-import-dialog"), [] {
    AppSettings &settings = sampleSettings();
    settings.setLastImportedFile(TourSamples::manualPdf());
    settings.setImportPageRangeType(1);
    settings.setImportPageRange(QStringLiteral("1-12,30"));
    settings.setImportQualityLevel(1);
    settings.setDetectWidePage(1);
    auto dialog = std::make_unique<ImportWindowDelegate>(settings);
    dialog->move(40, 30);
    dialog->show();
    // A page of the manual's text rather than its title page.
    auto *preview = dialog->findChild<PDFPreview *>();
    preview->showPage(7);
    if (!QTest::qWaitFor([preview] { return preview->displayedPage() == 7; }, 20000))
        return std::unique_ptr<ImportWindowDelegate>();
    return dialog;
});
} // namespace
