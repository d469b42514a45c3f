// Publishing: the publish dialog of a book opened from the manual, with the
// options of a Joomla module too, the dialog while the book is written, its
// advanced settings sheet, the report of a finished publish, and the output
// options window.
#include "TourStop.h"

#include "core/AppStrings.h"
#include "TourSamples.h"
#include "support/ConvertedBook.h"
#include "support/TestEnvironment.h"
#include "output/ConvertBookNotification.h"
#include "platform/NotificationCenter.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PublishCommand.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "output/AppWindowSize.h"
#include "ui/output/BatchAdvancedSetting.h"
#include "ui/output/OutputReport.h"
#include "ui/output/OutputWindowDelegate.h"
#include "ui/output/PPDetailView.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <atomic>

namespace {
// The program with the manual opened and its publish dialog showing, alone
// on the screen: the picture is of the dialog.
std::unique_ptr<QObject> openPublishDialog(int pageCount = 12)
{
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(pageCount);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    delegate->mainWindow()->publishAction()->trigger();
    PublishBookWindowDelegate *dialog = delegate->publishCommand()->outputWindowDelegate();
    if (!dialog) {
        qWarning("publish: the dialog did not open");
        return program;
    }
    dialog->txtOutputFolder()->setText(TestEnvironment::makeScratchFolder(QStringLiteral("tour-published")));
    dialog->txtOutputName()->setText(QStringLiteral("libtasn1-manual"));
    dialog->txtTitle()->setText(QStringLiteral("Libtasn1 manual"));
    if (!QTest::qWaitForWindowExposed(dialog))
        qWarning("publish: the dialog was not shown");
    // Without a window manager nothing keeps the sheet above the main window,
    // which may cover it again while the picture waits: it goes out of the way
    // (a sheet's own window stays when its parent is hidden).
    delegate->mainWindow()->hide();
    dialog->raise();
    return program;
}

const TourStopRegistration publishDialog(QStringLiteral("publish-dialog"), [] { return openPublishDialog(); });

// A Joomla module: the embedded size, the module's version and ID and the
// link to the help on putting the book into the site.
const TourStopRegistration publishDialogPackage(QStringLiteral("publish-dialog-package"), [] {
    std::unique_ptr<QObject> program = openPublishDialog();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    if (PublishBookWindowDelegate *dialog = delegate->publishCommand()->outputWindowDelegate()) {
        dialog->outputTypeButton(ConvertParament::JoomlaPackage)->click();
        dialog->txtOutputName()->setText(QStringLiteral("libtasn1-manual"));
        dialog->txtWidth()->setText(QStringLiteral("960"));
        dialog->comUnit()->setCurrentText(QStringLiteral("px"));
        dialog->joomlaDetailView()->txtID()->setText(QStringLiteral("4"));
    }
    return program;
});

// Mid-way through writing the whole manual: the step and its progress.
const TourStopRegistration publishRunning(QStringLiteral("publish-dialog-running"), [] {
    std::unique_ptr<QObject> program = openPublishDialog(40);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    PublishBookWindowDelegate *dialog = delegate->publishCommand()->outputWindowDelegate();
    if (!dialog)
        return program;
    // The picture is of the run: the report of its end is not wanted here.
    dialog->setReportRunner([](OutputReport &) {});
    // A book this small is written within a second: the writer is held once
    // at step 8 (on its own thread) for the picture.
    static std::atomic<bool> held{false};
    NotificationCenter::defaultCenter().addObserver(ConvertBookNotification::name, nullptr, [](const Notification &note) {
        if (note.userInfo.value(QStringLiteral("index")).toInt() == 8 && !held.exchange(true))
            QThread::msleep(4000);
    });
    dialog->btnPublic()->click();
    if (!QTest::qWaitFor([dialog] { return dialog->prgBar()->value() >= dialog->prgBar()->maximum() / 2 || !dialog->isStart(); }, 60000)
        || !dialog->isStart())
        qWarning("publish-dialog-running: the run ended before its picture");
    return program;
});

const TourStopRegistration publishAdvanced(QStringLiteral("publish-advanced"), [] {
    std::unique_ptr<QObject> program = openPublishDialog();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    if (PublishBookWindowDelegate *dialog = delegate->publishCommand()->outputWindowDelegate()) {
        dialog->onAdvanced();
        if (dialog->advancedSettings() && !QTest::qWaitForWindowExposed(dialog->advancedSettings()))
            qWarning("publish-advanced: the advanced settings did not show");
    }
    return program;
});

// The sheet's application pane, which the packaged kinds will use.
const TourStopRegistration advancedApplication(QStringLiteral("advanced-settings-application"), [] {
    static ConvertParament para;
    para.setStrTitle(QStringLiteral("Libtasn1 manual"));
    auto sheet = std::make_unique<BatchAdvancedSetting>(para);
    sheet->setOutputType(ConvertParament::MacApplication);
    sheet->loadFromParament();
    sheet->windowSizeItems()->button(AppWindowSize::CustomSize)->setChecked(true);
    sheet->txtWindowWidth()->setText(QStringLiteral("1280"));
    sheet->txtWindowHeight()->setText(QStringLiteral("800"));
    sheet->onWindowSizeItemsChange();
    sheet->show();
    return sheet;
});

// The report names the index page of a book written from the manual.
const TourStopRegistration publishReport(QStringLiteral("publish-report"), [] {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-report"));
    QString log;
    QString book = ConvertedBook::convert(folder, {QStringLiteral("--range"), QStringLiteral("1-4"),
                                                   QStringLiteral("--name"), QStringLiteral("libtasn1-manual")},
                                          &log);
    if (book.isEmpty())
        qWarning("publish-report: the sample book was not written: %s", qPrintable(log));
    auto report = std::make_unique<OutputReport>(book);
    report->setOutputType(0);
    report->show();
    return report;
});

// The base of the output settings windows, with its mobile settings overlay open.
const TourStopRegistration outputOptions(QStringLiteral("output-options-window"), [] {
    auto window = std::make_unique<OutputWindowDelegate>();
    // The texts a window built on it gives it (the batch's output settings).
    window->setWindowTitle(loadAppText("ConvertSettings-", "Output Settings"));
    window->addOutputType(0, loadAppText("ConvertSettings-", "HTML"));
    window->addOutputType(4, loadAppText("ConvertSettings-", "HTML5"));
    window->addOutputType(2, loadAppText("ConvertSettings-", "ZIP"));
    window->txtOutputFolder()->setText(TestEnvironment::makeScratchFolder(QStringLiteral("tour-output")));
    window->txtOutputName()->setText(QStringLiteral("libtasn1-manual"));
    window->txtTitle()->setText(QStringLiteral("Libtasn1 manual"));
    window->exFileName()->setText(QStringLiteral(".html"));
    window->btnMakeMobileVersion()->setChecked(true);
    window->btnMobileTmplName()->addItem(QStringLiteral("Flip"));
    window->lblInfo()->setText(loadAppString(QStringLiteral("Ready to pulish..."), QStringLiteral("Ready to pulish...")));
    window->initMobileSettingView();
    window->setMbFlipStyle(QStringLiteral("Slide"));
    window->show();
    window->onOpenMBSetting();
    return window;
});
} // namespace
