#pragma once

#include "pages/FlashPage.h"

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
    // an open page becomes N.EXT, a protected one the script N.js of
    // PhonePageScript and never an image. The other form of each page is
    // removed, so a page protected since the last run leaves no plain copy.
    // An open page with the same bytes as its page image in
    // `pageImageFolder` (may be empty) becomes a second name of that image,
    // so the book holds it once. Each page also gets its screen copy
    // (ScreenPageImage) in the sub-folder of that name, the same way: the
    // image N.jpg, or the script N.js when the page is protected. A page
    // counts as copied when both its copies were written.
    int copyPhonePages(const FlashPageList &pages, const QString &folder, const QString &pageImageFolder = QString()) const;

    // "N.EXT" of a page.
    static QString pageFileName(const FlashPage &page);

private:
    // Makes `folder` and calls `copyOne(page, isProtected)` for every page,
    // on several threads at once, until the stop flag is raised; counts the
    // copies it reports made.
    int copyEach(const FlashPageList &pages, const QString &folder,
                 const std::function<bool(const FlashPage &, bool)> &copyOne) const;
    bool copyPage(const FlashPage &page, const QString &target, bool encipher) const;
    // The screen copy of a phone page into `folder`; `phoneImage` is the open
    // page's phone image just written, which a page small enough shares.
    bool writeScreenCopy(const FlashPage &page, const QString &folder, bool isProtected, const QString &phoneImage) const;

    std::shared_ptr<const BookSecurity> m_security;
    const StopFlag &m_stop;
};
