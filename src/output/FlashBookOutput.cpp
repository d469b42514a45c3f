/*
 * Writes a finished book folder from its own copies of a page source and a template.
 * generateBook() writes straight into the folder for a preview or an archive's content and through
 * a staging folder otherwise; both ways pass writeBookWatched() into writeBookSteps(), which fixes
 * the order of the steps. Plain pages, search files and preview parts may run on other threads
 * that use this object's members, so they have to end before it does. A stop or a failed write
 * sets the stop flag, and the next step then throws CancelPublish.
 */
#include "output/FlashBookOutput.h"

#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"
#include "core/AppLog.h"
#include "core/AppUtility.h"
#include "output/AnnotationFilesCopier.h"
#include "output/BasicHtml.h"
#include "output/BookConfigDocument.h"
#include "output/BookCoverShot.h"
#include "output/BookFileCopy.h"
#include "output/BookFolderNames.h"
#include "output/BookPageCopier.h"
#include "output/BookPageUrls.h"
#include "output/BookSwfCopier.h"
#include "output/CancelPublish.h"
#include "output/ConvertBookNotification.h"
#include "output/FlashScenesDelegate.h"
#include "output/GenerateAssistant.h"
#include "output/HTMLConfigInfo.h"
#include "output/PageTextReuse.h"
#include "output/PhoneHTMLFiles.h"
#include "output/PluginBundle.h"
#include "output/PreviewWorkers.h"
#include "output/PropertyFilesCopier.h"
#include "output/PublishedFileName.h"
#include "output/SceneFilesCopier.h"
#include "output/SceneScript.h"
#include "output/SearchFilesWriter.h"
#include "output/StagedBookFolder.h"
#include "output/TemplateCopy.h"
#include "output/WidgetScript.h"
#include "pages/FlashPageSource.h"
#include "pages/ScreenPageImage.h"
#include "platform/PathEntry.h"
#include "platform/TempFolders.h"
#include "platform/WriteFailureWatch.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>

#include <functional>

namespace {
const QString kResourceFolder = BookFolderNames::resourceFolder();
const QString kThumbFolder = QStringLiteral("thumb");
const QString kPhoneFolder = BookFolderNames::phoneFolder();
// The writer's step that writes the phone viewer's files, word boxes included.
constexpr int kPhoneFilesStep = 14;
} // namespace

FlashBookOutput::FlashBookOutput(const FlashPageSource &pageSource, const FlashTemplate &flashTemplate,
                                 const QString &saveToFolder, const QString &saveToFileName)
    : m_pageSource(pageSource.deepCopy())
    , m_template(TemplateCopy::copyOf(flashTemplate))
    , m_saveToFolder(saveToFolder)
    , m_saveToFileName(saveToFileName)
    , m_chosenName(saveToFileName)
{
}

FlashBookOutput::~FlashBookOutput()
{
    // A run that ended early may still have parts going on: they read this
    // writer, so they are stopped and waited for before it goes away.
    if (m_basicHtmlThread.joinable() || m_searchFilesThread.joinable()
        || (m_previewWorkers && !arePreviewThreadsFinished()))
        setStop(true);
    // Destroying a std::thread that is still joinable ends the program, so both are joined
    // whatever way the run ended.
    finishBasicHtml();
    finishSearchFiles();
    m_previewWorkers.reset();
}

void FlashBookOutput::setStop(bool stop)
{
    // The flag is set before the lock is taken. Either m_basicHtml is already stored and is told
    // below, or startBasicHtml() finds the flag set right after storing it; in the other order a
    // stop could fall between the two.
    m_stop.set(stop);
    std::lock_guard lock(m_basicHtmlMutex);
    if (m_basicHtml)
        m_basicHtml->setStop(stop);
}

void FlashBookOutput::setBookSecurity(const BookSecurity *security)
{
    // A copy is taken, so later changes to the caller's object do not reach the book; null removes
    // the protection.
    m_bookSecurity = security ? std::make_shared<BookSecurity>(*security) : nullptr;
}

void FlashBookOutput::setMobileTemplate(const FlashTemplate *value)
{
    m_mobileTemplate = value ? std::shared_ptr<FlashTemplate>(TemplateCopy::copyOf(*value)) : nullptr;
    if (value && !m_mobileTemplate)
        logSave(QStringLiteral("Book writer: the mobile template could not be copied, the book's template is used"));
}

// True means the book was written, false comes with m_failureText set. A stop asked for from
// outside is neither: it leaves as a CancelPublish exception, which generateBookIn() turns into
// false.
bool FlashBookOutput::generateBook()
{
    m_failureText.clear();
    if (!QFileInfo(m_saveToFolder).isDir()) {
        m_failureText = QStringLiteral("the folder \"%1\" does not exist").arg(m_saveToFolder);
        return false;
    }
    if (!m_template) {
        logSave(QStringLiteral("Book writer: the book's template could not be loaded, nothing written"));
        m_failureText = QStringLiteral("the book's template could not be loaded");
        return false;
    }
    // A preview or an archive's content goes into a folder of the program's
    // own; a published book goes where a reader may be looking.
    if (m_isPreviewMode || m_zipFlag)
        return writeBookWatched(m_saveToFolder);
    return writeStagedBook();
}

QStringList FlashBookOutput::bookEntryNames(const QString &saveToFileName, bool mobile)
{
    QStringList names{PublishedFileName::indexPage(saveToFileName), kResourceFolder};
    // The phone folder is named only if it will be written; writeStagedBook() passes
    // writesMobileVersion(), which is true for an HTML5 book as well.
    if (mobile)
        names.append(kPhoneFolder);
    return names;
}

bool FlashBookOutput::writeStagedBook()
{
    // Kept apart because m_saveToFolder points at the staging folder while the steps run, and the
    // stage and the failure watch need the real one.
    const QString target = m_saveToFolder;
    StagedBookFolder stage(target, PublishedFileName::indexPage(m_saveToFileName));
    if (!stage.prepare(bookEntryNames(m_saveToFileName, writesMobileVersion()))) {
        m_failureText = stage.problem();
        return false;
    }
    {
        // Every step builds its paths from m_saveToFolder, so changing this one member sends the
        // whole book to the stage. The guard puts it back at the end of the block, before
        // commit(), and also when a step throws.
        const auto restore = qScopeGuard([this, target] { m_saveToFolder = target; });
        m_saveToFolder = stage.bookFolder();
        if (!writeBookWatched(target))
            return false;
    }
    if (stage.commit())
        return true;
    m_failureText = stage.problem();
    return false;
}

bool FlashBookOutput::writeBookWatched(const QString &shownAs)
{
    // The first failed write stops the run: the parts on other threads see
    // the stop flag, this one throws at its next step.
    const WriteFailureWatch watch(m_saveToFolder, shownAs, [this] { setStop(true); });
    try {
        writeBookSteps();
    } catch (const CancelPublish &) {
        // The other threads must have ended before the watch goes away and the caller tidies up
        // the folder they write into.
        waitForParts();
        // A failed write stops the run through the same exception as a user's stop. The watch
        // tells them apart: a failure goes on to the false return below, a user's stop passes to
        // the caller.
        if (!watch.failed())
            throw;
    } catch (...) {
        waitForParts();
        throw;
    }
    // A normal end and a stop caused by a failed write both arrive here; a recorded failure turns
    // either into false with its text.
    if (!watch.failed())
        return true;
    m_failureText = watch.failureText();
    logSave(QStringLiteral("Book writer: ") + m_failureText);
    return false;
}

void FlashBookOutput::waitForParts()
{
    // Setting the flag before joining lets the parts leave early instead of finishing files the
    // run no longer needs.
    setStop(true);
    finishBasicHtml();
    finishSearchFiles();
    if (m_previewWorkers)
        m_previewWorkers.reset();
}

void FlashBookOutput::writeBookSteps()
{
    // Named before any worker reports, so no two threads name it.
    if (m_isProcess)
        nameTaskIfUnnamed();
    const bool basicHtml = runsBasicHtml();
    // Started first, so that it runs beside all the steps up to 15, where it is joined.
    if (basicHtml)
        startBasicHtml();

    if (m_isPreviewMode)
        startPreviewParts();
    else
        writePublishParts();
    if (m_previewChangeFlag & PluginFlag)
        copyPluginFiles();

    // Steps 1 to 9 are reported by the parts themselves. In a preview they come from several
    // threads, so their numbers may arrive out of order; from here on they rise one after another.
    reportStep(10);
    writeIndexPage();
    copyScriptsFolder();
    reportStep(11);
    writeConfiguration();
    reportStep(12);
    writeSceneFiles();
    reportStep(13);
    BookSwfCopier::copyBookSwf(*m_template, m_saveToFolder);
    if (writesMobileVersion()) {
        reportStep(kPhoneFilesStep);
        preparePhoneHTMLFilesByConfig(QString(), m_HTMLConfig.get());
    }
    if (basicHtml) {
        reportStep(15);
        // The stop test after the join is needed because a stopped BasicHtml simply ends its
        // thread, and nothing is thrown on this one.
        finishBasicHtml();
        throwIfStopped();
    }
    // Has something to join only after writePublishParts(); in a preview the search files are one
    // of the workers' parts.
    finishSearchFiles();
    if (m_isPreviewMode)
        waitForPreviewParts();
    // Has to come last: it takes the index page that step 14 wrote and removes desktop files that
    // the earlier steps made.
    if (m_isHtml5Version)
        makeHtml5Book();
    reportStep(16);
}

void FlashBookOutput::setGenerateAssistant(const GenerateAssistant *assistant)
{
    m_assistant = assistant ? std::make_shared<GenerateAssistant>(*assistant) : nullptr;
}

void FlashBookOutput::copyAssistantFilesTo(const QString &folder)
{
    // Reported even when no narration follows, so the progress has no gap and a stop is noticed
    // here too.
    reportStep(9);
    if (!(m_previewChangeFlag & AssistantFlag) || !m_assistant
        || !GenerateAssistant::isInstalledAssistantPath(m_assistant->assistantFilePath()))
        return;
    // A failed copy is logged but does not make the book fail.
    if (!m_assistant->copyAssistantToFolder(pathInFolder(folder, kResourceFolder + QStringLiteral("/assistant"))))
        logSave(QStringLiteral("Book writer: the narration could not be copied into the book"));
}

void FlashBookOutput::writePublishParts()
{
    // A published book uses a fixed folder name. It is set before the first copy, because the
    // phone pages, the configuration and makeHtml5Book() all build paths from it.
    m_normalPageFolder = QStringLiteral("page");
    // The list is reloaded before any page is copied under it, and before startSearchFiles() takes
    // the copy its thread works with.
    if (m_bookSecurity && m_bookSecurity->securityType() == BookSecurity::UsersList)
        m_bookSecurity->refreshUsersList();
    copyNormalPagesTo(QString());
    copyZoomedPagesTo(QString());
    copyThumbPagesTo(QString());
    copyPropertyFilesTo(QString());
    copyAnnotationFilesTo(QString());
    startSearchFiles();
    if (m_isNeedBookCover)
        makeCoverShotIn(QString());
    if (writesMobileVersion())
        copyPhonePagesTo(QString());
    copyAssistantFilesTo(QString());
}

void FlashBookOutput::startPreviewParts()
{
    // One value for all the conditions below. When the normal pages are not asked for,
    // m_normalPageFolder keeps its name, so the configuration goes on pointing at the pages
    // already there.
    const quint32 flags = m_previewChangeFlag;
    // Fresh page names every time the pages change, so the preview never
    // shows an image its browser cached from an earlier run.
    if (flags & NormalPagesFlag)
        m_normalPageFolder = QStringLiteral("page") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_previewWorkers = std::make_unique<PreviewWorkers>();
    PreviewWorkers &workers = *m_previewWorkers;
    // Every part is handed to the workers, even one whose condition is false and which then does
    // nothing. waitForPreviewParts() waits for a fixed number of finished parts, so leaving one
    // out would make it wait until its time limit.
    const auto when = [](bool condition, std::function<void()> part) {
        return [condition, part = std::move(part)] {
            if (condition)
                part();
        };
    };
    workers.runHere(when(flags & NormalPagesFlag, [this] { copyNormalPagesTo(QString()); }));
    workers.start(when(flags & ZoomedPagesFlag, [this] { copyZoomedPagesTo(QString()); }));
    workers.runHere(when(flags & ThumbPagesFlag, [this] { copyThumbPagesTo(QString()); }));
    // An HTML5 book gets its property files in each preview run, whether or not the template flag
    // is set.
    workers.start(when((flags & TemplateFilesFlag) || m_isHtml5Version, [this] { copyPropertyFilesTo(QString()); }));
    workers.start(when(flags & AnnotationsFlag, [this] { copyAnnotationFilesTo(QString()); }));
    workers.start(when(flags & SearchFlag, [this] { writeSearchFilesTo(QString()); }));
    if (m_isNeedBookCover)
        makeCoverShotIn(QString());
    workers.start(when(writesMobileVersion() && (flags & PhonePagesFlag), [this] { copyPhonePagesTo(QString()); }));
    workers.start([this] { copyAssistantFilesTo(QString()); });
}

void FlashBookOutput::waitForPreviewParts()
{
    // Running out of time is no failure. The run goes on, and parts still at work are stopped and
    // waited for by waitForParts() or the destructor.
    if (!m_previewWorkers->waitForAll(kPreviewParts, kPreviewWaitLimit))
        logSave(QStringLiteral("Book writer: the preview goes on before all its parts were written"));
}

bool FlashBookOutput::arePreviewThreadsFinished() const
{
    // False as well when no preview was ever started, so false alone does not mean that parts are
    // running; the destructor tests m_previewWorkers first for that reason.
    return m_previewWorkers && m_previewWorkers->finishedCount() >= kPreviewParts;
}

bool FlashBookOutput::writesMobileVersion() const
{
    // An HTML5 book's index page is the mobile one.
    return m_ouputTheMobileFiles || m_isHtml5Version;
}

void FlashBookOutput::startBasicHtml()
{
    const QString folder = outputPath(kResourceFolder + QStringLiteral("/basic-html"));
    // The folder is made even when the flag asks for no plain pages in this run.
    QDir().mkpath(folder);
    if (!(m_previewChangeFlag & BasicHtmlFlag))
        return;
    auto basic = std::make_shared<BasicHtml>();
    basic->setPdfSearch(m_pdfSearch);
    basic->setHtmlConfigInfo(m_HTMLConfig);
    basic->setToFolder(folder);
    // Its own copy: this thread reloads the user list meanwhile.
    if (m_bookSecurity)
        basic->setBookSecurity(std::make_shared<const BookSecurity>(*m_bookSecurity));
    // The base name of the index page, "book" for "book.html". writeIndexPage() and
    // preparePhoneHTMLFilesByConfig() build their links to the contents page from the same base
    // name, so the three have to change together.
    basic->setIndexName(QFileInfo(indexFilePath()).completeBaseName());
    basic->setPageCount(quint32(m_pageSource->pages().size()));
    {
        std::lock_guard lock(m_basicHtmlMutex);
        m_basicHtml = basic;
        // A stop that came before the object was stored could not reach it, so the flag is passed
        // on here, under the same lock setStop() takes.
        if (isStop())
            basic->setStop(true);
    }
    // The thread holds its own reference, so the BasicHtml object lives until generate() returns
    // even if m_basicHtml is replaced.
    m_basicHtmlThread = std::thread([basic] { basic->generate(); });
}

void FlashBookOutput::finishBasicHtml()
{
    if (m_basicHtmlThread.joinable())
        m_basicHtmlThread.join();
}

bool FlashBookOutput::generateZipBook(const std::function<void(double)> &packing)
{
    const QString archive = zipFilePath();
    const QString workFolder = TempFolders::makeUnique(QStringLiteral("output/zip"));
    // Removes the work folder on every way out, exceptions included. makeUnique() may give an
    // empty name, which is kept from the removal.
    const auto removeWork = qScopeGuard([&] {
        if (!workFolder.isEmpty())
            TempFolders::removeMade(workFolder);
    });
    if (!writeZipContent(workFolder))
        return false;
    // The archive is packed only after its content is complete; `packing` receives the progress of
    // this second stage.
    if (AppUtility::zipDirectory(workFolder, archive, packing))
        return true;
    m_failureText = QStringLiteral("cannot write \"%1\"").arg(archive);
    logSave(QStringLiteral("Book writer: the book archive could not be written"));
    return false;
}

bool FlashBookOutput::generateBookIn(const QString &workFolder)
{
    // Makes generateBook() write straight into the work folder, without a stage. The guard below
    // does not reset it, so outputFileName() names the archive from here on.
    m_zipFlag = true;
    m_failureText.clear();
    if (workFolder.isEmpty()) {
        m_failureText = QStringLiteral("no work folder could be made for the book");
        return false;
    }
    const QString folder = m_saveToFolder;
    const QString name = m_saveToFileName;
    // Folder and name change together and are put back together, so the paths asked for afterwards
    // are the user's again.
    const auto restore = qScopeGuard([&] {
        m_saveToFolder = folder;
        m_saveToFileName = name;
    });
    m_saveToFolder = workFolder;
    // The start page inside the work folder has a fixed name, the one EarlierOutput looks for when
    // it has to recognise an archive as a book. It also gives runsBasicHtml() the suffix HTML, so
    // an EXE or APP ending of the user's name does not switch the plain pages off.
    m_saveToFileName = QStringLiteral("index.html");
    try {
        // The qualified call stays with this class's generateBook() even where a subclass has its
        // own. A stop that comes after the last step throws nothing, so the flag is asked once
        // more.
        return FlashBookOutput::generateBook() && !isStop();
    } catch (const CancelPublish &) {
        // A stop is no failure to explain: the caller gets false with m_failureText empty.
        return false;
    }
}

void FlashBookOutput::reportStep(int step)
{
    // Tested before the progress switch, so a stop takes effect between steps even when no
    // progress is posted.
    throwIfStopped();
    if (!m_isProcess)
        return;
    nameTaskIfUnnamed();
    ConvertBookNotification::post(step, m_taskID);
}

void FlashBookOutput::nameTaskIfUnnamed()
{
    // The name is this object's address as a decimal number, which differs between writers alive
    // at the same time. An already chosen name is kept.
    if (m_taskID.isNull())
        m_taskID = QString::number(reinterpret_cast<quintptr>(this));
}

QString FlashBookOutput::indexFilePath() const
{
    return pathInFolder(QString(), PublishedFileName::indexPage(m_saveToFileName));
}

QString FlashBookOutput::zipFilePath() const
{
    return pathInFolder(QString(), PublishedFileName::zipArchive(m_chosenName));
}

QString FlashBookOutput::outputFileName() const
{
    return m_zipFlag ? zipFilePath() : indexFilePath();
}

void FlashBookOutput::copyNormalPagesTo(const QString &folder)
{
    copyPageList(1, m_pageSource->normalPages(), folder, m_normalPageFolder, true);
}

void FlashBookOutput::copyZoomedPagesTo(const QString &)
{
    reportStep(2);
}

void FlashBookOutput::copyThumbPagesTo(const QString &folder)
{
    copyPageList(3, m_pageSource->thumbPages(), folder, kThumbFolder, true);
}

void FlashBookOutput::copyPhonePagesTo(const QString &folder)
{
    reportStep(8);
    const BookPageCopier copier(m_bookSecurity, m_stop);
    // The copier is also given the normal page folder, which is why this part is started after
    // copyNormalPagesTo().
    copier.copyPhonePages(m_pageSource->phonePages(), pathInFolder(folder, kResourceFolder + QLatin1Char('/') + kPhoneFolder),
                          pathInFolder(folder, kResourceFolder + QLatin1Char('/') + m_normalPageFolder));
}

void FlashBookOutput::preparePhoneHTMLFilesByConfig(const QString &folder, const HTMLConfigInfo *htmlConfig)
{
    const FlashPageList &phonePages = m_pageSource->phonePages();
    // The settings carry plain pointers to objects this writer owns. That holds because write(),
    // at the end of this method, uses them before it returns.
    PhoneBookSettings settings;
    settings.flashTemplate = m_template.get();
    settings.mobileTemplate = m_mobileTemplate.get();
    settings.pageCount = int(m_pageSource->pages().size());
    // The first phone page's extension stands for all of them; with no phone page it stays unset.
    if (!phonePages.isEmpty() && phonePages.first())
        settings.pageExt = QFileInfo(phonePages.first()->pageFilePath()).suffix().toLower();
    // Pages count from 1, and both lists get one entry for each, so page 3 is found at index 2. A
    // page without an image adds an empty size instead of being left out, which would shift all
    // the later ones.
    for (int page = 1; page <= settings.pageCount; ++page) {
        const FlashPageRef phonePage = m_pageSource->phonePageOfIndex(page);
        settings.pageSizes.append(phonePage ? ScreenPageImage::shownSize(phonePage->pageFilePath()) : QSize());
        const FlashPageRef thumbPage = m_pageSource->thumbPageOfIndex(page);
        settings.thumbSizes.append(thumbPage ? ScreenPageImage::shownSize(thumbPage->pageFilePath()) : QSize());
    }
    settings.bookTitle = m_HTMLConfig ? m_HTMLConfig->HTMLTitle() : QString();
    settings.isHtml5Version = m_isHtml5Version;
    settings.strMobileBGColor = m_strMobileBGColor;
    settings.strFlipStyle = m_strFlipStyle;
    settings.strDoublePageSlide = m_strDoublePageSlide;
    settings.bookSecurity = m_bookSecurity.get();
    settings.bookmarkTabs = m_bookmarkTabs.get();
    settings.annotations = m_annotations.get();
    if (const auto plugin = chosenPlugin()) {
        // A plugin without a placement adds no line to the viewer's settings.
        if (const auto placement = plugin->placement())
            settings.widgetLine = WidgetScript::configLine(plugin->bgName(), *placement, plugin->workingFolder(),
                                                           PhoneBookOptions::resourcePrefix(m_isHtml5Version)
                                                               + QStringLiteral("/plugin/"));
    }
    if (const QString scene = chosenSceneFolder(); !scene.isEmpty())
        settings.sceneLine = SceneScript::configLine(scene, PhoneBookOptions::resourcePrefix(m_isHtml5Version)
                                                                + QStringLiteral("/scenes/"));
    // From the model, not the folder: in a preview the narration is copied on another thread.
    settings.hasNarration = m_assistant && GenerateAssistant::isInstalledAssistantPath(m_assistant->assistantFilePath());
    PhoneHTMLFiles files(pathInFolder(folder, QString()), m_template->mobileTmplFilesPath(), settings);
    files.setHTMLConfig(htmlConfig);
    files.setPdfSearch(m_pdfSearch);
    files.setFlashOutline(m_outline.get());
    files.setIsHighLightSearchForMobile(m_isHighLightSearchForMobile);
    files.setStopFlag(&m_stop);
    files.setPageTextReuse(m_pageTextReuse.get());
    if (runsBasicHtml())
        files.setBasicHtmlContents(kResourceFolder + QStringLiteral("/basic-html/")
                                   + BasicHtml::contentsPageLink(QFileInfo(indexFilePath()).completeBaseName()));
    if (m_isProcess) {
        // The task must have its name before the lambda copies it; a name given later would not
        // reach the progress messages.
        nameTaskIfUnnamed();
        files.setWordBoxProgress([taskID = m_taskID](int done, int total) {
            ConvertBookNotification::postWithin(kPhoneFilesStep, taskID, done, total);
        });
    }
    files.write();
}

void FlashBookOutput::makeCoverShotIn(const QString &folder)
{
    if (!(m_previewChangeFlag & CoverShotFlag))
        return;
    reportStep(7);
    // The chosen picture is used if it is a regular file, otherwise the book's first thumbnail,
    // and with neither no cover shot is written. The thumbnail is read from the page source and
    // not from the book, so it need not have been copied yet.
    QString source = m_shotFile;
    if (!PathEntry::isRegularFile(source)) {
        const FlashPageList &thumbs = m_pageSource->thumbPages();
        if (thumbs.isEmpty() || !thumbs.first())
            return;
        source = thumbs.first()->pageFilePath();
    }
    BookCoverShot::write(source, pathInFolder(folder, kResourceFolder + QStringLiteral("/shot.png")));
}

QString FlashBookOutput::outputPath(const QString &relative) const
{
    return pathInFolder(QString(), relative);
}

void FlashBookOutput::throwIfStopped() const
{
    if (isStop())
        throw CancelPublish();
}

bool FlashBookOutput::runsBasicHtml() const
{
    // Upper case makes the test independent of spelling: "Book.exe" and "Book.EXE" both go without
    // plain pages.
    const QString suffix = QFileInfo(m_saveToFileName).suffix().toUpper();
    return m_isConverBasicHtml && suffix != QLatin1String("APP") && suffix != QLatin1String("EXE");
}

void FlashBookOutput::copyPageList(int step, const FlashPageList &pages, const QString &folder,
                                   const QString &subFolder, bool protect)
{
    // The report comes first, so a stopped run throws here, before the copier touches the folder.
    reportStep(step);
    const BookPageCopier copier(m_bookSecurity, m_stop);
    copier.copyPages(pages, pathInFolder(folder, kResourceFolder + QLatin1Char('/') + subFolder), protect);
}

void FlashBookOutput::copyPropertyFilesTo(const QString &folder)
{
    reportStep(4);
    PropertyFilesCopier copier(pathInFolder(folder, QString()), &m_stop);
    copier.setPreviewMode(m_isPreviewMode);
    copier.setBookSecurity(m_bookSecurity.get());
    copier.setDownloadCfgWorkspace(m_downloadCfgWorkspace);
    copier.copyPropertyFilesTo(*m_template, m_mobileTemplate.get());
}

void FlashBookOutput::copyAnnotationFilesTo(const QString &folder)
{
    reportStep(5);
    AnnotationFilesCopier::copyAnnotationFilesTo(m_annotations.get(),
                                                 pathInFolder(folder, kResourceFolder + QStringLiteral("/pageConfig")), &m_stop);
}

void FlashBookOutput::writeSearchFilesTo(const QString &folder)
{
    // This form runs inside a preview worker and works on the writer's own protection; a published
    // book uses startSearchFiles() instead.
    reportStep(6);
    SearchFilesWriter::writeSearchFilesTo(m_pdfSearch, pathInFolder(folder, kResourceFolder + QStringLiteral("/search")),
                                          &m_stop, m_bookSecurity.get());
}

void FlashBookOutput::startSearchFiles()
{
    // Reported on the calling thread because reportStep() can throw, and an exception leaving a
    // std::thread's function ends the program.
    reportStep(6);
    // Reading every page's text and linking its character boxes takes as
    // long as the steps after it together, which need none of it.
    // Its own copy of the protection, which the thread seals the locked texts under.
    auto security = m_bookSecurity ? std::make_shared<const BookSecurity>(*m_bookSecurity) : nullptr;
    // The folder is worked out before the thread starts, so a later change of m_saveToFolder does
    // not move its output. The search source and the stop flag are still read from this object,
    // hence the join in finishSearchFiles().
    m_searchFilesThread = std::thread([this, security = std::move(security),
                                       folder = pathInFolder(QString(), kResourceFolder + QStringLiteral("/search"))] {
        SearchFilesWriter::writeSearchFilesTo(m_pdfSearch, folder, &m_stop, security.get());
    });
}

void FlashBookOutput::finishSearchFiles()
{
    if (m_searchFilesThread.joinable())
        m_searchFilesThread.join();
}

void FlashBookOutput::writeIndexPage()
{
    const QString templatePage = m_template->templateHTMLFilePath();
    if (templatePage.isEmpty()) {
        logSave(QStringLiteral("Book writer: the template has no start page, no index page written"));
        return;
    }
    const QString target = indexFilePath();
    if (m_HTMLConfig) {
        // The basic pages are named after the index page.
        HTMLConfigInfo settings(*m_HTMLConfig);
        // The page offers the plain pages only when this book has them.
        settings.setHasBasicHtml(settings.hasBasicHtml() && runsBasicHtml());
        // An address the caller has already put into the dictionary wins over the one worked out
        // here.
        if (!settings.extendKeyDict().contains(QStringLiteral("basicHtml.index")))
            settings.extendKeyDict().insert(QStringLiteral("basicHtml.index"),
                                            BasicHtml::contentsPageLink(QFileInfo(target).completeBaseName()));
        if (!settings.fillHTMLTemplate(templatePage, target))
            logSave(QStringLiteral("Book writer: the index page could not be written"));
        return;
    }
    // Without an HTML configuration the template's start page goes into the book unfilled.
    BookFileCopy::replaceFile(templatePage, target);
}

void FlashBookOutput::copyScriptsFolder()
{
    const QString templatePage = m_template->templateHTMLFilePath();
    if (templatePage.isEmpty())
        return;
    // The scripts are looked for beside the template's start page; a template without a "js"
    // folder there adds none and leaves the target alone.
    const QString scripts = QFileInfo(templatePage).absolutePath() + QStringLiteral("/js");
    if (!QFileInfo(scripts).isDir())
        return;
    const QString target = outputPath(BookFolderNames::scriptsFolder());
    // Cleared first, so that scripts of an earlier run which this template does not have do not
    // stay in the book.
    QDir(target).removeRecursively();
    AppUtility::copyFromPath(scripts, target, false);
}

void FlashBookOutput::writeConfiguration()
{
    // The preview's browser opens the book from its folder, and the page
    // folder changes name from run to run: its pages are named absolutely.
    const BookPageUrls pageUrls(m_normalPageFolder, m_isPreviewMode ? m_saveToFolder : QStringLiteral("."));
    BookConfigDocument document(*m_pageSource, *m_template, pageUrls);
    document.setIsPreviewMode(m_isPreviewMode);
    document.setBookSecurity(m_bookSecurity.get());
    document.setFlashOutline(m_outline.get());
    document.setFlashPagesAnnotations(m_annotations.get());
    document.setBookmarkTabs(m_bookmarkTabs.get());
    document.setFlashScenesDelegate(m_scenes.get());
    document.setNeedExtInterface(m_needExtInterface);
    document.setStopTest([this] { return isStop(); });
    // Declared outside the condition because the element handed over below belongs to this
    // document, which has to last until the file is written. The same holds for plugInOwner.
    QDomDocument assistantOwner;
    if (m_assistant && GenerateAssistant::isInstalledAssistantPath(m_assistant->assistantFilePath()))
        document.setAssistant(QFileInfo(QDir::cleanPath(m_assistant->assistantFilePath())).fileName(),
                              m_assistant->assistantXMLElement(assistantOwner));
    QDomDocument plugInOwner;
    if (!m_pluginBundleName.isEmpty()) {
        const auto plugin = chosenPlugin();
        // The plugin's name is passed on even if no such bundle is found, then with a null
        // element.
        document.setPlugin(m_pluginBundleName, plugin ? plugin->plugInXMLElement(plugInOwner) : QDomElement());
    }
    // One of two forms is written, depending on the template: readable XML or book.bin. Both count
    // as the mark of a book in EarlierOutput.
    const QString target = outputPath(kResourceFolder + (m_template->isBin2XML() ? QStringLiteral("/config.xml")
                                                                                : QStringLiteral("/book.bin")));
    // A preview that redoes no page makes "files/" nowhere else on this thread.
    BookFileCopy::ensureFolder(QFileInfo(target).path());
    document.writeBookConfigToFile(target);
    // A stop during the writing is only seen through the stop test given to the document; here it
    // becomes the exception that ends the run.
    throwIfStopped();
}

std::optional<PluginBundle> FlashBookOutput::chosenPlugin() const
{
    if (m_pluginBundleName.isEmpty())
        return std::nullopt;
    // The bundles are looked up anew on each call, and the result is a copy, so callers need not
    // keep the list.
    const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
    const int index = PluginBundle::pluginIndexIn(bundles, m_pluginBundleName);
    // Entry 0 is "none".
    if (index <= 0)
        return std::nullopt;
    return bundles.at(index);
}

void FlashBookOutput::copyPluginFiles()
{
    if (const auto plugin = chosenPlugin())
        plugin->copyPluginFilesToFolder(outputPath(kResourceFolder + QStringLiteral("/plugin")));
}

QString FlashBookOutput::chosenSceneFolder() const
{
    // With no scenes set the index is -1, so the test below covers that case before m_scenes is
    // used again.
    const int chosen = m_scenes ? m_scenes->selectedItemIndex() : -1;
    if (chosen < 0 || !m_scenes->hasChosenScene())
        return {};
    // The None entry has no description: no scene.
    const FlashScenes &scene = m_scenes->flashScenesList().at(chosen);
    return scene.xmlFilePath().isEmpty() ? QString() : scene.sceneFilePath();
}

void FlashBookOutput::writeSceneFiles()
{
    const QString sceneFolder = chosenSceneFolder();
    // A false result ends the run only if a stop was asked for; after any other cause the book
    // goes on.
    if (!SceneFilesCopier::copySceneFiles(sceneFolder, outputPath(kResourceFolder + QStringLiteral("/scenes")), &m_stop))
        throwIfStopped();
}

void FlashBookOutput::makeHtml5Book()
{
    const QString index = indexFilePath();
    // The desktop page images go in a preview as well; the other desktop files below are removed
    // from a finished book only.
    QDir(outputPath(kResourceFolder + QLatin1Char('/') + m_normalPageFolder)).removeRecursively();
    const QString mobileIndex = outputPath(kPhoneFolder + QStringLiteral("/index.html"));
    // The phone viewer's start page takes the place of the desktop one under the book's own index
    // name. Its source is removed at the very end, once this copy has been made.
    BookFileCopy::replaceFile(mobileIndex, index);
    // The live preview keeps the desktop parts for its next run.
    if (m_isPreviewMode)
        return;
    // Whichever form step 11 wrote.
    QFile::remove(outputPath(kResourceFolder + QStringLiteral("/config.xml")));
    QFile::remove(outputPath(kResourceFolder + QStringLiteral("/book.bin")));
    QDir(outputPath(BookFolderNames::scriptsFolder())).removeRecursively();
    QFile::remove(outputPath(BookFolderNames::viewerMovie()));
    QFile::remove(outputPath(BookFolderNames::viewerContentMovie()));
    QFile::remove(mobileIndex);
}

QString FlashBookOutput::pathInFolder(const QString &folder, const QString &relative) const
{
    // An empty `folder` means wherever m_saveToFolder points at the moment, so the parts called
    // with QString() follow it into a staging or work folder. With "/out" there, "files/search"
    // gives "/out/files/search", and an empty `relative` gives "/out" without a final slash.
    const QString base = folder.isEmpty() ? m_saveToFolder : folder;
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}
