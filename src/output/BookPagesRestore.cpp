/*
 * Turns the page elements of a book's configuration back into the project's page lists. For each
 * page, run finds the image files, keeps or deciphers them, lets one size stand in for a missing
 * other, and appends the results under a new index. A page without any image is reported and
 * skipped, whereas a protected page that does not open ends the run. The lists are built in a
 * local object and handed to the project only at the end, so a failed run sets no page source.
 * makeFolders has to succeed first, because the later steps rely on the folder members it fills.
 */
#include "output/BookPagesRestore.h"

#include "book/BookSecurity.h"
#include "output/BookProject.h"
#include "output/ProjectFileCopy.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/PageFileName.h"
#include "pages/ScreenPageImage.h"
#include "platform/FileLink.h"
#include "platform/PathEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {
// A deciphered page is only used when it is a page again: a wrong key gives
// bytes that are neither an image nor a movie.
bool isPageFile(const QString &path)
{
    if (FlashPage::isSWFFile(path)) {
        QFile file(path);
        const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(3) : QByteArray();
        // These are the three signatures a Flash movie can begin with: plain, zlib and LZMA
        // compressed. A file that can't be opened gives no bytes and fails the test.
        return head == "FWS" || head == "CWS" || head == "ZWS";
    }
    return QImageReader(path).canRead();
}
} // namespace

BookPagesRestore::BookPagesRestore(BookProject &project, const QString &baseFolder, const BookSecurity *security)
    : m_project(project)
    , m_baseFolder(baseFolder)
    , m_security(security)
{
}

bool BookPagesRestore::run(const QDomElement &pagesElement)
{
    // The deciphering folders are made whenever the book has a key, even if all its pages turn out
    // to be open.
    if (!makeFolders(m_security != nullptr)) {
        m_project.setErrorString(QStringLiteral("No work folder could be made for the pages."));
        return false;
    }
    const bool inPlace = m_project.readsInPlace(m_baseFolder);
    auto source = std::make_unique<FlashPageSourceImg>();
    int position = 0;
    // position counts every page element, including skipped ones, because protection and the
    // numbered files follow the place in the configuration.
    for (QDomElement page = pagesElement.firstChildElement(QStringLiteral("page")); !page.isNull();
         page = page.nextSiblingElement(QStringLiteral("page")), ++position) {
        const int number = position + 1;
        PageFiles files{imagePath(page, QStringLiteral("normalUrl"), number),
                        imagePath(page, QStringLiteral("largeUrl"), number),
                        imagePath(page, QStringLiteral("thumbUrl"), number),
                        m_baseFolder + QStringLiteral("/files/mobile/%1.jpg").arg(number)};
        // The configuration's page element is not asked for a phone image; it is looked for under
        // the page's number.
        if (!QFileInfo(files.phone).isFile())
            files.phone.clear();
        const bool protectedPage = isProtected(position);
        struct Size
        {
            QString *file;
            QString copyFolder;
            QString decipherFolder;
        };
        // Each entry points into files, so the loop below replaces the book's path with that of
        // the kept or deciphered file.
        const Size sizes[] = {
            {&files.normal, m_normalFolder, m_decipheredNormal},
            {&files.large, m_largeFolder, m_decipheredLarge},
            {&files.thumb, m_thumbFolder, m_decipheredThumb},
        };
        for (const Size &size : sizes) {
            QString *file = size.file;
            if (file->isEmpty())
                continue;
            if (!protectedPage) {
                *file = ProjectFileCopy::keep(*file, size.copyFolder, inPlace);
                continue;
            }
            *file = decipher(*file, size.decipherFolder);
            // Sizes that were not found have been passed over already, so an empty result here
            // means a file that is present but is no page once deciphered.
            if (file->isEmpty()) {
                m_project.setErrorString(
                    QStringLiteral("Protected pages could not be opened: page %1 does not open with the book's key.")
                        .arg(number));
                return false;
            }
        }
        // The book writer leaves a protected page as a script without N.jpg, so normally only open
        // pages have a phone image to keep.
        if (!files.phone.isEmpty()) {
            files.phone = ProjectFileCopy::keep(files.phone, m_phoneFolder, inPlace);
            if (!protectedPage)
                keepScreenCopy(number, files.phone);
        }
        // Either size stands in for the other: both are the whole page.
        if (files.normal.isEmpty())
            files.normal = files.large;
        if (files.large.isEmpty())
            files.large = files.normal;
        // After the two exchanges above, normal and large are either both set or both empty, so
        // testing one is enough.
        if (files.large.isEmpty()) {
            m_project.addMissingPart(QStringLiteral("Page %1: no image of the page was found.").arg(number));
            continue;
        }
        // Indexes run on without gaps: if page 2 of three has no image, pages 1 and 3 get indexes
        // 1 and 2, while messages and file lookups keep using the configuration's number.
        const int index = int(source->pages().size()) + 1;
        source->pages().append(FlashPage::pageForFile(files.large, index));
        source->normalPages().append(FlashPage::pageForFile(files.normal, index));
        source->zoomedPages().append(FlashPage::pageForFile(files.large, index));
        // The thumb and phone lists can be shorter than the page list, so their entries are
        // matched to a page by index and not by place in the list.
        if (!files.thumb.isEmpty())
            source->thumbPages().append(FlashPage::pageForFile(files.thumb, index));
        if (!files.phone.isEmpty())
            source->phonePages().append(FlashPage::pageForFile(files.phone, index));
    }
    if (source->pages().isEmpty()) {
        m_project.setErrorString(position == 0 ? QStringLiteral("The book has no pages.")
                                               : QStringLiteral("None of the book's page images could be found."));
        return false;
    }
    // With no phone image at all, the full pages serve as phone pages, unless the last page is a
    // movie. A partly filled phone list is left as it is.
    if (source->phonePages().isEmpty() && !source->pages().last()->isSWF()) {
        for (const FlashPageRef &page : source->pages())
            source->phonePages().append(FlashPage::pageForFile(page->pageFilePath(), page->pageIndex()));
    }
    m_project.setFlashPageSource(std::move(source));
    return true;
}

QString BookPagesRestore::imagePath(const QDomElement &page, const QString &name, int pageNumber)
{
    const QDomElement element = page.firstChildElement(name);
    QString address = element.text().trimmed();
    if (address.isEmpty())
        return QString();
    // A backup of the preview names its pages by absolute paths into a
    // preview folder that is gone: only the folder and file names count.
    if (m_project.isLoadProject()) {
        // "/tmp/preview/files/page/3.jpg" becomes "./files/page/3.jpg".
        const QFileInfo info(address);
        address = QStringLiteral("./files/%1/%2").arg(info.dir().dirName(), info.fileName());
    }
    const std::optional<QString> path = BookProject::absolutePath(address, m_baseFolder);
    if (!path) {
        m_project.addMissingPart(
            QStringLiteral("Page %1: the address \"%2\" leads out of the book and was not used.").arg(pageNumber).arg(address));
        return QString();
    }
    // A file missing inside the book is not reported here: another size may stand in for it, and
    // run reports the page when none does.
    return QFileInfo(*path).isFile() ? *path : QString();
}

void BookPagesRestore::keepScreenCopy(int pageNumber, const QString &phonePage) const
{
    // Only beside a page in the project's own folders: never into a book
    // read in place.
    const QString pageFolder = QFileInfo(phonePage).path();
    // m_phoneFolder is empty when the book is read in place. The page must then lie in the book's
    // own "files/mobile" and the project must not be a merger; otherwise it must lie in the new
    // phone folder.
    const bool projectsOwn = m_phoneFolder.isEmpty()
                                 ? !m_project.isBookMerger() && m_project.readsInPlace(m_baseFolder)
                                       && pageFolder == m_baseFolder + QStringLiteral("/files/mobile")
                                 : pageFolder == m_phoneFolder;
    if (!projectsOwn)
        return;
    const QSize pageSize = ScreenPageImage::shownSize(phonePage);
    for (const ScreenPageImage::Tier tier : ScreenPageImage::kTiers) {
        if (!ScreenPageImage::hasCopy(pageSize, tier))
            continue;
        const QString copy = m_baseFolder
                             + QStringLiteral("/files/mobile/%1/%2.jpg").arg(ScreenPageImage::folderName(tier)).arg(pageNumber);
        // Only a JPEG of exactly the size this tier would have is taken over. Placed beside the
        // phone page, it is found by BookPageCopier's writeScreenCopy, which then does not have to
        // draw it again.
        if (PathEntry::isRegularFile(copy) && ScreenPageImage::isJpeg(copy)
            && ScreenPageImage::shownSize(copy) == ScreenPageImage::sizeFor(pageSize, tier))
            FileLink::linkOrCopy(copy, PageFileName::screenCopyBeside(phonePage, tier));
    }
}

bool BookPagesRestore::isProtected(int position) const
{
    // With two open front pages, positions 0 and 1 are open and position 2, the third page, is the
    // first protected one.
    return m_security && position >= m_security->openFrontPageCount();
}

QString BookPagesRestore::decipher(const QString &file, const QString &folder) const
{
    const QString target = folder + QLatin1Char('/') + QFileInfo(file).fileName();
    // RC4 reverses itself: enciphering the page file under its key opens it.
    if (!BookSecurity::encryptFile(file, target, m_security->rc4String()) || !isPageFile(target)) {
        // A wrong key still writes a file, so the useless result is removed.
        QFile::remove(target);
        return QString();
    }
    return target;
}

bool BookPagesRestore::makeFolders(bool protectedPages)
{
    // Read in place, the book's files need no copy folders and these members stay empty, which
    // keepScreenCopy relies on.
    if (!m_project.readsInPlace(m_baseFolder)) {
        m_normalFolder = ProjectFileCopy::newFolder();
        m_largeFolder = ProjectFileCopy::newFolder();
        m_thumbFolder = ProjectFileCopy::newFolder();
        m_phoneFolder = ProjectFileCopy::newFolder();
        if (m_normalFolder.isEmpty() || m_largeFolder.isEmpty() || m_thumbFolder.isEmpty() || m_phoneFolder.isEmpty())
            return false;
    }
    if (!protectedPages)
        return true;
    const QString deciphered = ProjectFileCopy::newFolder();
    if (deciphered.isEmpty())
        return false;
    // Each size has its own folder because decipher keeps the file name, and the normal, large and
    // thumb files of a page can all be called "3.jpg".
    m_decipheredNormal = deciphered + QStringLiteral("/Pages");
    m_decipheredLarge = deciphered + QStringLiteral("/ZoomPages");
    m_decipheredThumb = deciphered + QStringLiteral("/ThumbPages");
    return QDir().mkpath(m_decipheredNormal) && QDir().mkpath(m_decipheredLarge) && QDir().mkpath(m_decipheredThumb);
}
