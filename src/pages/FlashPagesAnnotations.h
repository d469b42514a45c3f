#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

#include <memory>

class PDFWidePage;
class FlashPagesAnnotations;
using FlashPagesAnnotationsRef = std::shared_ptr<FlashPagesAnnotations>;

// The interactive objects on the pages of a book (links taken from the PDF,
// everything placed with the page editor), kept as one `pagesAnnos` element
// tree: one `pageAnnos` per book page (`pageIndex` from 1) holding its `anno`
// elements. A link `anno` has `annotype`, an `action` (`triggerEventType`,
// `actionType`, and a `url` or `pageIndex` child) and a `location` whose `x`,
// `y`, `width` and `height` are fractions of the page from its top-left
// corner, written with six decimals. The tree is stored as given; the other
// forms are the script for the mobile viewer, a folder with
// "AnnotationsXMLStr.xml", and the list of files the annotations refer to.
// Used by one thread at a time.
class FlashPagesAnnotations
{
public:
    static constexpr const char *kLinkType = "com.teskary.zidezido.pageeditor.TAnnoLink";
    static constexpr const char *kOpenURLAction = "com.teskary.zidezido.pageeditor.TAnnoActionOpenURL";
    static constexpr const char *kGotoPageAction = "com.teskary.zidezido.pageeditor.TAnnoActionGotoPage";
    static constexpr const char *kFileName = "AnnotationsXMLStr.xml";

    FlashPagesAnnotations() = default;
    virtual ~FlashPagesAnnotations() = default;
    FlashPagesAnnotations(const FlashPagesAnnotations &) = delete;
    FlashPagesAnnotations &operator=(const FlashPagesAnnotations &) = delete;

    // The tree; a null element when the book has none. Setting keeps the
    // element itself (and its document alive), not a copy.
    QDomElement pagesAnnotationsNode() const { return m_pagesAnnotationsNode; }
    void setPagesAnnotationsNode(const QDomElement &node);
    // Files the annotations refer to (images, media).
    QStringList &needFiles() { return m_needFiles; }
    const QStringList &needFiles() const { return m_needFiles; }
    void setNeedFiles(const QStringList &files) { m_needFiles = files; }
    // Wide-page mode of the import that made the links (0, 1 or 2) and its
    // spread detector, shared with the import.
    int detectWidePage() const { return m_detectWidePage; }
    void setDetectWidePage(int mode) { m_detectWidePage = mode; }
    std::shared_ptr<PDFWidePage> widePage() const { return m_widePage; }
    void setWidePage(std::shared_ptr<PDFWidePage> widePage) { m_widePage = std::move(widePage); }

    // The script form (PagesAnnotationsScript), always ending in ";".
    QString pagesAnnotationsJS() const;
    // Its inner arrays, one per page (PagesAnnotationsScript::pageScripts).
    QStringList pagesAnnotationsPageScripts() const;
    // Leaves `folder` (made when missing) holding "AnnotationsXMLStr.xml" (an empty
    // `pagesAnnos` without a tree) and a copy of every needed file under its
    // own name. Failures are skipped silently: the folder is a by-product.
    void saveToFolder(const QString &folder) const;
    // An independent plain copy: its own tree, the same file paths (the files
    // are not copied), the same mode and detector.
    FlashPagesAnnotationsRef deepCopy() const;

    // A temporary folder made once per run for the copy below (and made
    // again when it went). Main thread only.
    static QString folderForPDFAnnos();
    // Writes `annotations` into folderForPDFAnnos().
    static void saveOnlyPDFAnnotations(const FlashPagesAnnotations &annotations);

protected:
    // Starts a new, empty `pagesAnnos` tree in a document of its own.
    QDomElement newTree();

private:
    QDomDocument m_document; // keeps the tree's document alive
    QDomElement m_pagesAnnotationsNode;
    QStringList m_needFiles;
    int m_detectWidePage = 0;
    std::shared_ptr<PDFWidePage> m_widePage;
};
