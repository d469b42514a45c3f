/*
 * Carries toolbar icons between the list file, the annotations of a published book and the list
 * for the viewer. Import turns annotations into items and saves them as a list file; export fills
 * the template of each item's type and brings the resulting element into the caller's document.
 * Export and viewer list both name pictures through bookPictureName(), so a copied picture has to
 * lie under that name. Failures show as empty or null results.
 */
#include "book/OtherIconItem.h"

#include "book/PlainName.h"
#include "core/AppUtility.h"
#include "core/TextTemplate.h"
#include "platform/AppPaths.h"
#include "platform/XmlReader.h"
#include "platform/security/SecurityBridge.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace {
// These are the element and attribute names of list files, and file, caption, content and target
// are also the placeholder names set in parse(). Changing one affects stored lists and templates
// alike.
const QString kListRoot = QStringLiteral("iconsList");
const QString kItem = QStringLiteral("item");
const QString kCaption = QStringLiteral("caption");
const QString kFile = QStringLiteral("file");
const QString kType = QStringLiteral("type");
const QString kContent = QStringLiteral("content");
const QString kTarget = QStringLiteral("target");

// Reads one `anno` of a published book into an item.
OtherIconItem itemFromAnno(const QDomElement &anno, const QString &baseFolder)
{
    OtherIconItem item;
    const QDomElement url = anno.firstChildElement(QStringLiteral("url"));
    if (!url.isNull()) {
        // Only the address's last name is used, and only a plain one: the
        // book's own files never lie outside its "files/extfiles/".
        const QString name = url.text().section(QLatin1Char('/'), -1);
        // A name that is not plain leaves the file empty, but the icon itself is still imported.
        if (PlainName::isPlain(name))
            item.setFile(baseFolder + QStringLiteral("/files/extfiles/") + name);
    }
    const QDomElement caption = anno.firstChildElement(QStringLiteral("buttonCaption"));
    if (!caption.isNull())
        item.setCaption(caption.text());
    // Without an `action` element the lookup below yields a null element too, so the icon returns
    // with the default type GoToPage and no content.
    const QDomElement action = anno.firstChildElement(QStringLiteral("action"));
    const QDomElement first = action.firstChildElement();
    if (first.isNull())
        return item;
    item.setContent(first.text());
    // The shape of the action tells the type: two child elements are content and target of a link,
    // a lone `scriptFun` is a script call, and any other lone element keeps the default GoToPage.
    const QDomElement second = first.nextSiblingElement();
    if (!second.isNull()) {
        item.setTarget(second.text());
        item.setType(OtherIconItem::OpenLink);
    } else {
        item.setTarget(QString());
        if (first.tagName() == QLatin1String("scriptFun"))
            item.setType(OtherIconItem::CallJS);
    }
    return item;
}
} // namespace

// A list without children gives an empty list, which callers can tell from the std::nullopt of an
// unreadable file.
std::optional<QList<OtherIconItem>> OtherIconItem::iconItemsFromFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    const XmlReader::Result xml = XmlReader::fromFile(path);
    const QDomElement root = xml.document.documentElement();
    if (!xml.ok() || root.tagName() != kListRoot)
        return std::nullopt;
    QList<OtherIconItem> items;
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        OtherIconItem item;
        item.loadFromItemElement(child.toElement());
        items.append(item);
    }
    return items;
}

QString OtherIconItem::saveIconItems(const QList<OtherIconItem> &items, const QString &path)
{
    QString target = path;
    // A path where no file exists yet is not used, so callers must go on with the returned path
    // instead of the one they passed.
    if (target.isEmpty() || !QFileInfo(target).isFile()) {
        const QString folder = AppUtility::forceTmpDiractory(AppPaths::appFolderName());
        if (folder.isEmpty())
            return QString();
        target = folder + QLatin1Char('/') + kListRoot;
    }
    const QByteArray data = listDataOf(items);
    // A failed write leaves an older list behind: that is no success.
    QSaveFile file(target);
    // QSaveFile replaces the target only in commit(). The chain stops at the first failure, and
    // whatever was written before it is then discarded.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    return written ? target : QString();
}

QByteArray OtherIconItem::listDataOf(const QList<OtherIconItem> &items)
{
    QDomDocument document;
    QDomElement list = document.createElement(kListRoot);
    for (const OtherIconItem &item : items)
        list.appendChild(item.itemElement(document));
    document.appendChild(list);
    return document.toByteArray(-1);
}

QString OtherIconItem::iconsListFileFromAnnos(const QDomElement &otherAnnos, const QString &baseFolder)
{
    // The first child element is taken whatever its name, and annotations in later siblings are
    // not read.
    const QDomElement toolbar = otherAnnos.firstChildElement();
    QList<OtherIconItem> items;
    for (QDomElement anno = toolbar.firstChildElement(QStringLiteral("anno")); !anno.isNull();
         anno = anno.nextSiblingElement(QStringLiteral("anno")))
        items.append(itemFromAnno(anno, baseFolder));
    if (items.isEmpty())
        return QString();
    return saveIconItems(items);
}

QDomElement OtherIconItem::otherAnnosElementOfItems(const QList<OtherIconItem> &items, QDomDocument &document)
{
    if (items.isEmpty())
        return QDomElement();
    QDomElement otherAnnos = document.createElement(QStringLiteral("otherAnnos"));
    QDomElement toolbar = document.createElement(QStringLiteral("toolbarLeftAnotations"));
    for (const OtherIconItem &item : items) {
        // An icon without a usable template is skipped and the others stay, so the toolbar element
        // may end up empty although the result is not null.
        const QDomElement anno = item.parse(document);
        if (!anno.isNull())
            toolbar.appendChild(anno);
    }
    otherAnnos.appendChild(toolbar);
    return otherAnnos;
}

QString OtherIconItem::actionTemplateOfType(qint32 type)
{
    // The type is the index into this list, so its order must match the values of Type: 1 picks
    // "OpenLink".
    static const QStringList names = {QStringLiteral("GoToPage"), QStringLiteral("OpenLink"), QStringLiteral("CallJS")};
    if (type < 0 || type >= names.size())
        return QString();
    QFile file(AppPaths::resourcePath(QStringLiteral("dataFiles/TemplateOtherIcons/") + names.at(type)));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const std::optional<QByteArray> plain = securityCryptData(file.readAll(), productOwer().toLatin1());
    return plain ? QString::fromUtf8(*plain) : QString();
}

QString OtherIconItem::bookPictureName(const QString &file)
{
    return AppUtility::MD5StringOfString(file) + QStringLiteral(".jpg");
}

QString OtherIconItem::viewerListOfFile(const QString &listPath, const QString &fileFolder)
{
    const auto items = iconItemsFromFile(listPath);
    if (!items)
        return QString();
    QDomDocument document;
    QDomElement list = document.createElement(kListRoot);
    for (OtherIconItem item : *items) {
        if (!QFileInfo(item.file()).isFile())
            continue;
        // The book name comes from the original path, so it must be computed before setFile()
        // replaces that path. A dot goes in front of the folder: "/files" gives "./files/" and the
        // name.
        item.setFile(QLatin1Char('.') + fileFolder + QLatin1Char('/') + bookPictureName(item.file()));
        list.appendChild(item.itemElement(document));
    }
    if (!list.hasChildNodes())
        return QString();
    document.appendChild(list);
    return QString::fromUtf8(document.toByteArray(-1)).trimmed();
}

QString OtherIconItem::pictureRefusal(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("No picture was chosen.");
    if (!QFileInfo(path).isFile())
        return QStringLiteral("The picture \"%1\" does not exist.").arg(path);
    QImageReader reader(path);
    // A picture whose size cannot be told counts as empty and is refused as well.
    if (!reader.canRead() || reader.size().isEmpty())
        return QStringLiteral("\"%1\" is not a picture this program can read.").arg(path);
    // The book names the copy ".jpg": browsers tell these kinds by their
    // content, but not a drawing (SVG) or rarer kinds.
    static const QList<QByteArray> shown = {"png", "jpeg", "jpg", "gif", "bmp", "ico", "webp"};
    // Judged by the format Qt's reader reports: "svg" is not in the list, so the message speaks of
    // an "SVG" picture. Passing both texts in one arg() call keeps a "%2" inside the path from
    // being replaced.
    if (!shown.contains(reader.format()))
        return QStringLiteral("\"%1\" is a %2 picture; use PNG, JPEG or GIF.").arg(path, QString::fromLatin1(reader.format()).toUpper());
    return QString();
}

QDomElement OtherIconItem::itemElement(QDomDocument &document) const
{
    QDomElement item = document.createElement(kItem);
    item.setAttribute(kCaption, m_caption);
    item.setAttribute(kFile, m_file);
    item.setAttribute(kContent, m_content);
    item.setAttribute(kTarget, m_target);
    item.setAttribute(kType, QString::number(m_type));
    return item;
}

void OtherIconItem::loadFromItemElement(const QDomElement &element)
{
    if (element.tagName() != kItem)
        return;
    m_caption = element.attribute(kCaption);
    m_file = element.attribute(kFile);
    m_content = element.attribute(kContent);
    m_target = element.attribute(kTarget);
    // A missing or non-numeric type reads as 0, GoToPage. Numbers outside the enum are kept, and
    // actionTemplateOfType() later gives no template for them.
    m_type = element.attribute(kType).toInt();
}

QDomElement OtherIconItem::parse(QDomDocument &document) const
{
    const QString actionTemplate = actionTemplateOfType(m_type);
    if (actionTemplate.isEmpty())
        return QDomElement();
    TextTemplate text(actionTemplate);
    text.setItem(kFile, QStringLiteral("./files/extfiles/") + bookPictureName(m_file));
    // The texts are the author's: escaped, a "<" in a caption stays a caption.
    text.setItem(kCaption, m_caption.toHtmlEscaped());
    // A target such as "a?x=1&y=2" enters the template with "&amp;" and comes out of the XML
    // reader below as the original text.
    text.setItem(kContent, m_content.toHtmlEscaped());
    text.setItem(kTarget, m_target.toHtmlEscaped());
    const XmlReader::Result filled = XmlReader::fromText(text.parse(), XmlReader::Repair::Never);
    if (!filled.ok())
        return QDomElement();
    // A node belongs to the document that created it, so the element is copied with all its
    // children into the caller's document before it can be appended there.
    return document.importNode(filled.document.documentElement(), true).toElement();
}
