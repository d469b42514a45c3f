/*
 * Answers the page editor's requests and applies its changes to the pages, annotations and search
 * texts of a book. bookXML() describes the book to the editor, and saveFlipPageEditorXML_() takes
 * the annotation tree back, checking it as a whole before storing it. Methods that act on a
 * request return an empty string when it was accepted and the reason when it was refused. Choosing
 * files takes two steps: a signal carries the allowed types out, and the paths come in through
 * addFiles() or takeReplacementFile(), which check the type again. Positions start at 0, page
 * numbers at 1; changes are collected in m_changeFlag.
 */
#include "pages/PageEditorConnector.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "core/ImageUtility.h"
#include "pages/ConvertFailure.h"
#include "pages/FlashPageImage.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/LinkAddress.h"
#include "pages/PDFSearch.h"
#include "platform/ConfinedPath.h"
#include "platform/XmlReader.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {
const QString kPageAnnos = QStringLiteral("pageAnnos");
const QString kAnno = QStringLiteral("anno");
// addFiles() puts this before a file name, and checkAnno() demands it and strips it again; the two
// must agree.
const QString kAddressPrefix = QStringLiteral("./files/pageConfig/");
constexpr int kLongestText = 20000;

// Links of `page` to page `deleted` go; those to later pages follow them.
void renumberPageLinks(QDomElement &page, int deleted)
{
    for (QDomElement anno = page.firstChildElement(kAnno); !anno.isNull();) {
        // Fetched before the annotation can be removed, because a removed node no longer has a
        // next sibling.
        const QDomElement next = anno.nextSiblingElement(kAnno);
        // A missing child gives a null element and the chain goes on with it, so an annotation
        // without a page target ends up null here and is left alone.
        QDomElement target = anno.firstChildElement(QStringLiteral("action")).firstChildElement(QStringLiteral("pageIndex"));
        const int targetPage = target.text().trimmed().toInt();
        if (!target.isNull() && targetPage == deleted) {
            page.removeChild(anno);
        } else if (!target.isNull() && targetPage > deleted) {
            // The old text has to go first: with "7" left in place, adding "6" would make the
            // target read 76.
            while (target.hasChildNodes())
                target.removeChild(target.firstChild());
            target.appendChild(target.ownerDocument().createTextNode(QString::number(targetPage - 1)));
        }
        anno = next;
    }
}

bool isFraction(const QString &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A missing attribute arrives as empty text and fails the conversion, and "nan" fails both
    // comparisons, so neither counts as a fraction.
    return ok && number >= 0.0 && number <= 1.0;
}

// The types of a filter text that are among `allowed`.
QStringList typesAmong(const QString &filter, const QStringList &allowed)
{
    QStringList types = PageEditorConnector::fileTypesOf(filter);
    // Types outside the allowed list are dropped without a message; callers refuse only when none
    // is left.
    types.erase(std::remove_if(types.begin(), types.end(), [&](const QString &t) { return !allowed.contains(t); }),
                types.end());
    return types;
}

QString refused(const QString &what)
{
    // An empty answer means success to the editor, so a refusal without a reason still needs some
    // text.
    return what.isEmpty() ? QStringLiteral("Refused") : what;
}
} // namespace

PageEditorConnector::PageEditorConnector(const QString &baseFolder,
                                         std::shared_ptr<FlashPagesAnnotations> annotations, QObject *parent)
    : QObject(parent)
    , m_baseFolder(QDir::cleanPath(baseFolder))
    , m_annotations(std::move(annotations))
{
    // Runs before the editor can save anything, so the set holds the links the book came with.
    rememberBookLinks();
}

void PageEditorConnector::rememberBookLinks()
{
    const QDomElement tree = m_annotations ? m_annotations->pagesAnnotationsNode() : QDomElement();
    const QDomNodeList urls = tree.elementsByTagName(QStringLiteral("url"));
    // Addresses are only added, so a link that was once in the book stays known after the tree is
    // replaced.
    for (int i = 0; i < urls.count(); ++i)
        m_bookLinks.insert(urls.at(i).toElement().text().trimmed());
}

// Used by checkAnno() for an address that isAllowedLink() turns down: a link the book already had
// may stay, although the editor could not add it as a new one.
bool PageEditorConnector::isKeptLink(const QString &address) const
{
    // Still one the import would take: a project file could carry anything.
    return m_bookLinks.contains(address) && !LinkAddress::checked(address).isEmpty();
}

int PageEditorConnector::pageCount() const
{
    // Without a page source the count is 0. The range checks in onDeleteMultPages_() and
    // onReplayPage_() then refuse any position, which keeps them from using a null source.
    return m_flashPageSource ? int(m_flashPageSource->pages().size()) : 0;
}

QString PageEditorConnector::pageConfigFolder() const
{
    return QDir(m_baseFolder).filePath(QString::fromLatin1(kPageConfigFolder));
}

// Reads a file dialog filter. "Pictures|*.jpg;*.PNG" loses its semicolon, the part after the bar
// is "*.jpg*.PNG", and splitting at "*." gives an empty piece, jpg and PNG; the result is jpg,
// png. Without a bar the whole text is taken as the list.
QStringList PageEditorConnector::fileTypesOf(const QString &filter)
{
    QString types = filter;
    types.remove(u';');
    const QStringList parts = types.split(u'|');
    if (parts.size() > 1)
        types = parts.at(1);
    QStringList result;
    for (const QString &type : types.split(QStringLiteral("*."))) {
        const QString clean = type.trimmed().toLower();
        if (!clean.isEmpty())
            result.append(clean);
    }
    return result;
}

QStringList PageEditorConnector::allowedFileTypes()
{
    // Lower case and without dots, the form fileTypesOf() returns and file suffixes are turned
    // into before comparing.
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
            QStringLiteral("webp"), QStringLiteral("svg")};
}

bool PageEditorConnector::isAllowedLink(const QString &address)
{
    const QString checked = LinkAddress::checked(address);
    if (checked.isEmpty())
        return false;
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    // The scheme is taken from the checked address, not from the raw text.
    return schemes.contains(QUrl(checked).scheme().toLower());
}

QStringList PageEditorConnector::addFiles(const QStringList &paths)
{
    QDir().mkpath(pageConfigFolder());
    QStringList addresses;
    for (const QString &path : paths) {
        const QFileInfo file(path);
        // Unsuitable files are skipped, so the result can be shorter than the list of paths.
        if (!file.isFile() || !allowedFileTypes().contains(file.suffix().toLower()))
            continue;
        const QString target = QDir(pageConfigFolder()).filePath(file.fileName());
        // A picture chosen from the editor's own folder is its own target, and removing that first
        // would destroy it. A target that does not exist has an empty canonical path and therefore
        // differs.
        if (QFileInfo(target).canonicalFilePath() != file.canonicalFilePath()) {
            // QFile::copy() does not overwrite, so an older picture of that name has to go first.
            QFile::remove(target);
            if (!QFile::copy(path, target))
                continue;
        }
        addresses.append(kAddressPrefix + file.fileName());
    }
    return addresses;
}

QString PageEditorConnector::bookXML(const QSize &pageSize, int startPage) const
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("zidezido"));
    document.appendChild(root);
    QDomElement pages = document.createElement(QStringLiteral("pages"));
    pages.setAttribute(QStringLiteral("width"), pageSize.width());
    pages.setAttribute(QStringLiteral("height"), pageSize.height());
    // The inner maximum keeps the upper limit from falling below 1 in a book without pages, which
    // std::clamp does not allow. In a book of 12 pages 0 becomes 1 and 99 becomes 12.
    pages.setAttribute(QStringLiteral("start"), std::clamp(startPage, 1, std::max(1, pageCount())));
    root.appendChild(pages);
    for (int position = 0; position < pageCount(); ++position) {
        QDomElement page = document.createElement(QStringLiteral("page"));
        page.setAttribute(QStringLiteral("index"), position + 1);
        page.setAttribute(QStringLiteral("src"), pictureAddressOf(position));
        pages.appendChild(page);
    }
    const QDomElement tree = m_annotations ? m_annotations->pagesAnnotationsNode() : QDomElement();
    // The tree belongs to another document, so a deep copy is imported and the book's own tree
    // stays where it is. The editor gets an empty element when there is none.
    root.appendChild(tree.isNull() ? document.createElement(QStringLiteral("pagesAnnos"))
                                   : document.importNode(tree, true));
    return document.toString(1);
}

// Tries the normal page, then the source page if that is missing or a movie, and the thumbnail
// only if the source page is a movie too. The position must lie below pageCount(), which also
// ensures that there is a page source; the lookups by index need it plus one.
QString PageEditorConnector::pictureAddressOf(int position) const
{
    // The page's picture: a movie page shows its thumbnail.
    FlashPageRef picture = m_flashPageSource->normalPageOfIndex(position + 1);
    if (!picture || picture->isSWF())
        picture = m_flashPageSource->pageAtPosition(position);
    if (picture && picture->isSWF())
        picture = m_flashPageSource->thumbPageOfIndex(position + 1);
    return picture ? QUrl::fromLocalFile(picture->pageFilePath()).toString() : QString();
}

QString PageEditorConnector::haveReceiveSelectFiles_(const QString &filter)
{
    const QStringList types = typesAmong(filter, allowedFileTypes());
    if (types.isEmpty())
        return refused(QStringLiteral("No file type the editor can add: %1").arg(filter));
    emit filesRequested(types);
    // An empty answer only says that the request went out; the chosen files arrive through
    // addFiles().
    return {};
}

// Returns an empty string for an annotation the book may hold, else the reason against it. The
// location is checked for all types, the rest depends on the type.
QString PageEditorConnector::checkAnno(const QDomElement &anno) const
{
    const QString type = anno.attribute(QStringLiteral("annotype"));
    const QDomElement location = anno.firstChildElement(QStringLiteral("location"));
    for (const char *edge : {"x", "y", "width", "height"}) {
        // The four values are fractions from 0 to 1. A missing location element yields empty
        // attributes and is refused here as well.
        if (!isFraction(location.attribute(QString::fromLatin1(edge))))
            return QStringLiteral("An annotation lies outside its page");
    }
    if (type == QLatin1String(FlashPagesAnnotations::kLinkType)) {
        const QDomElement action = anno.firstChildElement(QStringLiteral("action"));
        const QString actionType = action.attribute(QStringLiteral("actionType"));
        if (actionType == QLatin1String(FlashPagesAnnotations::kOpenURLAction)) {
            const QString url = action.firstChildElement(QStringLiteral("url")).text().trimmed();
            return isAllowedLink(url) || isKeptLink(url) ? QString()
                                                         : QStringLiteral("Not a link the book can open: %1").arg(url);
        }
        if (actionType == QLatin1String(FlashPagesAnnotations::kGotoPageAction)) {
            bool ok = false;
            const int page = action.firstChildElement(QStringLiteral("pageIndex")).text().trimmed().toInt(&ok);
            // A page number that cannot be read is refused like one outside the book; the message
            // then shows 0.
            return ok && page >= 1 && page <= pageCount() ? QString()
                                                          : QStringLiteral("No such page: %1").arg(page);
        }
        return QStringLiteral("Unknown link action: %1").arg(actionType);
    }
    if (type == QLatin1String(kTextType)) {
        const QDomElement text = anno.firstChildElement(QStringLiteral("text"));
        if (text.isNull() || text.text().size() > kLongestText)
            return QStringLiteral("A text annotation without a text, or too long");
        // Six hex digits, bare or after 0x or #: "0xFF8800" and "#ff8800" pass, "#f80" does not.
        // An empty colour is accepted below and means that none is given.
        static const QRegularExpression colour(QStringLiteral("^(0x|#)?[0-9A-Fa-f]{6}$"));
        const QDomElement style = anno.firstChildElement(QStringLiteral("style"));
        for (const char *name : {"color", "background"}) {
            const QString value = style.attribute(QString::fromLatin1(name));
            if (!value.isEmpty() && !colour.match(value).hasMatch())
                return QStringLiteral("Not a colour: %1").arg(value);
        }
        const QString size = style.attribute(QStringLiteral("fontSize"));
        return size.isEmpty() || isFraction(size) ? QString() : QStringLiteral("Not a text size: %1").arg(size);
    }
    if (type == QLatin1String(kImageType)) {
        const QString address = anno.firstChildElement(QStringLiteral("image")).attribute(QStringLiteral("url"));
        // The prefix is cut off by length alone, so the name means something only together with
        // the startsWith() test below. "./files/pageConfig/cat.png" gives cat.png.
        const QString name = address.mid(kAddressPrefix.size());
        const auto file = ConfinedPath::join(pageConfigFolder(), name);
        // The picture has to lie directly in the folder: a name with a slash is refused even if it
        // stays inside.
        if (!address.startsWith(kAddressPrefix) || name.contains(u'/') || !file || !QFileInfo(*file).isFile())
            return QStringLiteral("Not a picture of the editor's folder: %1").arg(address);
        return {};
    }
    return QStringLiteral("Unknown annotation: %1").arg(type);
}

// Accepts only page elements under the root and only annotations under a page, and stops at the
// first reason found. A root without children passes, which is how a save removes the last
// annotation.
QString PageEditorConnector::checkTree(const QDomElement &root) const
{
    if (root.tagName() != QLatin1String("pagesAnnos"))
        return QStringLiteral("Not a page annotation tree");
    QSet<int> pages;
    for (QDomElement page = root.firstChildElement(); !page.isNull(); page = page.nextSiblingElement()) {
        bool ok = false;
        const int index = page.attribute(QStringLiteral("pageIndex")).toInt(&ok);
        // Each page may appear once; a second entry for the same number is refused like a number
        // outside the book.
        if (page.tagName() != kPageAnnos || !ok || index < 1 || index > pageCount() || pages.contains(index))
            return QStringLiteral("No such page: %1").arg(page.attribute(QStringLiteral("pageIndex")));
        pages.insert(index);
        for (QDomElement anno = page.firstChildElement(); !anno.isNull(); anno = anno.nextSiblingElement()) {
            if (anno.tagName() != kAnno)
                return QStringLiteral("Not an annotation: %1").arg(anno.tagName());
            const QString reason = checkAnno(anno);
            if (!reason.isEmpty())
                return reason;
        }
    }
    return {};
}

QString PageEditorConnector::saveFlipPageEditorXML_(const QString &saveText)
{
    if (!m_annotations)
        return refused(QStringLiteral("The book has no annotations"));
    // The text holds the annotation XML, then the file names separated by ">", then optionally
    // EXIT.
    const QStringList pieces = saveText.split(QString::fromLatin1(kSplit));
    if (pieces.size() < 2)
        return refused(QStringLiteral("Not a save text"));
    // Text that is not well-formed is refused, not mended.
    const XmlReader::Result xml = XmlReader::fromText(pieces.at(0), XmlReader::Repair::Never);
    if (!xml.ok())
        return refused(QStringLiteral("The annotations do not read as XML"));
    const QDomDocument &document = xml.document;
    // This check and the one on the file names come before anything is stored, so a refused save
    // leaves the book as it was.
    const QString reason = checkTree(document.documentElement());
    if (!reason.isEmpty())
        return reason;
    QStringList files;
    for (const QString &name : pieces.at(1).split(u'>')) {
        // Passes over the empty pieces that a doubled or trailing ">" leaves.
        if (name.size() <= 1)
            continue;
        // Only the last part of the name counts, so any folder sent with it is ignored. Whether
        // the file exists is not checked here.
        const auto file = ConfinedPath::join(pageConfigFolder(), QFileInfo(name).fileName());
        if (!file)
            return QStringLiteral("Not a file of the editor's folder: %1").arg(name);
        files.append(*file);
    }
    m_annotations->setPagesAnnotationsNode(document.documentElement());
    m_annotations->setNeedFiles(files);
    m_changeFlag |= kAnnotationsChanged;
    // Any other third piece is ignored: the annotations are stored and the editor stays open.
    if (pieces.size() == 3 && pieces.at(2) == QLatin1String("EXIT")) {
        m_closeMode = 1;
        emit closeRequested();
    }
    return {};
}

QString PageEditorConnector::exitWithoutSave_(const QString &)
{
    // Set before the signal, so a receiver that reads the mode sees 0 for leaving without a save
    // and 1 after a save with EXIT. Changes from earlier saves stay marked in m_changeFlag.
    m_closeMode = 0;
    emit closeRequested();
    return {};
}

QString PageEditorConnector::onLoadEditorEnd_(const QString &)
{
    emit editorLoaded();
    return {};
}

QString PageEditorConnector::interfaceTexts_(const QString &englishLines)
{
    QJsonObject texts;
    // Each line is one English text, which becomes the key of its translation in the JSON answer;
    // a line sent twice gives a single entry.
    for (const QString &english : englishLines.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        texts.insert(english, loadAppString(QStringLiteral("PageEditorPage-") + english, english));
    return QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact));
}

QString PageEditorConnector::onDeleteMultPages_(const QString &positions)
{
    // Positions come as "0;;2;;2", and the set drops repeats, so no page is deleted twice. All are
    // checked before the first deletion, so one bad entry leaves the book whole.
    QSet<int> chosen;
    for (const QString &item : positions.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int position = item.trimmed().toInt(&ok);
        if (!ok || position < 0 || position >= pageCount())
            return refused(QStringLiteral("No such page: %1").arg(item));
        chosen.insert(position);
    }
    if (chosen.isEmpty())
        return refused(QStringLiteral("No page chosen"));
    if (chosen.size() >= pageCount())
        return refused(QStringLiteral("A book keeps at least one page"));
    QList<int> descending(chosen.cbegin(), chosen.cend());
    // Deleting from the end keeps the remaining positions valid. With 0 and 2 chosen, deleting 0
    // first would move the other page to position 1.
    std::sort(descending.begin(), descending.end(), std::greater<int>());
    for (int position : descending) {
        m_flashPageSource->deletePage(position);
        // The search texts are addressed by the same positions and must lose the same entries in
        // the same order.
        if (m_pdfSearch)
            m_pdfSearch->removePageTextAtIndex(position);
    }
    removeAnnotationsOfPages(descending);
    m_changeFlag |= kPagesDeleted;
    return {};
}

// Expects positions in descending order, as each round works on the numbers left by the one
// before. With positions 4 and 1 deleted, the annotations of page 7 move to 6 and then to 5.
void PageEditorConnector::removeAnnotationsOfPages(const QList<int> &descendingPositions)
{
    if (!m_annotations)
        return;
    QDomElement root = m_annotations->pagesAnnotationsNode();
    if (root.isNull())
        return;
    // Annotations of deleted pages go, and so do links to them; those after
    // them move up with their pages, and so do the targets of links.
    for (int position : descendingPositions) {
        const int deleted = position + 1;
        for (QDomElement page = root.firstChildElement(kPageAnnos); !page.isNull();) {
            // Read before removeChild(), after which the element would have no next sibling.
            const QDomElement next = page.nextSiblingElement(kPageAnnos);
            const int index = page.attribute(QStringLiteral("pageIndex")).toInt();
            if (index == deleted) {
                root.removeChild(page);
            } else {
                if (index > deleted)
                    page.setAttribute(QStringLiteral("pageIndex"), index - 1);
                // Done for pages before the deleted one too: they keep their number, but their
                // links may point past it.
                renumberPageLinks(page, deleted);
            }
            page = next;
        }
    }
}

QString PageEditorConnector::openSelectInsertPage_(const QString &shownPage)
{
    if (!m_flashPageSource)
        return refused(QStringLiteral("The book has no pages"));
    bool ok = false;
    const int page = shownPage.trimmed().toInt(&ok);
    // Text that is not a number gives page 1, and a number outside the book is moved to the
    // nearest page: 99 becomes 12 in a book of 12 pages.
    emit insertRequested(ok ? std::clamp(page, 1, std::max(1, pageCount())) : 1);
    return {};
}

BookPageParts PageEditorConnector::bookPageParts() const
{
    return {m_flashPageSource, m_annotations, m_pdfSearch, m_outline};
}

void PageEditorConnector::takeInsertedPages(const BookPageParts &parts, int firstNewPage, int count)
{
    // All four parts are exchanged together, since annotations and search texts are found by page
    // number and would point to the wrong pages if the old ones stayed.
    m_flashPageSource = parts.pages;
    m_annotations = parts.annotations;
    m_pdfSearch = parts.search;
    m_outline = parts.outline;
    // The inserted pages' own links came from their PDF.
    rememberBookLinks();
    m_changeFlag |= kPagesInserted;
    // Sent last, so that receivers already find the new pages and annotations.
    emit pagesInserted(firstNewPage, count);
}

// Starts with the position of the first new page, followed by one picture address for each page.
// First page 3 and count 2 give "2", then the addresses of pages 3 and 4, joined by ";;".
// firstNewPage starts at 1.
QString PageEditorConnector::insertedPagesList(int firstNewPage, int count) const
{
    QStringList list{QString::number(firstNewPage - 1)};
    // The second limit ends the list at the last page if the count reaches beyond the book.
    for (int position = firstNewPage - 1; position < firstNewPage - 1 + count && position < pageCount(); ++position)
        list.append(pictureAddressOf(position));
    return list.join(QStringLiteral(";;"));
}

QString PageEditorConnector::insertedPagesAnnotations(int firstNewPage, int count) const
{
    const QDomElement tree = m_annotations ? m_annotations->pagesAnnotationsNode() : QDomElement();
    QDomDocument document;
    QDomElement brought = document.createElement(QStringLiteral("pagesAnnos"));
    document.appendChild(brought);
    for (QDomElement page = tree.firstChildElement(kPageAnnos); !page.isNull(); page = page.nextSiblingElement(kPageAnnos)) {
        const int index = page.attribute(QStringLiteral("pageIndex")).toInt();
        // Takes pages from firstNewPage up to, but not including, firstNewPage + count: 3 and 2
        // select pages 3 and 4. Their numbers are those of the book after the insertion.
        if (index >= firstNewPage && index < firstNewPage + count)
            brought.appendChild(document.importNode(page, true));
    }
    // The indent of -1 writes the tree without added white space; pages without annotations give
    // an empty string.
    return brought.hasChildNodes() ? document.toString(-1) : QString();
}

QStringList PageEditorConnector::replacementFileTypes()
{
    // Not the same list as allowedFileTypes(): a bmp can become a page, while webp and svg can
    // only be placed on one.
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
            QStringLiteral("bmp")};
}

QString PageEditorConnector::onSelectReplacePage_(const QString &filter)
{
    const QStringList types = typesAmong(filter, replacementFileTypes());
    if (types.isEmpty())
        return refused(QStringLiteral("No picture type a page can be made of: %1").arg(filter));
    emit replaceFileRequested(types);
    return {};
}

QString PageEditorConnector::takeReplacementFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !replacementFileTypes().contains(file.suffix().toLower()))
        return {};
    // The copy lies under the base folder, because onReplayPage_() accepts only pictures from
    // there.
    const QString folder = QDir(m_baseFolder).filePath(QStringLiteral("files/replace"));
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(file.fileName());
    QFile::remove(target);
    return QFile::copy(path, target) ? target : QString();
}

// Takes "path;;position" and exchanges that page in all four page lists. The picture is resized, a
// source of one page makes the other sizes from it, and only then are the book's lists changed.
QString PageEditorConnector::onReplayPage_(const QString &pathAndPosition)
{
    const QStringList pieces = pathAndPosition.split(QStringLiteral(";;"));
    if (pieces.size() != 2)
        return refused(QStringLiteral("Not a page replacement"));
    bool ok = false;
    const int position = pieces.at(1).trimmed().toInt(&ok);
    if (!ok || position < 0 || position >= pageCount())
        return refused(QStringLiteral("No such page: %1").arg(pieces.at(1)));
    const QString path = pieces.at(0);
    // The path comes back from the editor as text, so place, existence and type are checked again
    // even if takeReplacementFile() supplied it.
    if (!ConfinedPath::isInside(path, m_baseFolder) || !QFileInfo(path).isFile()
        || !replacementFileTypes().contains(QFileInfo(path).suffix().toLower()))
        return refused(QStringLiteral("Not a picture of the editor's folder: %1").arg(path));

    // Sized as an import of the chosen quality makes its pages.
    const int level = AppSettings::shareInstance().importQualityLevel();
    // The side of the box is ten times the level's DPI: 150 would give 1500.
    const int box = ImageUtility::getImageDPIByLevel(level) * 10;
    FlashPageImage chosen(path, position + 1);
    const FlashPageRef resized = chosen.resizedCopyInBox(box, ImageUtility::getImageQualityByLevel(level));
    if (!resized)
        return refused(QStringLiteral("The picture could not be read: %1").arg(path));
    FlashPageSourceImg replacement;
    replacement.addImagePage(resized->pageFilePath());
    // All sizes are made before the first list is touched, so a failure here leaves the old page
    // complete.
    try {
        replacement.generateNormalPages();
        replacement.generateThumbPages();
        replacement.generatePhonePages();
    } catch (const ConvertFailure &failure) {
        return refused(failure.reason());
    }
    const int page = position + 1;
    // Exchanges the record of this page in one list, or inserts it when the list holds none for
    // that number.
    const auto replace = [page](FlashPageList &list, const FlashPageList &from) {
        // The small source has a single page, so its record is number 1. If a size was not made,
        // that list stays as it is.
        const FlashPageRef record = FlashPageSource::pageOfIndex(from, 1);
        if (!record)
            return;
        const FlashPageRef copy = record->pageCopyAs();
        // Without the new number the copy would still stand for page 1 of its small source.
        copy->setPageIndex(page);
        for (FlashPageRef &old : list) {
            if (old && old->pageIndex() == page) {
                old = copy;
                return;
            }
        }
        FlashPageSource::insertAtPageIndex(list, copy);
    };
    replace(m_flashPageSource->pages(), replacement.pages());
    replace(m_flashPageSource->normalPages(), replacement.normalPages());
    replace(m_flashPageSource->thumbPages(), replacement.thumbPages());
    replace(m_flashPageSource->phonePages(), replacement.phonePages());
    // Asked about at close like any other change.
    m_changeFlag |= kAnnotationsChanged;
    return {};
}
