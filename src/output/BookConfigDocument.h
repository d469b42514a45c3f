#pragma once

#include "output/BookPageUrls.h"

#include <QByteArray>
#include <QDomElement>
#include <QString>

#include <functional>
#include <optional>

class BookMarkTabs;
class BookSecurity;
class FlashOutline;
class FlashPageSource;
class FlashPagesAnnotations;
class FlashScenesDelegate;
class FlashTemplate;
class QXmlStreamWriter;

// The book configuration `zidezido`: everything the viewer needs that is not
// a page image. The root's attributes and the children come in the fixed
// order the book-project reader and the viewer rely on; optional parts are
// left out when their objects are not set. The objects are only read, and
// must outlive the document object.
class BookConfigDocument
{
public:
    using StopTest = std::function<bool()>;

    BookConfigDocument(const FlashPageSource &pageSource, const FlashTemplate &flashTemplate,
                       const BookPageUrls &pageUrls);

    void setBookSecurity(const BookSecurity *value) { m_bookSecurity = value; }
    void setFlashOutline(const FlashOutline *value) { m_flashOutline = value; }
    void setFlashPagesAnnotations(const FlashPagesAnnotations *value) { m_flashPagesAnnotations = value; }
    void setBookmarkTabs(const BookMarkTabs *value) { m_bookmarkTabs = value; }
    void setFlashScenesDelegate(const FlashScenesDelegate *value) { m_flashScenesDelegate = value; }
    void setNeedExtInterface(bool value) { m_needExtInterface = value; }
    // Previews name a different edition in the configuration.
    void setIsPreviewMode(bool value) { m_isPreviewMode = value; }
    // Asked before every top-level property and every page; true stops the build.
    void setStopTest(StopTest value) { m_isStop = std::move(value); }
    // An installed assistant: its folder's name and its element (may be null).
    void setAssistant(const QString &name, const QDomElement &assistantXML);
    // The chosen widget plug-in's name and its `PlugIn` element (null when the
    // plug-in is not installed). Without a name there is no `PlugIns1` element.
    void setPlugin(const QString &pluginBundleName, const QDomElement &plugInElement);

    // The document as pretty-printed UTF-8 XML; nothing when stopped.
    std::optional<QByteArray> bookXML() const;
    // Builds, packs and writes the configuration ("files/book.bin", or the
    // Base64 form when the template asks for it). Writes nothing when stopped;
    // false then and on a failed write.
    bool writeBookConfigToFile(const QString &path) const;

    // True when page `position` (from 0) lies at or after the open front pages
    // ("exceptPages") of an active protection: the pages the writer enciphers.
    static bool isProtectedPosition(const BookSecurity *bookSecurity, int position);
    // The edition text of attribute "macBookVersion".
    QString macBookVersion() const;

private:
    void writeRootAttributes(QXmlStreamWriter &writer) const;
    bool writePages(QXmlStreamWriter &writer) const;
    void writeModelChildren(QXmlStreamWriter &writer) const;
    bool isSceneChosen() const;
    bool hasSecurity() const;

    const FlashPageSource &m_pageSource;
    const FlashTemplate &m_flashTemplate;
    BookPageUrls m_pageUrls;
    const BookSecurity *m_bookSecurity = nullptr;
    const FlashOutline *m_flashOutline = nullptr;
    const FlashPagesAnnotations *m_flashPagesAnnotations = nullptr;
    const BookMarkTabs *m_bookmarkTabs = nullptr;
    const FlashScenesDelegate *m_flashScenesDelegate = nullptr;
    bool m_needExtInterface = false;
    bool m_isPreviewMode = false;
    StopTest m_isStop;
    std::optional<QString> m_assistantName;
    QDomElement m_assistantXML;
    QString m_pluginBundleName;
    QDomElement m_plugInElement;
};
