/*
 * Keeps a book's narration as one item per spread and turns it into an assistant package and back.
 * saveSpreadText and speakSpread write text and voice files into a temporary work space and store
 * their paths in m_resourceList. generateAssistantPackage copies those files under page-based
 * names, zips the configuration and adds a script for the viewer; copying and exporting start from
 * that generated folder. Importing reads the configuration back into the same members. The list
 * should have as many items as m_totalPage has spreads, but edits and imports can break that, so
 * callers test it with fitsPageCount and restore it with fitResourceListToPageCount.
 */
#include "output/GenerateAssistant.h"

#include "core/AppUtility.h"
#include "core/ProductIdentity.h"
#include "output/AssistantItem.h"
#include "output/VoiceGenerate.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QDirIterator>
#include <QXmlStreamWriter>

// Written by writeViewerScript at the top of the package folder, beside "resources".
const QString GenerateAssistant::kViewerScript = QStringLiteral("narration.js");

namespace {
// Put before a character's own URL, so "a.swf" becomes "./files/assistant/a.swf".
const QString kBookPrefix = QStringLiteral("./files/assistant/");

// Prefix for the temporary folders, with the spaces of the application name turned into
// underscores.
QString workPrefix()
{
    return ProductIdentity::appName().replace(QLatin1Char(' '), QLatin1Char('_'));
}

// QFile::copy refuses to overwrite, so an existing target is removed first.
void copyReplacing(const QString &from, const QString &to)
{
    QFile::remove(to);
    QFile::copy(from, to);
}

// QSaveFile writes to a temporary file and replaces the target only on commit. If opening or
// writing fails, commit is not reached and the old content stays.
bool writeFile(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

// Strict first, then a tolerant second try that drops what a strict parser refuses.
bool parseXml(QDomDocument &document, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (document.setContent(data))
        return true;
    QByteArray repaired = data;
    // Escapes each "&" and then undoes the doubling for those already escaped: "A & B &amp; C"
    // first becomes "A &amp; B &amp;amp; C" and then "A &amp; B &amp; C". The order of the two
    // replacements matters.
    repaired.replace("&", "&amp;").replace("&amp;amp;", "&amp;");
    return document.setContent(repaired);
}

// The character's "Assistant" element, its first Obj/URL pointing into the book.
QDomElement characterAssistant(QDomDocument &meta, const QString &characterFolder)
{
    const QString path = QDir(characterFolder).filePath(QStringLiteral("Meta.xml"));
    // The document belongs to the caller and must outlive the returned element. A null element
    // comes back when there is no character folder, no readable "Meta.xml" or no Obj/URL.
    if (characterFolder.isEmpty() || !parseXml(meta, path))
        return {};
    const QDomElement assistant = meta.documentElement().firstChildElement(QStringLiteral("Assistant"));
    const QDomElement url = assistant.firstChildElement(QStringLiteral("Obj")).firstChildElement(QStringLiteral("URL"));
    if (url.isNull())
        return {};
    const QString old = url.text();
    // Changes only the document in memory; the character's own "Meta.xml" is not written.
    QDomElement rewritten = meta.createElement(QStringLiteral("URL"));
    rewritten.appendChild(meta.createTextNode(kBookPrefix + old));
    url.parentNode().replaceChild(rewritten, url);
    return assistant;
}

// Copies a character's element with its attributes, texts and children.
void writeElement(QXmlStreamWriter &writer, const QDomElement &element)
{
    writer.writeStartElement(element.tagName());
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        writer.writeAttribute(attributes.item(i).nodeName(), attributes.item(i).nodeValue());
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        // CDATA is tested before text because Qt counts a CDATA section as text as well, and the
        // other order would lose the section markers. Comments and processing instructions are not
        // copied.
        if (node.isElement())
            writeElement(writer, node.toElement());
        else if (node.isCDATASection())
            writer.writeCDATA(node.nodeValue());
        else if (node.isText())
            writer.writeCharacters(node.nodeValue());
    }
    writer.writeEndElement();
}

// The last element of that name counts, so with duplicates the later one wins.
QDomElement lastChild(const QDomElement &parent, const QString &name)
{
    return parent.lastChildElement(name);
}
} // namespace

// Drops all texts and voices from the list and starts again with one empty item per spread. Files
// already in the work space are not deleted.
void GenerateAssistant::resetResourceList()
{
    ensureWorkSpace();
    m_resourceList = QList<AssistantResourceItem>(AssistantResourceItem::spreadCount(m_totalPage));
}

// Adds or removes at the end only, so the items of the first spreads keep their places when the
// page count changes.
void GenerateAssistant::fitResourceListToPageCount()
{
    const int count = AssistantResourceItem::spreadCount(m_totalPage);
    while (m_resourceList.size() < count)
        m_resourceList.append(AssistantResourceItem());
    while (m_resourceList.size() > count)
        m_resourceList.removeLast();
}

bool GenerateAssistant::fitsPageCount() const
{
    return m_resourceList.size() == AssistantResourceItem::spreadCount(m_totalPage);
}

// Inserting is possible only while the list is short of items, for instance after removeResource;
// a full list would otherwise outgrow the book.
bool GenerateAssistant::canInsertResource() const
{
    return m_resourceList.size() < AssistantResourceItem::spreadCount(m_totalPage);
}

bool GenerateAssistant::insertResource(int row)
{
    // A row equal to the list's size is allowed and appends.
    if (!canInsertResource() || row < 0 || row > m_resourceList.size())
        return false;
    m_resourceList.insert(row, AssistantResourceItem());
    return true;
}

bool GenerateAssistant::removeResource(int row)
{
    // The last remaining item cannot be removed.
    if (m_resourceList.size() < 2 || row < 0 || row >= m_resourceList.size())
        return false;
    m_resourceList.removeAt(row);
    return true;
}

// Swaps the item with the one `direction` rows away: row 2 with direction -1 trades places with
// row 1. A move past either end changes nothing and returns false.
bool GenerateAssistant::moveResource(int row, int direction)
{
    const int other = row + direction;
    if (row < 0 || row >= m_resourceList.size() || other < 0 || other >= m_resourceList.size())
        return false;
    m_resourceList.swapItemsAt(row, other);
    return true;
}

bool GenerateAssistant::ensureWorkSpace()
{
    // The folder is checked on disk as well as by name, since a temporary folder may have been
    // deleted meanwhile; a new one is then made.
    if (!m_workSpaceFolder.isEmpty() && QFileInfo(m_workSpaceFolder).isDir())
        return true;
    m_workSpaceFolder = AppUtility::forceTmpDiractory(workPrefix());
    return !m_workSpaceFolder.isEmpty();
}

// `format` must hold exactly one "%f", which takes the time in seconds with six decimals, as in
// "1700000000.123000.lrc". Returns an empty path when there is no work space.
QString GenerateAssistant::newWorkFilePath(const char *format)
{
    if (!ensureWorkSpace())
        return {};
    // Named from the time of creation, as the package expects; a clash within
    // the same millisecond moves on to the next free name.
    double stamp = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    QString path;
    do {
        path = QDir(m_workSpaceFolder).filePath(QString::asprintf(format, stamp));
        stamp += 0.001;
    } while (QFileInfo::exists(path));
    return path;
}

QString GenerateAssistant::newLrcFilePath() { return newWorkFilePath("%f.lrc"); }
QString GenerateAssistant::newMp3FilePath() { return newWorkFilePath("%f.mp3"); }

bool GenerateAssistant::saveSpreadText(int spread, const QString &text)
{
    if (spread < 0 || spread >= m_resourceList.size())
        return false;
    AssistantResourceItem &item = m_resourceList[spread];
    // Empty text only detaches the file from the item and writes nothing.
    if (text.isEmpty()) {
        item.setLrcFile(QString());
        return true;
    }
    // Each save gets a new file, and the item is pointed to it only after the write succeeded, so
    // a failed save leaves the previous text in place.
    const QString path = newLrcFilePath();
    if (path.isEmpty() || !writeFile(path, text.toUtf8()))
        return false;
    item.setLrcFile(path);
    return true;
}

// `error` is written on each failure and must not be null. The text is saved even when speaking
// fails afterwards.
bool GenerateAssistant::speakSpread(int spread, const QString &text, const VoiceAttributes &voice, QString *error)
{
    const QString page = QStringLiteral("P") + AssistantResourceItem::idForSpread(spread, m_totalPage);
    // This call also checks the range of `spread`, which the indexing below depends on.
    if (!saveSpreadText(spread, text)) {
        *error = page + QStringLiteral(": the text could not be saved in ") + m_workSpaceFolder;
        return false;
    }
    AssistantResourceItem &item = m_resourceList[spread];
    item.setType(0);
    // The old recording goes before the new one is made, because it no longer matches the saved
    // text. If speaking fails, the item is left without a voice path.
    if (!item.mp3File().isEmpty())
        QFile::remove(item.mp3File());
    item.setMp3File(QString());
    const QString mp3 = newMp3FilePath();
    QString reason;
    if (!VoiceGenerate::speakTextToFile(text, voice, mp3, &reason)) {
        *error = page + QStringLiteral(": ") + reason;
        return false;
    }
    item.setMp3File(mp3);
    return true;
}

QString GenerateAssistant::assistantFolder() const
{
    return QDir(m_workSpaceFolder).filePath(QStringLiteral("assistant"));
}

// Needs a work space but does not create one. The result is a folder with "resources",
// "config.zip", the viewer script and, where the character has them, its picture files.
bool GenerateAssistant::generateAssistantPackage()
{
    if (m_workSpaceFolder.isEmpty())
        return false;
    const QString package = assistantFolder();
    // Starts from an empty folder, so voices of removed spreads cannot linger; writeViewerScript
    // decides by the files it finds there.
    QDir(package).removeRecursively();
    const QString resources = QDir(package).filePath(QStringLiteral("resources"));
    if (!QDir().mkpath(resources))
        return false;

    // Written in order with a stream writer: the viewer side reads attributes positionally.
    QByteArray configXml;
    QXmlStreamWriter writer(&configXml);
    writer.writeStartElement(QStringLiteral("Config"));
    writer.writeStartElement(QStringLiteral("Info"));
    // The title is the name of the character's folder, by which loadAssistantFromFolder finds the
    // character again. cleanPath removes a trailing slash, without which "x/Anna/" would give an
    // empty name.
    writer.writeTextElement(QStringLiteral("Title"), QFileInfo(QDir::cleanPath(m_assistantFilePath)).fileName());
    writer.writeEmptyElement(QStringLiteral("Desc"));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("Assistant"));
    m_speechOptions.writePlayInfoElement(writer);
    writer.writeStartElement(QStringLiteral("Resources"));
    writer.writeStartElement(QStringLiteral("Pages"));
    writer.writeAttribute(QStringLiteral("totalCount"), QString::number(m_totalPage));
    for (int spread = 0; spread < m_resourceList.size(); ++spread) {
        const AssistantResourceItem &item = m_resourceList.at(spread);
        const auto [left, right] = AssistantResourceItem::pagesOfSpread(spread, m_totalPage);
        // The same id names the text and the voice file here and is rebuilt from the same page
        // pair in writeViewerScript, so both places have to change together.
        const QString id = AssistantResourceItem::idForLeftPage(left, right);
        // A file that has vanished from the work space is skipped, and the package is still made.
        if (!item.lrcFile().isEmpty() && QFileInfo::exists(item.lrcFile()))
            copyReplacing(item.lrcFile(), QDir(resources).filePath(id + QStringLiteral(".lrc")));
        const QString played = item.playedMp3File();
        if (!played.isEmpty() && QFileInfo::exists(played))
            copyReplacing(played, QDir(resources).filePath(id + QStringLiteral(".mp3")));
        item.writeXmlElementForLeftPage(writer, left, right);
    }
    writer.writeEndElement();
    writer.writeEndElement();
    QDomDocument meta;
    const QDomElement character = characterAssistant(meta, m_assistantFilePath);
    // With no usable character the element is null, the loop does not run, and the configuration
    // simply has no character part.
    for (QDomElement child = character.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (child.tagName() == QLatin1String("ActionInfo") || child.tagName() == QLatin1String("Obj"))
            writeElement(writer, child);
    writer.writeEndElement();
    writer.writeEndElement();

    // A second temporary folder, apart from the work space, so that the zip holds just
    // "Config.xml" and, if present, "role.swf". It is removed once zipped.
    const QString configFolder = AppUtility::forceTmpDiractory(workPrefix());
    if (configFolder.isEmpty())
        return false;
    const QDir characterDir(m_assistantFilePath);
    bool written = writeFile(QDir(configFolder).filePath(QStringLiteral("Config.xml")), configXml);
    if (!m_assistantFilePath.isEmpty() && QFileInfo::exists(characterDir.filePath(QStringLiteral("role.swf"))))
        QFile::copy(characterDir.filePath(QStringLiteral("role.swf")), QDir(configFolder).filePath(QStringLiteral("role.swf")));
    const QString archive = QDir(package).filePath(QStringLiteral("config.zip"));
    QFile::remove(archive);
    written = written && AppUtility::zipDirectory(configFolder, archive);
    QDir(configFolder).removeRecursively();
    if (!m_assistantFilePath.isEmpty()) {
        for (const char *name : {"assistant.swf", "character.svg"})
            if (QFileInfo::exists(characterDir.filePath(QLatin1String(name))))
                QFile::copy(characterDir.filePath(QLatin1String(name)), QDir(package).filePath(QLatin1String(name)));
    }
    // The script comes last because it looks for the copied voices and picture. It stands before
    // `written` so that it is still produced when the configuration failed.
    return writeViewerScript(package) && written;
}

// Builds one entry per list item with its two pages and the voice path relative to the package; an
// empty path means no recording.
bool GenerateAssistant::writeViewerScript(const QString &packageFolder) const
{
    QJsonArray spreads;
    for (int spread = 0; spread < m_resourceList.size(); ++spread) {
        const auto [left, right] = AssistantResourceItem::pagesOfSpread(spread, m_totalPage);
        const QString id = AssistantResourceItem::idForLeftPage(left, right);
        const bool hasMp3 = QFileInfo::exists(QDir(packageFolder).filePath(QStringLiteral("resources/") + id + QStringLiteral(".mp3")));
        spreads.append(QJsonObject{{QStringLiteral("left"), left},
                                   {QStringLiteral("right"), right},
                                   {QStringLiteral("mp3"), hasMp3 ? QStringLiteral("resources/") + id + QStringLiteral(".mp3") : QString()}});
    }
    const bool picture = QFileInfo::exists(QDir(packageFolder).filePath(QStringLiteral("character.svg")));
    const QJsonObject narration{
        {QStringLiteral("character"), picture ? QStringLiteral("character.svg") : QString()},
        {QStringLiteral("playMode"), m_speechOptions.playMode()},
        {QStringLiteral("pauseWhenFinished"), m_speechOptions.defaultPauseTimeWhenFinished()},
        {QStringLiteral("pauseWhenEmpty"), m_speechOptions.defaultPauseTimeWhenEmpty()},
        {QStringLiteral("spreads"), spreads}};
    // JSON is valid script; "<" is escaped so no text can close a script element.
    QByteArray json = QJsonDocument(narration).toJson(QJsonDocument::Compact);
    // JSON has no "<" outside its strings, so replacing it in the finished bytes changes only
    // string content, and a script engine reads the escape as the same character.
    json.replace("<", "\\u003c");
    return writeFile(QDir(packageFolder).filePath(kViewerScript),
                     "window.svNarration = " + json + ";\n");
}

// Empties the target folder before copying, so it must not hold anything else worth keeping.
// Refuses characters that are not installed.
bool GenerateAssistant::copyAssistantToFolder(const QString &folder)
{
    if (!isInstalledAssistantPath(m_assistantFilePath) || m_workSpaceFolder.isEmpty())
        return false;
    // A package folder that already exists is used as it is. After changing items, run
    // generateAssistantPackage first, or the older state is copied.
    if (!QFileInfo(assistantFolder()).isDir() && !generateAssistantPackage())
        return false;
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;
    AppUtility::copyFromPath(assistantFolder(), folder, false);
    QDirIterator texts(QDir(folder).filePath(QStringLiteral("resources")), QDir::Files, QDirIterator::Subdirectories);
    while (texts.hasNext()) {
        const QString path = texts.next();
        if (QFileInfo(path).suffix().toUpper() != QLatin1String("LRC"))
            continue;
        // Only the copies are rewritten; the texts in the package and the work space keep their
        // "[,]" marks. The file is closed before writing, as replacing an open file fails on
        // Windows.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        writeFile(path, text.remove(QStringLiteral("[,]")).toUtf8());
    }
    return true;
}

// Unlike copyAssistantToFolder this does not generate a package, so it returns false when none has
// been made yet.
bool GenerateAssistant::exportAssistantToFile(const QString &archivePath)
{
    if (m_workSpaceFolder.isEmpty() || !QFileInfo(assistantFolder()).isDir())
        return false;
    return AppUtility::zipDirectory(assistantFolder(), archivePath);
}

// The unpacked folder is left in place after loading, because the items are loaded with the path
// of its "resources" folder.
bool GenerateAssistant::importAssistantFromFile(const QString &archivePath)
{
    if (!QFileInfo(archivePath).isFile() || !ensureWorkSpace())
        return false;
    const QString folder = AppUtility::forceTmpDiractory(workPrefix());
    if (folder.isEmpty() || !AppUtility::unzipArchive(archivePath, folder))
        return false;
    return loadAssistantFromFolder(folder);
}

bool GenerateAssistant::loadAssistantFromFolder(const QString &folder)
{
    const QString archive = QDir(folder).filePath(QStringLiteral("config.zip"));
    if (!QFileInfo(archive).isFile())
        return false;
    const QString unpacked = AppUtility::forceTmpDiractory(workPrefix());
    if (unpacked.isEmpty() || !AppUtility::unzipArchive(archive, unpacked))
        return false;
    QDomDocument document;
    const bool parsed = parseXml(document, QDir(unpacked).filePath(QStringLiteral("Config.xml")));
    // The XML is in memory by now, so the folder can go before the result is checked, which covers
    // the failure path too.
    QDir(unpacked).removeRecursively();
    if (!parsed || document.documentElement().firstChildElement().isNull())
        return false;
    const QDomElement root = document.documentElement();
    // A missing Info, PlayInfo or Pages leaves the matching members as they were, while a missing
    // Assistant ends the load.
    const QDomElement info = lastChild(root, QStringLiteral("Info"));
    const QDomElement assistant = lastChild(root, QStringLiteral("Assistant"));
    if (!info.isNull())
        m_assistantFilePath = AssistantItem::getAssistantPath(
            AssistantItem::assistantList(), info.firstChildElement(QStringLiteral("Title")).text());
    if (assistant.isNull())
        return false;
    const QDomElement playInfo = lastChild(assistant, QStringLiteral("PlayInfo"));
    if (!playInfo.isNull())
        m_speechOptions.loadFromPlayInfoElement(playInfo);
    const QDomElement pages = lastChild(assistant, QStringLiteral("Resources")).firstChildElement(QStringLiteral("Pages"));
    if (!pages.isNull()) {
        // A missing or non-numeric count gives 0. The list gets one item per child element
        // whatever the count says, so the two may disagree after a load.
        m_totalPage = pages.attribute(QStringLiteral("totalCount")).toInt();
        m_resourceList.clear();
        const QString resources = QDir(folder).filePath(QStringLiteral("resources"));
        for (QDomElement page = pages.firstChildElement(); !page.isNull(); page = page.nextSiblingElement()) {
            AssistantResourceItem item;
            item.loadFromElement(page, resources);
            m_resourceList.append(item);
        }
    }
    return true;
}

// The caller's document is filled with the character's "Meta.xml", and the element returned
// belongs to it.
QDomElement GenerateAssistant::assistantXMLElement(QDomDocument &owner) const
{
    return characterAssistant(owner, m_assistantFilePath);
}

bool GenerateAssistant::isInstalledAssistantPath(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    // Starts at 1 because the first list entry does not count as an installed character;
    // isInstalledAssistantName asks for an index above 0 for the same reason. The path must match
    // the entry's exactly, so a differing trailing slash is enough to fail.
    const QList<AssistantItem> list = AssistantItem::assistantList();
    for (int i = 1; i < list.size(); ++i)
        if (list.at(i).bgPath() == folder && list.at(i).bgName() == name)
            return true;
    return false;
}

bool GenerateAssistant::isInstalledAssistantName(const QString &name)
{
    // "none" is refused in any letter case before the list is searched.
    if (name.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0)
        return false;
    return AssistantItem::getAssistantIndex(AssistantItem::assistantList(), name) > 0;
}
