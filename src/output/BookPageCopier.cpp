#include "output/BookPageCopier.h"

#include "book/BookSecurity.h"
#include "output/BookConfigDocument.h"
#include "output/BookFileCopy.h"
#include "output/PhonePageScript.h"
#include "output/ScreenPageImage.h"
#include "pages/StopFlag.h"
#include "platform/ParallelFor.h"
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
    const QString screenFolder = folder + QLatin1Char('/') + ScreenPageImage::folderName();
    BookFileCopy::ensureFolder(screenFolder);
    return copyEach(pages, folder, [&](const FlashPage &page, bool isProtected) {
        const QString image = folder + QLatin1Char('/') + pageFileName(page);
        const QString script = folder + QLatin1Char('/') + PhonePageScript::fileName(page.pageIndex());
        bool copied = false;
        if (!isProtected) {
            QFile::remove(script);
            // The page image lies in the same book, so a link to it holds even
            // where the work folder is on another file system.
            const QString twin = pageImageFolder.isEmpty() ? QString() : pageImageFolder + QLatin1Char('/') + pageFileName(page);
            if (!twin.isEmpty() && BookFileCopy::isRegularFile(page.pageFilePath())
                && BookFileCopy::haveSameBytes(page.pageFilePath(), twin))
                copied = BookFileCopy::linkOrCopy(twin, image);
            else
                copied = copyPage(page, image, false);
        } else {
            QFile::remove(image);
            QFile::remove(script);
            copied = BookFileCopy::isRegularFile(page.pageFilePath())
                && PhonePageScript::write(page.pageFilePath(), page.pageIndex(), *m_security, script);
        }
        return writeScreenCopy(page, screenFolder, isProtected, image) && copied;
    });
}

bool BookPageCopier::writeScreenCopy(const FlashPage &page, const QString &folder, bool isProtected,
                                     const QString &phoneImage) const
{
    const QString image = folder + QLatin1Char('/') + QString::number(page.pageIndex()) + QStringLiteral(".jpg");
    const QString script = folder + QLatin1Char('/') + PhonePageScript::fileName(page.pageIndex());
    QFile::remove(image);
    QFile::remove(script);
    const QString source = page.pageFilePath();
    if (!BookFileCopy::isRegularFile(source))
        return false;
    // A page no larger than a screen needs is its own screen copy.
    const bool screenSized = ScreenPageImage::isScreenSized(source);
    if (!isProtected && screenSized)
        return BookFileCopy::linkOrCopy(phoneImage, image);
    QByteArray bytes;
    if (screenSized) {
        QFile file(source);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    } else {
        bytes = ScreenPageImage::fromFile(source);
    }
    if (isProtected)
        return PhonePageScript::writeImage(bytes, page.pageIndex(), ScreenPageImage::folderName(), *m_security, script);
    return !bytes.isEmpty() && WorkFile::write(image, bytes);
}

int BookPageCopier::copyEach(const FlashPageList &pages, const QString &folder,
                             const std::function<bool(const FlashPage &, bool)> &copyOne) const
{
    BookFileCopy::ensureFolder(folder);
    // Pages are independent of each other (enciphering one is real work): they
    // are copied on every core.
    std::atomic<int> copied = 0;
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
    return QString::number(page.pageIndex()) + QLatin1Char('.') + QFileInfo(page.pageFilePath()).suffix();
}

bool BookPageCopier::copyPage(const FlashPage &page, const QString &target, bool encipher) const
{
    QFile::remove(target);
    const QString source = page.pageFilePath();
    if (!BookFileCopy::isRegularFile(source))
        return false;
    return encipher ? m_security->encryptFile(source, target) : BookFileCopy::linkOrCopy(source, target);
}
