/*
 * Builds one viewer language in two layers: the description file gives the keys with their default
 * texts, then a value file overwrites the texts of the keys it shares. Loading by name goes
 * through the pool lookup of FlashLanguageSettings and ends in loadFromXMLValue(). Writing runs
 * the other way: flashNeededXMLNode() builds the element, langXML() wraps it in a document and
 * saveTo() puts that on disk. Titles and descriptions are not written, since they come from the
 * description file at each load.
 */
#include "book/FlashLanguage.h"

#include "book/FlashLanguageSettings.h"
#include "book/PlainName.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "platform/XmlReader.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString kEnglish = QStringLiteral("English");

// Compares canonical paths, so links and ".." are resolved first. A path that does not exist has
// an empty canonical form and counts as outside. The added "/" keeps a folder "/a/res" from
// claiming "/a/res-old/x.xml".
bool isInside(const QString &path, const QString &folder)
{
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    return !canonicalFolder.isEmpty() && canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

// QSaveFile writes to a temporary file that replaces the target only at commit(). When opening or
// writing fails, commit() is not reached and the old file stays as it was.
bool writeAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}
} // namespace

FlashLanguage::FlashLanguage()
{
    loadMetaInfoFrom(FlashLanguageSettings::languageMetaXMLPath());
}

void FlashLanguage::loadMetaInfoFrom(const QString &path)
{
    // Cleared before the file is read, so a failed read leaves an empty list and not the texts of
    // an earlier load.
    m_metaItems.clear();
    const XmlReader::Result xml = XmlReader::fromFile(path);
    if (!xml.ok())
        return;
    const QDomElement items = xml.document.documentElement().firstChildElement(QStringLiteral("items"));
    for (QDomElement item = items.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        const QDomElement desc = item.firstChildElement(QStringLiteral("desc"));
        const QDomElement title = item.firstChildElement(QStringLiteral("title"));
        const QDomElement value = item.firstChildElement(QStringLiteral("value"));
        if (desc.isNull() || title.isNull() || value.isNull())
            return;
        FlashLanguageItem entry;
        entry.setKey(item.attribute(QStringLiteral("key")));
        entry.setDescription(desc.text());
        entry.setTitle(title.text());
        entry.setValue(value.text());
        m_metaItems.append(entry);
    }
}

void FlashLanguage::loadFromXMLValue(const QString &path)
{
    // The defaults must be loaded first: setLangItemValue() only changes keys already in the list,
    // so values read before them would have nowhere to go.
    loadMetaInfoFrom(FlashLanguageSettings::languageMetaXMLPath());
    const XmlReader::Result xml = XmlReader::fromFile(path);
    if (!xml.ok())
        return;
    const QDomElement root = xml.document.documentElement();
    const QDomElement info = root.firstChildElement(QStringLiteral("info"));
    if (info.isNull())
        return;
    // With several name elements the last one counts, as it does in valueFileProblem().
    const QDomElement name = info.lastChildElement(QStringLiteral("name"));
    if (!name.isNull()) {
        m_languageName = name.text();
        if (name.hasAttribute(QStringLiteral("display")))
            m_languageDisplayName = name.attribute(QStringLiteral("display"));
    }
    const QDomElement items = root.firstChildElement(QStringLiteral("items"));
    for (QDomElement item = items.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        const QDomElement value = item.firstChildElement(QStringLiteral("value"));
        // Stops the reading here: items already applied keep the file's texts and the remaining
        // keys keep their defaults.
        if (value.isNull())
            return;
        setLangItemValue(value.text(), item.attribute(QStringLiteral("key")));
    }
}

QString FlashLanguage::valueFileProblem(const QString &path)
{
    const XmlReader::Result xml = XmlReader::fromFile(path);
    if (!xml.ok())
        return QStringLiteral("\"%1\" cannot be read: %2").arg(path, xml.errorText);
    const QDomElement root = xml.document.documentElement();
    // A missing info element needs no test of its own, because looking for a child of a null
    // element gives a null element again.
    const QDomElement name = root.firstChildElement(QStringLiteral("info")).lastChildElement(QStringLiteral("name"));
    if (root.tagName() != QLatin1String("language") || name.isNull())
        return QStringLiteral("\"%1\" holds no interface language.").arg(path);
    const QString problem = FlashLanguageSettings::languageNameProblem(name.text());
    // Both texts go into one arg() call, so a "%2" that happens to be in the path is not taken for
    // a placeholder.
    return problem.isEmpty() ? QString() : QStringLiteral("\"%1\": %2").arg(path, problem);
}

void FlashLanguage::loadValueByLanguageName(const QString &name)
{
    // The path is empty for a refused name as well as for a missing file; in both cases the object
    // keeps what it held, which for a new object is the English defaults.
    const QString path = FlashLanguageSettings::languageValuePathByName(name);
    if (!path.isEmpty())
        loadFromXMLValue(path);
}

bool FlashLanguage::resetValueByLanguageName(const QString &name)
{
    const QString poolFile = FlashLanguageSettings::languageValuePathByName(name);
    // A pool file that resolves to a place among the shipped resources is refused, as writing it
    // would change the very files that resets are made from.
    if (poolFile.isEmpty() || isInside(poolFile, AppPaths::resourcesFolder()))
        return false;
    const QString fileName = QFileInfo(poolFile).fileName();
    for (const QString &shipped : FlashLanguageSettings::defaultLanguageValuePaths()) {
        if (QFileInfo(shipped).fileName() != fileName)
            continue;
        QFile source(shipped);
        // Replacing in one step keeps the user's file when the copy fails.
        if (!source.open(QIODevice::ReadOnly) || !writeAtomically(poolFile, source.readAll()))
            return false;
        // Loaded only after the new file is in place, so the object takes the shipped texts and
        // drops edits that were not saved.
        loadValueByLanguageName(name);
        return true;
    }
    return false;
}

void FlashLanguage::setLangItemValue(const QString &value, const QString &key)
{
    for (FlashLanguageItem &item : m_metaItems) {
        if (item.key() == key) {
            item.setValue(value);
            // Ends at the first match; a later item with the same key keeps its text.
            return;
        }
    }
}

QDomElement FlashLanguage::flashNeededXMLNode(QDomDocument &document) const
{
    // An empty language name is written as "English", and an empty display name repeats the name:
    // "French" without a display name gives display="French".
    const QString name = m_languageName.isEmpty() ? kEnglish : m_languageName;
    QDomElement language = document.createElement(QStringLiteral("language"));
    QDomElement info = document.createElement(QStringLiteral("info"));
    QDomElement nameElement = document.createElement(QStringLiteral("name"));
    nameElement.setAttribute(QStringLiteral("display"), m_languageDisplayName.isEmpty() ? name : m_languageDisplayName);
    nameElement.appendChild(document.createTextNode(name));
    info.appendChild(nameElement);
    language.appendChild(info);

    QDomElement items = document.createElement(QStringLiteral("items"));
    for (const FlashLanguageItem &entry : m_metaItems) {
        QDomElement item = document.createElement(QStringLiteral("item"));
        item.setAttribute(QStringLiteral("key"), entry.key());
        // The text goes into a child named "value", which is where loadFromXMLValue() looks for
        // it.
        item.appendChild(AppUtility::getCDATA(document, entry.value(), QStringLiteral("value")));
        items.appendChild(item);
    }
    language.appendChild(items);
    return language;
}

QDomDocument FlashLanguage::langXML() const
{
    QDomDocument document;
    // The XML declaration has to be appended before the root element, because it must open the
    // document.
    document.appendChild(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    document.appendChild(flashNeededXMLNode(document));
    return document;
}

bool FlashLanguage::save(QString *reason) const
{
    // Checked before the lookup, since languageValuePathByName() returns an empty path both for a
    // refused name and for a file not yet there. After this check, empty means a new file.
    const QString problem = PlainName::problem(m_languageName);
    if (!problem.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("The language cannot be saved: %1").arg(problem);
        return false;
    }
    QString target = FlashLanguageSettings::languageValuePathByName(m_languageName);
    if (target.isEmpty())
        target = FlashLanguageSettings::languageValuesPoolFolder() + QLatin1Char('/') + m_languageName
                 + QStringLiteral(".xml");
    if (saveTo(target))
        return true;
    if (reason)
        *reason = QStringLiteral("The language file \"%1\" could not be written.").arg(target);
    return false;
}

bool FlashLanguage::saveTo(const QString &path) const
{
    // The indent of -1 adds no white space between elements. QDomDocument gives UTF-8 bytes here,
    // matching the declaration that langXML() writes.
    return writeAtomically(path, langXML().toByteArray(-1));
}

FlashLanguage FlashLanguage::languageFromXmlFile(const QString &path)
{
    FlashLanguage language;
    language.loadFromXMLValue(path);
    return language;
}
