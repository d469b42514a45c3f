/*
 * Turns the command line of "convert" into numbered engine commands, runs the conversion and
 * reports the outcome as text and exit status. run() parses the options, loads the password and
 * clears leftovers, then takes one of two ways: one PDF goes straight through collectCommands and
 * runOperation, several PDFs or --merge go through runSeveral, which does the same per PDF and may
 * join the books. Commands form a list in which the last value for a code counts, so defaults are
 * added before what the user gave. Engine result 1 means success and becomes exit status 0.
 */
#include "app/ConvertCommand.h"

#include "app/ConvertPasswordSource.h"
#include "app/ConvertSignalStop.h"
#include "batch/Batch.h"
#include "batch/BatchOperation.h"
#include "batch/BatchResult.h"
#include "batch/BatchRowCommands.h"
#include "batch/BookMerger.h"
#include "book/ConvertParament.h"
#include "batch/ConversionProgressPrinter.h"
#include "batch/SeveralConversions.h"
#include "output/StagedBookFolder.h"
#include "pages/PageImageTool.h"
#include "pages/PdfInputProblem.h"
#include "pages/SearchTextTool.h"
#include "pages/ServedToolSession.h"
#include "platform/NotificationCenter.h"
#include "platform/TempFolders.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include <poppler-qt6.h>
#include <unistd.h>

namespace {
const QString kCommand = QStringLiteral("convert");
const QString kDefaultName = QStringLiteral("index");
// The engine's result for an input PDF that is missing or cannot be opened.
constexpr int kInputUnusable = 2;

// One friendly option of an engine command. A flag gives `flagValue`; an
// option read from a file (a secret) gives the file's first line.
struct FriendlyOption
{
    // The long option name without its dashes. printHelp and the error messages put them in front.
    QString name;
    int code;
    // The placeholder shown in the help. When empty, run() registers the option without a value,
    // so a row with no valueName needs a flagValue, or collectCommands would look for values that
    // the parser cannot have.
    QString valueName;
    QString help;
    // The value a flag adds for its code. collectCommands tells flags from valued options by this
    // being non-empty.
    QString flagValue;
    // Makes collectCommands treat the option's value as a path and pass on the first line found
    // there, so the secret itself does not stand on the command line.
    bool fromFile = false;
};

const QList<FriendlyOption> &friendlyOptions()
{
    // The order of the rows matters twice. run() builds its parser options in this order and
    // collectCommands pairs the two lists by index. Rows that share a code are also added in this
    // order, so with both --mobile and --no-mobile the later row's NO comes last and counts.
    static const QList<FriendlyOption> options = {
        {QStringLiteral("out"), Batch::OutputFolder, QStringLiteral("FOLDER"), QStringLiteral("folder that receives the book (made when missing)"), {}},
        {QStringLiteral("name"), Batch::OutputName, QStringLiteral("NAME"), QStringLiteral("book name (default \"index\")"), {}},
        {QStringLiteral("kind"), Batch::OutputKind, QStringLiteral("KIND"), QStringLiteral("html, html5, zip, sdapp, app or exe"), {}},
        {QStringLiteral("title"), Batch::Title, QStringLiteral("TITLE"), QStringLiteral("book title (default: the PDF's title, else its file name)"), {}},
        {QStringLiteral("template"), Batch::TemplateStyle, QStringLiteral("TEMPLATE#STYLE"), QStringLiteral("template and style, e.g. Neat#Black"), {}},
        {QStringLiteral("range"), Batch::PageRange, QStringLiteral("RANGE"), QStringLiteral("pages: ALL, or numbers and ranges such as 1-3,7"), {}},
        {QStringLiteral("quality"), Batch::Quality, QStringLiteral("1..5"), QStringLiteral("page quality, 5 best"), {}},
        {QStringLiteral("engine"), Batch::Engine, QStringLiteral("swf|image"), QStringLiteral("page engine"), {}},
        {QStringLiteral("no-outline"), Batch::ImportBookmark, {}, QStringLiteral("leave the PDF's outline out"), QStringLiteral("NO")},
        {QStringLiteral("no-links"), Batch::ImportLink, {}, QStringLiteral("leave the PDF's links out"), QStringLiteral("NO")},
        {QStringLiteral("no-search"), Batch::ImportSearch, {}, QStringLiteral("leave the search text out"), QStringLiteral("NO")},
        {QStringLiteral("keywords"), Batch::Keywords, QStringLiteral("TEXT"), QStringLiteral("keywords of the index page"), {}},
        {QStringLiteral("description"), Batch::Description, QStringLiteral("TEXT"), QStringLiteral("description of the index page"), {}},
        {QStringLiteral("script"), Batch::Script, QStringLiteral("TEXT"), QStringLiteral("script of the index page"), {}},
        {QStringLiteral("icon"), Batch::IconFile, QStringLiteral("FILE"), QStringLiteral("icon of the application or executable"), {}},
        {QStringLiteral("window-size"), Batch::WindowSize, QStringLiteral("SIZE"), QStringLiteral("MAX, FULLSCREEN or WIDTH,HEIGHT"), {}},
        {QStringLiteral("mobile"), Batch::MobileVersion, {}, QStringLiteral("write the HTML5 viewer (the default)"), QStringLiteral("YES")},
        {QStringLiteral("no-mobile"), Batch::MobileVersion, {}, QStringLiteral("leave the HTML5 viewer out (basic HTML pages only)"), QStringLiteral("NO")},
        {QStringLiteral("mobile-template"), Batch::MobileTemplate, QStringLiteral("NAME"), QStringLiteral("mobile template"), {}},
        {QStringLiteral("scene"), Batch::Scene, QStringLiteral("NAME"), QStringLiteral("scene around the book"), {}},
        {QStringLiteral("app-version"), Batch::AppVersion, QStringLiteral("VERSION"), QStringLiteral("application version"), {}},
        {QStringLiteral("app-identifier"), Batch::AppIdentifier, QStringLiteral("ID"), QStringLiteral("application identifier"), {}},
        {QStringLiteral("hide-window"), Batch::WindowHideMode, QStringLiteral("yes|no"), QStringLiteral("window hide mode of the application"), {}},
        {QStringLiteral("languages"), Batch::Languages, QStringLiteral("NAMES"), QStringLiteral("book interface languages joined by \";\""), {}},
        {QStringLiteral("wide-pages"), Batch::WidePages, QStringLiteral("y|n|2"), QStringLiteral("cut two-page spreads: y found ones, 2 every page, n none"), {}},
        {QStringLiteral("plugin"), Batch::PluginName, QStringLiteral("NAME"), QStringLiteral("widget plug-in of the book"), {}},
        {QStringLiteral("package-password-file"), Batch::PackagePassword, QStringLiteral("FILE"), QStringLiteral("file whose first line seals the sdapp package"), {}, true},
    };
    return options;
}

// The option lines are made from the same table that the parser and collectCommands use, so a new
// row there shows up here by itself. The options that have no row in the table are written out by
// hand and must be kept in step with run().
void printHelp(QTextStream &out)
{
    out << "usage: sorvanestudio convert INPUT.pdf [MORE.pdf ...] --out FOLDER [--merge] [options]\n\n"
        << "Writes one book from one PDF. Several PDFs give one book each, in a folder\n"
        << "named after the file below FOLDER; --merge joins them into one book in FOLDER.\n"
        << "Each PDF then gets a summary line; the exit status is 0 only when all succeeded.\n"
        << "Each option sets one numbered command of the conversion engine (its number in\n"
        << "brackets); --set CODE=VALUE sets any command.\n\n";
    out << "  INPUT.pdf                    the PDF to convert [0]\n";
    out << "  " << QStringLiteral("--merge").leftJustified(28) << " join the books of all PDFs into one book\n";
    for (const FriendlyOption &option : friendlyOptions()) {
        QString left = QStringLiteral("--") + option.name;
        if (!option.valueName.isEmpty())
            left += QLatin1Char(' ') + option.valueName;
        // The column is 28 wide because the longest entry, "--package-password-file FILE", has
        // exactly 28 characters. A longer one would not be cut, but would push its help text out
        // of line.
        out << "  " << left.leftJustified(28) << ' ' << option.help << " [" << option.code << "]\n";
    }
    out << "  " << QStringLiteral("--set CODE=VALUE").leftJustified(28) << " any command by its number (0 to 27); repeatable\n"
        << "  " << QStringLiteral("--password-file FILE").leftJustified(28) << " the PDF's password is the file's first line\n"
        << "  " << QStringLiteral("--password-stdin").leftJustified(28) << " read the PDF's password from standard input\n"
        << "  " << QStringLiteral("--threads N").leftJustified(28) << " page workers (default: one per core)\n"
        << "  " << QStringLiteral("--help").leftJustified(28) << " this text\n\n"
        << "The PDF's password may also come from the environment variable "
        << ConvertPasswordSource::environmentVariable << ";\nit is never taken from the command line.\n"
        << "Exit status: 0 when the book was written, else the engine's result code\n"
        << "(" << ConvertCommand::usageError << " for arguments that cannot be understood).\n";
}

QString firstLineOf(const QString &path, bool &ok)
{
    // `ok` tells a file that cannot be opened from an empty one: both give an empty string, but
    // the empty file leaves `ok` true. Only line ends are removed, so spaces at either end of a
    // password stay part of it.
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? QString::fromUtf8(file.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r')) : QString();
}

// The title a book gets unless one is given: the PDF's own (its document
// information), else its file's base name.
QString titleOf(const QString &pdf, const std::optional<QString> &password)
{
    // The one password is tried as both the owner's and the user's, since the caller does not know
    // which kind it is. Without a password both are empty.
    const QByteArray secret = password.value_or(QString()).toUtf8();
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf, secret, secret);
    // Load gives null for a file it cannot open, and a locked document when the password does not
    // fit; both fall back to the file name. simplified() turns a title of nothing but white space
    // into an empty one, which falls back too.
    const QString title = document && !document->isLocked() ? document->info(QStringLiteral("Title")).simplified()
                                                            : QString();
    // completeBaseName cuts only the last suffix: "report.v2.pdf" gives "report.v2".
    return title.isEmpty() ? QFileInfo(pdf).completeBaseName() : title;
}

// "ALL", or page numbers and ranges joined by commas ("1-3,7"). The engine
// reads any text as some range; here a typing error is not taken as one.
bool isPageRange(const QString &range)
{
    // Accepts ALL in any case and spaces around numbers, dashes and commas. "1-3, 7" passes; "1-",
    // "1,,3" and an empty text do not. Only the form is checked: whether the pages exist or a
    // range runs upwards is not looked at here.
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(?:[Aa][Ll][Ll]|\d+(?:\s*-\s*\d+)?(?:\s*,\s*\d+(?:\s*-\s*\d+)?)*)\s*$)"));
    return form.match(range).hasMatch();
}

// Checks a value before it becomes a command. The page range is the one code with a rule here;
// every other value passes as it is. Both the friendly options and --set go through this, so --set
// is no way around the range check.
bool takesValue(int code, const QString &value, QTextStream &err)
{
    if (code != Batch::PageRange || isPageRange(value))
        return true;
    err << "convert: the page range takes ALL or page numbers and ranges such as 1-3,7, not \"" << value << "\"\n";
    return false;
}

bool setsCommand(const QCommandLineParser &parser, int code)
{
    // Compares the whole text before the first "=", so "12=x" does not count as setting command 1.
    // collectCommands asks this to spare itself opening the PDF for a title that --set would
    // replace anyway.
    const QStringList settings = parser.values(QStringLiteral("set"));
    return std::any_of(settings.cbegin(), settings.cend(), [code](const QString &setting) {
        return setting.section(QLatin1Char('='), 0, 0).trimmed() == QString::number(code);
    });
}

// The commands in the order given by the option table, then --set in order.
// `outFolder`, when given, takes the place of --out (one book of several).
bool collectCommands(const QCommandLineParser &parser, const QList<QCommandLineOption> &options,
                     const std::optional<QString> &password, BatchOperation &operation, QTextStream &err,
                     const QString &pdf, const QString &outFolder = QString())
{
    // The input and the defaults go in first, so that a later --set for the same code replaces
    // them.
    operation.addParament(Batch::InputFile, pdf);
    if (!outFolder.isEmpty())
        operation.addParament(Batch::OutputFolder, outFolder);
    // --name and --title take the place of their defaults altogether; a default left out here is
    // one the option loop below adds itself.
    if (!parser.isSet(QStringLiteral("name")))
        operation.addParament(Batch::OutputName, kDefaultName);
    // titleOf has to open the PDF, so it is called only when neither --title nor --set gives a
    // title.
    if (!parser.isSet(QStringLiteral("title")) && !setsCommand(parser, Batch::Title))
        operation.addParament(Batch::Title, titleOf(pdf, password));
    // Books open in the HTML5 viewer: without it a book has no page-flip view.
    if (!parser.isSet(QStringLiteral("no-mobile")))
        operation.addParament(Batch::MobileVersion, QStringLiteral("YES"));
    for (qsizetype i = 0; i < friendlyOptions().size(); ++i) {
        const FriendlyOption &friendly = friendlyOptions().at(i);
        // `options` must have one entry per table row, in the same order, as run() builds it. With
        // an `outFolder` the --out row is passed over: it would come after the folder added above
        // and win, sending every book to the same place.
        if (!parser.isSet(options.at(i)) || (!outFolder.isEmpty() && friendly.code == Batch::OutputFolder))
            continue;
        if (!friendly.flagValue.isEmpty()) {
            operation.addParament(friendly.code, friendly.flagValue);
        } else if (friendly.fromFile) {
            // parser.value gives the last of several files when the option is repeated, and just
            // that one is read.
            bool ok = false;
            const QString value = firstLineOf(parser.value(options.at(i)), ok);
            if (!ok) {
                err << "convert: cannot read --" << friendly.name << '\n';
                return false;
            }
            operation.addParament(friendly.code, value);
        } else {
            // A repeated option adds each of its values in turn, and each must pass the check.
            // "--range 1-3 --range 7" leaves both in the list, and the 7 is what lastValueOf
            // finds.
            for (const QString &value : parser.values(options.at(i))) {
                if (!takesValue(friendly.code, value, err))
                    return false;
                operation.addParament(friendly.code, value);
            }
        }
    }
    for (const QString &setting : parser.values(QStringLiteral("set"))) {
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        bool ok = false;
        // With no "=" in the setting, `equals` is -1 and left() returns the whole text, so a bare
        // "5" would read as a valid code. That is why the test below looks at `equals` as well as
        // `ok`.
        const int code = setting.left(equals).toInt(&ok);
        if (equals < 0 || !ok) {
            err << "convert: --set takes CODE=VALUE, not \"" << setting << "\"\n";
            return false;
        }
        if (!takesValue(code, setting.mid(equals + 1), err))
            return false;
        // Splits at the first "=" only, so the value may hold more of them: "3=a=b" gives code 3
        // and the value "a=b". An empty value is passed on as empty.
        operation.addParament(code, setting.mid(equals + 1));
    }
    return true;
}

// The value the engine will take for `code`: the last one given.
QString lastValueOf(const BatchOperation &operation, int code)
{
    // The list is held in a local so that both reverse iterators belong to the same one. Going
    // backwards, the first match is the last value given; a code that was not set gives an empty
    // string.
    const QList<BatchOperation::Parament> commands = operation.parament();
    for (auto command = commands.crbegin(); command != commands.crend(); ++command) {
        if (command->code == code)
            return command->parament;
    }
    return {};
}

// Runs one conversion with `threads` page workers (0: one per core): progress
// to standard error, the result code and the book's path to standard output.
// The caller watches for the signals that stop it. The engine's result code.
int runOperation(const std::shared_ptr<BatchOperation> &operation, int threads,
                 const std::optional<QString> &password, QTextStream &out, QTextStream &err)
{
    // A file that is no usable PDF is named with its reason before any work.
    if (const std::optional<QString> problem = PdfInputProblem::of(lastValueOf(*operation, Batch::InputFile))) {
        err << "convert: " << *problem << '\n';
        out << "result " << kInputUnusable << " (command " << Batch::InputFile
            << "): " << BatchResult::description(kInputUnusable) << '\n';
        return kInputUnusable;
    }
    operation->batch().setPasswordPrompt(std::make_shared<ConvertPasswordSource>(password, err));
    operation->batch().setThreadLimit(threads);

    // A folder this run makes holds nothing of the user's: a failed run takes it away again.
    const QString outFolder = lastValueOf(*operation, Batch::OutputFolder);
    // Must be asked before start(), which may make the folder. An empty path counts as existing,
    // because QDir takes an empty path as the current directory and the removal after a failure
    // would then empty that.
    const bool outFolderExisted = outFolder.isEmpty() || QFileInfo::exists(outFolder);

    // The second argument tells the printer whether standard error is a terminal.
    ConversionProgressPrinter progress(err, isatty(STDERR_FILENO) == 1);
    // Registered for this operation in particular, since runSeveral can have two running at once,
    // each with its own printer.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        BatchOperation::processChangeNotification, operation.get(),
        [&progress](const Notification &note) { progress.show(note.userInfo); });
    operation->start();
    // The observer refers to the local `progress`, so it has to be gone before this function
    // returns.
    NotificationCenter::defaultCenter().removeObserver(token);
    progress.finish();

    const Batch &batch = operation->batch();
    // 1 is the engine's success code; any other value is treated as a failure below.
    const int result = batch.returnCode();
    // Flash pages matter only to who asked for them, and only pages made.
    const bool asksForSwfPages =
        lastValueOf(*operation, Batch::Engine).compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0;
    if (result != 1 && !batch.failureDetail().isEmpty())
        err << "convert: " << batch.failureDetail() << '\n';
    if (result == 1 && batch.swfMadeAsJpg() && asksForSwfPages)
        err << "convert: there is no PDF-to-SWF converter on this machine: the pages were made as JPG\n";
    out << "result " << result << " (command " << batch.commandIndex() << "): " << BatchResult::description(result)
        << '\n';
    if (result == 1)
        out << "book: " << batch.bookPath() << '\n';
    else if (!outFolderExisted)
        QDir(outFolder).removeRecursively();
    return result;
}

// What became of one PDF of several, kept in the order of the command line so that an index fits
// the PDFs, the operations and the folder names alike.
struct RowOutcome
{
    // The path as the user gave it, used in messages and, for the first row, as the source of a
    // merged book's default title.
    QString pdf;
    int result = 0;
    // Empty unless the result is 1.
    QString book;
};

// The output kind of --kind as the settings number it, HTML when not given.
int outputKindOf(const QCommandLineParser &parser)
{
    // The position in this list is the number of the kind, so the order must not change: "zip"
    // gives 2 and "sdapp" 5. An unknown or absent kind gives -1, which max() raises to 0, html.
    const QStringList kinds = {QStringLiteral("html"), QStringLiteral("app"),   QStringLiteral("zip"),
                               QStringLiteral("exe"),  QStringLiteral("html5"), QStringLiteral("sdapp")};
    return std::max(0, int(kinds.indexOf(parser.value(QStringLiteral("kind")).toLower())));
}

// Joins the books converted into `workFolder` into one book in --out.
bool writeMergedBook(const QCommandLineParser &parser, const std::optional<QString> &password,
                     const QList<RowOutcome> &rows, const QString &workFolder, const QStringList &folderNames,
                     QTextStream &out, QTextStream &err)
{
    BookMerger merger;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Books that failed to convert are left out, and one that cannot be read back is reported
        // without ending the merger, so the joined book can hold fewer PDFs than were given.
        // `folderNames` must be the list that the conversions wrote to.
        if (rows.at(i).result == 1 && !merger.appendBook(workFolder + QLatin1Char('/') + folderNames.at(i)))
            err << "convert: the book of " << rows.at(i).pdf << " could not be read back to merge\n";
    }
    ConvertParament output;
    // These settings come from the options directly, because each row's own operation was made to
    // write plain HTML for the merger.
    output.setIOutputType(outputKindOf(parser));
    output.setIMobileVersion(parser.isSet(QStringLiteral("no-mobile")) ? 0 : 1);
    output.setStrMobileTemplateName(parser.isSet(QStringLiteral("mobile-template"))
                                        ? parser.value(QStringLiteral("mobile-template"))
                                        : QStringLiteral("Flip"));
    const QString name = parser.isSet(QStringLiteral("name")) ? parser.value(QStringLiteral("name")) : kDefaultName;
    // The default title is that of the first PDF, even when that PDF's conversion failed.
    const QString title = parser.isSet(QStringLiteral("title")) ? parser.value(QStringLiteral("title"))
                                                                : titleOf(rows.first().pdf, password);
    if (!merger.writeBook(output, parser.value(QStringLiteral("out")), name, title)) {
        err << "convert: " << merger.errorString() << '\n';
        out << "merged: no book: " << merger.errorString() << '\n';
        return false;
    }
    out << "merged: " << merger.bookCount() << " books, " << merger.pageCount() << " pages: " << merger.bookPath()
        << '\n';
    return true;
}

// Several PDFs: one book each in a folder of its own below --out, named after
// the file; with --merge one book made of them all. A summary line per PDF.
int runSeveral(const QCommandLineParser &parser, const QList<QCommandLineOption> &options,
               const std::optional<QString> &password, QTextStream &out, QTextStream &err)
{
    // The first positional argument is the command word "convert" itself, so the PDFs start at 1.
    const QStringList pdfs = parser.positionalArguments().mid(1);
    const QString outFolder = parser.value(QStringLiteral("out"));
    if (outFolder.isEmpty()) {
        err << "convert: several PDFs, or --merge, need --out FOLDER\n";
        return ConvertCommand::usageError;
    }
    const bool merge = parser.isSet(QStringLiteral("merge"));
    // For a merger the single books are only an intermediate step, so they go to a temporary
    // folder and --out receives nothing but the joined book.
    const QString base = merge ? TempFolders::makeUnique(QStringLiteral("batchMerger")) : outFolder;
    if (base.isEmpty()) {
        err << "convert: no work folder could be made for the merger\n";
        return 8;
    }
    // Makes one folder name per PDF, distinct even when files in different directories share a
    // name; otherwise their books would land in the same folder.
    const QStringList folderNames = BatchRowCommands::distinctFolderNames(pdfs);
    QList<std::shared_ptr<BatchOperation>> operations;
    // All operations are set up before the first one runs, so a mistake in the options ends the
    // run before any book is written.
    for (qsizetype i = 0; i < pdfs.size(); ++i) {
        auto operation = std::make_shared<BatchOperation>();
        if (!collectCommands(parser, options, password, *operation, err, pdfs.at(i),
                             base + QLatin1Char('/') + folderNames.at(i)))
            return ConvertCommand::usageError;
        // The books of a merger are read back as HTML books.
        if (merge)
            operation->addParament(Batch::OutputKind, QStringLiteral("HTML"));
        // For a merger the HTML kind was added after the user's options, so it wins over --kind.
        // The kind asked for is applied to the joined book by outputKindOf.
        operations.append(operation);
    }
    // Two books at a time, sharing the page workers.
    const int threads = parser.value(QStringLiteral("threads")).toInt();
    // A missing or unreadable --threads reads as 0 and means one worker per core. With 8 workers
    // two books run at once with 4 each, with 5 they get 2 each, and with 1 the books go one after
    // the other.
    const int workers = threads > 0 ? threads : QThread::idealThreadCount();
    const int atOnce = workers > 1 ? 2 : 1;

    // A stop ends the books being made and starts no further one.
    std::mutex runningLock;
    // `running` and `stopped` are shared by the conversions and the stop handler, and are touched
    // only while `runningLock` is held.
    QList<std::shared_ptr<BatchOperation>> running;
    bool stopped = false;
    // Declared after the state it refers to, so it is destroyed first and cannot call back into
    // variables that are gone.
    const ConvertSignalStop signalStop([&] {
        const std::lock_guard held(runningLock);
        stopped = true;
        for (const std::shared_ptr<BatchOperation> &operation : std::as_const(running))
            operation->cancel();
    });
    const auto convert = [&](int index, QTextStream &rowOut, QTextStream &rowErr) {
        const std::shared_ptr<BatchOperation> &operation = operations.at(index);
        {
            // The look at `stopped` and the entry into `running` happen under one lock. Otherwise
            // a stop arriving between them would miss this operation. The lock ends with this
            // block: held through the conversion, it would keep the stop handler waiting until the
            // book was done.
            const std::lock_guard held(runningLock);
            // An operation cancelled here still goes through runOperation, so that its row gets a
            // result like the others.
            if (stopped)
                operation->cancel();
            running.append(operation);
        }
        rowErr << "convert: " << (index + 1) << " of " << pdfs.size() << ": " << pdfs.at(index) << '\n';
        // max() keeps the share from reaching 0, which runOperation would take as one worker per
        // core.
        const int result = runOperation(operation, std::max(1, workers / atOnce), password, rowOut, rowErr);
        const std::lock_guard held(runningLock);
        running.removeOne(operation);
        return result;
    };
    const QList<int> results = SeveralConversions::run(int(pdfs.size()), atOnce, convert, out, err);
    QList<RowOutcome> rows;
    // The result at each index belongs to the PDF at that index, whichever conversion ended first.
    for (qsizetype i = 0; i < pdfs.size(); ++i)
        rows.append({pdfs.at(i), results.at(i), results.at(i) == 1 ? operations.at(i)->batch().bookPath() : QString()});
    bool merged = true;
    if (merge) {
        merged = writeMergedBook(parser, password, rows, base, folderNames, out, err);
        // Only after the merger has read the single books back, as they lie in this folder.
        TempFolders::removeMade(base);
    }
    int status = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const RowOutcome &row = rows.at(i);
        out << "row " << (i + 1) << ": " << row.pdf << ": result " << row.result << ": "
            << BatchResult::description(row.result);
        // After a merger the single books are deleted, so their paths are not shown.
        if (!row.book.isEmpty() && !merge)
            out << ": " << row.book;
        out << '\n';
        // The first failed row in command line order decides the exit status; later failures show
        // in their own lines only.
        if (row.result != 1 && status == 0)
            status = row.result;
    }
    // 19 is given only when every PDF converted and the joining alone failed. A failed row keeps
    // its own code, even if a joined book was written from the rest.
    if (status == 0 && !merged)
        status = 19;
    return status;
}
} // namespace

bool ConvertCommand::handles(const QStringList &arguments)
{
    // The word must be the first argument and match exactly, case included.
    return arguments.size() > 1 && arguments.at(1) == kCommand;
}

int ConvertCommand::run(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    QList<QCommandLineOption> options;
    // Keeps the order of the table, on which collectCommands relies when it pairs options with
    // rows by index.
    for (const FriendlyOption &friendly : friendlyOptions()) {
        options.append(friendly.valueName.isEmpty()
                           ? QCommandLineOption(friendly.name, friendly.help)
                           : QCommandLineOption(friendly.name, friendly.help, friendly.valueName));
    }
    parser.addOptions(options);
    // These have no row in the table and are read by name where they are needed. Their
    // descriptions stay empty because printHelp writes the help text, not the parser.
    parser.addOptions({QCommandLineOption(QStringLiteral("set"), QString(), QStringLiteral("CODE=VALUE")),
                       QCommandLineOption(QStringLiteral("password-file"), QString(), QStringLiteral("FILE")),
                       QCommandLineOption(QStringLiteral("password-stdin"), QString()),
                       QCommandLineOption(QStringLiteral("threads"), QString(), QStringLiteral("N")),
                       QCommandLineOption(QStringLiteral("merge"), QString()),
                       QCommandLineOption(QStringLiteral("help"), QString())});
    // parse() only reports an error, whereas process() would print its own message and end the
    // program, so the exit status stays in this function's hands.
    if (!parser.parse(arguments)) {
        err << "convert: " << parser.errorText() << "\n(see sorvanestudio convert --help)\n";
        return usageError;
    }
    // Asked before the PDFs are counted, so that --help works alone.
    if (parser.isSet(QStringLiteral("help"))) {
        printHelp(out);
        return 0;
    }
    // The command word counts as a positional argument, so one PDF makes two.
    if (parser.positionalArguments().size() < 2) {
        err << "usage: sorvanestudio convert INPUT.pdf --out FOLDER [options] (see --help)\n";
        return usageError;
    }
    // The page and text tools load while this run reads its settings and the
    // PDF: for a short book their start-up is a good part of the whole.
    ConvertSignalStop::blockedWhile([] {
        ServedToolSession::startAhead({PageImageTool::defaultToolPath(), SearchTextTool::textToolPath()});
    });
    std::optional<QString> password;
    if (!ConvertPasswordSource::readPassword(parser.value(QStringLiteral("password-file")),
                                             parser.isSet(QStringLiteral("password-stdin")), password)) {
        err << "convert: the PDF's password cannot be read\n";
        return usageError;
    }

    // What killed or crashed runs left goes first: their work folders, and
    // books they were putting in place.
    TempFolders::removeAbandoned();
    // Both clean-ups come before this run makes a work folder or a book of its own.
    StagedBookFolder::recoverPending();

    // --merge takes this way even with a single PDF, so it then needs --out as several PDFs do.
    if (parser.positionalArguments().size() > 2 || parser.isSet(QStringLiteral("merge"))) {
        const int status = runSeveral(parser, options, password, out, err);
        return status == 1 ? 0 : status;
    }
    auto operation = std::make_shared<BatchOperation>();
    if (!collectCommands(parser, options, password, *operation, err, parser.positionalArguments().value(1)))
        return usageError;
    // The handler holds its own shared pointer, so the operation lives as long as a stop may reach
    // it. It must be in place before runOperation starts the work, and it stays until this
    // function returns.
    const ConvertSignalStop signalStop([operation] { operation->cancel(); });
    // Without --threads, or with a text that is no number, toInt gives 0, which means one worker
    // per core.
    const int result = runOperation(operation, parser.value(QStringLiteral("threads")).toInt(), password, out, err);
    return result == 1 ? 0 : result;
}
