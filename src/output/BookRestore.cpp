/*
 * Fills a project from a parsed book, handing over one model after another as it is read. The
 * protection comes first, since its answer decides whether the rest is read at all and the pages
 * need it. Once the pages are in, the project gets the protection too, because the outline and the
 * annotations may lie sealed in the configuration and are opened through the project. Protection
 * and pages can refuse the book; elsewhere an absent element or folder is skipped, and a sealed
 * part that stays closed or a broken outline is noted as missing while the run goes on.
 */
#include "output/BookRestore.h"

#include "book/BookMarkTabs.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "book/OtherIconItem.h"
#include "book/OutlineFormatError.h"
#include "book/PlainName.h"
#include "core/AppUtility.h"
#include "output/BookDownloadsRestore.h"
#include "output/BookPagesRestore.h"
#include "output/BookProject.h"
#include "output/BookProtectionRestore.h"
#include "output/FlashScenesDelegate.h"
#include "output/PluginBundle.h"
#include "output/ProjectFileCopy.h"
#include "output/SealedConfigElement.h"
#include "pages/FlashPagesAnnotations.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {
// A file of this base name in files/extfiles is passed over by restorePropertyFiles, even when the
// template has a property of that key.
const QString kUsersFileName = QStringLiteral("users");
} // namespace

// Qt's DOM classes are handles on shared data, so m_root points into the caller's document, not
// into a deep copy. The project is held by reference and must outlive this object.
BookRestore::BookRestore(BookProject &project, const QDomDocument &bookXml, const QString &baseFolder)
    : m_project(project)
    , m_bookXml(bookXml)
    , m_root(bookXml.documentElement())
    , m_baseFolder(baseFolder)
{
}

bool BookRestore::run()
{
    BookProtectionRestore protection(m_project, m_root, m_baseFolder);
    if (!protection.run())
        return false;
    restoreTemplate();
    restoreScene();
    restoreAssistant();
    restorePlugin();
    // The raw pointer stays valid because `protection` lives until run() returns; it is null for a
    // book without protection. A refusal here comes after the template, scene, assistant and
    // plug-in steps, so their results are in the project already.
    if (!BookPagesRestore(m_project, m_baseFolder, protection.security().get())
             .run(m_root.firstChildElement(QStringLiteral("pages"))))
        return false;
    // Must stand before the next two steps: modelElement() asks the project, not `protection`, for
    // what opens a sealed outline or sealed annotations.
    m_project.setBookSecurity(protection.security());
    restoreOutline();
    restoreAnnotations();
    restoreBookmarkTabs();
    BookDownloadsRestore(m_project, m_baseFolder).run();
    return true;
}

void BookRestore::restoreTemplate()
{
    auto flashTemplate = std::make_unique<FlashTemplate>();
    // An attribute that is there but empty names no template.
    const QString name = m_root.hasAttribute(QStringLiteral("templateName"))
                             ? m_root.attribute(QStringLiteral("templateName"))
                             : QStringLiteral("Neat");
    // A template that is not installed leaves the one made first, so the
    // project always names the template its settings belong to.
    if (!flashTemplate->loadTemplateByName(name)) {
        m_project.addMissingPart(QStringLiteral("The template \"%1\" is not installed: the book's settings were "
                                                "applied to the template \"%2\".")
                                     .arg(name, flashTemplate->tmplName()));
    }
    const QDomElement extConfig = m_root.firstChildElement(QStringLiteral("extConfig"));
    for (QDomElement item = extConfig.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        const QString key = item.attribute(QStringLiteral("name"));
        // Null for a key the loaded template does not have, which is to be expected when the
        // book's own template was not found and another one took its place.
        const FlashTemplateProperty *property = flashTemplate->propertyByKey(key);
        if (!property)
            continue;
        const bool isFile = property->propertyType() == FlashTemplateProperty::pt_file;
        // A file value that fileValue() turns down is still set, as an empty string, so the
        // property does not keep the template's own value.
        flashTemplate->setValueOfProperty(key, isFile ? fileValue(item.text()) : item.text());
    }
    // Runs after the extConfig items, so for a key that has both, the file in files/extfiles wins
    // over the configured value.
    restorePropertyFiles(*flashTemplate);
    restoreExtraIcons(*flashTemplate);
    m_project.setFlashTemplate(std::move(flashTemplate));
}

QString BookRestore::fileValue(const QString &value) const
{
    // A style's own files are found by the template in its style folder.
    if (value.isEmpty() || value.startsWith(FlashTemplate::styleResourcePrefix()))
        return value;
    // Anything else must be one of the book's files: a book must never make
    // the project (and the books published from it) carry other local files.
    const std::optional<QString> path = BookProject::absolutePath(value, m_baseFolder);
    return path && QFileInfo(*path).isFile() ? *path : QString();
}

void BookRestore::restorePropertyFiles(FlashTemplate &flashTemplate)
{
    const QDir extFiles(basePath(QStringLiteral("files/extfiles")));
    const QFileInfoList files = extFiles.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    QString folder;
    // The file's name without its last suffix is the property key: "logo.png" belongs to the
    // property "logo". The list is sorted by name, so of "logo.jpg" and "logo.png" the second is
    // set last and stays.
    for (const QFileInfo &file : files) {
        const QString key = file.completeBaseName();
        if (key == kUsersFileName || !flashTemplate.propertyByKey(key))
            continue;
        flashTemplate.setValueOfProperty(key, keptFile(file.filePath(), folder));
    }
}

void BookRestore::restoreExtraIcons(FlashTemplate &flashTemplate)
{
    const QDomElement otherAnnos = m_root.firstChildElement(QStringLiteral("otherAnnos"));
    if (otherAnnos.isNull())
        return;
    const QString listFile = OtherIconItem::iconsListFileFromAnnos(otherAnnos, m_baseFolder);
    if (!listFile.isEmpty())
        flashTemplate.setValueOfProperty(QStringLiteral("otherIconsConfig"), listFile);
}

void BookRestore::restoreScene()
{
    auto scenes = std::make_unique<FlashScenesDelegate>();
    scenes->loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    const int found = FlashScenes::indexInScenes(scenes->flashScenesList(), m_root.attribute(QStringLiteral("sceneName")));
    // A scene name that is absent or not installed gives a negative index and so falls back to the
    // first scene.
    const int index = found < 0 ? 0 : found;
    scenes->setSelectedItemIndex(index);
    // value() gives a default-made scene when the index is out of range, so an empty scene list
    // does not end in an invalid access.
    const QString sceneFile = scenes->flashScenesList().value(index).xmlFilePath();
    if (!sceneFile.isEmpty())
        scenes->setSceneXML(FlashScenesDelegate::prepareSceneXML(sceneFile));
    m_project.setFlashScenesDelegate(std::move(scenes));
}

void BookRestore::restoreAssistant()
{
    m_project.setAssistantName(m_root.attribute(QStringLiteral("assistantName")));
    const QString assistant = basePath(QStringLiteral("files/assistant"));
    // The assistant's name is set even when the book brings no folder for it; the files are copied
    // into a fresh work folder, so the project does not depend on the book's own.
    if (!QFileInfo(assistant).isDir())
        return;
    const QString folder = ProjectFileCopy::newFolder();
    if (folder.isEmpty())
        return;
    AppUtility::copyFromPath(assistant, folder, true);
    m_project.setAssistantFolder(folder);
}

void BookRestore::restorePlugin()
{
    const QDomElement plugIns = m_root.firstChildElement(QStringLiteral("PlugIns1"));
    const QDomElement plugIn = plugIns.firstChildElement(QStringLiteral("PlugIn"));
    if (plugIn.isNull())
        return;
    // Only the name of an installed plug-in comes back.
    const QString name = PluginBundle::saveSettingsFromPlugInXML(plugIn);
    // The name becomes the last part of the destination folder below, so one that is not plain
    // stops here, before the project learns of it and before a file is copied.
    if (!PlainName::isPlain(name))
        return;
    m_project.setPluginBundleName(name);
    PluginBundle::copyPluginFolder(basePath(QStringLiteral("files/plugin")),
                                   PluginBundle::pluginSaveFolder() + QLatin1Char('/') + name);
}

// A plain element wins over a sealed one. With neither, the result is null and nothing is
// reported; a sealed one that does not open also gives null but is noted as missing. Callers can
// therefore just return on null. Both keep `holder` in their own scope, next to the element read
// from it.
QDomElement BookRestore::modelElement(const QString &name, QDomDocument &holder)
{
    const QDomElement plain = m_root.firstChildElement(name);
    if (!plain.isNull() || !SealedConfigElement::holds(m_root, name))
        return plain;
    const QDomElement opened = SealedConfigElement::open(m_root, name, m_project.bookSecurity().get(), holder);
    if (opened.isNull())
        m_project.addMissingPart(QStringLiteral("The book's locked part \"%1\" could not be opened.").arg(name));
    return opened;
}

void BookRestore::restoreOutline()
{
    QDomDocument holder;
    const QDomElement ols = modelElement(QStringLiteral("ols"), holder);
    if (ols.isNull())
        return;
    auto outline = std::make_unique<FlashOutline>();
    try {
        outline->loadFromXMLElement(ols);
    } catch (const OutlineFormatError &) {
        // The half-read outline is dropped with its pointer, and the project's outline is left as
        // it was. Errors of another type are not caught here.
        m_project.addMissingPart(QStringLiteral("The book's outline could not be read."));
        return;
    }
    m_project.setFlashOutline(std::move(outline));
}

void BookRestore::restoreAnnotations()
{
    QDomDocument holder;
    const QDomElement node = modelElement(QStringLiteral("pagesAnnos"), holder);
    if (node.isNull())
        return;
    auto annotations = std::make_unique<FlashPagesAnnotations>();
    // A deep copy, so the annotations get their own tree and share no nodes with the configuration
    // document or with `holder`, which ends with this method.
    annotations->setPagesAnnotationsNode(node.cloneNode(true).toElement());
    // The page editor's files that the annotations name come along; the
    // annotations' text, which tells them, is only made when there are any.
    const QDir pageConfig(basePath(QStringLiteral("files/pageConfig")));
    const QFileInfoList pageFiles = pageConfig.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    QString nodeText;
    if (!pageFiles.isEmpty()) {
        QTextStream stream(&nodeText);
        node.save(stream, 0);
    }
    QString folder;
    for (const QFileInfo &file : pageFiles) {
        const QString name = file.fileName();
        if (name == QLatin1String("qvp.swf"))
            continue;
        // A file is kept on either of two grounds: the saved XML contains its path, such as
        // "files/pageConfig/a.png" for "a.png", or checkSpecialCharAt() accepts its name. The rest
        // is left behind.
        if (!nodeText.contains(QStringLiteral("files/pageConfig/") + name) && !AppUtility::checkSpecialCharAt(name))
            continue;
        annotations->needFiles().append(keptFile(file.filePath(), folder));
    }
    m_project.setFlashPagesAnnotations(std::move(annotations));
}

void BookRestore::restoreBookmarkTabs()
{
    const QDomElement tabs = m_root.firstChildElement(QStringLiteral("Tabs"));
    if (tabs.isNull())
        return;
    auto bookmarkTabs = std::make_unique<BookMarkTabs>();
    bookmarkTabs->loadFromTabsElement(tabs);
    m_project.setBookmarkTabs(std::move(bookmarkTabs));
}

QString BookRestore::basePath(const QString &relative) const
{
    return m_baseFolder + QLatin1Char('/') + relative;
}

// Each caller holds one `folder` variable across its loop: with three files not read in place, the
// first call makes the folder and the other two reuse it. When the project reads in place,
// `folder` stays empty.
QString BookRestore::keptFile(const QString &path, QString &folder) const
{
    const bool inPlace = m_project.readsInPlace(m_baseFolder);
    if (folder.isEmpty() && !inPlace)
        folder = ProjectFileCopy::newFolder();
    return ProjectFileCopy::keep(path, folder, inPlace);
}
