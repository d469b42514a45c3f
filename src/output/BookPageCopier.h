#pragma once

#include "pages/FlashPage.h"

#include <QString>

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

    // "N.EXT" of a page.
    static QString pageFileName(const FlashPage &page);

private:
    bool copyPage(const FlashPage &page, const QString &target, bool encipher) const;

    std::shared_ptr<const BookSecurity> m_security;
    const StopFlag &m_stop;
};
