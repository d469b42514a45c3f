/*
 * Names the narration files of a spread and carries one spread's narration to and from its "Page"
 * element. pagesOfSpread() finds the pages, idForLeftPage() turns them into an id, and the writer
 * builds the file addresses from that id. Reading keeps only the file names and looks them up in
 * the folder it is given.
 */
#include "output/AssistantResourceItem.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {
const QString kResourcesUrl = QStringLiteral("./files/assistant/resources/");

void writeText(QXmlStreamWriter &writer, const QString &name, const QString &text)
{
    if (text.isEmpty())
        writer.writeEmptyElement(name);
    else
        writer.writeTextElement(name, text);
}

QString fileIn(const QString &folder, const QString &text)
{
    // "./files/assistant/resources/2_3.mp3" becomes "2_3.mp3" inside the folder. An empty text
    // stays empty, as it would otherwise yield the folder itself.
    return text.isEmpty() ? QString() : QDir(folder).filePath(QFileInfo(text).fileName());
}
} // namespace

QString AssistantResourceItem::idForLeftPage(int leftPage, int rightPage)
{
    if (leftPage == -1)
        return QString::number(rightPage);
    if (rightPage == -1)
        return QString::number(leftPage);
    return QStringLiteral("%1_%2").arg(leftPage).arg(rightPage);
}

std::pair<int, int> AssistantResourceItem::pagesOfSpread(int spread, int totalPage)
{
    if (spread == 0)
        return {-1, 1};
    // With 10 pages, spread 4 is (8, 9) and spread 5 is (10, -1), since 5 is not below 10 / 2.
    // With 9 pages the last spread, 4, is full: (8, 9). The spread is not checked against the
    // book's size.
    const bool hasRight = (totalPage % 2 == 1) || spread < totalPage / 2;
    return {2 * spread, hasRight ? 2 * spread + 1 : -1};
}

QString AssistantResourceItem::idForSpread(int spread, int totalPage)
{
    const auto [left, right] = pagesOfSpread(spread, totalPage);
    return idForLeftPage(left, right);
}

void AssistantResourceItem::writeXmlElementForLeftPage(QXmlStreamWriter &writer, int leftPage, int rightPage) const
{
    const QString id = idForLeftPage(leftPage, rightPage);
    writer.writeStartElement(QStringLiteral("Page"));
    writer.writeAttribute(QStringLiteral("leftP"), QString::number(leftPage));
    writer.writeAttribute(QStringLiteral("rightP"), QString::number(rightPage));
    const bool hasText = !m_lrcFile.isEmpty() && QFileInfo::exists(m_lrcFile);
    const QString played = playedMp3File();
    const bool hasMp3 = !played.isEmpty() && QFileInfo::exists(played);
    // The address uses the spread's id, not the source file's own name, and stays empty when the
    // file does not exist.
    const QString mp3Url = hasMp3 ? kResourcesUrl + id + QStringLiteral(".mp3") : QString();
    writeText(writer, QStringLiteral("lrc"), hasText ? kResourcesUrl + id + QStringLiteral(".lrc") : QString());
    writeText(writer, QStringLiteral("mp3"), mp3Url);
    writeText(writer, QStringLiteral("type"), QString::number(m_type));
    writeText(writer, QStringLiteral("importmp3"), m_type != 0 ? mp3Url : QString());
    writer.writeEndElement();
}

void AssistantResourceItem::loadFromElement(const QDomElement &page, const QString &resourcePath)
{
    for (QDomElement child = page.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        if (name == QLatin1String("lrc"))
            m_lrcFile = fileIn(resourcePath, child.text());
        else if (name == QLatin1String("mp3"))
            m_mp3File = fileIn(resourcePath, child.text());
        else if (name == QLatin1String("importmp3"))
            m_importmp3File = fileIn(resourcePath, child.text());
        else if (name == QLatin1String("type"))
            m_type = child.text().toInt();
    }
    // Has to wait for the end of the loop, because the writer puts "type" after "mp3". For an
    // imported narration playedMp3File() reads m_importmp3File, so an existing file named by "mp3"
    // takes precedence there.
    if (m_type != 0 && !m_mp3File.isEmpty() && QFileInfo::exists(m_mp3File))
        m_importmp3File = m_mp3File;
}
