/*
 * Turns a list of page entries into a search folder and back again. Writing copies the box files
 * first and puts out the one XML file with the texts last. Reading parses that XML and then builds
 * the entries from it; searchFromBookFolder chains the two steps. Each `page` element becomes a
 * new entry whose text, opened first when sealed, goes into a file in the work folder. A page
 * whose text or boxes cannot be had still yields an entry, so the list matches the `page` elements
 * one to one.
 */
#include "pages/SearchBookForm.h"

#include "book/LockedData.h"
#include "core/AppLog.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "platform/FileLink.h"
#include "platform/PathEntry.h"
#include "platform/WorkFile.h"
#include "platform/XmlReader.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {
QString rectCopyName(const QString &index)
{
    return QStringLiteral("search%1.xml").arg(index);
}

bool replaceWithCopy(const QString &source, const QString &target)
{
    // QFile::copy refuses to overwrite, so an earlier copy has to go first; when there is none,
    // the failed removal does not matter.
    QFile::remove(target);
    return QFile::copy(source, target);
}

bool writeUtf8(const QString &text, const QString &path)
{
    // QSaveFile fills a temporary file and gives it the real name only in commit(), so a failed
    // write leaves an earlier file as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}

// The page's text: its own, or the one it keeps sealed.
QString textOf(const QDomElement &page, const BookSecurity *security)
{
    const QString sealed = page.attribute(QStringLiteral("lockedText"));
    if (sealed.isEmpty())
        return page.text();
    if (!security)
        return QString();
    const auto plain = LockedData::open(page.attribute(QStringLiteral("lockedSalt")),
                                        QByteArray::fromBase64(sealed.toLatin1()), *security);
    if (!plain)
        return QString();
    // Under another key the bytes are no UTF-8 text.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion to QString is what runs the decoder, so hasError() means something only after
    // this line.
    const QString text = decoder.decode(*plain);
    return decoder.hasError() ? QString() : text;
}

PDFTextRef restoredEntry(const QDomElement &page, const QString &bookFolder, bool boxesInPlace,
                         const QString &workFolder, const BookSecurity *security)
{
    auto entry = std::make_shared<PDFText>();
    const QString index = page.attribute(QStringLiteral("Index"));
    // A missing or non-numeric `Index` becomes 0 here, while the box file below is looked up by
    // the attribute's raw text.
    entry->setPageIndex(index.toInt());
    const QString stamp = SearchBookForm::newPDFTextTimeString();
    const QDir work(workFolder);
    // At 1700000000 seconds, page 12 gets "text_6553f100_12.xml" and, below,
    // "rect_6553f100_12.xml".
    const QString textPath = work.filePath(QStringLiteral("text_%1_%2.xml").arg(stamp).arg(entry->pageIndex()));
    const QString rectPath = work.filePath(QStringLiteral("rect_%1_%2.xml").arg(stamp).arg(entry->pageIndex()));
    PathEntry::removeFile(textPath);
    // Empty for a blank page as well as for a sealed one that did not open; either way the entry
    // gets no text file.
    const QString text = textOf(page, security);
    // Work files of this run: nothing to keep safe across a crash.
    if (!text.isEmpty() && WorkFile::write(textPath, text.toUtf8()))
        entry->setPageTextFile(textPath);
    entry->setIsMAC(page.attribute(QStringLiteral("isMAC")).toUpper() == QLatin1String("TRUE"));
    // The word boxes are only read (an edit makes new files): the book's
    // own file does where it lies in the project's folder, a second name of
    // it elsewhere.
    const QString rectCopy = QDir(bookFolder).filePath(rectCopyName(index));
    if (boxesInPlace) {
        if (PathEntry::isRegularFile(rectCopy))
            entry->setPageRectFile(rectCopy);
        return entry;
    }
    PathEntry::removeFile(rectPath);
    // A missing box file or a failed link and copy is no error: the entry comes back with its text
    // and without boxes.
    if (QFile::exists(rectCopy) && FileLink::linkOrCopy(rectCopy, rectPath))
        entry->setPageRectFile(rectPath);
    return entry;
}
} // namespace

bool SearchBookForm::write(const QList<PDFTextRef> &entries, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QDomDocument document;
    document.appendChild(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
    QDomElement root = document.createElement(QStringLiteral("Search"));
    document.appendChild(root);
    QDomElement pages = document.createElement(QStringLiteral("pages"));
    // searchFromBookText walks the `page` elements and does not look at this number.
    pages.setAttribute(QStringLiteral("Count"), QString::number(entries.size()));
    root.appendChild(pages);
    for (const PDFTextRef &entry : entries) {
        QDomElement page = AppUtility::getCDATA(document, entry->text(), QStringLiteral("page"));
        page.setAttribute(QStringLiteral("Index"), QString::number(entry->pageIndex()));
        page.setAttribute(QStringLiteral("isMAC"), entry->isMAC() ? QStringLiteral("true") : QStringLiteral("false"));
        pages.appendChild(page);
        // An entry without a box file, or whose file is gone, is passed over; a copy that fails
        // ends the write before bookText.xml is touched.
        if (!entry->pageRectFile().isEmpty() && QFile::exists(entry->pageRectFile())
            && !replaceWithCopy(entry->pageRectFile(),
                                QDir(folder).filePath(rectCopyName(QString::number(entry->pageIndex())))))
            return false;
    }
    return writeUtf8(document.toString(), QDir(folder).filePath(QLatin1String(kBookTextFile)));
}

std::optional<QList<PDFTextRef>> SearchBookForm::searchFromBookFolder(const QString &folder, bool boxesInPlace,
                                                                      const BookSecurity *security)
{
    const std::optional<XmlReader::Result> bookText = readBookText(folder);
    return bookText ? searchFromBookText(*bookText, folder, boxesInPlace, security) : std::nullopt;
}

std::optional<XmlReader::Result> SearchBookForm::readBookText(const QString &folder)
{
    const QString bookText = QDir(folder).filePath(QLatin1String(kBookTextFile));
    // A missing file gives nothing and is not logged, whereas a file that does not parse comes
    // back as a result that is not ok() and is logged in searchFromBookText.
    if (!QFile::exists(bookText))
        return std::nullopt;
    return XmlReader::fromFile(bookText);
}

std::optional<QList<PDFTextRef>> SearchBookForm::searchFromBookText(const XmlReader::Result &bookText,
                                                                    const QString &folder, bool boxesInPlace,
                                                                    const BookSecurity *security)
{
    if (!bookText.ok()) {
        logSave(QStringLiteral("import search failed->exception=%1").arg(bookText.errorText));
        return std::nullopt;
    }
    const QDomElement pages = bookText.document.documentElement().firstChildElement(QStringLiteral("pages"));
    if (pages.isNull())
        return std::nullopt;
    const QString workFolder = AppUtility::forceTmpDiractory(AppPaths::appFolderName());
    // Stays empty when `pages` has no `page`, which callers can tell from the nullopt of a failed
    // read.
    QList<PDFTextRef> entries;
    for (QDomElement page = pages.firstChildElement(QStringLiteral("page")); !page.isNull();
         page = page.nextSiblingElement(QStringLiteral("page")))
        entries.append(restoredEntry(page, folder, boxesInPlace, workFolder, security));
    return entries;
}

QString SearchBookForm::newPDFTextTimeString()
{
    // The width only pads small values: 255 would give "00ff", while 1700000000 gives all eight
    // digits, "6553f100".
    return QStringLiteral("%1").arg(QDateTime::currentSecsSinceEpoch(), 4, 16, QLatin1Char('0'));
}
