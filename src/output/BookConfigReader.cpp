/*
 * Loads a book's configuration as a DOM document. read() picks the file, packedFromConfigXml()
 * unwraps the Base64 form when that is the one found, and documentFromPacked() takes both forms
 * from there: unpack, parse, check the root name. Once a file is chosen, failures end in
 * damaged(), which sets the text that errorString() returns.
 */
#include "output/BookConfigReader.h"

#include "core/AppUtility.h"
#include "output/BookConfigPacker.h"
#include "platform/XmlReader.h"
#include "platform/security/SecurityBridge.h"

#include <QDomElement>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kConfigXml = QStringLiteral("files/config.xml");
const QString kBookBin = QStringLiteral("files/book.bin");
const QString kRootName = QStringLiteral("zidezido");

// Both files are a few kilobytes to a few megabytes; anything far larger is
// not a configuration of ours and is not read into memory.
std::optional<QByteArray> readCapped(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > BookConfigReader::kMaxDocumentBytes)
        return std::nullopt;
    return file.readAll();
}
} // namespace

std::optional<QDomDocument> BookConfigReader::read(const QString &bookFolder)
{
    m_errorString.clear();
    const QString configXml = bookFolder + QLatin1Char('/') + kConfigXml;
    // The first file found decides: a damaged config.xml is reported as such, and book.bin is not
    // tried in its place.
    if (QFileInfo(configXml).isFile()) {
        const std::optional<QByteArray> bytes = readCapped(configXml);
        const std::optional<QByteArray> packed = bytes ? packedFromConfigXml(*bytes) : std::nullopt;
        if (!packed)
            return damaged(kConfigXml);
        return documentFromPacked(*packed, kConfigXml);
    }
    const QString bookBin = bookFolder + QLatin1Char('/') + kBookBin;
    if (!QFileInfo(bookBin).isFile()) {
        m_errorString = QStringLiteral("The folder holds no book configuration (%1 or %2).").arg(kConfigXml, kBookBin);
        return std::nullopt;
    }
    const std::optional<QByteArray> packed = readCapped(bookBin);
    if (!packed)
        return damaged(kBookBin);
    return documentFromPacked(*packed, kBookBin);
}

std::optional<QByteArray> BookConfigReader::packedFromConfigXml(const QByteArray &configXml)
{
    const XmlReader::Result wrapper = XmlReader::fromData(configXml);
    if (!wrapper.ok())
        return std::nullopt;
    // Takes the first child named config in any letter case; the root's name is not checked. This
    // method sets no error text, read() does that for it.
    for (QDomElement child = wrapper.document.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName().compare(QLatin1String("config"), Qt::CaseInsensitive) == 0)
            return AppUtility::decodebase64String(child.text());
    }
    return std::nullopt;
}

std::optional<QDomDocument> BookConfigReader::documentFromPacked(const QByteArray &packed, const QString &shownAs)
{
    // Cleared here as well as in read(), since this method can be called on its own and an old
    // reason must not survive a success.
    m_errorString.clear();
    const std::optional<QByteArray> text = BookConfigPacker::unpack(packed, productOwer(), kMaxDocumentBytes);
    if (!text)
        return damaged(shownAs);
    XmlReader::Result parsed = XmlReader::fromData(*text);
    // Tested ahead of ok() so that the parser's own reason reaches the user; the check below gives
    // only the general text.
    if (parsed.path == XmlReader::Path::Refused)
        return damaged(shownAs, parsed.errorText);
    if (!parsed.ok() || parsed.document.documentElement().tagName() != kRootName)
        return damaged(shownAs);
    return parsed.document;
}

// The result is empty in every case, so a caller can set the reason and leave in one statement.
std::optional<QDomDocument> BookConfigReader::damaged(const QString &shownAs, const QString &reason)
{
    m_errorString = QStringLiteral("The book's configuration could not be read: %1 is damaged.").arg(shownAs);
    if (!reason.isEmpty())
        m_errorString += QStringLiteral(" (%1)").arg(reason);
    return std::nullopt;
}
