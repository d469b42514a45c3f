/*
 * Turns one PDF into a book in a single pass through run(). The options that need no PDF are
 * checked first, then the PDF is imported, and the page source, links, outline and search text it
 * yields are handed to one FlashBookOutput together with the template, downloads, narration, scene
 * and protection. The writer is given pointers to some of these objects, which therefore live in
 * run() until the book is written. The writing itself happens under a lock on the output folder,
 * with its steps printed from notifications. Exit code 2 stands for a bad option value and 1 for
 * work that failed.
 */
#include "app/WriteBookCommand.h"

#include "app/ConvertPasswordSource.h"
#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"
#include "core/ImageUtility.h"
#include "output/CancelPublish.h"
#include "output/DownloadPreparation.h"
#include "output/ConvertBookNotification.h"
#include "output/AssistantItem.h"
#include "output/FlashBookOutput.h"
#include "output/FlashScenesDelegate.h"
#include "output/GenerateAssistant.h"
#include "output/VoiceAttributes.h"
#include "output/HTMLConfigInfo.h"
#include "output/PluginBundle.h"
#include "output/PluginWorkspace.h"
#include "pages/FlashOutlinePDF.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/FlashPagesAnnotationsPDF.h"
#include "pages/ImportPDFOperation.h"
#include "pages/PDFToPageConverter.h"
#include "pages/PDFSearch.h"
#include "platform/FolderLock.h"
#include "platform/NotificationCenter.h"
#include "platform/TempFolders.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include <optional>

namespace {
const QString kWriteBookCommandName = QStringLiteral("write-book");
const char *const kUsage = "usage: sorvanestudio write-book --pdf FILE --out FOLDER [--name NAME] [--zip]"
                           " [--mobile | --html5] [(--password-file FILE | --users-file FILE) [--open-pages K]] [--widget NAME]"
                           " [--assistant CHARACTER --narrate TEXT... [--narration-pause MS] [--manual-turns]]"
                           " [--template NAME#STYLE] [--scene NAME] [--download-pdf RANGE] [--download-pages PREFIX]"
                           " [--quality-level 0-4]\n";
// The middle of the import quality levels, unless the command names another.
constexpr int kQualityLevel = 2;
constexpr int kLastQualityLevel = 4;

// The readers of a users file: one "name<TAB>password" per line (the
// password may hold blanks). Nothing when the file has no such line.
std::optional<QList<BookSecurityUser>> readUsers(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<BookSecurityUser> users;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Only the first tab splits the line, so "ann<TAB>my word\r" gives the reader "ann" with
        // the password "my word". A line without a tab, with nothing before it or with nothing
        // after it is skipped without a message.
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString password = tab > 0 ? line.mid(tab + 1).remove(QLatin1Char('\r')) : QString();
        if (!password.isEmpty())
            users.append({line.left(tab), password, QString(), QString()});
    }
    return users.isEmpty() ? std::nullopt : std::make_optional(users);
}

// The scene list with the installed scene `name` chosen; null for an unknown
// name and for "None".
std::shared_ptr<FlashScenesDelegate> sceneNamed(const QString &name)
{
    auto scenes = std::make_shared<FlashScenesDelegate>();
    scenes->loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    // The index belongs to the list just loaded and is used on that same list below. Entry 0 is
    // "None" and a negative index means the name was not found, so both end here.
    const int index = FlashScenes::indexInScenes(scenes->flashScenesList(), name);
    if (index <= 0)
        return nullptr;
    scenes->setSelectedItemIndex(index);
    scenes->setSceneXML(FlashScenesDelegate::prepareSceneXML(scenes->flashScenesList().at(index).xmlFilePath()));
    return scenes;
}

// The key of the template's download-files property, or empty.
QString downloadsKey(const FlashTemplateProperty::Children &properties)
{
    // Searches depth first: a property is tested before its children, and the first match ends the
    // search at every level.
    for (const auto &property : properties) {
        if (property->propertyType() == FlashTemplateProperty::pt_form_other
            && property->valueSource() == QLatin1String("downloads"))
            return property->key();
        if (const QString key = downloadsKey(property->childProperties()); !key.isEmpty())
            return key;
    }
    return {};
}

// Prepares the download button's files as the download window does, in a new
// work folder whose path is answered (empty on failure, told on `err`).
QString prepareDownloads(const QString &pdf, const DownloadConfig &chosen, FlashTemplate &flashTemplate, QTextStream &err)
{
    // The key is looked up before the folder is made, so a template without such a property leaves
    // no folder behind.
    const QString key = downloadsKey(flashTemplate.properties());
    const QString workspace = key.isEmpty() ? QString() : TempFolders::makeUnique(QStringLiteral("downloads"));
    if (workspace.isEmpty()) {
        err << "write-book: the template offers no download files\n";
        return {};
    }
    // The preparation works on a copy, so the caller's choice stays as it was.
    DownloadConfig config = chosen;
    DownloadPreparation preparation({pdf, QString(), QStringLiteral("ALL"), 0}, workspace);
    // The configuration is saved only after the files were prepared. If either step fails the
    // folder is removed here, because the caller gets an empty path and could not find it again.
    if (preparation.run(config) != DownloadPreparation::Outcome::Done || !config.save(workspace)) {
        err << "write-book: the download files could not be prepared: " << preparation.errorString() << '\n';
        TempFolders::removeMade(workspace);
        return {};
    }
    // The template now refers to the work folder, so the folder has to stay until the book is
    // written.
    flashTemplate.setValueOfProperty(key, DownloadConfig::xmlForWorkspace(workspace));
    return workspace;
}
} // namespace

bool WriteBookCommand::handles(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1) == kWriteBookCommandName;
}

int WriteBookCommand::run(const QStringList &arguments)
{
    QTextStream err(stderr);
    QCommandLineParser parser;
    const QCommandLineOption pdfOption(QStringLiteral("pdf"), QStringLiteral("PDF to import"), QStringLiteral("FILE"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("book folder"), QStringLiteral("FOLDER"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("index page or archive name"),
                                        QStringLiteral("NAME"));
    const QCommandLineOption zipOption(QStringLiteral("zip"), QStringLiteral("write one zip archive"));
    const QCommandLineOption mobileOption(QStringLiteral("mobile"), QStringLiteral("also write the mobile version"));
    const QCommandLineOption html5Option(QStringLiteral("html5"), QStringLiteral("write the mobile version alone"));
    const QCommandLineOption passwordOption(QStringLiteral("password-file"),
                                            QStringLiteral("protect the book with the password on the file's first line"),
                                            QStringLiteral("FILE"));
    const QCommandLineOption openPagesOption(QStringLiteral("open-pages"),
                                             QStringLiteral("front pages left open in a protected book"), QStringLiteral("K"));
    const QCommandLineOption widgetOption(QStringLiteral("widget"),
                                          QStringLiteral("place the installed widget plug-in NAME on the book"),
                                          QStringLiteral("NAME"));
    // Narration: one --narrate per spread, from the first; "" leaves a spread silent.
    const QCommandLineOption assistantOption(QStringLiteral("assistant"), QStringLiteral("narrating character"),
                                             QStringLiteral("CHARACTER"));
    const QCommandLineOption narrateOption(QStringLiteral("narrate"), QStringLiteral("narration of the next spread"),
                                           QStringLiteral("TEXT"));
    const QCommandLineOption pauseOption(QStringLiteral("narration-pause"),
                                         QStringLiteral("pause after a narration before the turn"), QStringLiteral("MS"));
    const QCommandLineOption manualOption(QStringLiteral("manual-turns"), QStringLiteral("narration never turns pages"));
    const QCommandLineOption usersOption(
        QStringLiteral("users-file"),
        QStringLiteral("protect the book with a list of readers: one \"name<TAB>password\" per line"), QStringLiteral("FILE"));
    const QCommandLineOption templateOption(QStringLiteral("template"),
                                            QStringLiteral("template and style, e.g. Neat#Black"),
                                            QStringLiteral("NAME#STYLE"));
    const QCommandLineOption sceneOption(QStringLiteral("scene"), QStringLiteral("show the installed scene NAME around the book"),
                                         QStringLiteral("NAME"));
    const QCommandLineOption downloadPdfOption(QStringLiteral("download-pdf"),
                                               QStringLiteral("offer the PDF for download: ALL, or the pages of RANGE"),
                                               QStringLiteral("RANGE"));
    const QCommandLineOption downloadPagesOption(QStringLiteral("download-pages"),
                                                 QStringLiteral("offer every page as a PDF named PREFIX<n>.pdf"),
                                                 QStringLiteral("PREFIX"));
    // Level 0 renders pages as a new import does by default (the best level).
    const QCommandLineOption qualityOption(QStringLiteral("quality-level"),
                                           QStringLiteral("import quality level, 0 (best) to 4"), QStringLiteral("LEVEL"));
    parser.addOptions({pdfOption, outOption, nameOption, zipOption, mobileOption, html5Option, passwordOption,
                       usersOption, openPagesOption, widgetOption, assistantOption, narrateOption, pauseOption,
                       manualOption, templateOption, sceneOption, downloadPdfOption, downloadPagesOption, qualityOption});
    parser.addPositionalArgument(kWriteBookCommandName, QString());
    // The command word is left out before parsing, with the program name kept in front as the
    // parser expects. A password file and a users file exclude each other, and --open-pages makes
    // sense only with one of them, so these combinations are refused before any file is touched.
    if (!parser.parse(arguments.mid(0, 1) + arguments.mid(2)) || !parser.isSet(pdfOption) || !parser.isSet(outOption)
        || (parser.isSet(passwordOption) && parser.isSet(usersOption))
        || (parser.isSet(openPagesOption) && !parser.isSet(passwordOption) && !parser.isSet(usersOption))) {
        err << kUsage;
        return 2;
    }
    int qualityLevel = kQualityLevel;
    if (parser.isSet(qualityOption)) {
        bool ok = false;
        // Text that is not a whole number clears ok, so "best" is refused just as 5 or -1 is; 0
        // and 4 are both accepted.
        qualityLevel = parser.value(qualityOption).toInt(&ok);
        if (!ok || qualityLevel < 0 || qualityLevel > kLastQualityLevel) {
            err << kUsage;
            return 2;
        }
    }
    std::optional<BookSecurity> security;
    if (parser.isSet(passwordOption)) {
        std::optional<QString> password;
        // An empty file name has to be caught first: readPassword() takes it as no file given and
        // would go on to the environment variable. An empty first line is refused as well, as it
        // would protect nothing.
        if (parser.value(passwordOption).isEmpty()
            || !ConvertPasswordSource::readPassword(parser.value(passwordOption), false, password) || !password
            || password->isEmpty()) {
            err << "write-book: no password on the first line of " << parser.value(passwordOption) << '\n';
            return 2;
        }
        security.emplace();
        security->setSecurityType(BookSecurity::SinglePassword);
        security->setPassword(*password);
    } else if (parser.isSet(usersOption)) {
        const auto users = readUsers(parser.value(usersOption));
        if (!users) {
            err << "write-book: no \"name<TAB>password\" line in " << parser.value(usersOption) << '\n';
            return 2;
        }
        security.emplace();
        security->setSecurityType(BookSecurity::UsersList);
        security->setUsersList(*users);
    }
    // By this point the password or the users list is in place; the open pages only narrow what it
    // covers, in the same way for both kinds. With --open-pages 3 the protection type becomes
    // ExceptFrontPages with the text "3", and 0 is accepted too.
    if (security) {
        if (parser.isSet(openPagesOption)) {
            bool ok = false;
            const int openPages = parser.value(openPagesOption).toInt(&ok);
            if (!ok || openPages < 0) {
                err << kUsage;
                return 2;
            }
            security->setPageProtectType(BookSecurity::ExceptFrontPages);
            security->setExceptPages(QString::number(openPages));
        }
    }
    std::optional<PluginBundle> widget;
    if (parser.isSet(widgetOption)) {
        // Only an installed plug-in's name is taken; its working folder gets
        // the templates the user has not changed yet.
        const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
        const int index = PluginBundle::pluginIndexIn(bundles, parser.value(widgetOption));
        // Entry 0 is refused along with an unknown name. The working folder is prepared before the
        // name is passed to the writer, so a failure here ends the command before the import
        // starts.
        if (index <= 0 || !PluginWorkspace::prepare(bundles.at(index).bgPath(), bundles.at(index).workingFolder())) {
            err << "write-book: no installed widget " << parser.value(widgetOption) << '\n';
            return 2;
        }
        widget = bundles.at(index);
    }
    // Stays null without --scene, and is handed to the writer in that state.
    std::shared_ptr<FlashScenesDelegate> scenes;
    if (parser.isSet(sceneOption)) {
        scenes = sceneNamed(parser.value(sceneOption));
        if (!scenes) {
            err << "write-book: no installed scene " << parser.value(sceneOption) << '\n';
            return 2;
        }
    }
    const QString pdf = parser.value(pdfOption);
    // Made absolute once, so that the writer, the folder lock and the messages all name the same
    // place. mkpath() creates missing parents too and succeeds when the folder is already there.
    const QString folder = QFileInfo(parser.value(outOption)).absoluteFilePath();
    if (!QFileInfo(pdf).isFile() || !QDir().mkpath(folder)) {
        err << "write-book: no PDF at " << pdf << " or no folder " << folder << '\n';
        return 1;
    }

    // One quality level sets both the resolution and the image quality. The operation object is
    // kept after the import, since the annotations, outline and search text are fetched from it
    // further down.
    ImportPDFOperation import(pdf, QStringLiteral("ALL"), ImageUtility::getImageDPIByLevel(qualityLevel),
                              ImageUtility::getImageQualityByLevel(qualityLevel), QString());
    import.setRenderEngineType(FlashPageSourcePDF::RenderJPG);
    import.setImportBookmarks(true);
    import.setImportLinks(true);
    import.setImportSearch(true);
    import.start();
    // A null page source is the sign of a failed import; the exception, when there is one, only
    // adds the reason. The shared pointer is held until run() ends because the writer is given the
    // object it points to.
    const std::shared_ptr<FlashPageSourcePDF> pages = import.flashPageSource();
    if (!pages) {
        const auto failure = import.lastException();
        err << "write-book: import failed" << (failure ? QStringLiteral(": ") + failure->reason() : QString()) << '\n';
        return 1;
    }

    FlashTemplate flashTemplate;
    if (parser.isSet(templateOption)) {
        // "Neat#Black" gives the template "Neat" and the style "Black". value() answers an empty
        // string for a missing part, so "Neat" alone does not read past the list, and the size
        // check turns away "A#B#C". The error text is filled only if loading was tried.
        const QStringList chosen = parser.value(templateOption).split(QLatin1Char('#'));
        const QString style = FlashTemplate::stylePathOfTemplate(chosen.value(0), chosen.value(1));
        QString error;
        if (chosen.size() != 2 || style.isEmpty() || !flashTemplate.loadTemplate(chosen.at(0), style, &error)) {
            err << "write-book: no template and style " << parser.value(templateOption) << ' ' << error << '\n';
            return 2;
        }
    }
    // The viewer lays pages out in the document's own proportions.
    const QSizeF pageSize = PDFToPageConverter::pageSizeOfPDF(pdf);
    // An empty size leaves the template's own page size in place. The fraction is cut off, not
    // rounded: a width of 595.9 becomes "595".
    if (!pageSize.isEmpty()) {
        flashTemplate.setValueOfProperty(QStringLiteral("pageWidth"), QString::number(int(pageSize.width())));
        flashTemplate.setValueOfProperty(QStringLiteral("pageHeight"), QString::number(int(pageSize.height())));
    }
    QString downloads;
    // The two kinds of download can be combined in one configuration. This has to be done before
    // the writer is made, as it changes a property of the template the writer is given.
    if (parser.isSet(downloadPdfOption) || parser.isSet(downloadPagesOption)) {
        DownloadConfig chosen;
        chosen.hasPDF = parser.isSet(downloadPdfOption);
        chosen.file = pdf;
        const QString range = parser.value(downloadPdfOption);
        // "ALL" in upper or lower case becomes an empty range; anything else is passed on as
        // typed.
        chosen.range = range.compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0 ? QString() : range;
        chosen.hasPages = parser.isSet(downloadPagesOption);
        chosen.prefix = parser.value(downloadPagesOption);
        downloads = prepareDownloads(pdf, chosen, flashTemplate, err);
        // No message is needed here, as prepareDownloads() has already given the reason.
        if (downloads.isEmpty())
            return 1;
    }
    // The work folder goes when the command ends, written or not.
    const auto dropDownloads = qScopeGuard([&downloads] { TempFolders::removeMade(downloads); });
    // Declared after the guard above, so it is destroyed first and the download folder outlives
    // it.
    FlashBookOutput writer(*pages, flashTemplate, folder, parser.value(nameOption));
    writer.setDownloadCfgWorkspace(downloads);
    auto htmlConfig = std::make_shared<HTMLConfigInfo>();
    htmlConfig->setHTMLTitle(QFileInfo(pdf).completeBaseName());
    // --html5 implies the mobile version, so either option turns it on; --html5 alone also sets
    // the flag for the HTML5 version further down.
    const bool mobile = parser.isSet(mobileOption) || parser.isSet(html5Option);
    htmlConfig->setHasMobileVersion(mobile);
    htmlConfig->setHasBasicHtml(writer.isConverBasicHtml());
    writer.setHTMLConfig(htmlConfig);
    writer.setFlashPagesAnnotations(import.importedAnnotations());
    writer.setFlashOutline(import.flashOutline());
    // The search data is optional and may be null, in which case the writer is given none.
    if (const auto search = import.pdfSearch())
        writer.setPdfSearch(search->pdfContent());
    GenerateAssistant narration;
    if (parser.isSet(assistantOption)) {
        const QString character = AssistantItem::getAssistantPath(AssistantItem::assistantList(),
                                                                  parser.value(assistantOption));
        // The path is checked, not just the name, before anything is built on it.
        if (!GenerateAssistant::isInstalledAssistantPath(character)) {
            err << "write-book: no character named " << parser.value(assistantOption) << '\n';
            return 2;
        }
        narration.setAssistantFilePath(character);
        // The page count is set before the resource list is reset, and the size of that list then
        // limits how many texts are spoken.
        narration.setTotalPage(int(pages->pages().size()));
        narration.resetResourceList();
        narration.speechOptions().setPlayMode(parser.isSet(manualOption) ? 1 : 0);
        if (parser.isSet(pauseOption))
            narration.speechOptions().setDefaultPauseTimeWhenFinished(parser.value(pauseOption).toInt());
        const VoiceAttributes voice = VoiceAttributes::preferredVoice(VoiceAttributes::installedVoices());
        const QStringList texts = parser.values(narrateOption);
        // Texts are matched to spreads by position. An empty text still uses up its spread, so
        // "A", "", "C" narrates the first and third. With a list of two spreads a third text is
        // ignored. The first text that cannot be spoken ends the command.
        for (int spread = 0; spread < texts.size() && spread < narration.resourceList().size(); ++spread) {
            QString error;
            if (!texts.at(spread).isEmpty()
                && !narration.speakSpread(spread, texts.at(spread), voice, &error)) {
                err << "write-book: narration failed for " << error << '\n';
                return 1;
            }
        }
        // The writer gets the narration only after its package was written. It is passed as a
        // pointer, so the object must stay in this scope until the book is done.
        if (!narration.generateAssistantPackage()) {
            err << "write-book: the narration package could not be written\n";
            return 1;
        }
        writer.setGenerateAssistant(&narration);
    }
    writer.setOuputTheMobileFiles(mobile);
    writer.setIsHtml5Version(parser.isSet(html5Option));
    if (widget)
        writer.setPluginBundleName(widget->bgName());
    writer.setFlashScenesDelegate(scenes);
    // Points into the optional above, which must not be reset or assigned again before the writing
    // ends.
    if (security)
        writer.setBookSecurity(&*security);
    writer.setIsProcess(true);
    writer.setTaskID(QStringLiteral("write-book"));
    QTextStream out(stdout);
    const auto token = NotificationCenter::defaultCenter().addObserver(
        ConvertBookNotification::name, nullptr, [&](const Notification &note) {
            // The notification centre is shared by the whole process, so steps of other tasks are
            // dropped by comparing the task name.
            if (!ConvertBookNotification::isForTask(note.userInfo, writer.taskID()))
                return;
            out << "step " << note.userInfo.value(QStringLiteral("type")).toString() << "/16\n";
            // Flushed at each step so that a program reading the output through a pipe sees the
            // progress as it happens.
            out.flush();
        });
    // Stays false when the writer throws, so a cancelled run takes the same failure path as one
    // that returned false. The inner block ends the lock before the result is reported.
    bool written = false;
    {
        // One writer per folder at a time, as a conversion holds it.
        const FolderLock lock(folder);
        if (!lock.isHeld()) {
            err << "write-book: another conversion is writing " << folder << '\n';
            return 1;
        }
        try {
            written = parser.isSet(zipOption) ? writer.generateZipBook() : writer.generateBook();
        } catch (const CancelPublish &cancel) {
            // The cancellation is reported here and the run goes on to the check below, which adds
            // its own line and returns 1.
            err << "write-book: " << cancel.what() << '\n';
        }
    }
    NotificationCenter::defaultCenter().removeObserver(token);
    if (!written) {
        err << "write-book: the book was not written";
        if (!writer.failureText().isEmpty())
            err << ": " << writer.failureText();
        err << '\n';
        return 1;
    }
    // A missing start page is only a warning: the book counts as written and the exit code stays
    // 0.
    if (!QFileInfo::exists(writer.outputFileName()))
        err << "write-book: " << writer.outputFileName() << " is missing (the template has no start page)\n";
    out << "book written in " << folder << '\n';
    return 0;
}
