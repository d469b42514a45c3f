/*
 * Finds installed templates and styles on disk, loads one template into a tree of keyed
 * properties, and turns that tree into script lines or a style settings file. Loading builds the
 * new tree aside, swaps it in once the checks have passed, then lays the default style over it.
 * Style lines go through setValueOfProperty, which resolves style resources by the current
 * template and style names, so both names have to be set before a style is read. Shipped folders
 * are tried before the user's in each lookup by name. The free functions at the top do the
 * searching, reading and line building for the class methods.
 */
#include "book/FlashTemplate.h"
#include "platform/AtomicFile.h"

#include "book/BookSecurity.h"
#include "book/OtherIconItem.h"
#include "book/PlainName.h"
#include "book/ToolbarIconSet.h"
#include "core/AppUtility.h"
#include "core/ColorText.h"
#include "core/ScriptEscape.h"
#include "platform/AppPaths.h"
#include "platform/XmlReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString kTemplatesFolder = QStringLiteral("AppFiles/Templates/");
const QString kStylesFolder = QStringLiteral("AppFiles/Styles/");

// Depth-first search: a node's whole subtree is searched before its next sibling. With a node "a"
// holding a child "b", followed by a sibling "b", the child is found. A later node with the same
// key therefore cannot be reached by key.
FlashTemplateProperty *findByKey(const FlashTemplateProperty::Children &nodes, const QString &key)
{
    for (const auto &node : nodes) {
        if (node->key() == key)
            return node.get();
        if (FlashTemplateProperty *found = findByKey(node->childProperties(), key))
            return found;
    }
    return nullptr;
}

// Every folder at any depth below `folder` that holds `fileName`, sorted so the
// order does not depend on the file system.
QStringList foldersHolding(const QString &folder, const QString &fileName)
{
    // The plain sort also decides which of two user templates with the same folder name
    // templateList keeps: the one whose path sorts first.
    QStringList folders = AppUtility::subFolderOfFolder(folder);
    folders.sort();
    QStringList result;
    for (const QString &path : std::as_const(folders)) {
        if (QFileInfo(QDir(path).filePath(fileName)).isFile())
            result.append(QDir::cleanPath(path));
    }
    return result;
}

// Cleaning the path drops a trailing slash, so callers put their own "/" before whatever they
// append.
QString userFolder(const QString &name)
{
    return QDir::cleanPath(AppUtility::userAppResourcePath(name));
}

// The text of a style file, read as UTF-8 if all of it is valid and otherwise as Latin-1. A file
// that cannot be opened gives a null string, which the style loader sees as one line without "=",
// so no value is set from it.
QString readStyleText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    // Stateless makes a multi-byte sequence cut off at the end of the file count as an error
    // instead of being held back for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when the result is converted to QString, so hasError() may be asked only
    // after this line.
    const QString text = utf8.decode(bytes);
    // One bad sequence makes the whole file be read again as Latin-1. A lone byte 0xE9, for
    // instance, is invalid UTF-8 but reads as "é" there.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// Appends one "key=value" line per node, parent before children, to a single flat list. The
// nesting is not recorded, since reading finds nodes by key alone.
void collectStyleLines(QStringList &lines, const FlashTemplateProperty::Children &nodes, bool asStyleResource)
{
    for (const auto &node : nodes) {
        // A null name means the node keeps its plain value: it is not a file property, its file
        // does not exist, or its key is not a plain name.
        const QString resource = asStyleResource ? FlashTemplate::styleResourceFileName(*node) : QString();
        QString line = node->key() + QLatin1Char('=')
            + (resource.isNull() ? node->value() : FlashTemplate::styleResourcePrefix() + resource);
        // A line break left in a value would start a line of its own on reading
        // and could set another key.
        line.replace(QLatin1String("\n\r"), QLatin1String("|||"));
        // The pair has to be replaced before the single characters: "a\n\rb" becomes "a|||b",
        // while replacing one character at a time would leave six bars.
        line.replace(QLatin1Char('\n'), QLatin1String("|||"));
        line.replace(QLatin1Char('\r'), QLatin1String("|||"));
        // A node without a value still gets its line, "key=", so reading the file back clears that
        // value instead of leaving the template's own.
        lines.append(line);
        collectStyleLines(lines, node->childProperties(), asStyleResource);
    }
}

// Neither argument is escaped here, so callers pass text that already went through scriptTextOf or
// cannot hold quotes. Key "pageWidth" with "600" gives bookConfig.pageWidth="600"; and a line
// break.
QString standardLine(const QString &key, const QString &value)
{
    // The two-argument form of arg() fills both places in one pass, so a "%2" inside the key is
    // not taken for a place marker.
    return QStringLiteral("bookConfig.%1=\"%2\";\n").arg(key, value);
}

// A download address as the book's script sees it: it lies one folder deeper
// than the page that names the file.
QString scriptAddress(const QString &address)
{
    // "./files/book.pdf" becomes "../files/book.pdf"; an address that does not start with a dot,
    // such as a web address, stays as it is.
    return address.startsWith(QLatin1Char('.')) ? QLatin1Char('.') + address : address;
}

// The lines of the download button: the address is the text of the last
// `pdf` element of the download settings; the single pages (count and name
// prefix) and the attachments' addresses ("|" between them, which the
// addresses never hold escaped) follow when they are offered. The button is
// enabled when anything is offered.
QString downloadLines(const QString &rawValue)
{
    QString pdf;
    QString pageLines;
    QStringList attachments;
    const XmlReader::Result xml = XmlReader::fromText(rawValue);
    // Settings that do not parse leave all three parts empty, which yields enableDownload "NO" and
    // an empty downloadURL rather than no lines at all.
    if (xml.ok()) {
        const QDomElement root = xml.document.documentElement();
        for (QDomElement item = root.firstChildElement(QStringLiteral("pdf")); !item.isNull();
             item = item.nextSiblingElement(QStringLiteral("pdf")))
            pdf = item.text();
        const QDomElement pages = root.firstChildElement(QStringLiteral("pdfpages"));
        // Only the number of entries is used. Empty parts are skipped so that a closing ";" does
        // not count as a page: "a;b;" gives 2.
        const QStringList sizes = pages.text().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (!sizes.isEmpty())
            pageLines = standardLine(QStringLiteral("downloadPages"), QString::number(sizes.size()))
                + standardLine(QStringLiteral("downloadPagePrefix"),
                               FlashTemplate::scriptTextOf(pages.attribute(QStringLiteral("prefix"))));
        // Without an "attachments" element the first call answers a null element, whose own first
        // child is null too, so the loop simply does not run.
        for (QDomElement file = root.firstChildElement(QStringLiteral("attachments")).firstChildElement(QStringLiteral("file"));
             !file.isNull(); file = file.nextSiblingElement(QStringLiteral("file")))
            attachments.append(scriptAddress(file.text()));
    }
    const bool offered = !pdf.isEmpty() || !pageLines.isEmpty() || !attachments.isEmpty();
    // These two lines are written in either case; the page and attachment lines appear only when
    // there is something to name.
    QString lines = standardLine(QStringLiteral("enableDownload"), offered ? QStringLiteral("YES") : QStringLiteral("NO"))
        + standardLine(QStringLiteral("downloadURL"), FlashTemplate::scriptTextOf(scriptAddress(pdf))) + pageLines;
    if (!attachments.isEmpty())
        lines += standardLine(QStringLiteral("downloadAttachments"),
                              FlashTemplate::scriptTextOf(attachments.join(QLatin1Char('|'))));
    return lines;
}

// The replaced toolbar pictures of an icon-set zip, which the writer unpacks
// as "<key>.png" into a folder beside the other setting files.
QString toolbarIconLines(const QString &zipPath, const QString &fileFolder)
{
    const QStringList keys = ToolbarIconSet::keysOfZip(zipPath);
    // A zip that yields no keys writes neither line, so the script never gets a picture folder
    // without the list of pictures in it.
    if (keys.isEmpty())
        return QString();
    return standardLine(QStringLiteral("toolbarIcons"), FlashTemplate::scriptTextOf(keys.join(QLatin1Char(';'))))
        + standardLine(QStringLiteral("toolbarIconsPath"),
            FlashTemplate::scriptTextOf(QLatin1Char('.') + fileFolder + QLatin1Char('/') + ToolbarIconSet::bookFolderName()
                                        + QLatin1Char('/')));
}

// "#RRGGBB": six digits even for a value beyond 24 bits, whose low bytes count.
QString scriptColor(const QString &value)
{
    // mid(2) below cuts off a two-character prefix, so a text such as "0xFF8800" comes out as
    // "#FF8800". Other texts are first converted to a number and back to reach that form.
    const QString color
        = ColorText::isColorText(value) ? value : ColorText::colorToHexRGB(ColorText::colorFromHexRGB(value));
    return QLatin1Char('#') + color.mid(2);
}

} // namespace

// The name is set before loading because loadTemplateByName puts the previous name back when it
// fails. If "Neat" cannot be loaded, the object still carries that name, with an empty tree and
// the fields' default values.
FlashTemplate::FlashTemplate()
    : m_tmplName(QStringLiteral("Neat"))
{
    loadTemplateByName(QStringLiteral("Neat"));
}

// --- Installed templates and styles

QStringList FlashTemplate::templateList()
{
    QStringList result;
    // Names are compared for the user's folders only. Adding each accepted user name as well keeps
    // a second user folder of the same name out of the list.
    QSet<QString> taken;
    for (const QString &folder : foldersHolding(AppPaths::resourcePath(kTemplatesFolder), flashTemplateFileName())) {
        result.append(folder);
        taken.insert(QFileInfo(folder).fileName());
    }
    for (const QString &folder : foldersHolding(userFolder(QStringLiteral("Templates")), flashTemplateFileName())) {
        const QString name = QFileInfo(folder).fileName();
        if (!taken.contains(name)) {
            result.append(folder);
            taken.insert(name);
        }
    }
    return result;
}

QString FlashTemplate::templateFolderOfName(const QString &name)
{
    // The name is joined into paths below, so anything but one plain folder name is turned away
    // before the disk is touched.
    if (!PlainName::isPlain(name))
        return QString();
    const QString shipped = AppPaths::resourcePath(kTemplatesFolder + name) + QLatin1Char('/');
    if (QFileInfo(shipped + flashTemplateFileName()).isFile())
        return shipped;
    // The closing "/" is part of the result: callers append a file name directly, as in folder +
    // "book.swf".
    const QString user = userFolder(QStringLiteral("Templates")) + QLatin1Char('/') + name + QLatin1Char('/');
    if (QFileInfo(user + flashTemplateFileName()).isFile())
        return user;
    return QString();
}

QString FlashTemplate::templateXmlFilePathOfName(const QString &name)
{
    const QString folder = templateFolderOfName(name);
    return folder.isNull() ? QString() : folder + flashTemplateFileName();
}

QString FlashTemplate::flashTemplateFileName()
{
    return QStringLiteral("flashTemplate.xml");
}

QString FlashTemplate::styleSettingsFileName()
{
    return QStringLiteral("tmplSetting.txt");
}

QString FlashTemplate::styleResourcePrefix()
{
    return QStringLiteral("STYLE_RESOURCE:");
}

QStringList FlashTemplate::stylesOfTemplate(const QString &templateName)
{
    if (!PlainName::isPlain(templateName))
        return {};
    // Unlike templateList, this drops no repeated names. If a shipped style and a user's style
    // share a name, both folders are listed, while stylePathOfTemplate answers the shipped one.
    return foldersHolding(AppPaths::resourcePath(kStylesFolder + templateName), styleSettingsFileName())
        + foldersHolding(
            userFolder(QStringLiteral("Styles")) + QLatin1Char('/') + templateName, styleSettingsFileName());
}

QString FlashTemplate::stylePathOfTemplate(const QString &templateName, const QString &styleName)
{
    // "Not found" is an empty string without a closing "/", not the null of templateFolderOfName,
    // so callers test it with isEmpty().
    if (!PlainName::isPlain(templateName) || !PlainName::isPlain(styleName))
        return QStringLiteral("");
    const QString shipped = AppPaths::resourcePath(kStylesFolder + templateName + QLatin1Char('/') + styleName);
    if (QFileInfo(QDir(shipped).filePath(styleSettingsFileName())).isFile())
        return shipped;
    const QString user
        = userFolder(QStringLiteral("Styles")) + QLatin1Char('/') + templateName + QLatin1Char('/') + styleName;
    if (QFileInfo(QDir(user).filePath(styleSettingsFileName())).isFile())
        return user;
    return QStringLiteral("");
}

// --- Script configuration

QString FlashTemplate::scriptTextOf(const QString &value)
{
    return escapeTextForScript(value, QLatin1Char('"'));
}

QString FlashTemplate::scriptConfigOfProperty(const FlashTemplateProperty &property, const QString &fileFolder)
{
    QString lines;
    const QString value = property.value();
    // A property with an empty value writes no line of its own, but its children are still visited
    // below.
    if (!value.isEmpty()) {
        QString text = value;
        // An existing file is named by its key, not its own name: key "logo", value
        // "/pics/a.b.png" and fileFolder "./files" give "../files/logo.png". The added dot leads
        // one folder up from the script. A value that is no file and does not lie in the
        // resources, such as a web address, is kept.
        if (property.propertyType() == FlashTemplateProperty::pt_file) {
            const QFileInfo file(value);
            if (file.isFile())
                text = QStringLiteral(".%1/%2.%3").arg(fileFolder, property.key(), file.suffix());
            else if (value.contains(AppPaths::resourcesFolder()))
                text = QStringLiteral(""); // a shipped file that is gone: the viewer uses its own
        }
        // Escaping comes after the file name is put together, because the key and the extension
        // are part of it. The cases that take `value` instead of `text` need the raw setting, to
        // parse it or to open the file it names.
        text = scriptTextOf(text);
        switch (property.propertyType()) {
        case FlashTemplateProperty::pt_color:
            lines += standardLine(property.key(), scriptColor(value));
            break;
        case FlashTemplateProperty::pt_form_icons: {
            // The writer copies the pictures beside the other setting files.
            // The script's escaping turns entities back into characters:
            // doubled, they come out as the list's own.
            const QString list
                = OtherIconItem::viewerListOfFile(value, fileFolder).replace(QLatin1Char('&'), QLatin1String("&amp;"));
            if (!list.isEmpty())
                lines += standardLine(property.key(), scriptTextOf(list));
            break;
        }
        // An icon set is a zip whose pictures are listed by key, so its value becomes the toolbar
        // icon lines instead of one file address.
        case FlashTemplateProperty::pt_file:
            if (property.valueSource() == QLatin1String("icons_form"))
                lines += toolbarIconLines(value, fileFolder);
            else
                lines += standardLine(property.key(), text);
            break;
        // Forms from sources other than the four tested here write no line.
        case FlashTemplateProperty::pt_form_other:
            // The HTML5 viewer builds the book's menu from its line as well.
            if (property.valueSource() == QLatin1String("preloader")
                || property.valueSource() == QLatin1String("setsocialsharelinks")
                || property.valueSource() == QLatin1String("flashMenu"))
                lines += standardLine(property.key(), text);
            else if (property.valueSource() == QLatin1String("downloads"))
                lines += downloadLines(value);
            break;
        default:
            lines += standardLine(property.key(), text);
            break;
        }
    }
    for (const auto &child : property.childProperties())
        lines += scriptConfigOfProperty(*child, fileFolder);
    return lines;
}

QString FlashTemplate::scriptConfigOfTemplate(const FlashTemplate &flashTemplate, const QString &fileFolder)
{
    QString lines;
    for (const auto &property : flashTemplate.properties())
        lines += scriptConfigOfProperty(*property, fileFolder);
    return lines;
}

// --- Loading

bool FlashTemplate::loadTemplateByName(const QString &name, QString *errorText)
{
    // The file is looked up before any field is touched, so an unknown name leaves the object
    // unchanged.
    const QString path = templateXmlFilePathOfName(name);
    if (path.isNull()) {
        if (errorText)
            *errorText = QStringLiteral("There is no template named \"%1\".").arg(name);
        return false;
    }
    // The default style is looked up under the new name while the file loads.
    const QString previousName = m_tmplName;
    m_tmplName = name;
    if (!loadTemplateXmlFile(path, errorText)) {
        m_tmplName = previousName;
        return false;
    }
    return true;
}

// The current template name is not set here, yet the default style is looked up under it. A caller
// that switches templates has to set the name first, as loadTemplateByName does.
bool FlashTemplate::loadTemplateXmlFile(const QString &path, QString *errorText)
{
    const auto fail = [errorText, &path](const QString &reason) {
        if (errorText)
            *errorText = QStringLiteral("The template file \"%1\" cannot be used: %2").arg(path, reason);
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file was given."));

    const XmlReader::Result xml = XmlReader::fromFile(path);
    if (!xml.ok())
        return fail(xml.errorText);
    const QDomElement root = xml.document.documentElement();
    const QDomElement info = root.firstChildElement(QStringLiteral("info"));
    if (info.isNull())
        return fail(QStringLiteral("it has no \"info\" element."));
    // Only the presence of these elements is required; an empty one passes. "viewerLayout" and
    // "binXML" are not in the list, and when missing they read as empty text and false.
    static const QStringList requiredInfo = {QStringLiteral("htmlPath"), QStringLiteral("swfPath"),
        QStringLiteral("defaultStyle"), QStringLiteral("macAppFilesFolder"), QStringLiteral("templateValidCode")};
    for (const QString &name : requiredInfo) {
        if (info.firstChildElement(name).isNull())
            return fail(QStringLiteral("its \"info\" has no \"%1\" element.").arg(name));
    }
    const QDomElement propertiesElement = root.firstChildElement(QStringLiteral("properties"));
    if (propertiesElement.isNull())
        return fail(QStringLiteral("it has no \"properties\" element."));

    // The properties gather in a local tree, so one that fails to load ends the method with the
    // old tree and fields intact. From the first assignment to a member onwards, nothing can
    // return false any more.
    FlashTemplateProperty::Children tree;
    for (QDomElement item = propertiesElement.firstChildElement(QStringLiteral("property")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("property"))) {
        auto property = std::make_unique<FlashTemplateProperty>();
        QString reason;
        if (!property->loadFromPropertyElement(item, &reason))
            return fail(reason);
        tree.push_back(std::move(property));
    }

    m_HTMLFilePath = info.firstChildElement(QStringLiteral("htmlPath")).text();
    m_SWFFilePath = info.firstChildElement(QStringLiteral("swfPath")).text();
    m_defaultSytleName = info.firstChildElement(QStringLiteral("defaultStyle")).text();
    m_macAppFilesFolder = info.firstChildElement(QStringLiteral("macAppFilesFolder")).text();
    m_tmpValidCode = info.firstChildElement(QStringLiteral("templateValidCode")).text();
    m_viewerLayout = info.firstChildElement(QStringLiteral("viewerLayout")).text().trimmed();
    m_isBin2XML
        = info.firstChildElement(QStringLiteral("binXML")).text().compare(QLatin1String("true"), Qt::CaseInsensitive)
        == 0;
    // The swap has to come before the style is applied, because style values are set on the nodes
    // in m_properties. Pointers to nodes of the old tree are invalid from here on.
    m_properties = std::move(tree);

    // Refused style values are not reported: the result is dropped, and a template whose default
    // style is not installed still loads, with an empty style name.
    applyStyleName(m_defaultSytleName);
    removeDroppedProperties();
    return true;
}

bool FlashTemplate::loadTemplate(const QString &name, const QString &stylePath, QString *errorText)
{
    struct Kept {
        QString key;
        QString value;
    };
    // Each entry starts with its fallback, which the loop replaces with the current value if there
    // is one. All of them have to be read before loading, which throws the old tree away. The
    // protection has to stay last, since kept.last() reads it below.
    QList<Kept> kept = {{QStringLiteral("pageWidth"), QStringLiteral("600")},
        {QStringLiteral("pageHeight"), QStringLiteral("800")}, {QStringLiteral("languageSetting"), QStringLiteral("")},
        {QStringLiteral("tmplPreloader"), QStringLiteral("Default")},
        {QStringLiteral("securitySetting"), QStringLiteral("No Security")}};
    for (Kept &item : kept)
        item.value = valueOfProperty(item.key, item.value);

    if (!loadTemplateByName(name, errorText))
        return false;
    // The template's default style has already been applied at this point, so values that this
    // style does not mention keep those of the default. An empty path only clears the style name.
    applyStyleFolder(stylePath);
    // Written back after the style, which could otherwise overwrite the kept values. A key that
    // the new template lacks is skipped.
    for (const Kept &item : std::as_const(kept))
        setValueOfProperty(item.key, item.value);

    // The shared security object lives outside the tree, so it is brought in line separately. Only
    // "No Security" resets it; with another value it stays as it is.
    const std::shared_ptr<BookSecurity> security = BookSecurity::shareInstance();
    if (kept.last().value == QLatin1String("No Security") && security)
        security->setSecurityType(BookSecurity::NoSecurity);
    return true;
}

// --- Styles

QStringList FlashTemplate::applyStyleName(const QString &styleName)
{
    return applyStyleFolder(stylePathOfTemplate(m_tmplName, styleName));
}

QStringList FlashTemplate::applyStyleFolder(const QString &styleFolder)
{
    if (styleFolder.isEmpty()) {
        m_styleName = QStringLiteral("");
        return {};
    }
    // The name is set before the file is read because resolveStyleResource finds the style's
    // folder through it. Cleaning the path first matters for a folder ending in "/", whose
    // fileName() would be empty.
    m_styleName = QFileInfo(QDir::cleanPath(styleFolder)).fileName();
    return loadStyleSettingsFromFile(QDir(styleFolder).filePath(styleSettingsFileName()));
}

QStringList FlashTemplate::loadStyleSettingsFromFile(const QString &path)
{
    // A style never changes the page size.
    const QString pageWidth = valueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("600"));
    const QString pageHeight = valueOfProperty(QStringLiteral("pageHeight"), QStringLiteral("800"));

    QStringList refusals;
    // Splitting at "\n" and removing each "\r" copes with "\n", "\r\n" and the "\n\r" that
    // saveStyleSettingsToFile writes.
    const QStringList lines = readStyleText(path).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        // The first "=" ends the key, so values may hold more of them: "link=a?b=c" sets "link" to
        // "a?b=c". Lines without one, such as the empty line at the start of a saved file, are
        // passed over.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        QString refusal;
        setValueOfProperty(line.left(equals), line.mid(equals + 1), &refusal);
        // A key the template does not have leaves the refusal empty, so it is ignored silently;
        // only refused style resources are reported.
        if (!refusal.isEmpty())
            refusals.append(refusal);
    }

    // The lines above may have set the page size like any other value, so the sizes read at the
    // start are put back.
    setValueOfProperty(QStringLiteral("pageWidth"), pageWidth);
    setValueOfProperty(QStringLiteral("pageHeight"), pageHeight);
    return refusals;
}

// With `asStyleResource` the lines only name the files; copying them into the style's folder is
// left to the caller. Each line is preceded by its break, so the file begins with an empty line.
bool FlashTemplate::saveStyleSettingsToFile(const QString &path, bool asStyleResource) const
{
    QStringList lines;
    collectStyleLines(lines, m_properties, asStyleResource);
    QString text;
    for (const QString &line : std::as_const(lines))
        text += QLatin1String("\n\r") + line;

    return AtomicFile::write(path, text.toUtf8());
}

QString FlashTemplate::styleResourceFileName(const FlashTemplateProperty &property)
{
    const QString value = property.value();
    if (property.propertyType() != FlashTemplateProperty::pt_file || value.isEmpty() || !QFileInfo(value).isFile()
        || !PlainName::isPlain(property.key()))
        return QString();
    // Key "logo" with the file "/pics/a.b.png" gives "logo.png": only the part after the last dot
    // is kept. The plain key matters because resolveStyleResource accepts nothing but a plain file
    // name on reading.
    return property.key() + QLatin1Char('.') + QFileInfo(value).suffix();
}

QString FlashTemplate::resolveStyleResource(const QString &value, QString *refusal) const
{
    // The prefix may stand anywhere in the value, and whatever precedes it is dropped:
    // "STYLE_RESOURCE:logo.png" leaves "logo.png".
    const qsizetype marker = value.indexOf(FlashTemplate::styleResourcePrefix());
    if (marker < 0)
        return value;
    const QString fileName = value.mid(marker + FlashTemplate::styleResourcePrefix().size());
    // Styles of the mobile template lie in a folder tree of their own, which stylePathOfTemplate
    // does not search, so the style name is checked here before it joins the path.
    const QString folder = m_tmplName.toLower() == QLatin1String("mobile template")
        ? (PlainName::isPlain(m_styleName)
                ? AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/mobile/mobile_style/") + m_styleName)
                : QString())
        : stylePathOfTemplate(m_tmplName, m_styleName);

    QString reason;
    if (!PlainName::isPlain(fileName))
        reason = QStringLiteral("\"%1\" is not a plain file name.").arg(fileName);
    else if (folder.isEmpty())
        reason
            = QStringLiteral("the style \"%1\" of the template \"%2\" is not installed.").arg(m_styleName, m_tmplName);
    else if (!QFileInfo(QDir(folder).filePath(fileName)).isFile())
        reason = QStringLiteral("the style \"%1\" has no file \"%2\".").arg(m_styleName, fileName);
    if (!reason.isEmpty()) {
        // The refusal is optional, but the null result is not: setValueOfProperty recognises a
        // refused value by it.
        if (refusal)
            *refusal = QStringLiteral("The style resource \"%1\" was refused: %2").arg(value, reason);
        return QString();
    }
    return QDir(folder).filePath(fileName);
}

void FlashTemplate::removeDroppedProperties()
{
    // The book keeps these settings outside the template tree; a template's own
    // nodes for them are dropped.
    // The extra toolbar icons and the toolbar's icon set stay: their editors
    // write them, and the book writer reads them from here.
    for (const char *key : {"contactAboutConfig", "contactAboutConfig"})
        removePropertyByKey(QLatin1String(key));
}

// --- Values by key

QString FlashTemplate::valueOfProperty(const QString &key, const QString &defaultValue) const
{
    const FlashTemplateProperty *property = propertyByKey(key);
    // Only a null value falls back to the default; one that was set to an empty text is returned
    // as empty.
    return property && !property->value().isNull() ? property->value() : defaultValue;
}

bool FlashTemplate::setValueOfProperty(const QString &key, const QString &value, QString *refusal)
{
    FlashTemplateProperty *property = propertyByKey(key);
    if (!property)
        return false;
    QString text = value;
    // Only file properties can refer to a style resource. For them null means refused and the old
    // value stays, so a null value passed in by a caller also answers false, without a reason.
    if (property->propertyType() == FlashTemplateProperty::pt_file) {
        text = resolveStyleResource(value, refusal);
        if (text.isNull())
            return false;
    }
    property->setValue(text);
    return true;
}

void FlashTemplate::removePropertyByKey(const QString &key)
{
    FlashTemplateProperty *property = propertyByKey(key);
    if (!property)
        return;
    // A child belongs to its parent's list and a top-level node to m_properties, so the node has
    // to be removed from the list that owns it. Removal destroys the node, and pointers to it or
    // its descendants become invalid.
    if (FlashTemplateProperty *parent = property->parent()) {
        parent->removeChild(property);
        return;
    }
    // A node without a parent is in m_properties itself, so the search finds it; erase() must not
    // be given end().
    m_properties.erase(std::find_if(
        m_properties.begin(), m_properties.end(), [property](const auto &node) { return node.get() == property; }));
}

// The node can be changed even through a const template. The tree keeps ownership, so the pointer
// holds only until the node is removed or another template is loaded.
FlashTemplateProperty *FlashTemplate::propertyByKey(const QString &key) const
{
    return findByKey(m_properties, key);
}

// --- Files for the book writer

bool FlashTemplate::copyTemplateSWFToFolder(const QString &destinationFile) const
{
    const QString folder = templateFolderOfName(m_tmplName);
    if (folder.isNull())
        return false;
    // QFile::copy does not overwrite, so an existing destination has to go first. It is gone even
    // if the copy then fails.
    QFile::remove(destinationFile);
    return QFile::copy(folder + QStringLiteral("book.swf"), destinationFile);
}

QString FlashTemplate::otherScript() const
{
    const QString trackingID = valueOfProperty(QStringLiteral("googleAnalyticsID"), QStringLiteral(""));
    if (trackingID.isEmpty())
        return QStringLiteral("");
    // The shipped script is preferred; the one in the user's "Templates" folder is used only when
    // that file does not exist.
    QString path = AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/qvOtherScript.txt"));
    if (!QFileInfo(path).isFile())
        path = QDir(userFolder(QStringLiteral("Templates"))).filePath(QStringLiteral("qvOtherScript.txt"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The script names the ID inside a double-quoted string.
    return QString::fromUtf8(file.readAll()).replace(QLatin1String("@{}"), scriptTextOf(trackingID));
}

QString FlashTemplate::templateHTMLFilePath() const
{
    // Works on a copy, since replace() changes the string in place. Cleaning folds inner steps, so
    // "a/../../x" becomes "../x" and the test for a leading ".." below catches it.
    const QString relative = QDir::cleanPath(QString(m_HTMLFilePath).replace(QLatin1Char('\\'), QLatin1Char('/')));
    // The page must lie inside the template's or the resources' folder.
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative == QLatin1String("..")
        || relative.startsWith(QLatin1String("../")))
        return QString();
    // The template's own page wins; the same relative path under "AppFiles/" is tried next, which
    // lets templates share a page.
    const QString folder = templateFolderOfName(m_tmplName);
    if (!folder.isNull() && QFileInfo(folder + relative).isFile())
        return folder + relative;
    const QString shipped = AppPaths::resourcePath(QStringLiteral("AppFiles/") + relative);
    return QFileInfo(shipped).isFile() ? shipped : QString();
}

QString FlashTemplate::mobileTmplFilesPath() const
{
    // A name that is not plain falls back to "Flip". Whether the folder exists is not checked
    // here.
    const QString name = PlainName::isPlain(m_mobileTmplName) ? m_mobileTmplName : QStringLiteral("Flip");
    return AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/mobile/") + name);
}
