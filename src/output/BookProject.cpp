/*
 * Turns a published book folder into a project: state is cleared, the configuration is read, a
 * working copy is made unless books are merged, and BookRestore fills the models through the
 * setters below. The search text is read on a second thread meanwhile and joined in last. The
 * project owns each model until a take function moves it out, which leaves null behind.
 */
#include "output/BookProject.h"

#include "book/BookMarkTabs.h"
#include "book/BookSecurity.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "output/BookConfigReader.h"
#include "output/BookRestore.h"
#include "output/FlashScenesDelegate.h"
#include "output/ProjectInformation.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/PDFSearch.h"
#include "pages/SearchBookForm.h"
#include "platform/ConfinedPath.h"
#include "platform/FileLink.h"
#include "platform/TempFolders.h"

#include <QFileInfo>

#include <future>

// Defaulted here and not in the header, where the model classes are only declared: destroying
// their unique_ptr members needs the complete types included above.
BookProject::BookProject() = default;
BookProject::~BookProject() = default;

bool BookProject::loadBookFromFolder(const QString &folder)
{
    // Everything a former reading left in these fields goes first, so an early return below can't
    // show old models, missing parts or a former login beside the new error.
    releaseModels();
    m_errorString.clear();
    m_isCancelled = false;
    m_missingParts.clear();
    m_openedWith.reset();
    m_workingCopy.clear();
    if (!QFileInfo(folder).isDir()) {
        m_errorString = QStringLiteral("There is no book folder at \"%1\".").arg(folder);
        return false;
    }
    m_projectInfoDict = ProjectInformation::loadFromFolder(folder);
    // The search texts are read beside the rest of the book; the working copy
    // holds the same file.
    const QString searchFolder = QStringLiteral("/files/search");
    // The task holds its own copy of the path and touches no member, so it can run beside the
    // restore. It reads from the original folder because the working copy doesn't exist yet. On an
    // early return the future's destructor waits for the task to end, so no thread is left behind.
    std::future<std::optional<XmlReader::Result>> bookText =
        std::async(std::launch::async, [path = folder + searchFolder] { return SearchBookForm::readBookText(path); });
    // The configuration decides whether this is a book at all: read it
    // before anything is copied.
    BookConfigReader reader;
    const std::optional<QDomDocument> bookXml = reader.read(folder);
    if (!bookXml) {
        m_errorString = reader.errorString();
        return false;
    }
    // When merging, m_workingCopy stays empty and the book folder itself becomes the base;
    // readsInPlace() then answers true through the merger flag. Otherwise both fields hold the
    // same string, which readsInPlace() compares exactly, so the path must be handed on unchanged.
    m_workingCopy = m_isBookMerger ? QString() : makeWorkingCopy(folder);
    m_baseFolder = m_isBookMerger ? folder : m_workingCopy;
    if (m_baseFolder.isEmpty()) {
        m_errorString = QStringLiteral("No work folder could be made for the project.");
        return false;
    }
    if (!restoreFromBookXML(*bookXml, m_baseFolder))
        return false;
    auto search = std::make_unique<PDFSearch>();
    // Waits for the reading thread. This stands after the restore because the text is worked out
    // with m_bookSecurity, which must be settled by then.
    const std::optional<XmlReader::Result> searchText = bookText.get();
    if (const auto pages = searchText ? SearchBookForm::searchFromBookText(*searchText, m_baseFolder + searchFolder,
                                                                           readsInPlace(m_baseFolder), m_bookSecurity.get())
                                      : std::nullopt)
        search->setPdfContent(*pages);
    // Set even when no text was found, so after a successful load pdfSearch() isn't null but may
    // hold no page content. It replaces a search model set during the restore.
    m_pdfSearch = std::move(search);
    return true;
}

bool BookProject::restoreFromBookXML(const QDomDocument &bookXml, const QString &baseFolder)
{
    // Clears nothing beforehand, unlike loadBookFromFolder(): models and messages already in the
    // project stay until the restore replaces them.
    return BookRestore(*this, bookXml, baseFolder).run();
}

QString BookProject::makeWorkingCopy(const QString &folder)
{
    const QString copy = TempFolders::makeUnique(QStringLiteral("project/book"));
    if (copy.isEmpty())
        return QString();
    // The project only reads the book's files: second names of them cost no
    // data, and outlive the book folder.
    for (const QString &name : {QStringLiteral("book.swf"), QStringLiteral("bookContent.swf")}) {
        // Either file may be absent; it is then skipped and the copy still counts as made. Where a
        // second name is created, both names share one set of data, so writing into the file in
        // place would change the book's own file too.
        if (QFileInfo(folder + QLatin1Char('/') + name).isFile())
            FileLink::linkOrCopy(folder + QLatin1Char('/') + name, copy + QLatin1Char('/') + name);
    }
    // Links are not copied: the copy holds only the book's own files.
    AppUtility::linkFromPath(folder + QStringLiteral("/files"), copy + QStringLiteral("/files"), true);
    return copy;
}

void BookProject::releaseModels()
{
    // Pointers got earlier from flashTemplate() and the other plain getters dangle after this,
    // unless the model was taken out first.
    m_flashTemplate.reset();
    m_flashPageSource.reset();
    m_flashPagesAnnotations.reset();
    m_flashOutline.reset();
    m_flashScenesDelegate.reset();
    m_pdfSearch.reset();
    m_bookmarkTabs.reset();
}

std::optional<QString> BookProject::absolutePath(const QString &address, const QString &basePath)
{
    return ConfinedPath::join(basePath, address);
}

// Setting a model deletes the one held before. That deletion needs the complete type, which is why
// these small functions are not inline in the header.
void BookProject::setFlashTemplate(std::unique_ptr<FlashTemplate> value) { m_flashTemplate = std::move(value); }
// Moving from the member leaves it null, so a second take returns null and releaseModels() can't
// delete what the caller now owns.
std::unique_ptr<FlashTemplate> BookProject::takeFlashTemplate() { return std::move(m_flashTemplate); }

void BookProject::setFlashPageSource(std::unique_ptr<FlashPageSourceImg> value) { m_flashPageSource = std::move(value); }
std::unique_ptr<FlashPageSourceImg> BookProject::takeFlashPageSource() { return std::move(m_flashPageSource); }

void BookProject::setFlashPagesAnnotations(std::unique_ptr<FlashPagesAnnotations> value)
{
    m_flashPagesAnnotations = std::move(value);
}
std::unique_ptr<FlashPagesAnnotations> BookProject::takeFlashPagesAnnotations()
{
    return std::move(m_flashPagesAnnotations);
}

void BookProject::setFlashOutline(std::unique_ptr<FlashOutline> value) { m_flashOutline = std::move(value); }
std::unique_ptr<FlashOutline> BookProject::takeFlashOutline() { return std::move(m_flashOutline); }

void BookProject::setFlashScenesDelegate(std::unique_ptr<FlashScenesDelegate> value)
{
    m_flashScenesDelegate = std::move(value);
}
std::unique_ptr<FlashScenesDelegate> BookProject::takeFlashScenesDelegate() { return std::move(m_flashScenesDelegate); }

void BookProject::setPdfSearch(std::unique_ptr<PDFSearch> value) { m_pdfSearch = std::move(value); }
std::unique_ptr<PDFSearch> BookProject::takePdfSearch() { return std::move(m_pdfSearch); }

void BookProject::setBookmarkTabs(std::unique_ptr<BookMarkTabs> value) { m_bookmarkTabs = std::move(value); }
std::unique_ptr<BookMarkTabs> BookProject::takeBookmarkTabs() { return std::move(m_bookmarkTabs); }
