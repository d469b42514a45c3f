#pragma once

#include "pages/FlashPage.h"
#include "pages/ScreenPageImage.h"

#include <QString>

#include <functional>
#include <memory>

class BookSecurity;
class StopFlag;

// Copies one page list into a book folder as N.EXT (N the page number, EXT
// the source file's extension), enciphering the protected copies (the list
// positions BookConfigDocument::isProtectedPosition names).
class BookPageCopier
{
public:
    // `security` may be null (no protection); `stop` is polled between pages.
    BookPageCopier(std::shared_ptr<const BookSecurity> security, const StopFlag &stop);

    // Makes `folder`, then copies every page whose source file exists. Stops
    // quietly when the stop flag is raised. Returns the number of copies made.
    int copyPages(const FlashPageList &pages, const QString &folder, bool protect) const;
    // The same for phone pages, which the viewer reads as images or scripts:
    // each page goes through writePhoneImage as N.EXT. An open page with the
    // same bytes as its page image in `pageImageFolder` (may be empty)
    // becomes a second name of that image, so the book holds it once. Each
    // page also gets its copies for screens (ScreenPageImage) as N.jpg in
    // the sub-folder of each tier's name, the same way: the ones the page
    // tool left beside the page image when there are, else made here; a page
    // small enough is its own screen copy. A page counts as copied when all
    // its images were written.
    int copyPhonePages(const FlashPageList &pages, const QString &folder, const QString &pageImageFolder = QString()) const;
    // Writes one image of page `pageIndex` for the phone viewer, wanted at
    // `imagePath` (any name ending in the image's extension; its folder is
    // made when missing): a copy of
    // `source` for an open page; for a protected one the script of
    // PhonePageScript at PhonePageScript::pathFor(imagePath), and never the
    // image. The other form is removed, so a page protected since the last
    // run leaves no plain copy. An open image with the same bytes as `twin`
    // (may be empty) becomes a second name of it. Every image the viewer
    // shows of a page is written here, so a protected page keeps them all
    // enciphered. False when nothing was written.
    bool writePhoneImage(const QString &source, const QString &imagePath, int pageIndex, bool isProtected,
                         const QString &twin = QString()) const;
    // The same for an image made in memory.
    bool writePhoneImage(const QByteArray &image, const QString &imagePath, int pageIndex, bool isProtected) const;

    // "N.EXT" of a page.
    static QString pageFileName(const FlashPage &page);

private:
    // Makes `folder` and calls `copyOne(page, isProtected)` for every page,
    // on several threads at once, until the stop flag is raised; counts the
    // copies it reports made.
    int copyEach(const FlashPageList &pages, const QString &folder,
                 const std::function<bool(const FlashPage &, bool)> &copyOne) const;
    bool copyPage(const FlashPage &page, const QString &target, bool encipher) const;
    // The copy of `tier` of a phone page into `folder`; `phoneImage` is
    // where the page's phone image was wanted, which a page small enough
    // shares as its screen copy (its script, when the page is protected).
    bool writeScreenCopy(const FlashPage &page, ScreenPageImage::Tier tier, const QString &folder, bool isProtected,
                         const QString &phoneImage) const;

    std::shared_ptr<const BookSecurity> m_security;
    const StopFlag &m_stop;
};
