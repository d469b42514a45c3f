/*
 * Turns a list of scene items into a package folder and back. Saving writes the Meta.xml tree,
 * then brings Resources into line with the items; loading reads Background before Foreground, so
 * items come back grouped by layer rather than in the order they were saved. Only bare file names
 * go into the XML, and loading puts the Resources path in front again.
 */
#include "output/SceneObject.h"

#include "book/PlainName.h"
#include "core/AppUtility.h"
#include "platform/XmlReader.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {
const QString kSceneObjectMetaFile = QStringLiteral("Meta.xml");
const QString kResources = QStringLiteral("Resources");

// The order must match the Layout enum, since index and text are converted by position alone:
// BottomLeft is 2 and finds "Bottom Left". "Scale to Fit" has to stay last, as layoutText falls
// back to the last entry.
const QStringList &layoutTexts()
{
    static const QStringList texts = {QStringLiteral("Top Left"), QStringLiteral("Top Right"),
                                      QStringLiteral("Bottom Left"), QStringLiteral("Bottom Right"),
                                      QStringLiteral("Scale to Fit")};
    return texts;
}

QDomElement textElement(QDomDocument &document, const QString &name, const QString &text)
{
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(text));
    return element;
}

QDomElement sceneObjectLastChild(const QDomElement &parent, const QString &name)
{
    return parent.isNull() ? QDomElement() : parent.lastChildElement(name);
}

// Gives no value when the file is absent, but a null element when it does not parse; lookups on
// that simply find nothing. The tree moves into the caller's document, which must live as long as
// its elements are used.
std::optional<QDomElement> metaRoot(const QString &folder, QDomDocument &document)
{
    const QString path = folder + QLatin1Char('/') + kSceneObjectMetaFile;
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    XmlReader::Result xml = XmlReader::fromFile(path, XmlReader::Repair::Never);
    if (!xml.ok())
        return QDomElement();
    document = std::move(xml.document);
    return document.documentElement();
}

void appendItems(const QDomElement &layer, int layerIndex, const QString &resources, QList<SceneObject> &objects)
{
    for (QDomElement item = layer.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
        if (item.tagName() != QLatin1String("Item"))
            continue;
        const QDomElement url = item.lastChildElement(QStringLiteral("URL"));
        // A file name that is no plain name could point anywhere: the item is dropped.
        if (url.isNull() || !PlainName::isPlain(url.text()))
            continue;
        SceneObject object;
        object.setFile(resources + url.text());
        object.setLayerIndex(layerIndex);
        object.setLayoutIndex(item.hasAttribute(QStringLiteral("position"))
                                  ? SceneObject::indexOfLayoutName(item.attribute(QStringLiteral("position")))
                                  : SceneObject::ScaleToFit);
        objects.append(object);
    }
}

std::optional<QString> infoText(const QString &folder, const QString &name)
{
    QDomDocument document;
    const auto root = metaRoot(folder, document);
    if (!root)
        return std::nullopt;
    // An unparsed file gives a null root and so a null element here, which ends like a missing
    // file. An element that is present but empty counts as found and gives an empty text.
    const QDomElement element = root->firstChildElement(QStringLiteral("Info")).firstChildElement(name);
    return element.isNull() ? std::nullopt : std::make_optional(element.text());
}
} // namespace

bool SceneObject::isFlashOnly() const
{
    return QFileInfo(m_file).suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0;
}

QString SceneObject::layoutText(int layoutIndex)
{
    return layoutTexts().value(layoutIndex, layoutTexts().last());
}

int SceneObject::indexOfLayoutName(const QString &text)
{
    const int index = int(layoutTexts().indexOf(text));
    return index < 0 ? ScaleToFit : index;
}

// The returned element is created by the document but not attached to it; the caller has to append
// it. Layers without items are left out, while Ground is written even when empty.
QDomElement SceneObject::xmlForSceneObjs(QDomDocument &document, const QList<SceneObject> &objects,
                                         const QString &title, const QString &desc)
{
    QDomElement meta = document.createElement(QStringLiteral("Meta"));
    QDomElement info = document.createElement(QStringLiteral("Info"));
    info.appendChild(textElement(document, QStringLiteral("Title"), title));
    info.appendChild(textElement(document, QStringLiteral("Desc"), desc));
    meta.appendChild(info);
    QDomElement scenes = document.createElement(QStringLiteral("Scenes"));
    QDomElement ground = document.createElement(QStringLiteral("Ground"));
    QDomElement background = document.createElement(QStringLiteral("Background"));
    QDomElement foreground = document.createElement(QStringLiteral("Foreground"));
    for (const SceneObject &object : objects) {
        QDomElement item = document.createElement(QStringLiteral("Item"));
        item.setAttribute(QStringLiteral("position"), layoutText(object.layoutIndex()));
        item.appendChild(textElement(document, QStringLiteral("URL"), QFileInfo(object.file()).fileName()));
        (object.layerIndex() != Background ? foreground : background).appendChild(item);
    }
    if (background.hasChildNodes())
        ground.appendChild(background);
    if (foreground.hasChildNodes())
        ground.appendChild(foreground);
    scenes.appendChild(ground);
    meta.appendChild(scenes);
    return meta;
}

void SceneObject::saveSceneObjs(const QList<SceneObject> &objects, const QString &title, const QString &desc,
                                const QString &folder)
{
    QDir().mkpath(folder);
    QDomDocument document;
    document.appendChild(xmlForSceneObjs(document, objects, title, desc));
    AppUtility::writeString(document.toString(-1), folder + QLatin1Char('/') + kSceneObjectMetaFile);

    const QString resources = folder + QLatin1Char('/') + kResources;
    QDir().mkpath(resources);
    // Existing entries are listed before the first copy and deleted after the last one, so an
    // item's source may itself lie in a subfolder of Resources.
    QStringList leftovers;
    QDirIterator entries(resources, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        leftovers.append(entries.next());
    for (const SceneObject &object : objects) {
        const QString target = resources + QLatin1Char('/') + QFileInfo(object.file()).fileName();
        leftovers.removeAll(target);
        // A file already in place must be skipped, because the removal below would delete the
        // source before it could be copied.
        if (QDir::cleanPath(object.file()) == target)
            continue;
        // QFile::copy does not overwrite an existing file, so the old one has to go first.
        QFile::remove(target);
        QFile::copy(object.file(), target);
    }
    // Deepest entries first, so a folder is empty when its turn comes.
    std::sort(leftovers.begin(), leftovers.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Path length stands in for depth, since an entry's path is longer than its folder's:
    // Resources/old/a.png goes before Resources/old. Items are stored at the top level, so no
    // folder removed here holds one.
    for (const QString &entry : leftovers) {
        const QFileInfo info(entry);
        // isDir follows links, so a link to a folder is singled out and removed as one entry,
        // leaving the folder it points to alone.
        if (info.isDir() && !info.isSymLink())
            QDir(entry).removeRecursively();
        else
            QFile::remove(entry);
    }
}

std::optional<QList<SceneObject>> SceneObject::loadSceneObjsFromPath(const QString &folder)
{
    QDomDocument document;
    const auto root = metaRoot(folder, document);
    if (!root)
        return std::nullopt;
    QList<SceneObject> objects;
    // Of repeated Scenes or Ground elements the last one is read. A missing level gives a null
    // element, and in the end an empty list.
    const QDomElement ground = sceneObjectLastChild(sceneObjectLastChild(*root, QStringLiteral("Scenes")), QStringLiteral("Ground"));
    const QString resources = folder + QLatin1Char('/') + kResources + QLatin1Char('/');
    appendItems(sceneObjectLastChild(ground, QStringLiteral("Background")), Background, resources, objects);
    appendItems(sceneObjectLastChild(ground, QStringLiteral("Foreground")), Foreground, resources, objects);
    return objects;
}

QString SceneObject::sceneTitleFromPath(const QString &folder)
{
    // A trailing slash would leave fileName empty, so cleanPath drops it first: scenes/Sea/ gives
    // Sea.
    return infoText(folder, QStringLiteral("Title")).value_or(QFileInfo(QDir::cleanPath(folder)).fileName());
}

QString SceneObject::sceneDescFromPath(const QString &folder)
{
    return infoText(folder, QStringLiteral("Desc")).value_or(QString());
}
