/*
 * Joins several converted books into one by reading each back from its folder, renumbering
 * whatever refers to a page, and collecting the parts until writeBook hands them to a single
 * output writer. appendBook is called once per book, in reading order, since the pages collected
 * so far are the offset for the next book. The first book's parts become the containers that later
 * books are appended to, and the first template found serves the whole result. writeBook comes
 * last and reports through bookPath and errorString.
 */
#include "batch/BookMerger.h"

#include "batch/SdappPackage.h"
#include "book/ConvertParament.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "output/BookProject.h"
#include "output/CancelPublish.h"
#include "output/EarlierOutput.h"
#include "output/FlashBookOutput.h"
#include "output/FlashBookOutputApp.h"
#include "output/FlashBookOutputExe.h"
#include "output/HTMLConfigInfo.h"
#include "output/PackagedOutputs.h"
#include "output/PublishedFileName.h"
#include "output/StagedBookFolder.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/PDFSearch.h"
#include "platform/FolderLock.h"
#include "platform/TempFolders.h"

#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QScopeGuard>

namespace {
// Serves both as an attribute name and as an element name; shiftAnnotations handles the two forms.
const QString kPageIndex = QStringLiteral("pageIndex");

void shiftPages(FlashPageList &list, int offset)
{
    for (const FlashPageRef &page : list)
        page->setPageIndex(page->pageIndex() + offset);
}

void shiftOutline(const QList<FlashOutlineItemRef> &items, int offset)
{
    for (const FlashOutlineItemRef &item : items) {
        // Entries that open a web page carry no page of their own.
        if (item->pageIndex() > 0)
            item->setPageIndex(item->pageIndex() + offset);
        // Children are visited even when their parent has no page, as a heading without a target
        // can have entries that do. With an offset of 10, page 3 becomes 13 while 0 stays 0.
        shiftOutline(item->childItems(), offset);
    }
}

// The page of every `pageAnnos` and every go-to-page target below `node`.
void shiftAnnotations(const QDomElement &node, int offset)
{
    for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.hasAttribute(kPageIndex))
            child.setAttribute(kPageIndex, QString::number(child.attribute(kPageIndex).toInt() + offset));
        if (child.tagName() == kPageIndex) {
            bool number = false;
            const int page = child.text().trimmed().toInt(&number);
            // Text that is not a whole number is left as it stands.
            if (number) {
                // All children go, as the number may be spread over several nodes; a single text
                // node with the new number replaces them.
                while (child.hasChildNodes())
                    child.removeChild(child.firstChild());
                child.appendChild(child.ownerDocument().createTextNode(QString::number(page + offset)));
            }
            continue;
        }
        shiftAnnotations(child, offset);
    }
}

} // namespace

BookMerger::BookMerger() = default;
BookMerger::~BookMerger() = default;

int BookMerger::pageCount() const
{
    return m_pages ? int(m_pages->pages().size()) : 0;
}

bool BookMerger::appendBook(const QString &folder)
{
    BookProject book;
    book.setIsBookMerger(true);
    // Every way to fail lies before the first change to the collected parts, so a book that cannot
    // be read leaves the merger as it was.
    if (!book.loadBookFromFolder(folder) || !book.flashPageSource())
        return false;
    // Has to be read before this book's pages are added. Books of 10, 4 and 6 pages get the
    // offsets 0, 10 and 14, so page index 3 of the second becomes 13. The same offset is used for
    // pages, outline, annotations and search text, which keeps links and hits on the right page.
    const int offset = pageCount();
    std::unique_ptr<FlashPageSourceImg> pages = book.takeFlashPageSource();
    for (FlashPageList *list : {&pages->pages(), &pages->normalPages(), &pages->zoomedPages(), &pages->thumbPages(),
                                &pages->phonePages()})
        shiftPages(*list, offset);
    // The first book is taken over whole; later ones are appended list by list, so a new page list
    // must be added both here and to the shifting loop above.
    if (!m_pages) {
        m_pages = std::move(pages);
    } else {
        m_pages->pages().append(pages->pages());
        m_pages->normalPages().append(pages->normalPages());
        m_pages->zoomedPages().append(pages->zoomedPages());
        m_pages->thumbPages().append(pages->thumbPages());
        m_pages->phonePages().append(pages->phonePages());
    }

    if (std::unique_ptr<FlashOutline> outline = book.takeFlashOutline()) {
        shiftOutline(outline->items(), offset);
        if (!m_outline)
            m_outline = std::move(outline);
        else
            m_outline->items().append(outline->items());
    }

    if (std::unique_ptr<FlashPagesAnnotations> annotations = book.takeFlashPagesAnnotations()) {
        const QDomElement node = annotations->pagesAnnotationsNode();
        // QDomElement refers to the shared tree, so shifting through this copy changes the
        // annotations object itself, before it is taken over or copied from.
        if (!node.isNull())
            shiftAnnotations(node, offset);
        // An annotations object without a node has nothing to append to, so it is replaced by the
        // next book's.
        if (!m_annotations || m_annotations->pagesAnnotationsNode().isNull()) {
            m_annotations = std::move(annotations);
        } else {
            m_annotations->needFiles().append(annotations->needFiles());
            QDomElement merged = m_annotations->pagesAnnotationsNode();
            // The nodes belong to another document, hence the deep import. It makes copies and
            // leaves the originals in place, so stepping to the next sibling still works.
            for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
                merged.appendChild(merged.ownerDocument().importNode(child, true));
        }
    }

    if (std::unique_ptr<PDFSearch> search = book.takePdfSearch()) {
        for (const PDFTextRef &entry : search->pdfContent())
            entry->setPageIndex(entry->pageIndex() + offset);
        if (!m_search)
            m_search = std::move(search);
        else
            m_search->pdfContent().append(search->pdfContent());
    }

    // Asked of each book only until one supplies a template; writeBook refuses to work without it.
    if (!m_template)
        m_template = book.takeFlashTemplate();
    ++m_bookCount;
    return true;
}

bool BookMerger::writeBook(const ConvertParament &output, const QString &folder, const QString &name,
                           const QString &title)
{
    // Cleared first, so that a failed call does not leave the path or message of an earlier one.
    m_bookPath.clear();
    m_errorString.clear();
    if (!m_pages || m_pages->pages().isEmpty() || !m_template) {
        m_errorString = QStringLiteral("No converted book could be read back to merge.");
        return false;
    }
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        m_errorString = QStringLiteral("The folder \"%1\" cannot be made.").arg(folder);
        return false;
    }
    const int kind = output.iOutputType();
    const bool mobile = output.iMobileVersion() != 0;
    QString refusal;
    // A book folder is judged by all the entries it would contain, the packaged kinds by the one
    // file they produce. HTML5 counts the mobile entries even when no mobile version is asked for.
    if (kind == ConvertParament::HtmlFolder || kind == ConvertParament::Html5Book) {
        const QStringList names = FlashBookOutput::bookEntryNames(name, mobile || kind == ConvertParament::Html5Book);
        refusal = StagedBookFolder::refusal(folder, names.first(), names);
    } else {
        refusal = EarlierOutput::refusal(QDir(folder).filePath(PublishedFileName::of(name, kind)), kind,
                                         SdappPackage::sealKey(output.sdappPassword()));
    }
    if (!refusal.isEmpty()) {
        m_errorString = refusal;
        return false;
    }
    // A local object, so it lives through the whole write, including the sealing and the clearing
    // of the work folder at the end.
    const FolderLock lock(folder);
    if (!lock.isHeld()) {
        m_errorString = QStringLiteral("Another conversion is writing the folder \"%1\".").arg(folder);
        return false;
    }
    m_template->setMobileTmplName(output.strMobileTemplateName());
    // The archive of a sealed book is made in a folder of the program's own.
    const bool sealed = kind == ConvertParament::SealedOfflineBook;
    const QString sealWork = sealed ? TempFolders::makeUnique(QStringLiteral("output/sdapp")) : QString();
    // Runs on every return below. Being declared before the writer, it is destroyed after it, so
    // the folder is removed only when the writer is gone.
    const auto removeSealWork = qScopeGuard([&sealWork] {
        if (!sealWork.isEmpty())
            TempFolders::removeMade(sealWork);
    });
    if (sealed && sealWork.isEmpty()) {
        m_errorString = QStringLiteral("No work folder could be made for the offline book.");
        return false;
    }
    // Only the two application kinds have a writer of their own here. HTML5, ZIP and sealed books
    // use the HTML writer and differ through setIsHtml5Version and the choice of generateZipBook
    // further down.
    const std::unique_ptr<FlashBookOutput> writer = PackagedOutputs::makeWriter(
        kind == ConvertParament::WindowsExecutable || kind == ConvertParament::MacApplication
            ? kind
            : int(ConvertParament::HtmlFolder),
        *m_pages, *m_template, sealed ? sealWork : folder, name);
    // The writer is never given an empty title.
    const QString shownTitle = title.isEmpty() ? QStringLiteral("index") : title;
    // The casts pick the settings by the writer actually made; for the HTML writer neither block
    // applies.
    if (auto *exe = dynamic_cast<FlashBookOutputExe *>(writer.get())) {
        exe->setAppIconFile(output.strExeIconFile());
        exe->setAppTitle(shownTitle);
        exe->setAppWindowSize(output.strExeSize());
    }
    if (auto *app = dynamic_cast<FlashBookOutputApp *>(writer.get())) {
        // The same rule as in BatchRowCommands, where quit mode 2 sends "N", so joined and single
        // books behave alike.
        app->setWindowHideMode(output.iAppQuitMode() == 2 ? QStringLiteral("NO") : QStringLiteral("YES"));
        app->setAppIconFile(output.strAppIconFile());
        app->setAppTitle(shownTitle);
        app->setAppVersion(output.strAppVersion());
        app->setAppIdentifier(output.strAppIdentifier());
        app->setAppWindowSize(output.strAppSize());
    }
    auto htmlConfig = std::make_shared<HTMLConfigInfo>();
    htmlConfig->setHTMLTitle(shownTitle);
    htmlConfig->setHTMLDescription(shownTitle);
    htmlConfig->extendKeyDict().insert(QStringLiteral("meta.shareImage"), QStringLiteral("files/shot.png"));
    htmlConfig->setHasMobileVersion(mobile);
    htmlConfig->setHasBasicHtml(output.isConvertBasicHtml() != 0);
    writer->setHTMLConfig(htmlConfig);
    // The writer gets a copy, and the collected annotations stay with the merger.
    if (m_annotations)
        writer->setFlashPagesAnnotations(m_annotations->deepCopy());
    if (m_outline) {
        // The writer keeps the outline beyond this call: hand it a copy of the items.
        auto outline = std::make_shared<FlashOutline>();
        outline->items() = m_outline->items();
        writer->setFlashOutline(outline);
    }
    if (m_search)
        writer->setPdfSearch(m_search->pdfContent());
    writer->setOuputTheMobileFiles(mobile);
    writer->setIsConverBasicHtml(output.isConvertBasicHtml() != 0);
    writer->setStrMobileBGColor(output.strMobileBGColor());
    writer->setStrFlipStyle(output.strFlipStyle());
    writer->setStrDoublePageSlide(output.strDoublePageSlide());
    writer->setNeedExtInterface(kind == ConvertParament::MacApplication ||
                                kind == ConvertParament::WindowsExecutable);
    writer->setIsHtml5Version(kind == ConvertParament::Html5Book);
    const bool zipped = kind == ConvertParament::ZipArchive || kind == ConvertParament::SealedOfflineBook;
    bool written = false;
    try {
        written = zipped ? writer->generateZipBook() : writer->generateBook();
    } catch (const CancelPublish &) {
        written = false;
    }
    if (!written) {
        m_errorString = writer->failureText().isEmpty() ? QStringLiteral("The merged book could not be written.")
                                                        : writer->failureText();
        return false;
    }
    // For a sealed book this is the archive in the work folder, not yet the result. sealZip makes
    // the final package in the destination, and the archive disappears with the work folder on
    // return.
    QString book = writer->outputFileName();
    if (sealed) {
        book = SdappPackage::sealZip(book, QDir(folder).filePath(PublishedFileName::sealedBook(name)),
                                     output.sdappPassword());
        if (book.isEmpty()) {
            m_errorString = QStringLiteral("The offline package could not be sealed.");
            return false;
        }
    }
    // Set only here, so a path that is not empty means the book was written.
    m_bookPath = book;
    return true;
}
