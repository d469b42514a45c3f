/*
 * Runs a PDF import in stages: pick the source (the PDF itself or a copy with its spreads cut),
 * draw the pages at each size, then collect links, outline and search text. With threading on, a
 * helper thread does part of the last stage while the pages are drawn, and main() joins it before
 * finishing the text. The results are shared pointers guarded by one mutex, published as soon as
 * they exist so that a cancel can reach the running parts. A page failure or a cancel clears them
 * together with their work folders, and the split copy is removed at the end either way.
 */
#include "pages/ImportPDFOperation.h"

#include "book/ImportParament.h"
#include "core/AppLog.h"
#include "core/ImageUtility.h"
#include "pages/FlashOutlinePDF.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/FlashPagesAnnotationsPDF.h"
#include "pages/PDFToSWFPageConverter.h"
#include "pages/PageRangeText.h"
#include "pages/PdfPageProblem.h"
#include "pages/PDFSearch.h"
#include "pages/PDFWidePage.h"
#include "platform/TempFolders.h"

#include <QFile>

#include <algorithm>

#include <thread>

#include <poppler-qt6.h>

namespace {
// The PDF opened and, when encrypted, unlocked; nothing when it stays locked.
std::unique_ptr<Poppler::Document> openUnlocked(const QString &path, const QString &password)
{
    // The same password is tried as owner and as user password, so either one opens the PDF.
    const QByteArray secret = password.toUtf8();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path, secret, secret);
    if (!document || document->isLocked())
        return nullptr;
    return document;
}
} // namespace

ImportPDFOperation::ImportPDFOperation(const QString &pdfPath, const QString &pageRange, int dpi, int quality,
                                       const QString &password)
    : m_pdfPath(pdfPath), m_pageRange(pageRange), m_dpi(dpi), m_quality(quality), m_password(password)
{
}

ImportPDFOperation::~ImportPDFOperation()
{
    // Does nothing when the run has already removed the copy.
    removeSplitPDF();
}

std::shared_ptr<ImportPDFOperation> ImportPDFOperation::fromImportParament(const ImportParament &parament,
                                                                           const QString &password)
{
    // One level sets both the resolution and the quality.
    const int level = parament.iQualityIndex();
    auto operation = std::make_shared<ImportPDFOperation>(
        parament.strImportFile(), PageRangeText::rangeFor(parament.iPageRangeType(), parament.strPageRange()),
        ImageUtility::getImageDPIByLevel(level), ImageUtility::getImageQualityByLevel(level), password);
    // SWF needs both the choice and an installed converter; in any other case the pages become
    // JPG.
    const bool swf = parament.iPageFormatIndex() == FlashPageSourcePDF::RenderSWF
                     && PDFToSWFPageConverter::isSWFEngineAvailable();
    operation->setRenderEngineType(swf ? FlashPageSourcePDF::RenderSWF : FlashPageSourcePDF::RenderJPG);
    operation->setImportLinks(parament.isImportLinks() == 1);
    operation->setImportBookmarks(parament.isImportBookMark() == 1);
    operation->setImportSearch(parament.isImportSearch() == 1);
    // A mode outside the known range becomes the nearest known one instead of reaching the page
    // cutter.
    operation->setDetectWidePage(std::clamp(parament.detectWidePage(), int(PDFWidePage::NoWidePages),
                                            int(PDFWidePage::AllPagesWide)));
    return operation;
}

// The source is published before its pages are drawn, so a result that is there does not mean the
// import has ended.
std::shared_ptr<FlashPageSourcePDF> ImportPDFOperation::flashPageSource() const
{
    std::lock_guard lock(m_mutex);
    return m_source;
}

std::shared_ptr<FlashPagesAnnotationsPDF> ImportPDFOperation::importedAnnotations() const
{
    std::lock_guard lock(m_mutex);
    return m_annotations;
}

std::shared_ptr<FlashOutlinePDF> ImportPDFOperation::flashOutline() const
{
    std::lock_guard lock(m_mutex);
    return m_outline;
}

std::shared_ptr<PDFSearch> ImportPDFOperation::pdfSearch() const
{
    std::lock_guard lock(m_mutex);
    return m_search;
}

std::optional<ConvertFailure> ImportPDFOperation::lastException() const
{
    std::lock_guard lock(m_mutex);
    return m_lastException;
}

void ImportPDFOperation::cancel()
{
    // The flag goes first. A source or search published after the block below is stopped by its
    // maker, as makePages() and makeSearch() check the flag once the object can be reached.
    m_cancel.set(true);
    {
        std::lock_guard lock(m_mutex);
        if (m_source)
            m_source->setStop(true);
        if (m_search)
            m_search->setIsStop(true);
    }
    Operation::cancel();
}

void ImportPDFOperation::main()
{
    if (m_cancel.isSet())
        return;
    // With page workers, the links, the outline and the first pages' text
    // are read on one more thread while the workers draw the pages: they
    // use a core that the drawing leaves free now and then, instead of
    // making everyone wait after it.
    StopFlag pagesDrawn;
    // Declared after `pagesDrawn`, so it is destroyed, and thereby joined, first: the helper never
    // outlives the flag it refers to.
    std::jthread besidePages;
    try {
        // Made outside the lock, so that cancel() and the getters need not wait while the PDF is
        // opened and cut.
        const std::shared_ptr<FlashPageSourcePDF> source = makePageSource();
        {
            std::lock_guard lock(m_mutex);
            m_source = source;
        }
        // Pages drawn with their text leave the text extractor only the pages
        // whose text a worker could not write.
        if (readsTextWithPages())
            source->toPageConverter()->setSearchTextFolder(makeSearch()->searchFolder());
        // The helper starts only after makePageSource() has set m_widePage, which it reads without
        // a lock. For the same reason m_widePage is reset only after the helper has been joined.
        if (m_isMultThread)
            besidePages = std::jthread([this, &pagesDrawn] { importBesidePages(pagesDrawn); });
        makePages(*source);
    } catch (const ConvertFailure &thrown) {
        // Tells the helper to stop reading text ahead, so that the join on the next line ends
        // soon.
        pagesDrawn.set(true);
        // Assigning an empty thread joins the old one. This has to come before the lock is taken:
        // the helper locks m_mutex to publish its results, so waiting for it with the mutex held
        // would hang both.
        besidePages = std::jthread();
        // Looking for the cause reads the PDF again, so it is done before locking and skipped for
        // a cancelled run.
        const ConvertFailure failure = m_cancel.isSet() ? thrown : explained(thrown);
        if (!m_cancel.isSet())
            logSave(failure.description());
        std::lock_guard lock(m_mutex);
        if (!m_cancel.isSet())
            m_lastException = failure;
        // The folder paths come from the source and the search, so this has to run before they are
        // reset.
        removeWorkFoldersOf(m_source.get(), m_search.get());
        m_source.reset();
        m_annotations.reset();
        m_outline.reset();
        m_search.reset();
        m_widePage.reset();
        removeSplitPDF();
        return;
    }
    // No more pages will be drawn: text reading ahead ends, and the join below does not wait for
    // the whole document.
    pagesDrawn.set(true);
    const int pageCount = int(flashPageSource()->pages().size());
    // Joinable means the helper ran and took care of the links and outline; otherwise they are
    // read here, on this thread.
    if (besidePages.joinable())
        besidePages.join();
    else if (!m_cancel.isSet())
        importLinksAndOutline();
    // Comes after the join because it may go on with the PDFSearch that the helper made and was
    // still using.
    if (!m_cancel.isSet() && m_importSearch)
        importSearchText(pageCount);
    // The split copy has to last until here, since the pages are drawn from it.
    m_widePage.reset();
    removeSplitPDF();
    // The last look at the flag: a cancel at any earlier stage ends here with nothing kept.
    if (m_cancel.isSet())
        dropResults();
}

ConvertFailure ImportPDFOperation::explained(const ConvertFailure &failure) const
{
    // A wrong password is already its own explanation, and a page check could add nothing to it.
    if (failure.name() == FlashPageSourcePDF::unlockFailure().name())
        return failure;
    const std::optional<QString> problem = PdfPageProblem::of(m_pdfPath, m_password, m_pageRange);
    // Only the text is replaced; the name and details stay, so callers can still tell the kind of
    // failure and the pages it lists.
    return problem ? ConvertFailure(failure.name(), *problem, failure.details()) : failure;
}

std::shared_ptr<FlashPageSourcePDF> ImportPDFOperation::makePageSource()
{
    if (m_detectWidePage != 0) {
        m_widePage = std::make_shared<PDFWidePage>(m_pdfPath, m_password, m_pageRange);
        // Mode 1 asks the object as it was constructed; from mode 2 on, the mode is passed in and
        // the list of left pages is built before hasWidePage() is asked.
        if (m_detectWidePage >= 2) {
            m_widePage->setDetectWidePage(m_detectWidePage);
            m_widePage->buildLeftPageOrderList();
        }
        if (m_widePage->hasWidePage())
            m_generateTmpPDF = m_widePage->createSplitPDF();
    }
    std::shared_ptr<FlashPageSourcePDF> source;
    // Without a split copy, because nothing was wide or none could be made, the import goes on
    // with the PDF itself and its page range.
    if (!m_generateTmpPDF.isEmpty() && !m_cancel.isSet()) {
        // The range was already given to PDFWidePage, so the copy is taken whole. Applying "5-8"
        // again would count in the copy's own pages and lose the first four.
        source = std::make_shared<FlashPageSourcePDF>(m_generateTmpPDF, QStringLiteral("ALL"), m_dpi, m_quality,
                                                      m_password);
    } else {
        source = std::make_shared<FlashPageSourcePDF>(m_pdfPath, m_pageRange, m_dpi, m_quality, m_password);
        // Ends the run before any page is drawn; main() turns the exception into lastException().
        if (!source->PDFDoc() || source->PDFDoc()->isLocked())
            throw FlashPageSourcePDF::unlockFailure();
        source->toPageConverter()->setPassword(m_password);
    }
    source->setRenderEngineType(m_renderEngineType);
    return source;
}

void ImportPDFOperation::makePages(FlashPageSourcePDF &source)
{
    // Catches a cancel that came before main() had published the source.
    if (m_cancel.isSet())
        source.setStop(true);
    const bool swf = m_renderEngineType == FlashPageSourcePDF::RenderSWF;
    if (swf) {
        source.toPageConverter()->setTryFlag(m_swfTryFlag);
        source.toPageConverter()->setMaxtime(m_swfMaxTime);
    }
    source.setTaskID(m_taskID);
    if (m_isMultThread) {
        source.setMultThreadLimit(m_multThreadLimit);
        // The book pages are made first, then the normal, phone and thumbnail sizes. With SWF
        // pages, the phone pages are drawn by the workers as JPG in a pass of their own.
        source.generateMultThread(swf ? FlashPageSourcePDF::RenderSWF : FlashPageSourcePDF::RenderJPG,
                                  FlashPageSourcePDF::Pages, false);
        source.generateNormalPages();
        if (swf)
            source.generateMultThread(FlashPageSourcePDF::RenderJPG, FlashPageSourcePDF::PhonePages, false);
        else
            source.generatePhonePages();
    } else {
        source.generatePages();
        source.generateNormalPages();
        source.generatePhonePages();
    }
    source.generateThumbPages();
}

void ImportPDFOperation::importLinksAndOutline()
{
    // Saves opening the PDF a second time when neither part is wanted.
    if (!m_importLinks && !m_importBookmarks)
        return;
    // The links and outline come from the PDF itself, never the split copy.
    const std::unique_ptr<Poppler::Document> document = openUnlocked(m_pdfPath, m_password);
    // Not a failure of the import: the book is just left without links and outline.
    if (!document)
        return;
    if (m_importLinks) {
        auto annotations = std::make_shared<FlashPagesAnnotationsPDF>();
        annotations->setDetectWidePage(m_detectWidePage);
        annotations->setWidePage(m_widePage);
        // The lock is held only to publish. When nothing is imported, importedAnnotations() stays
        // null.
        if (annotations->importLinksFromPDF(*document, m_pageRange)) {
            std::lock_guard lock(m_mutex);
            m_annotations = annotations;
        }
    }
    if (m_importBookmarks && !m_cancel.isSet()) {
        auto outline = std::make_shared<FlashOutlinePDF>();
        // Outline targets land on the same book pages as links do.
        outline->setDetectWidePage(m_detectWidePage);
        outline->setWidePage(m_widePage);
        outline->loadFromPDFDocument(*document, m_pageRange);
        std::lock_guard lock(m_mutex);
        m_outline = outline;
    }
}

void ImportPDFOperation::importBesidePages(const StopFlag &pagesDrawn)
{
    if (!m_cancel.isSet())
        importLinksAndOutline();
    // When the workers read the text themselves, main() has already made the PDFSearch; making
    // another here would replace the one whose folder they write to.
    if (!m_cancel.isSet() && m_importSearch && !readsTextWithPages())
        makeSearch()->extractAhead(pagesDrawn);
}

// Asked from main() and from the helper thread, and both need the same answer, so the settings it
// reads must not change during a run.
bool ImportPDFOperation::readsTextWithPages() const
{
    return m_importSearch && m_isMultThread && m_detectWidePage == 0
           && m_renderEngineType == FlashPageSourcePDF::RenderJPG;
}

std::shared_ptr<PDFSearch> ImportPDFOperation::makeSearch()
{
    auto search = std::make_shared<PDFSearch>();
    search->setPdfFileName(m_pdfPath);
    search->setPageRange(m_pageRange);
    search->setPassword(m_password);
    search->setDetectWidePage(m_detectWidePage);
    search->setIProcessFlag(true);
    search->setIsMultThread(m_isMultThread);
    search->setMultThreadLimit(m_multThreadLimit);
    search->setTaskID(m_taskID);
    {
        // Published first, checked for a cancel afterwards: a cancel in between is seen either by
        // cancel() through m_search or by the check below.
        std::lock_guard lock(m_mutex);
        m_search = search;
    }
    if (m_cancel.isSet())
        search->setIsStop(true);
    return search;
}

void ImportPDFOperation::importSearchText(int pageCount)
{
    const std::shared_ptr<PDFSearch> made = pdfSearch();
    // Goes on with the search begun during the drawing, so that text already read is used. An
    // import without threading has none yet and makes it here.
    const std::shared_ptr<PDFSearch> search = made ? made : makeSearch();
    // The count is that of the pages made, and has to be set before parse() runs.
    search->setPageCount(pageCount);
    search->parse();
}

void ImportPDFOperation::removeSplitPDF()
{
    if (m_generateTmpPDF.isEmpty())
        return;
    QFile::remove(m_generateTmpPDF);
    // Clearing the path makes further calls harmless; main() and the destructor both call this.
    m_generateTmpPDF.clear();
}

void ImportPDFOperation::removeWorkFoldersOf(const FlashPageSourcePDF *source, const PDFSearch *search)
{
    // Nulls are accepted because a run can end before the source, its converter or the search
    // exists.
    if (source && source->toPageConverter())
        TempFolders::removeMade(source->toPageConverter()->converterWorkFolder());
    if (search)
        TempFolders::removeMade(search->searchFolder());
}

void ImportPDFOperation::dropResults()
{
    // Folders and pointers go under one lock, so no getter can hand out a result whose files are
    // just being removed. A caller that took a pointer earlier keeps the object, but not its
    // files.
    std::lock_guard lock(m_mutex);
    removeWorkFoldersOf(m_source.get(), m_search.get());
    m_source.reset();
    m_annotations.reset();
    m_outline.reset();
    m_search.reset();
}
