/*
 * Copies page lists into a book folder, several pages at a time. copyEach runs the threads, skips
 * null pages, polls the stop flag and works out protection from the list position; the two public
 * copy methods supply the work for one page. Normal pages are enciphered as files, while phone
 * pages go through writePhoneImage, which leaves either an image or a script. Within one phone
 * page the order matters, since the screen copies may share the file written just before them.
 * Threads share only the counter and read-only members, so one page's work must not write another
 * page's files.
 */
#include "output/BookPageCopier.h"

#include "book/BookSecurity.h"
#include "output/BookConfigDocument.h"
#include "output/BookFileCopy.h"
#include "output/PhonePageScript.h"
#include "pages/PageFileName.h"
#include "pages/ScreenPageImage.h"
#include "pages/StopFlag.h"
#include "platform/ParallelFor.h"
#include "platform/PathEntry.h"
#include "platform/WorkFile.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>

BookPageCopier::BookPageCopier(std::shared_ptr<const BookSecurity> security, const StopFlag &stop)
    : m_security(std::move(security))
    , m_stop(stop)
{
}

int BookPageCopier::copyPages(const FlashPageList &pages, const QString &folder, bool protect) const
{
    return copyEach(pages, folder, [&](const FlashPage &page, bool isProtected) {
        return copyPage(page, folder + QLatin1Char('/') + pageFileName(page), protect && isProtected);
    });
}

int BookPageCopier::copyPhonePages(const FlashPageList &pages, const QString &folder,
                                   const QString &pageImageFolder) const
{
    return copyEach(pages, folder, [&](const FlashPage &page, bool isProtected) {
        const QString name = pageFileName(page);
        const QString image = folder + QLatin1Char('/') + name;
        // This comes before the tiers: writeScreenCopy may link to the image or script made here.
        bool copied = writePhoneImage(page.pageFilePath(), image, page.pageIndex(), isProtected,
                                      pageImageFolder.isEmpty() ? QString() : pageImageFolder + QLatin1Char('/') + name);
        for (const ScreenPageImage::Tier tier : ScreenPageImage::kTiers)
            copied = writeScreenCopy(page, tier, folder + QLatin1Char('/') + ScreenPageImage::folderName(tier),
                                     isProtected, image)
                     && copied;
        return copied;
    });
}

bool BookPageCopier::writeScreenCopy(const FlashPage &page, ScreenPageImage::Tier tier, const QString &folder,
                                     bool isProtected, const QString &phoneImage) const
{
    const QString source = page.pageFilePath();
    const QString image = folder + QLatin1Char('/') + QString::number(page.pageIndex()) + QStringLiteral(".jpg");
    // The page tool leaves the copies beside the page it drew.
    const QString drawn = PageFileName::screenCopyBeside(source, tier);
    // A copy already drawn beside the page wins over making one here, whatever the tier.
    if (PathEntry::isRegularFile(drawn))
        return writePhoneImage(drawn, image, page.pageIndex(), isProtected);
    if (tier != ScreenPageImage::Tier::Screen) {
        // A page with no copy of this tier leaves none from an earlier run.
        if (ScreenPageImage::hasCopy(ScreenPageImage::shownSize(source), tier))
            return writePhoneImage(ScreenPageImage::fromFile(source, tier), image, page.pageIndex(), isProtected);
        PathEntry::removeFile(image);
        PathEntry::removeFile(PhonePageScript::pathFor(image));
        // Having no copy of this tier is a normal result, so the page still counts as copied.
        return true;
    }
    if (!ScreenPageImage::isScreenSized(source))
        return writePhoneImage(ScreenPageImage::fromFile(source), image, page.pageIndex(), isProtected);
    // A page no larger than a screen needs is its own screen copy; a protected
    // one shares the script just written from the same image.
    const QString phoneScript = PhonePageScript::pathFor(phoneImage);
    // If the phone script could not be written, the page falls through to the last line and gets a
    // script of its own.
    if (isProtected && PathEntry::isRegularFile(phoneScript)) {
        // linkInBook clears only the script's path, so a plain image from an earlier, unprotected
        // run has to be removed here.
        PathEntry::removeFile(image);
        return BookFileCopy::ensureFolder(folder) && BookFileCopy::linkInBook(phoneScript, PhonePageScript::pathFor(image));
    }
    return writePhoneImage(source, image, page.pageIndex(), isProtected, phoneImage);
}

bool BookPageCopier::writePhoneImage(const QString &source, const QString &imagePath, int pageIndex, bool isProtected,
                                     const QString &twin) const
{
    const QString script = PhonePageScript::pathFor(imagePath);
    // Both forms go before the source is checked, so a missing source leaves neither an outdated
    // image nor an outdated script.
    PathEntry::removeFile(imagePath);
    PathEntry::removeFile(script);
    if (!PathEntry::isRegularFile(source) || !BookFileCopy::ensureFolder(QFileInfo(imagePath).path()))
        return false;
    if (isProtected)
        return PhonePageScript::write(source, pageIndex, *m_security, script);
    // The page image lies in the same book, so a link to it holds even
    // where the work folder is on another file system.
    if (!twin.isEmpty() && BookFileCopy::haveSameBytes(source, twin))
        return BookFileCopy::linkInBook(twin, imagePath);
    return BookFileCopy::linkOrCopy(source, imagePath);
}

bool BookPageCopier::writePhoneImage(const QByteArray &image, const QString &imagePath, int pageIndex,
                                     bool isProtected) const
{
    const QString script = PhonePageScript::pathFor(imagePath);
    PathEntry::removeFile(imagePath);
    PathEntry::removeFile(script);
    // An image that could not be made arrives as empty bytes and counts as a failure.
    if (image.isEmpty() || !BookFileCopy::ensureFolder(QFileInfo(imagePath).path()))
        return false;
    if (isProtected)
        return PhonePageScript::writeImage(image, pageIndex, *m_security, script);
    return WorkFile::write(imagePath, image);
}

int BookPageCopier::copyEach(const FlashPageList &pages, const QString &folder,
                             const std::function<bool(const FlashPage &, bool)> &copyOne) const
{
    BookFileCopy::ensureFolder(folder);
    // Pages are independent of each other (enciphering one is real work): they
    // are copied on every core.
    std::atomic<int> copied = 0;
    // Position is the place in the list, counted from 0, and not the page number; protection goes
    // by it. After a stop the remaining positions return at once, so the count covers only pages
    // that were finished.
    ParallelFor::run(int(pages.size()), [&](int position) {
        const FlashPageRef &page = pages.at(position);
        if (!page || m_stop.isSet())
            return;
        if (copyOne(*page, BookConfigDocument::isProtectedPosition(m_security.get(), position)))
            ++copied;
    });
    return copied;
}

QString BookPageCopier::pageFileName(const FlashPage &page)
{
    // Page 3 drawn as "scan.v2.png" becomes "3.png": suffix() takes only what follows the last
    // dot.
    return QString::number(page.pageIndex()) + QLatin1Char('.') + QFileInfo(page.pageFilePath()).suffix();
}

bool BookPageCopier::copyPage(const FlashPage &page, const QString &target, bool encipher) const
{
    // Removed before the source is looked at, so a page whose source is gone leaves no copy from
    // an earlier run.
    PathEntry::removeFile(target);
    const QString source = page.pageFilePath();
    if (!PathEntry::isRegularFile(source))
        return false;
    // m_security is used unchecked here, so encipher may be true only when there is a security
    // object.
    return encipher ? m_security->encryptFile(source, target) : BookFileCopy::linkOrCopy(source, target);
}
