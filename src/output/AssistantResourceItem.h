#pragma once

#include <QDomElement>
#include <QString>

class QXmlStreamWriter;

// The narration of one spread: a spoken text (type 0) or an imported MP3
// (type 1), with the ids that name a spread's files in the package.
class AssistantResourceItem
{
public:
    // "1", "4" or "2_3": the page alone when the other side is -1.
    static QString idForLeftPage(int leftPage, int rightPage);
    // The id of spread `spread` of a book of `totalPage` pages.
    static QString idForSpread(int spread, int totalPage);
    // The pages (left, right; -1 for none) of spread `spread`.
    static std::pair<int, int> pagesOfSpread(int spread, int totalPage);
    // Spreads of a book: totalPage / 2 + 1.
    static int spreadCount(int totalPage) { return qMax(0, totalPage) / 2 + 1; }

    QString lrcFile() const { return m_lrcFile; }
    void setLrcFile(const QString &path) { m_lrcFile = path; }
    QString mp3File() const { return m_mp3File; }
    void setMp3File(const QString &path) { m_mp3File = path; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    QString importmp3File() const { return m_importmp3File; }
    void setImportmp3File(const QString &path) { m_importmp3File = path; }

    // The MP3 the spread plays: the spoken one for type 0, else the imported one.
    QString playedMp3File() const { return m_type == 0 ? m_mp3File : m_importmp3File; }

    // The "Page" element of the package's configuration, attributes in order.
    void writeXmlElementForLeftPage(QXmlStreamWriter &writer, int leftPage, int rightPage) const;
    // Reads a "Page" element; every file is looked up by name in `resourcePath`.
    void loadFromElement(const QDomElement &page, const QString &resourcePath);

private:
    QString m_lrcFile;
    QString m_mp3File;
    int m_type = 0;
    QString m_importmp3File;
};
