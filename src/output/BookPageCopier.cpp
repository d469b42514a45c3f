#include "output/BookPageCopier.h"

#include "book/BookSecurity.h"
#include "output/BookConfigDocument.h"
#include "output/BookFileCopy.h"
#include "output/PhonePageScript.h"
#include "pages/StopFlag.h"
#include "platform/ParallelFor.h"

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
        const QString image = folder + QLatin1Char('/') + pageFileName(page);
        const QString script = folder + QLatin1Char('/') + PhonePageScript::fileName(page.pageIndex());
        if (!isProtected) {
            QFile::remove(script);
            // The page image lies in the same book, so a link to it holds even
            // where the work folder is on another file system.
            const QString twin = pageImageFolder.isEmpty() ? QString() : pageImageFolder + QLatin1Char('/') + pageFileName(page);
            if (!twin.isEmpty() && BookFileCopy::isRegularFile(page.pageFilePath())
                && BookFileCopy::haveSameBytes(page.pageFilePath(), twin))
                return BookFileCopy::linkOrCopy(twin, image);
            return copyPage(page, image, false);
        }
        QFile::remove(image);
        QFile::remove(script);
        return BookFileCopy::isRegularFile(page.pageFilePath())
            && PhonePageScript::write(page.pageFilePath(), page.pageIndex(), *m_security, script);
    });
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
