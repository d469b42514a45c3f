/*
 * Turns a book's settings and template values into the script text and resource addresses that the
 * mobile viewer starts from. PhoneHTMLFiles makes a fresh PhoneBookOptions for each output,
 * because the object copies the settings and would not see flags set later. Script files are
 * written first, then flipOptions() names those whose flags are set. Values reach the script by
 * two routes: text goes through stringLine(), which quotes it, while valueLine() writes its value
 * as code. Addresses into the book's files start from m_files, chosen once from whether the
 * viewer's page is the book's own index.
 */
#include "output/PhoneBookOptions.h"

#include "book/BookMarkTabs.h"
#include "book/BookSecurity.h"
#include "book/FlashLanguageSettings.h"
#include "book/FlashTemplate.h"
#include "core/ProductIdentity.h"
#include "core/ScriptEscape.h"
#include "output/BookConfigDocument.h"
#include "output/LockedAnnotations.h"
#include "pages/ScreenPageImage.h"
#include "pages/FlashPagesAnnotations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace {
// Kept as text because it serves as a numberValue() fallback, which goes into the script
// unchanged; width and height share it.
const QString kDefaultPageSize = QStringLiteral("900");

// The quote character is also given to the escaping, so that a quote inside the text cannot end
// the string early.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + escapeTextForScript(text, QLatin1Char('"')) + QLatin1Char('"');
}

// "0x808080" becomes "#808080"; a value without "0x" passes through as it is. The copy is needed
// because replace() changes the string it is called on.
QString colourText(const QString &value)
{
    return QString(value).replace(QLatin1String("0x"), QLatin1String("#"));
}
} // namespace

// The settings are copied, but the template, security, tabs and annotations stay pointers, so
// those objects must outlive this one.
PhoneBookOptions::PhoneBookOptions(const PhoneBookSettings &settings)
    : m_settings(settings)
    , m_files(resourcePrefix(settings.isHtml5Version))
{
}

// There is no slash at the end, so callers begin what they append with one; scriptFolder() does
// end in a slash.
QString PhoneBookOptions::resourcePrefix(bool isHtml5Version)
{
    return isHtml5Version ? QStringLiteral("./files") : QStringLiteral("../files");
}

QString PhoneBookOptions::scriptFolder(bool isHtml5Version)
{
    return isHtml5Version ? QStringLiteral("mobile/javascript/") : QStringLiteral("javascript/");
}

// The text itself is returned, not the parsed double, so the template's digits survive: " 1,5 "
// gives "1.5". "1,234.5" turns into "1.234.5", fails to parse and gives the fallback. The fallback
// is not checked when returned, so callers must pass a valid number.
QString PhoneBookOptions::numberValue(const FlashTemplate &flashTemplate, const QString &key, const QString &fallback)
{
    const QString text = flashTemplate.valueOfProperty(key, fallback).trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A bare value goes into the script as code: anything but a number would run.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return ok && std::isfinite(value) && number.match(text).hasMatch() ? text : fallback;
}

QSizeF PhoneBookOptions::pageSize(const FlashTemplate &flashTemplate)
{
    return QSizeF(numberValue(flashTemplate, QStringLiteral("pageWidth"), kDefaultPageSize).toDouble(),
                  numberValue(flashTemplate, QStringLiteral("pageHeight"), kDefaultPageSize).toDouble());
}

// Later lines win where two set the same bookConfig property, so the order here matters: the
// template's text comes first and the book's own values follow. Set the has... flags before
// calling, since they alone decide which data scripts are named.
QString PhoneBookOptions::flipOptions() const
{
    const FlashTemplate &book = *m_settings.flashTemplate;
    const FlashTemplate *mobile = m_settings.mobileTemplate;
    // The template copies its file values into its own folder, and names them
    // "." + folder + "/<key>.<ext>".
    const QString fileFolder = m_files.mid(1) + (mobile ? QStringLiteral("/mobile-ext") : QStringLiteral("/extfiles"));
    // Dropping the first character allows for the "." the template puts in front: "../files"
    // becomes "./files", and ".././files" never arises, as "." + "./files/extfiles" gives
    // "../files/extfiles". Likewise "./files" becomes "/files" and ends as "./files/extfiles".
    QString text = QStringLiteral("\n\n\n") + FlashTemplate::scriptConfigOfTemplate(mobile ? *mobile : book, fileFolder)
        + QStringLiteral("\n\n\n");
    if (!mobile) {
        // The phone settings go beside the template's own values, which they
        // must not replace: the viewer takes them on phone-sized screens only.
        const QString background = m_settings.strMobileBGColor.isEmpty() ? QStringLiteral("0x000000")
                                                                          : m_settings.strMobileBGColor;
        text += stringLine(QStringLiteral("phoneMainColor"), colourText(background));
        if (!m_settings.strFlipStyle.isEmpty())
            text += stringLine(QStringLiteral("phoneFlipStyle"), m_settings.strFlipStyle);
        if (!m_settings.strDoublePageSlide.isEmpty())
            text += stringLine(QStringLiteral("phoneShowDoublePage"), m_settings.strDoublePageSlide);
        text += linkLines();
    }
    // The layout comes from the book's template even when a mobile template feeds the other
    // values.
    if (!book.viewerLayout().isEmpty())
        text += stringLine(QStringLiteral("viewerLayout"), book.viewerLayout());
    if (m_settings.isHtml5Version) {
        text += stringLine(QStringLiteral("UIBaseURL"), QStringLiteral("mobile/"));
        text += valueLine(QStringLiteral("isSorvane"), QStringLiteral("false"));
    }
    const QString scripts = scriptFolder(m_settings.isHtml5Version);
    if (m_settings.hasSearchTextScript)
        text += stringLine(QStringLiteral("searchTextJS"), scripts + QStringLiteral("search_config.js"));
    if (m_settings.hasLockedTextScript)
        text += stringLine(QStringLiteral("lockedTextJS"), scripts + QStringLiteral("search_locked.js"));
    if (m_settings.hasAnnotationScript)
        text += stringLine(QStringLiteral("annotationsJS"), scripts + QStringLiteral("annotation_config.js"));
    if (m_settings.hasOutlineScript)
        text += stringLine(QStringLiteral("outlineJS"), scripts + QStringLiteral("bookmark_config.js"));
    if (m_settings.hasNarration)
        text += stringLine(QStringLiteral("narrationJS"), m_files + QStringLiteral("/assistant/narration.js"));
    text += valueLine(QStringLiteral("totalPageCount"), QString::number(m_settings.pageCount));
    text += stringLine(QStringLiteral("pageExt"), m_settings.pageExt);
    text += protectionLines();
    if (m_settings.hasSearchPositions)
        text += stringLine(QStringLiteral("searchPositionPath"), m_files + QStringLiteral("/search/position/"));
    text += valueLine(QStringLiteral("largePageWidth"), pageWidth());
    text += valueLine(QStringLiteral("largePageHeight"), pageHeight());
    text += stringLine(QStringLiteral("bookTitle"), m_settings.bookTitle);
    const QString phonePages = m_files + QStringLiteral("/mobile/");
    text += stringLine(QStringLiteral("normalPath"), phonePages);
    text += stringLine(QStringLiteral("largePath"), phonePages);
    text += stringLine(QStringLiteral("productName"), ProductIdentity::appName());
    // Without thumbnails the viewer is pointed at the phone page images, so the path still leads
    // to pictures of the pages.
    text += stringLine(QStringLiteral("thumbPath"), book.needThumbs() ? m_files + QStringLiteral("/thumb/") : phonePages);
    text += languageLine();
    // Both lines are appended as they stand, with no quoting or line break added, so they must
    // already be complete script statements.
    text += m_settings.widgetLine;
    text += m_settings.sceneLine;
    // The opacity is written with two decimals and a point whatever the system's locale, so 0.5
    // gives "0.50".
    if (m_settings.bookmarkTabs && !m_settings.bookmarkTabs->TabItems().isEmpty()) {
        text += m_settings.bookmarkTabs->scriptConfig() + QLatin1Char('\n');
        // How the tabs look: their opacity and whether they stand on top of the book.
        text += stringLine(QStringLiteral("bookmarkTabAlpha"),
                           QString::asprintf("%0.2f", double(m_settings.bookmarkTabs->alpha())));
        if (!m_settings.bookmarkTabs->topOrSide().isEmpty())
            text += stringLine(QStringLiteral("bookmarkTabPlace"), m_settings.bookmarkTabs->topOrSide());
    }
    return text;
}

// The multi-argument arg() fills all places in one pass, so a "%1" inside a value would not be
// replaced again. Zoomed and normal pages share one folder.
QString PhoneBookOptions::otherKindOptions() const
{
    const QString phonePages = quoted(m_files + QStringLiteral("/mobile/"));
    return QStringLiteral("{pageWidth:%1,pageHeight:%2,totalPage:%3,zoomPageDir:%4,normalPageDir:%5}")
        .arg(pageWidth(), pageHeight(), QString::number(m_settings.pageCount), phonePages, phonePages);
}

QString PhoneBookOptions::stringLine(const QString &key, const QString &value) const
{
    return valueLine(key, quoted(value));
}

// The value becomes code as it is: callers pass a checked number, a literal or text that is
// already quoted.
QString PhoneBookOptions::valueLine(const QString &key, const QString &value) const
{
    return QStringLiteral("bookConfig.") + key + QLatin1Char('=') + value + QStringLiteral(";\n");
}

// Called only when there is no mobile template. The opacity is written bare and so goes through
// numberValue(); the other three are quoted.
QString PhoneBookOptions::linkLines() const
{
    const FlashTemplate &book = *m_settings.flashTemplate;
    return stringLine(QStringLiteral("LinkDownColor"),
                      colourText(book.valueOfProperty(QStringLiteral("linkOverColor"), QStringLiteral("0x808080"))))
        + valueLine(QStringLiteral("LinkAlpha"),
                    numberValue(book, QStringLiteral("linkOverColorAlpha"), QStringLiteral("0.5")))
        + stringLine(QStringLiteral("OpenWindow"),
                     book.valueOfProperty(QStringLiteral("linkOpenedWindow"), QStringLiteral("_Blank")))
        + stringLine(QStringLiteral("homePage"),
                     book.valueOfProperty(QStringLiteral("btnHomeURL"), ProductIdentity::appWebsite()));
}

QString PhoneBookOptions::protectionLines() const
{
    const BookSecurity *security = m_settings.bookSecurity;
    const int type = security ? security->securityType() : BookSecurity::NoSecurity;
    QString text = valueLine(QStringLiteral("securityType"), QString::number(type));
    if (type == BookSecurity::NoSecurity)
        return text;
    text += valueLine(QStringLiteral("exceptPages"), QString::number(security->openFrontPageCount()));
    if (type == BookSecurity::SinglePassword) {
        // When no lock is available, only the type and the count of open pages are written.
        if (const auto lock = security->singlePasswordLock()) {
            text += stringLine(QStringLiteral("passwordSalt"), lock->saltText());
            text += valueLine(QStringLiteral("passwordRounds"), lock->roundsText());
            text += stringLine(QStringLiteral("singlePasswordCheck"), lock->checkText());
            text += stringLine(QStringLiteral("singlePasswordKey"), lock->wrappedKeyText());
        }
    } else {
        QStringList envelopes;
        // Users without an envelope are left out; if none has one, the list is written as "[]".
        for (const BookSecurityUser &user : security->usersList()) {
            if (!user.encode.isEmpty())
                envelopes.append(quoted(user.encode));
        }
        text += valueLine(QStringLiteral("userKeys"), QLatin1Char('[') + envelopes.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return text;
}

// This declares a variable of its own instead of a bookConfig property, which is why it bypasses
// valueLine().
QString PhoneBookOptions::languageLine() const
{
    QString languages = m_settings.flashTemplate->valueOfProperty(QStringLiteral("languageSetting"));
    if (languages.isEmpty())
        languages = QStringLiteral("English");
    return QStringLiteral("var language=[%1];").arg(FlashLanguageSettings::parseLanguageToJS(languages))
        + QLatin1Char('\n');
}

std::optional<QString> PhoneBookOptions::pageEditorScript() const
{
    QStringList pages = m_settings.annotations ? m_settings.annotations->pagesAnnotationsPageScripts() : QStringList();
    // The annotation files lie in the book's "files/pageConfig": name them as
    // the viewer's page sees them, never from the server's root.
    static const QRegularExpression bookRelative(QStringLiteral("(?<![.\\w/])\\./files/pageConfig/"));
    // Addresses are rewritten before LockedAnnotations takes the pages, as sealed text could not
    // be changed afterwards. Beside the book's own index, "./files/pageConfig/a.png" becomes
    // "../files/pageConfig/a.png"; one already starting with "../" is left alone, because the
    // pattern refuses a dot in front.
    for (QString &page : pages)
        page.replace(bookRelative, m_files + QStringLiteral("/pageConfig/"));
    return LockedAnnotations(pages, m_settings.bookSecurity).script();
}

QString PhoneBookOptions::firstThumbnail() const
{
    // firstPageImage() is asked first because it holds the test for an empty book and a protected
    // page 1.
    if (firstPageImage().isEmpty() || !m_settings.flashTemplate->needThumbs())
        return QString();
    return m_files + QStringLiteral("/thumb/1.") + m_settings.pageExt;
}

QString PhoneBookOptions::firstPageImage() const
{
    // Protection counts positions from 0, while file names count from 1: position 0 is "1." plus
    // the extension.
    if (m_settings.pageCount < 1 || BookConfigDocument::isProtectedPosition(m_settings.bookSecurity, 0))
        return QString();
    return m_files + QStringLiteral("/mobile/1.") + m_settings.pageExt;
}

QString PhoneBookOptions::firstPageImages() const
{
    // value(0) gives an invalid size when the list is empty, which isEmpty() catches, so unknown
    // sizes need no separate test.
    const QSize size = m_settings.pageSizes.value(0);
    if (firstPageImage().isEmpty() || size.isEmpty())
        return QStringLiteral("null");
    // Smallest first, as the viewer chooses among them. A page no larger
    // than its screen copy is always fetched as that copy, as the viewer
    // fetches it.
    const QSize screen = ScreenPageImage::sizeFor(size);
    const QString screenImage = copyFolder(ScreenPageImage::Tier::Screen) + QStringLiteral("1.jpg");
    QJsonArray copies;
    for (const ScreenPageImage::Tier tier : {ScreenPageImage::Tier::Screen, ScreenPageImage::Tier::Dense}) {
        // The screen copy is listed without asking hasCopy(), so the list has at least one entry;
        // the dense copy is added only where it exists.
        if (tier != ScreenPageImage::Tier::Screen && !ScreenPageImage::hasCopy(size, tier))
            continue;
        const QSize copy = ScreenPageImage::sizeFor(size, tier);
        copies.append(QJsonObject{{QStringLiteral("src"), copyFolder(tier) + QStringLiteral("1.jpg")},
                                  {QStringLiteral("width"), copy.width()},
                                  {QStringLiteral("height"), copy.height()}});
    }
    // If a 600 by 800 page has a screen copy of 600 by 800, "full" names that copy and the page's
    // own image is not offered.
    const QJsonObject images{{QStringLiteral("full"), screen == size ? screenImage : firstPageImage()},
                             {QStringLiteral("copies"), copies}};
    return scriptData(QJsonDocument(images));
}

QString PhoneBookOptions::pageImagesScript() const
{
    // Per page: its width and height; the eighths of them its screen copy,
    // its dense and its small copy have (rounded up; 0 where the page has no
    // such copy), which keeps the list short; its thumbnail's width and
    // height. Zeros where not known.
    QJsonArray sizes;
    // The loop follows the page count, not the length of the size lists, so entry n - 1 belongs to
    // page n even when a list is shorter.
    for (int page = 0; page < m_settings.pageCount; ++page) {
        const QSize size = m_settings.pageSizes.value(page);
        const QSize thumb = m_settings.thumbSizes.value(page);
        // An unknown page still gets seven numbers, keeping its place and the column order; its
        // thumbnail size is dropped too, even if known.
        if (size.isEmpty()) {
            sizes.append(QJsonArray{0, 0, 0, 0, 0, 0, 0});
            continue;
        }
        const auto eighths = [&size](ScreenPageImage::Tier tier) {
            const bool made = tier == ScreenPageImage::Tier::Screen || ScreenPageImage::hasCopy(size, tier);
            return made ? ScreenPageImage::eighthsFor(size, tier) : 0;
        };
        // An invalid QSize holds -1 by -1, so an unknown thumbnail is turned into zeros
        // explicitly.
        sizes.append(QJsonArray{size.width(), size.height(), eighths(ScreenPageImage::Tier::Screen),
                                eighths(ScreenPageImage::Tier::Dense), eighths(ScreenPageImage::Tier::Small),
                                thumb.isEmpty() ? 0 : thumb.width(), thumb.isEmpty() ? 0 : thumb.height()});
    }
    QJsonObject images{{QStringLiteral("sizes"), sizes}};
    // Each tier's folder name plus "Path" is its key, so a tier added to kTiers gets its address
    // here, but its eighths need a new column above.
    for (const ScreenPageImage::Tier tier : ScreenPageImage::kTiers)
        images.insert(ScreenPageImage::folderName(tier) + QStringLiteral("Path"), copyFolder(tier));
    return QStringLiteral("var svPageImages=") + scriptData(QJsonDocument(images)) + QStringLiteral(";\n");
}

QString PhoneBookOptions::copyFolder(ScreenPageImage::Tier tier) const
{
    return m_files + QStringLiteral("/mobile/") + ScreenPageImage::folderName(tier) + QLatin1Char('/');
}

QString PhoneBookOptions::scriptData(const QJsonDocument &document)
{
    // Only the writer's own paths and numbers: nothing to escape.
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// Uses the same key and fallback as pageSize(), so the size written for the viewer agrees with the
// one the word boxes are made for.
QString PhoneBookOptions::pageWidth() const
{
    return numberValue(*m_settings.flashTemplate, QStringLiteral("pageWidth"), kDefaultPageSize);
}

QString PhoneBookOptions::pageHeight() const
{
    return numberValue(*m_settings.flashTemplate, QStringLiteral("pageHeight"), kDefaultPageSize);
}
