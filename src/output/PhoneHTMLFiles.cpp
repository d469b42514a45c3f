#include "output/PhoneHTMLFiles.h"

#include "book/BookSecurity.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "core/ProductIdentity.h"
#include "core/TextTemplate.h"
#include "output/BookFolderNames.h"
#include "output/BookSwapJournal.h"
#include "output/HTMLConfigInfo.h"
#include "output/LockedOutline.h"
#include "output/LockedPageTexts.h"
#include "output/MobileTemplateFiles.h"
#include "output/SearchPositionScripts.h"
#include "pages/PDFSearch.h"
#include "platform/AtomicFile.h"
#include "platform/TreeRemoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cstdio> // RENAME_EXCHANGE

namespace {
const QString kPhoneHTMLFilesIndexPage = QStringLiteral("index.html");
const QString kConfigScript = QStringLiteral("javascript/config.js");

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

PhoneHTMLFiles::PhoneHTMLFiles(const QString &outputFolder, const QString &templateFolder,
                               const PhoneBookSettings &settings)
    : m_outputFolder(outputFolder)
    , m_templateFolder(templateFolder)
    , m_settings(settings)
{
}

QString PhoneHTMLFiles::mobileFolder() const
{
    return m_outputFolder + QLatin1Char('/') + BookFolderNames::phoneFolder();
}

bool PhoneHTMLFiles::isFlipKind() const
{
    return QFileInfo(QDir::cleanPath(m_templateFolder)).fileName() == QLatin1String("Flip");
}

void PhoneHTMLFiles::write()
{
    // The viewer is made beside the mobile folder and traded for it in one
    // step: a reader loading the book meanwhile (the live or the LAN preview)
    // gets the earlier viewer or the new one, never half of one.
    const QString target = mobileFolder();
    m_writingFolder = target + QStringLiteral(".sv-new");
    const auto writingDone = qScopeGuard([this] { m_writingFolder.clear(); });
    fillViewerFolder();
    if (m_stop && m_stop->isSet()) {
        TreeRemoval::remove(m_writingFolder);
        return;
    }
    putViewerInPlace(target);
}

void PhoneHTMLFiles::fillViewerFolder()
{
    const QString target = m_writingFolder;
    MobileTemplateFiles::copyTo(m_templateFolder, target);
    if (isFlipKind())
        QFile::remove(target + QStringLiteral("/javascript/main_prec.js"));

    TextTemplate index(readText(templateFile(kPhoneHTMLFilesIndexPage)));
    TextTemplate config(readText(templateFile(kConfigScript)));
    setIndexItems(index);
    if (isFlipKind())
        writeDataScripts();
    config.setItem(QStringLiteral("fbbook.options"), optionsText());
    AppUtility::writeString(index.parse(), target + QLatin1Char('/') + kPhoneHTMLFilesIndexPage);
    if (QDir().mkpath(target + QStringLiteral("/javascript")))
        AppUtility::writeString(config.parse(), target + QLatin1Char('/') + kConfigScript);
}

void PhoneHTMLFiles::putViewerInPlace(const QString &target) const
{
    const QFileInfo earlier(target);
    if (earlier.isDir() && !earlier.isSymLink()
        && BookSwapJournal::systemRename(m_writingFolder, target, RENAME_EXCHANGE) == 0) {
        TreeRemoval::remove(m_writingFolder); // the earlier viewer, traded out
        return;
    }
    // No earlier folder to trade with, or a file system without the trade.
    TreeRemoval::remove(target);
    if (!QDir().rename(m_writingFolder, target))
        TreeRemoval::remove(m_writingFolder);
}

QString PhoneHTMLFiles::optionsText()
{
    if (!isFlipKind())
        return PhoneBookOptions(m_settings).otherKindOptions();
    m_settings.hasSearchPositions = false;
    if (m_isHighLightSearchForMobile && !m_pdfSearch.isEmpty()) {
        const QString folder = m_outputFolder + QStringLiteral("/files/search/position");
        const QSizeF pageSize = PhoneBookOptions::pageSize(*m_settings.flashTemplate);
        m_settings.hasSearchPositions = writeWordBoxScripts(folder, pageSize) > 0;
    }
    return PhoneBookOptions(m_settings).flipOptions();
}

int PhoneHTMLFiles::writeWordBoxScripts(const QString &folder, const QSizeF &pageSize)
{
    const auto write = [&] {
        return SearchPositionScripts::writeTo(m_pdfSearch, folder, pageSize, m_stop, m_wordBoxProgress,
                                              m_settings.bookSecurity);
    };
    if (!m_pageTextReuse)
        return write();
    const QByteArray key = reuseKey(protectionDigest() + '\n' + QByteArray::number(pageSize.width()) + 'x'
                                    + QByteArray::number(pageSize.height()));
    // No scripts leave no folder behind.
    if (const auto kept = m_pageTextReuse->wordBoxScripts(key); kept && (*kept == 0 || QFileInfo(folder).isDir()))
        return *kept;
    const int written = write();
    // A stopped run wrote only some of them.
    if (!(m_stop && m_stop->isSet()))
        m_pageTextReuse->keepWordBoxScripts(key, written);
    return written;
}

PageTextReuse::SearchScripts PhoneHTMLFiles::searchScripts()
{
    const auto make = [this] {
        const LockedPageTexts texts(m_pdfSearch, m_settings.bookSecurity);
        PageTextReuse::SearchScripts scripts;
        scripts.search = PDFSearch::textForPagesJS(texts.openEntries());
        if (scripts.search)
            scripts.locked = texts.lockedScript();
        return scripts;
    };
    if (!m_pageTextReuse)
        return make();
    const QByteArray key = reuseKey(protectionDigest());
    if (auto kept = m_pageTextReuse->searchScripts(key))
        return *kept;
    PageTextReuse::SearchScripts scripts = make();
    m_pageTextReuse->keepSearchScripts(key, scripts);
    return scripts;
}

QByteArray PhoneHTMLFiles::reuseKey(const QByteArray &settings)
{
    if (m_pageTextsFingerprint.isEmpty())
        m_pageTextsFingerprint = PageTextReuse::fingerprint(m_pdfSearch);
    return m_pageTextsFingerprint + settings;
}

QByteArray PhoneHTMLFiles::protectionDigest() const
{
    return m_settings.bookSecurity ? m_settings.bookSecurity->pageFilesDigest().toUtf8() : QByteArray();
}

void PhoneHTMLFiles::setIndexItems(TextTemplate &index) const
{
    const bool html5 = m_settings.isHtml5Version;
    if (m_htmlConfig) {
        const QString generator = QStringLiteral("%1 %2 at %3")
                                      .arg(ProductIdentity::appName(), ProductIdentity::appVersion(),
                                           ProductIdentity::companyWebsite());
        m_htmlConfig->setPageItems(index, generator);
    }
    // The viewer cannot start without its own paths, so they are set with or
    // without page settings.
    const QString shareImage = PhoneBookOptions::resourcePrefix(html5) + QStringLiteral("/shot.png");
    index.setItem(QStringLiteral("meta.shareImage"), shareImage);
    index.setItem(QStringLiteral("js_path"), html5 ? QStringLiteral("mobile/javascript") : QStringLiteral("javascript"));
    index.setItem(QStringLiteral("style_path"), html5 ? QStringLiteral("mobile/style") : QStringLiteral("style"));
    // While the viewer's files arrive, the page fetches page 1's image and
    // shows its thumbnail.
    const PhoneBookOptions options(m_settings);
    const QString thumbnail = isFlipKind() ? options.firstThumbnail() : QString();
    index.setItem(QStringLiteral("firstPage.images"), isFlipKind() ? options.firstPageImages() : QStringLiteral("null"));
    index.setItem(QStringLiteral("loading.note"),
                  thumbnail.isEmpty()
                      ? QStringLiteral("&#8230;")
                      : QStringLiteral("<img class=\"sv-splash\" src=\"%1\" alt=\"\" elementtiming=\"sv-placeholder\">")
                            .arg(thumbnail.toHtmlEscaped()));
    const bool basic = !m_basicHtmlContents.isEmpty();
    index.setItem(QStringLiteral("basicHtml.available"), basic ? QStringLiteral("true") : QStringLiteral("false"));
    index.setItem(QStringLiteral("basicHtml.link"),
                  basic ? (html5 ? QString() : QStringLiteral("../")) + m_basicHtmlContents : QString());
}

void PhoneHTMLFiles::writeDataScripts()
{
    const QString folder = m_writingFolder + QStringLiteral("/javascript/");
    const auto writeScript = [&](const QString &name, const QString &text) {
        return QDir().mkpath(folder) && AtomicFile::write(folder + name, text.toUtf8());
    };
    // The page texts, annotations and outline are large and not needed for
    // the first page: the viewer loads them itself when it needs them. The
    // locked pages' texts wait for the reader's password in a script of their
    // own; their outline captions and annotations, sealed, in the outline's
    // and the annotations' scripts.
    const PageTextReuse::SearchScripts scripts = searchScripts();
    m_settings.hasSearchTextScript = scripts.search && writeScript(QStringLiteral("search_config.js"), *scripts.search);
    m_settings.hasLockedTextScript = m_settings.hasSearchTextScript && scripts.locked
        && writeScript(QStringLiteral("search_locked.js"), *scripts.locked);
    const auto annotations = m_settings.annotations ? PhoneBookOptions(m_settings).pageEditorScript() : std::nullopt;
    m_settings.hasAnnotationScript = annotations && writeScript(QStringLiteral("annotation_config.js"), *annotations);
    // Read at start, before the first page is laid out (the viewer's page loads it).
    writeScript(QStringLiteral("page_images.js"), PhoneBookOptions(m_settings).pageImagesScript());
    // The captions of entries on locked pages are sealed as their texts are.
    const auto outline = m_outline && !m_outline->items().isEmpty()
        ? LockedOutline(*m_outline, m_settings.bookSecurity).script()
        : std::nullopt;
    m_settings.hasOutlineScript = outline && writeScript(QStringLiteral("bookmark_config.js"), *outline);
}

QString PhoneHTMLFiles::templateFile(const QString &relative) const
{
    const QString source = m_templateFolder + QLatin1Char('/') + relative;
    return QFileInfo(source).isFile() ? source : m_writingFolder + QLatin1Char('/') + relative;
}
