// The batch window and its dialogs: three PDFs in three states (converted,
// failed, converting), the default settings, and a row's output, import,
// scene and template dialogs, and the advanced output settings of each kind.
#include "TourStop.h"

#include "TourSamples.h"
#include "batch/BatchRun.h"
#include "batch/ItemForBatchView.h"
#include "book/ConvertParament.h"
#include "book/ImportParament.h"
#include "core/AppUtility.h"
#include "support/TestEnvironment.h"
#include "ui/batch/BatchDelegate.h"
#include "ui/batch/support/AddedRows.h"
#include "ui/batch/BatchFlashTemplateSettings.h"
#include "ui/batch/BatchListModel.h"
#include "ui/batch/BatchRowDialogs.h"
#include "ui/batch/BatchScenesSettings.h"
#include "ui/batch/BatchSettings.h"
#include "ui/batch/ConvertSettings.h"
#include "ui/batch/ImportSettings.h"
#include "ui/batch/OutputNameFields.h"
#include "ui/controls/LogAlert.h"
#include "ui/output/BatchAdvancedSetting.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
// Each stop pairs a name with a lambda that builds a batch window, brings it to one state and
// returns it as the owner of what is on screen. batchWindow() does the common part; the dialog
// stops then build a dialog and pass both to over(), which makes the window the dialog's parent.
// The stops that convert put an AlertsAnswered on the window before starting the run, then wait
// for a row status or the final report. A timed-out wait here logs a warning and the stop carries
// on.
const QString kMimeSpec = QStringLiteral("/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf");

// A batch window over the main window with three rows, writing into a scratch folder.
std::unique_ptr<BatchDelegate> batchWindow()
{
    auto window = std::make_unique<BatchDelegate>();
    window->nameFields()->comOutputFolder()->setCurrentText(
        TestEnvironment::makeScratchFolder(QStringLiteral("tour-batch")));
    // The default item is set up before any row is added, so no row is added under the initial
    // import settings.
    window->defaultItem().importPara().setIQualityIndex(4);
    window->defaultItem().importPara().setIPageFormatIndex(1);
    // The second PDF is gone by the time the run reaches it: that row fails.
    const QString vanishing = TestEnvironment::makeScratchFolder(QStringLiteral("tour-gone")) +
                              QStringLiteral("/Quarterly report.pdf");
    // The copy must exist while the rows are being added; it is removed only after addAndWait()
    // returns.
    QFile::copy(TourSamples::manualPdf(), vanishing);
    // The order fixes the row numbers that the stops use: row 0 is the specification, row 1 the
    // vanishing copy, row 2 the manual. On a system without the specification, the manual fills
    // both row 0 and row 2.
    addAndWait(*window, {QFileInfo::exists(kMimeSpec) ? kMimeSpec : TourSamples::manualPdf(), vanishing,
                      TourSamples::manualPdf()});
    QFile::remove(vanishing);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("batch: the window was not shown");
    return window;
}

// Shows `dialog` over the batch window, which it keeps alive.
std::unique_ptr<QObject> over(std::unique_ptr<BatchDelegate> window, QDialog *dialog)
{
    // Setting a parent resets the window flags, so Qt::Dialog is passed again; without it the
    // dialog would be embedded in the batch window as a plain child. The window now also owns the
    // dialog and deletes it.
    dialog->setParent(window.get(), Qt::Dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // open() returns at once, whereas exec() would block here until somebody closed the dialog.
    dialog->open();
    if (!QTest::qWaitForWindowExposed(dialog))
        qWarning("batch: the dialog was not shown");
    dialog->raise();
    dialog->activateWindow();
    return window;
}

// Answers the program's alerts while it lives: the run may end, and say so,
// while the tour photographs it, and nobody is there to press OK.
class AlertsAnswered : public QObject
{
public:
    // Being a child of `owner`, the object lives as long as the window and needs no other holder.
    // Create it before the run starts, or an early alert would find no answers set.
    explicit AlertsAnswered(QObject *owner)
        : QObject(owner)
    {
        LogAlert::setTestAnswers({});
    }
    // The answers are set through static functions and so outlast any single window; clearing them
    // here ends their effect with the owner.
    ~AlertsAnswered() override { LogAlert::clearTestAnswers(); }
};

// Returns in the middle of the run: it waits up to two minutes for the third row to leave status
// 0, not for the conversion to finish.
const TourStopRegistration running(QStringLiteral("batch-window-running"), [] {
    std::unique_ptr<BatchDelegate> window = batchWindow();
    new AlertsAnswered(window.get());
    // The row is looked up before the run starts, and the wait below polls this same pointer, so
    // the row must stay in the model until then.
    ItemForBatchView *third = window->model()->row(2);
    window->onBatchConvert();
    // Photographed while the third row converts: the first done, the second failed.
    if (!QTest::qWaitFor([third] { return third->status() > 0; }, 120000))
        qWarning("batch-window-running: the third row did not start");
    return std::unique_ptr<QObject>(std::move(window));
});

// Three PDFs written as a Mac application, a Windows program shown full
// screen and a zip archive, once all three are written.
const TourStopRegistration packaged(QStringLiteral("batch-window-packaged-kinds"), [] {
    auto window = std::make_unique<BatchDelegate>();
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("tour-packaged"));
    window->nameFields()->comOutputFolder()->setCurrentText(out);
    window->defaultItem().importPara().setIQualityIndex(4);
    window->defaultItem().importPara().setIPageFormatIndex(1);
    // The range type and the range text are set as a pair, here type 1 with "1-4", which keeps the
    // three conversions short.
    window->defaultItem().importPara().setIPageRangeType(1);
    window->defaultItem().importPara().setStrPageRange(QStringLiteral("1-4"));
    addAndWait(*window, {TourSamples::manualPdf(), QFileInfo::exists(kMimeSpec) ? kMimeSpec : TourSamples::manualPdf(),
                      TourSamples::manualPdf()});
    // Each pair holds an output type and its size text, matched to the rows by position: row 1,
    // for example, becomes a Windows program with "FULLSCREEN".
    const QList<std::pair<int, QString>> kinds = {{ConvertParament::MacApplication, QStringLiteral("MAX")},
                                                  {ConvertParament::WindowsExecutable, QStringLiteral("FULLSCREEN")},
                                                  {ConvertParament::ZipArchive, QString()}};
    // The second bound ends the loop early if fewer rows than kinds were added, so row() is not
    // asked for a position past the end.
    for (int position = 0; position < kinds.size() && position < window->model()->rowCount(); ++position) {
        ConvertParament &para = window->model()->row(position)->convertPara();
        para.setIOutputType(kinds.at(position).first);
        // The same text goes into both size fields whatever the output type, so the table needs
        // one size column.
        para.setStrAppSize(kinds.at(position).second);
        para.setStrExeSize(kinds.at(position).second);
        // Each book under a name of its own: the first and last PDF are the same.
        para.setStrOutputName(QStringLiteral("book %1").arg(position + 1));
        window->model()->row(position)->setINameFromPDF(0);
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("batch-window-packaged-kinds: the window was not shown");
    // Must precede onBatchConvert(), as this stop sees the run through to its end.
    new AlertsAnswered(window.get());
    window->onBatchConvert();
    // A report that is no longer empty marks the end of the run. The wait allows five minutes and
    // processes events meanwhile; the window is moved out only afterwards, so the captured
    // reference stays valid.
    if (!QTest::qWaitFor([&window] { return !window->lastReport().isEmpty(); }, 300000))
        qWarning("batch-window-packaged-kinds: the run did not end");
    return std::unique_ptr<QObject>(std::move(window));
});

// Edits the default item rather than a row. The dialog is built before the window is moved into
// over(), because its arguments come from that window.
const TourStopRegistration settings(QStringLiteral("batch-settings-dialog"), [] {
    std::unique_ptr<BatchDelegate> window = batchWindow();
    auto *dialog = new BatchSettings(window->defaultItem(), window->dialogs());
    return over(std::move(window), dialog);
});

// The dialog starts without a parent; fillOutput() loads it from the first row, and over() then
// hands it to the window.
const TourStopRegistration output(QStringLiteral("batch-row-output-dialog"), [] {
    std::unique_ptr<BatchDelegate> window = batchWindow();
    auto *dialog = new ConvertSettings;
    BatchRowDialogs::fillOutput(*window->model()->row(0), *dialog);
    return over(std::move(window), dialog);
});

// The range "1-12" is written to the import settings and to the row itself, and both are set
// before fillImport() reads the row.
const TourStopRegistration import(QStringLiteral("batch-row-import-dialog"), [] {
    std::unique_ptr<BatchDelegate> window = batchWindow();
    ItemForBatchView &row = *window->model()->row(2);
    row.importPara().setIPageRangeType(1);
    row.importPara().setStrPageRange(QStringLiteral("1-12"));
    row.setPageRange(QStringLiteral("1-12"));
    auto *dialog = new ImportSettings;
    BatchRowDialogs::fillImport(row, *dialog);
    return over(std::move(window), dialog);
});

// A user scene whose picture is a page of the manual.
void installScene(const QString &name, const QImage &shot)
{
    // `name` serves as the folder name and goes unescaped into the XML title, so it must be free
    // of slashes and markup characters.
    const QDir folder(QDir(AppUtility::userAppResourcePath(QStringLiteral("scenes"))).filePath(name));
    // Creating the subfolder also creates the scene folder above it, which the two files below
    // need.
    folder.mkpath(QStringLiteral("Resources"));
    QFile meta(folder.filePath(QStringLiteral("Meta.xml")));
    if (meta.open(QIODevice::WriteOnly))
        meta.write("<Meta><Info><Title>" + name.toUtf8() + "</Title></Info><Scenes/></Meta>");
    shot.save(folder.filePath(QStringLiteral("shot.jpg")));
}

// The scenes are written to disk before the chooser is built. Names and pages are paired by index,
// and the shorter list ends the loop: the preselected "Reading room" needs at least two pages.
const TourStopRegistration scene(QStringLiteral("batch-scene-chooser"), [] {
    const QList<QImage> pages = TourSamples::manualPages(3, 160);
    const QStringList names = {QStringLiteral("Harbour"), QStringLiteral("Reading room"), QStringLiteral("Library")};
    for (int i = 0; i < names.size() && i < pages.size(); ++i)
        installScene(names.at(i), pages.at(i));
    std::unique_ptr<BatchDelegate> window = batchWindow();
    auto *chooser = new BatchScenesSettings;
    chooser->setSelectedSceneName(QStringLiteral("Reading room"));
    return over(std::move(window), chooser);
});

// The template name is chosen before over() shows the dialog, so the first exposed picture already
// has it.
const TourStopRegistration flashTemplate(QStringLiteral("batch-template-chooser"), [] {
    std::unique_ptr<BatchDelegate> window = batchWindow();
    auto *dialog = new BatchFlashTemplateSettings;
    dialog->setDefaultTmplateName(QStringLiteral("Neat"));
    return over(std::move(window), dialog);
});

// The advanced settings of the first row's output as `kind` shows them.
std::unique_ptr<QObject> advancedSettings(int kind, const std::function<void(ConvertParament &)> &fill)
{
    // Order matters from here on: type and title first, then `fill`, which may override them, and
    // the sheet last, so that loadFromParament() finds the finished values.
    std::unique_ptr<BatchDelegate> window = batchWindow();
    ConvertParament &para = window->model()->row(0)->convertPara();
    para.setIOutputType(kind);
    para.setStrTitle(QStringLiteral("Libtasn1 manual"));
    fill(para);
    auto *sheet = new BatchAdvancedSetting(para);
    sheet->setOutputType(kind);
    sheet->loadFromParament();
    return over(std::move(window), sheet);
}

const TourStopRegistration advancedHtml(QStringLiteral("batch-advanced-html"), [] {
    return advancedSettings(ConvertParament::Html5Book, [](ConvertParament &para) {
        para.setStrKeywords(QStringLiteral("ASN.1, DER, library"));
        para.setStrDecription(QStringLiteral("The libtasn1 reference manual"));
        para.setStrScripts(QString());
    });
});

// The size text here is a keyword followed by two numbers, unlike the bare "MAX" and "FULLSCREEN"
// used for the packaged books.
const TourStopRegistration advancedApplication(QStringLiteral("batch-advanced-application"), [] {
    return advancedSettings(ConvertParament::MacApplication, [](ConvertParament &para) {
        para.setStrAppSize(QStringLiteral("CUSTOM:1024,768"));
        para.setIAppQuitMode(2);
    });
});

const TourStopRegistration advancedProgram(QStringLiteral("batch-advanced-program"), [] {
    return advancedSettings(ConvertParament::WindowsExecutable,
                            [](ConvertParament &para) { para.setStrExeSize(QStringLiteral("FULLSCREEN")); });
});

// The empty `fill` leaves this kind with just the title and type that advancedSettings() sets.
const TourStopRegistration advancedOffline(QStringLiteral("batch-advanced-offline-book"), [] {
    return advancedSettings(ConvertParament::SealedOfflineBook, [](ConvertParament &) {});
});
} // namespace
