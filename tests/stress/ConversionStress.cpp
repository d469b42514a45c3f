// Converts real and generated PDFs many times over with every page worker,
// stopping some runs midway, so that the sanitizer builds see the engine's
// threads, tool sessions and cancellation paths under load. Each run must end
// with a whole book, or with the stop code when it was stopped.
//
//   conversion_stress --runs N [--seed S] [--deadline T]
// With a deadline (seconds since the epoch) no run starts after it.
#include "support/TestEnvironment.h"

#include "batch/Batch.h"
#include "batch/BatchOperation.h"
#include "batch/BatchPasswordPrompt.h"
#include "pages/support/LinkedPdf.h"
#include "pages/support/PdfFixtures.h"
#include "platform/NotificationCenter.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>

#include <poppler-qt6.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <random>
#include <thread>

namespace {
// Both encrypts the protected input and answers its prompt, so the two cannot drift apart.
const QString kPassword = QStringLiteral("stress-pass");
// The result accepted from a run that was cancelled, and from no other.
constexpr int kStopCode = 32;

// One PDF to convert, with what convertOnce needs to judge the result: `pages` is the number of
// page images expected, or the least number when widePages is set.
struct Input
{
    QString label;
    QString path;
    int pages = 0;
    bool isProtected = false;
    QString widePages; // the wide-page command, empty for none
};

// Answers each password request at once, so no run waits for a person. A rejection needs no
// handling here: it would show in the run's result code.
class FixedPassword : public BatchPasswordPrompt
{
public:
    std::optional<QString> askPassword(const QString &) override { return kPassword; }
    void passwordRejected(const QString &, const QString &) override {}
};

// Gives -1 for a file that cannot be loaded or stays locked. The password is tried both as the
// owner's and as the user's.
int pageCount(const QString &path, const QString &password = QString())
{
    const std::unique_ptr<Poppler::Document> document =
        Poppler::Document::load(path, password.toUtf8(), password.toUtf8());
    return document && !document->isLocked() ? document->numPages() : -1;
}

// Pages with links to each other and out, and a nested outline.
bool writeLinkedPdf(const QString &path, int pages)
{
    QList<LinkedPdf::Page> list;
    for (int i = 1; i <= pages; ++i) {
        LinkedPdf::Page page{QSizeF(420, 595), {}, i % 5 == 0 ? 90 : 0, {}};
        // The target wraps round so that it stays within the book: with 14 pages, page 13 links to
        // 14 and page 14 to 1.
        page.links.append({QRectF(40, 40, 120, 30), {}, i % pages + 1, 10, i % 2 == 0});
        page.links.append({QRectF(40, 100, 160, 30), QStringLiteral("https://example.org/page/%1").arg(i)});
        list.append(page);
    }
    QList<LinkedPdf::Entry> outline;
    // With 14 pages the parts start at 1, 4, 7, 10 and 13, and the last Section names page 14. A
    // count such as 13 would make it name a page past the end.
    for (int i = 1; i <= pages; i += 3)
        outline.append({QStringLiteral("Part %1").arg(i), i, -1, {}, {{QStringLiteral("Section"), i + 1, 20, {}, {}}}});
    return LinkedPdf::write(path, list, outline);
}

// Collects the PDFs that exist or could be written; one that fails is left out, and main decides
// whether enough remain. The order matters, as the runs pick their input by index.
QList<Input> prepareInputs(const QString &folder)
{
    QList<Input> inputs;
    for (const QString &manual : {QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf"),
                                 QStringLiteral("/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf")}) {
        if (QFileInfo::exists(manual))
            inputs.append({QFileInfo(manual).fileName(), manual, pageCount(manual), false, {}});
    }
    const QString linked = folder + QStringLiteral("/linked.pdf");
    if (writeLinkedPdf(linked, 14))
        inputs.append({QStringLiteral("links and outline"), linked, 14, false, {}});
    // Two-page spreads between single pages, cut in two by the wide-page detection.
    QList<QSizeF> spreadSizes;
    // Counting from 0, pages 1, 4 and 7 are double width, so three of the ten can be cut and the
    // book may have more images than the PDF has pages.
    for (int i = 0; i < 10; ++i)
        spreadSizes.append(i % 3 == 1 ? QSizeF(840, 595) : QSizeF(420, 595));
    const QString spreads = folder + QStringLiteral("/spreads.pdf");
    if (PdfFixtures::writePdf(spreads, spreadSizes))
        inputs.append({QStringLiteral("spreads"), spreads, pageCount(spreads), false, QStringLiteral("y")});
    const QString locked = folder + QStringLiteral("/protected.pdf");
    // Encrypted from the linked PDF, so that one has to be written first, and its 14 pages are the
    // count here too.
    if (PdfFixtures::writeEncryptedCopy(linked, locked, kPassword))
        inputs.append({QStringLiteral("password protected"), locked, 14, true, {}});
    return inputs;
}

// What one run does. `input` points into main's list, which has to stay unchanged while the plan
// is in use.
struct RunPlan
{
    const Input *input = nullptr;
    QString kind;
    int stopAfterMs = -1; // below 0: runs to its end
};

// True when the run ended as it should; says why not on standard error.
bool convertOnce(int index, const RunPlan &plan, const QString &workFolder)
{
    // A folder for each run, so files left by another run cannot pass for this one's result.
    const QString out = workFolder + QStringLiteral("/run-%1").arg(index);
    // Shared, because the stopper thread keeps its own copy and may still call cancel() after the
    // conversion has ended.
    auto operation = std::make_shared<BatchOperation>();
    operation->addParament(Batch::InputFile, plan.input->path);
    operation->addParament(Batch::OutputFolder, out);
    operation->addParament(Batch::OutputName, QStringLiteral("index"));
    operation->addParament(Batch::OutputKind, plan.kind);
    operation->addParament(Batch::MobileVersion, QStringLiteral("YES"));
    operation->addParament(Batch::Quality, QStringLiteral("1"));
    if (!plan.input->widePages.isEmpty())
        operation->addParament(Batch::WidePages, plan.input->widePages);
    operation->batch().setPasswordPrompt(std::make_shared<FixedPassword>());

    // Progress kept the way the conversion command keeps it: plain state,
    // no lock of its own, updated from whichever thread reports.
    int shown = -1;
    QString progressLine;
    // The callback writes to locals of this function by reference, so the observer has to be
    // removed before they go out of scope.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        BatchOperation::processChangeNotification, operation.get(), [&](const Notification &note) {
            const int percent = note.userInfo.value(QStringLiteral("index")).toInt();
            if (percent == shown)
                return;
            shown = percent;
            progressLine += QStringLiteral(" %1%").arg(percent);
        });
    std::thread stopper;
    // Started before the conversion, because start() is followed directly by the join and the
    // reading of the result. A delay near 0 may cancel before start() has got going, which is one
    // of the cases wanted.
    if (plan.stopAfterMs >= 0) {
        stopper = std::thread([operation, delay = plan.stopAfterMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            operation->cancel();
        });
    }
    const auto started = std::chrono::steady_clock::now();
    operation->start();
    // A std::thread destroyed while joinable ends the program. The join waits out the whole delay:
    // a conversion done in 300 ms with a stop at 1400 ms is reported as taking at least 1400 ms,
    // and its cancel() reaches a finished operation.
    if (stopper.joinable())
        stopper.join();
    NotificationCenter::defaultCenter().removeObserver(token);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);

    const int code = operation->batch().returnCode();
    const bool stopped = plan.stopAfterMs >= 0;
    QString verdict;
    // 1 is a finished book. A stopped run may end this way too, when the conversion was faster
    // than the stop, and its book is then checked like any other.
    if (code == 1) {
        if (plan.kind == QLatin1String("ZIP")) {
            if (!QFileInfo(operation->batch().bookPath()).isFile())
                verdict = QStringLiteral("no zip at ") + operation->batch().bookPath();
        } else if (!QFileInfo(out + QStringLiteral("/index.html")).isFile()) {
            verdict = QStringLiteral("no index.html");
        } else {
            const auto made = QDir(out + QStringLiteral("/files/mobile")).entryList({QStringLiteral("*.jpg")}, QDir::Files).size();
            // Without wide pages the counts have to match exactly, 14 images for 14 pages. Cut
            // spreads add images, so there the page count is the lower bound: 10 or more for the
            // ten-page file.
            if (plan.input->widePages.isEmpty() ? made != plan.input->pages : made < plan.input->pages)
                verdict = QStringLiteral("%1 page images for %2 pages").arg(made).arg(plan.input->pages);
        }
    } else if (!(stopped && code == kStopCode)) {
        verdict = QStringLiteral("result %1").arg(code);
    }
    // The temporary strings behind the qPrintable pointers live until this whole call ends, so
    // they must not be moved out into pointer variables.
    std::fprintf(stderr, "run %d: %s, %s%s: result %d in %lld ms%s%s\n", index, qPrintable(plan.input->label),
                 qPrintable(plan.kind), stopped ? qPrintable(QStringLiteral(", stop at %1 ms").arg(plan.stopAfterMs)) : "",
                 code, static_cast<long long>(ms.count()), verdict.isEmpty() ? "" : " FAILED: ", qPrintable(verdict));
    // Removed after failed runs as well, so that a long series does not fill the disk; the line
    // printed above is what remains of a failure.
    QDir(out).removeRecursively();
    return verdict.isEmpty();
}
} // namespace

int main(int argc, char **argv)
{
    // Comes before the application object. The block below destroys that object and the parser
    // before tearDown() runs.
    TestEnvironment::setUp();
    int failures = 0;
    {
        // The generated PDFs are drawn with Qt's painter, which needs fonts.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        QCommandLineParser parser;
        parser.addOptions({{QStringLiteral("runs"), QStringLiteral("conversions to make"), QStringLiteral("N"), QStringLiteral("20")},
                           {QStringLiteral("seed"), QStringLiteral("seed of the plan"), QStringLiteral("S"), QStringLiteral("1")},
                           {QStringLiteral("deadline"), QStringLiteral("start no run after this time (seconds since the epoch)"),
                            QStringLiteral("T")}});
        parser.process(app);
        const int runs = parser.value(QStringLiteral("runs")).toInt();
        const qint64 deadline = parser.isSet(QStringLiteral("deadline"))
                                    ? parser.value(QStringLiteral("deadline")).toLongLong()
                                    : std::numeric_limits<qint64>::max();
        // The same seed draws the same stop delays again, though where in a conversion they fall
        // still depends on the machine's speed.
        std::mt19937 random(parser.value(QStringLiteral("seed")).toUInt());

        const QString work = TestEnvironment::makeScratchFolder(QStringLiteral("stress"));
        const QList<Input> inputs = prepareInputs(work);
        // Three inputs are generated here, so at least one of the installed manuals is needed as
        // well. Exit code 2 tells this apart from failed runs, which give 1.
        if (inputs.size() < 4) {
            std::fprintf(stderr, "conversion_stress: the inputs could not be made (%lld of them)\n",
                         static_cast<long long>(inputs.size()));
            return 2;
        }
        const QStringList kinds{QStringLiteral("HTML5"), QStringLiteral("HTML"), QStringLiteral("ZIP")};
        int made = 0;
        // The deadline is looked at between runs: one that has started is carried through, so the
        // program can end later than the time given.
        while (made < runs && QDateTime::currentSecsSinceEpoch() < deadline) {
            const int i = made++;
            // The kind changes once all inputs have had a turn. With five inputs, runs 0 to 4 make
            // HTML5, 5 to 9 HTML, 10 to 14 ZIP, and run 15 starts over.
            RunPlan plan{&inputs.at(i % inputs.size()), kinds.at((i / int(inputs.size())) % kinds.size())};
            // Every fourth run is stopped somewhere between its start and its end.
            if (i % 4 == 3)
                plan.stopAfterMs = int(std::uniform_int_distribution<>(0, 1500)(random));
            if (!convertOnce(i, plan, work))
                ++failures;
        }
        // Running out of time is reported but is no failure; the exit code depends on the runs
        // made.
        if (made < runs)
            std::fprintf(stderr, "conversion_stress: left for lack of time: %d of %d runs\n", runs - made, runs);
        std::fprintf(stderr, "conversion_stress: %d runs, %d failed\n", made, failures);
    }
    TestEnvironment::tearDown();
    return failures == 0 ? 0 : 1;
}
