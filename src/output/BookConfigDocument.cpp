/*
 * Builds the book's configuration XML through one QXmlStreamWriter and hands the finished bytes to
 * BookConfigPacker. The constructor takes the page source, the template and the address builder;
 * the setters add optional parts and must run before bookXML() or writeBookConfigToFile(), which
 * read whatever is set at that moment. bookXML() fixes the order: root attributes, extended
 * configuration, pages, then the remaining children. The stop test is handed to the extended
 * configuration and asked in the page loop, and a stop drops everything built so far.
 */
#include "output/BookConfigDocument.h"

#include "book/BookMarkTabs.h"
#include "book/BookSecurity.h"
#include "book/FlashLanguageSettings.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "book/OtherIconItem.h"
#include "core/ProductIdentity.h"
#include "output/BookConfigPacker.h"
#include "output/ExtConfigItems.h"
#include "output/FlashScenesDelegate.h"
#include "output/SealedConfigElement.h"
#include "output/XmlNodeWriter.h"
#include "pages/FlashPageSource.h"
#include "pages/FlashPagesAnnotations.h"
#include "platform/security/SecurityBridge.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSysInfo>
#include <QXmlStreamWriter>

namespace {
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void writeTextElement(QXmlStreamWriter &writer, const QString &name, const QString &text)
{
    writer.writeTextElement(name, text);
}

void writeIfSet(QXmlStreamWriter &writer, const QDomElement &element)
{
    if (!element.isNull())
        XmlNodeWriter::writeNode(writer, element);
}

QString encodedEdition(bool isPreviewMode)
{
    const QString edition = isPreviewMode ? QStringLiteral("sorvane demo") : QStringLiteral("tamberlo mac");
    loadSvSecurityDylib();
    // Without the security library the edition is named in clear; it is no secret.
    return securityEncodeText(edition).value_or(edition);
}

// Folds the Qt version into one decimal number: minor counts hundredths, micro ten-thousandths,
// printed with six decimals. Qt 6.5.3 gives 6 + 0.05 + 0.0003, written as "6.050300".
QString toolkitVersion()
{
    const QVersionNumber version = QLibraryInfo::version();
    return QString::number(version.majorVersion() + version.minorVersion() / 100.0
                               + version.microVersion() / 10000.0,
                           'f', 6);
}
} // namespace

BookConfigDocument::BookConfigDocument(const FlashPageSource &pageSource, const FlashTemplate &flashTemplate,
                                       const BookPageUrls &pageUrls)
    : m_pageSource(pageSource)
    , m_flashTemplate(flashTemplate)
    , m_pageUrls(pageUrls)
{
}

// Even an empty name counts as an assistant from here on, because the optional then holds a value;
// without this call neither the attribute nor the PlugIns element appears.
void BookConfigDocument::setAssistant(const QString &name, const QDomElement &assistantXML)
{
    m_assistantName = name;
    m_assistantXML = assistantXML;
}

void BookConfigDocument::setPlugin(const QString &pluginBundleName, const QDomElement &plugInElement)
{
    m_pluginBundleName = pluginBundleName;
    m_plugInElement = plugInElement;
}

bool BookConfigDocument::isProtectedPosition(const BookSecurity *bookSecurity, int position)
{
    if (!bookSecurity || bookSecurity->securityType() == BookSecurity::NoSecurity)
        return false;
    // Counts by position in the page list: with three open front pages, positions 0 to 2 stay open
    // and 3 is the first protected one.
    return position >= bookSecurity->openFrontPageCount();
}

QString BookConfigDocument::macBookVersion() const
{
    // All three values go into one arg() call, so a percent sign in the encoded edition is not
    // taken for a placeholder. The edition is followed by system and toolkit version, as in " -
    // 14.2(6.050300)".
    return QStringLiteral("%1 - %2(%3)")
        .arg(encodedEdition(m_isPreviewMode), QSysInfo::productVersion(), toolkitVersion());
}

// Guards the at() call in writeRootAttributes(): without a delegate, with a negative index or with
// no scene chosen, the list is not touched.
bool BookConfigDocument::isSceneChosen() const
{
    return m_flashScenesDelegate && m_flashScenesDelegate->selectedItemIndex() >= 0
        && m_flashScenesDelegate->hasChosenScene();
}

bool BookConfigDocument::hasSecurity() const
{
    return m_bookSecurity && m_bookSecurity->securityType() != BookSecurity::NoSecurity;
}

// Must run straight after the root's writeStartElement(): QXmlStreamWriter takes attributes only
// until the first child or text is written.
void BookConfigDocument::writeRootAttributes(QXmlStreamWriter &writer) const
{
    writer.writeAttribute(QStringLiteral("count"), QString::number(m_pageSource.pages().size()));
    writer.writeAttribute(QStringLiteral("appAppShortName"), QStringLiteral("pt"));
    writer.writeAttribute(QStringLiteral("appAppName"), ProductIdentity::appName() + QLatin1String("(MAC)"));
    writer.writeAttribute(QStringLiteral("appAppVersion"), ProductIdentity::appVersion());
    writer.writeAttribute(QStringLiteral("appWebsite"), ProductIdentity::appWebsite());
    writer.writeAttribute(QStringLiteral("macBookVersion"), macBookVersion());
    writer.writeAttribute(QStringLiteral("templateValidCode"), m_flashTemplate.tmpValidCode());
    if (isSceneChosen()) {
        const FlashScenes &scene = m_flashScenesDelegate->flashScenesList().at(m_flashScenesDelegate->selectedItemIndex());
        writer.writeAttribute(QStringLiteral("sceneName"), scene.sceneName());
    }
    if (m_assistantName)
        writer.writeAttribute(QStringLiteral("assistantName"), *m_assistantName);
    writer.writeAttribute(QStringLiteral("e"), m_needExtInterface ? QStringLiteral("needext") : QStringLiteral("noext"));
    writer.writeAttribute(QStringLiteral("templateName"), m_flashTemplate.tmplName());
    // Everything below concerns protected books only; an attribute meant for all books has to be
    // written above this return.
    if (!hasSecurity())
        return;
    // The written number is one above the enum value, so a reader has to subtract one to get the
    // enum back.
    writer.writeAttribute(QStringLiteral("securityType"), QString::number(m_bookSecurity->securityType() + 1));
    if (m_bookSecurity->securityType() == BookSecurity::SinglePassword) {
        if (const auto lock = m_bookSecurity->singlePasswordLock()) {
            writer.writeAttribute(QStringLiteral("passwordSalt"), lock->saltText());
            writer.writeAttribute(QStringLiteral("passwordRounds"), lock->roundsText());
            writer.writeAttribute(QStringLiteral("singlePasswordCheck"), lock->checkText());
            writer.writeAttribute(QStringLiteral("singlePasswordKey"), lock->wrappedKeyText());
        }
    }
    writer.writeAttribute(QStringLiteral("excludeFrontPages"),
                          m_bookSecurity->pageProtectType() != BookSecurity::AllPages ? m_bookSecurity->exceptPages()
                                                                                      : QStringLiteral("0"));
}

// Returns false only when the stop test says so; the open pages element then does not matter,
// because bookXML() throws the bytes away.
bool BookConfigDocument::writePages(QXmlStreamWriter &writer) const
{
    const bool hardCover =
        m_flashTemplate.valueOfProperty(QStringLiteral("isHardCover"), QStringLiteral("no")).toUpper()
        == QLatin1String("YES");
    const FlashPageList &pages = m_pageSource.pages();
    writer.writeStartElement(QStringLiteral("pages"));
    for (int i = 0; i < pages.size(); ++i) {
        if (m_isStop && m_isStop())
            return false;
        // Two numberings meet here: the images are looked up by the page's own index, while hard
        // cover and protection go by the loop position. Swapping them would mark the wrong pages
        // wherever the two differ.
        const int pageIndex = pages.at(i)->pageIndex();
        const FlashPageRef normal = m_pageSource.normalPageOfIndex(pageIndex);
        const FlashPageRef thumb = m_pageSource.thumbPageOfIndex(pageIndex);
        writer.writeStartElement(QStringLiteral("page"));
        // With a hard cover the first and last page are hard: positions 0 and 7 in a book of 8
        // pages. A single page is both.
        writer.writeAttribute(QStringLiteral("isHardPage"), boolText(hardCover && (i == 0 || i == pages.size() - 1)));
        writer.writeAttribute(QStringLiteral("isEncrypted"), boolText(isProtectedPosition(m_bookSecurity, i)));
        // A page without its image item gets empty addresses.
        writeTextElement(writer, QStringLiteral("normalUrl"), normal ? m_pageUrls.normalPageUrl(*normal) : QString());
        writeTextElement(writer, QStringLiteral("largeUrl"), normal ? m_pageUrls.largePageUrl(*normal) : QString());
        writeTextElement(writer, QStringLiteral("thumbUrl"), thumb ? m_pageUrls.thumbPageUrl(*thumb) : QString());
        writer.writeEndElement();
    }
    writer.writeEndElement();
    return true;
}

void BookConfigDocument::writeModelChildren(QXmlStreamWriter &writer) const
{
    QDomDocument scratch;
    // What the locked pages hold goes sealed under the page key: the
    // configuration's own cipher is one every copy of the program knows.
    const auto writeModel = [&](const QDomElement &element) {
        // The null test keeps an absent part from being sealed. Should sealing yield a null
        // element, writeIfSet() leaves the part out rather than writing it in clear.
        if (hasSecurity() && !element.isNull())
            writeIfSet(writer, SealedConfigElement::seal(element, *m_bookSecurity, scratch));
        else
            writeIfSet(writer, element);
    };
    if (m_flashOutline)
        writeModel(m_flashOutline->outlineXMLElement(scratch));
    if (m_flashPagesAnnotations)
        writeModel(m_flashPagesAnnotations->pagesAnnotationsNode());
    // The tabs and the parts after them go through writeIfSet() directly, so they are not sealed
    // even in a protected book.
    if (m_bookmarkTabs && !m_bookmarkTabs->TabItems().isEmpty())
        writeIfSet(writer, m_bookmarkTabs->tabsXMLElement(scratch));
    if (m_assistantName) {
        writer.writeStartElement(QStringLiteral("PlugIns"));
        writer.writeStartElement(QStringLiteral("PlugIn"));
        writeIfSet(writer, m_assistantXML);
        writer.writeEndElement();
        writer.writeEndElement();
    }
    // The property holds a file path. An unset property, a missing file or one that cannot be
    // turned into items leaves the element out.
    const QString iconsFile = m_flashTemplate.valueOfProperty(QStringLiteral("otherIconsConfig"), QString());
    if (!iconsFile.isEmpty() && QFileInfo(iconsFile).isFile()) {
        if (const auto items = OtherIconItem::iconItemsFromFile(iconsFile))
            writeIfSet(writer, OtherIconItem::otherAnnosElementOfItems(*items, scratch));
    }
    // Here an empty name means no plug-in, unlike the assistant's. A named plug-in with a null
    // element still gets an empty PlugIns1 wrapper.
    if (!m_pluginBundleName.isEmpty()) {
        writer.writeStartElement(QStringLiteral("PlugIns1"));
        writeIfSet(writer, m_plugInElement);
        writer.writeEndElement();
    }
    const FlashLanguageSettings languages(
        m_flashTemplate.valueOfProperty(QStringLiteral("languageSetting"), QStringLiteral("English")));
    writeIfSet(writer, languages.flashNeededLanguagesAsXMLNode(scratch));
    if (m_flashScenesDelegate)
        writeIfSet(writer, m_flashScenesDelegate->sceneXML());
}

std::optional<QByteArray> BookConfigDocument::bookXML() const
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("zidezido"));
    writeRootAttributes(writer);
    // The order of the two calls is the order in the document, and the pages are skipped once the
    // first call has failed. Returning nothing keeps a half-written document from reaching the
    // packer.
    if (!ExtConfigItems::writeExtConfig(writer, m_flashTemplate, m_isStop) || !writePages(writer))
        return std::nullopt;
    writeModelChildren(writer);
    writer.writeEndElement();
    writer.writeEndDocument();
    return bytes;
}

bool BookConfigDocument::writeBookConfigToFile(const QString &path) const
{
    // Built in full before the packer is called, because the packer starts by removing the target:
    // a stopped build leaves an existing file untouched.
    const std::optional<QByteArray> document = bookXML();
    if (!document)
        return false;
    return BookConfigPacker::writeToFile(*document, path, m_flashTemplate.isBin2XML());
}
