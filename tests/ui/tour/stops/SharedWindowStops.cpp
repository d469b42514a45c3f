// The small shared windows: the loading window over a window at work, the
// page-converter options sheet and the open panel choosing PDFs.
#include "TourStop.h"

#include "core/AppStrings.h"
#include "ui/controls/LoadingWindowDelegate.h"
#include "ui/controls/SWFAdvancedDelegate.h"
#include "ui/controls/SvPanel.h"

#include "TourSamples.h"

#include <QFileDialog>
#include <QFileInfo>

#include <QLabel>
#include <QVBoxLayout>

namespace {
// A plain window standing in for the one that owns the small window, with
// the title of that one (from the string table, as the program shows it).
std::unique_ptr<QWidget> ownerWindow(const QString &title, const QSize &size)
{
    // The layout and label are children of the window and go with it. The caller gets sole
    // ownership and returns it from the stop, so anything parented to this window lives as long as
    // the stop's result.
    auto owner = std::make_unique<QWidget>();
    owner->setWindowTitle(title);
    auto *layout = new QVBoxLayout(owner.get());
    auto *note = new QLabel(title, owner.get());
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    owner->resize(size);
    owner->move(0, 0);
    // The owner is already on screen when the small window is created over it.
    owner->show();
    return owner;
}

const TourStopRegistration loadingWindow(QStringLiteral("loading-window"), [] {
    auto owner = ownerWindow(loadAppText("PublishPluginD-", "Publishing"), {640, 400});
    // Owned by the window it covers, so no separate pointer has to be returned.
    auto *loading = new LoadingWindowDelegate(owner.get());
    // No work runs behind this window, so the handler for Cancel does nothing.
    loading->setCancelHandler([] {});
    // The values are fixed, so the bar looks the same on each run: 37 of 120 is a little under a
    // third. The keys are plain strings, so a misspelt one would not be caught when compiling.
    loading->applyProgress({{QStringLiteral("mode"), 3},
                            {QStringLiteral("degree"), true},
                            {QStringLiteral("index"), 37},
                            {QStringLiteral("count"), 120},
                            {QStringLiteral("message"),
                             loadAppString(QStringLiteral("Preparing normal page..."), QStringLiteral("Preparing normal page..."))}});
    loading->show();
    return owner;
});

// The import's window: the bar, what it does, and Cancel below the bar.
const TourStopRegistration importProgress(QStringLiteral("import-progress"), [] {
    auto owner = ownerWindow(loadAppText("ImportWindowD-", "Import PDF"), {640, 400});
    auto *loading = new LoadingWindowDelegate(owner.get());
    loading->setCancelHandler([] {});
    // Unlike the stop above, this one also passes a title. 12 of 80 puts the bar at 15 percent.
    // The file name is filled in after the text is looked up, so a translated text must keep its
    // %1.
    loading->applyProgress({{QStringLiteral("title"), loadAppText("SorvaneAppD-", "Import")},
                            {QStringLiteral("mode"), 3},
                            {QStringLiteral("degree"), true},
                            {QStringLiteral("index"), 12},
                            {QStringLiteral("count"), 80},
                            {QStringLiteral("message"),
                             loadAppText("SorvaneAppD-", "making the pages of \"%1\"...")
                                 .arg(QStringLiteral("Annual report of the regional water board, 2023 edition.pdf"))}});
    loading->show();
    return owner;
});

const TourStopRegistration swfOptions(QStringLiteral("swf-options-sheet"), [] {
    auto owner = ownerWindow(loadAppText("PreferencesD-", "Preferences"), {640, 400});
    auto *sheet = new SWFAdvancedDelegate(owner.get());
    // Both options are set before the sheet opens, so it does not appear with other values first.
    sheet->setSwfMaxTime(90);
    sheet->setSwfTryFlag(SWFAdvancedDelegate::kDefaultTryFlag);
    sheet->open();
    return owner;
});
const TourStopRegistration openPanel(QStringLiteral("open-panel"), [] {
    auto owner = ownerWindow(loadAppText("ImportWindowD-", "Import PDF"), {900, 600});
    // The panel is a local and is gone once the stop returns, while the dialog has to stay for the
    // picture. The dialog must therefore not depend on the panel's lifetime, and the owner is set
    // before runModel() creates its result.
    SvPanel panel;
    panel.setIsOpenPanel(true);
    panel.setTitle(loadAppText("ImportWindowD-", "Choose the PDF to import"));
    panel.setTypes({QStringLiteral("pdf")});
    // The panel starts in the manual's own folder, so the file selected below is among those
    // listed there.
    panel.setDirectory(QFileInfo(TourSamples::manualPdf()).absolutePath());
    panel.setOwer(owner.get());
    // runModel() hands back the dialog itself and not a chosen file, so the stop can still select
    // a file in it afterwards.
    QFileDialog *dialog = panel.runModel();
    dialog->selectFile(TourSamples::manualPdf());
    return owner;
});
} // namespace
