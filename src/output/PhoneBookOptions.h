#pragma once

#include "pages/ScreenPageImage.h"

#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

class BookMarkTabs;
class QJsonDocument;
class BookSecurity;
class FlashPagesAnnotations;
class FlashTemplate;

// What the mobile version's options text is made from.
struct PhoneBookSettings
{
    // The book's template; required.
    const FlashTemplate *flashTemplate = nullptr;
    // A separate template whose values feed the viewer instead; may be null.
    const FlashTemplate *mobileTemplate = nullptr;
    int pageCount = 0;
    // Extension of the phone page images.
    QString pageExt = QStringLiteral("jpg");
    QString bookTitle;
    // The book is the mobile version alone, its index page at the top.
    bool isHtml5Version = false;
    // "0x" and six hexadecimal digits; "0x000000" when empty.
    QString strMobileBGColor;
    QString strFlipStyle;
    QString strDoublePageSlide;
    const BookSecurity *bookSecurity = nullptr;
    const BookMarkTabs *bookmarkTabs = nullptr;
    const FlashPagesAnnotations *annotations = nullptr;
    // Word-box scripts were written into "files/search/position/".
    bool hasSearchPositions = false;
    // The page texts and the page annotations were written as data scripts
    // beside the viewer's own, which it loads when it needs them.
    bool hasSearchTextScript = false;
    bool hasAnnotationScript = false;
    // The outline was written as a data script too, which the viewer loads
    // after the first page.
    bool hasOutlineScript = false;
    // The locked pages' texts were written sealed into a data script of
    // their own (LockedPageTexts), which the viewer opens after the password.
    bool hasLockedTextScript = false;
    // The viewer's line that plays the book's widget; may be empty.
    QString widgetLine;
    // The viewer's line that shows the book's scene; may be empty.
    QString sceneLine;
    // The narration's "narration.js" is in "files/assistant/".
    bool hasNarration = false;
    // Each page's phone image size in pixels, page n at n - 1; invalid where
    // it is not known.
    QList<QSize> pageSizes;
    // Each page's thumbnail size in pixels, the same way.
    QList<QSize> thumbSizes;
};

// The options text the mobile viewer's "javascript/config.js" receives: for
// the "Flip" viewer a block of script lines (the template's values, then
// "bookConfig" lines for the book, the interface languages and bookmark
// tabs), for any other viewer one options object. Without a mobile template
// the phone settings (background colour, page turning, spreads) are written
// as "phoneMainColor", "phoneFlipStyle" and "phoneShowDoublePage" beside the
// template's own, so the book keeps its own look on wide screens. The page annotations go
// into a data script of their own, so the first page need not wait for them.
//
// Data paths are relative to the viewer's page ("../files" beside the book's
// own index, "./files" when the viewer is the index), so a book works from
// any folder of a web server and from a local file. Every text that comes
// from the user is escaped for a double-quoted script string, and values
// written as bare numbers must be numbers.
class PhoneBookOptions
{
public:
    explicit PhoneBookOptions(const PhoneBookSettings &settings);

    // Where the book's resource folder lies seen from the viewer's page.
    static QString resourcePrefix(bool isHtml5Version);
    // A template value written as a bare number: "," taken as the decimal
    // point; `fallback` when the value is not a finite number.
    static QString numberValue(const FlashTemplate &flashTemplate, const QString &key, const QString &fallback);
    // The page size the viewer lays the book out in ("pageWidth" by "pageHeight").
    static QSizeF pageSize(const FlashTemplate &flashTemplate);

    // Where the viewer's data scripts lie seen from the viewer's page.
    static QString scriptFolder(bool isHtml5Version);

    QString flipOptions() const;
    QString otherKindOptions() const;
    // "var pageEditor =[...]": the page annotations as the script that holds
    // them, the locked pages' sealed (LockedAnnotations); nothing when the
    // cipher fails.
    std::optional<QString> pageEditorScript() const;
    // "var svPageImages={...}": each page's size, so the viewer shapes every
    // page as its own, with its copies' and thumbnail's sizes, and where the
    // copies lie.
    QString pageImagesScript() const;
    // Page 1's thumbnail and images as the viewer's page addresses them, for
    // that page to fetch first; empty when page 1 is protected, or for the
    // thumbnail when the book has none.
    QString firstThumbnail() const;
    QString firstPageImage() const;
    // Page 1's images for the viewer's page to choose from before the viewer
    // starts: a script object with "full", "screen" (both addresses; the
    // same when the screen copy has all the page's pixels) and the screen
    // copy's "width" and "height"; "null" when page 1 is protected or its
    // size is not known.
    QString firstPageImages() const;

private:
    QString stringLine(const QString &key, const QString &value) const;
    QString valueLine(const QString &key, const QString &value) const;
    QString linkLines() const;
    QString protectionLines() const;
    QString languageLine() const;
    QString pageWidth() const;
    QString pageHeight() const;
    // Where the page copies of `tier` lie seen from the viewer's page, ending in "/".
    QString copyFolder(ScreenPageImage::Tier tier) const;
    static QString scriptData(const QJsonDocument &document);

    PhoneBookSettings m_settings;
    QString m_files;
};
