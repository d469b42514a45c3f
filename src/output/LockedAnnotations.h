#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class BookSecurity;

// The annotations script of the viewer ("annotation_config.js") split by the
// book's protection: the pages of the script keep their places, the locked
// ones empty; their annotations (link addresses, texts) go sealed (LockedData)
// into a call after the list,
//   svLockedAnnotations("<salt>", "<Base64>");
// whose plain text is the JSON {"first": N, "pages": [[...], ...]}, the pages
// from page N on, each as the script writes it. The viewer opens it once the
// reader's password has opened the book.
class LockedAnnotations
{
public:
    // `pageScripts` as PagesAnnotationsScript::pageScripts gives them;
    // `security` may be null (no protection).
    LockedAnnotations(const QStringList &pageScripts, const BookSecurity *security);

    // "var pageEditor =[...];" and the sealed call when some locked page has
    // annotations; nothing when the cipher fails.
    std::optional<QString> script() const;

    // A page's script as JSON: its names quoted, control characters in its
    // texts escaped. The script holds nothing but lists, objects, names and
    // double-quoted texts.
    static QString jsonOf(const QString &pageScript);

private:
    QStringList m_pages;
    const BookSecurity *m_security;
};
