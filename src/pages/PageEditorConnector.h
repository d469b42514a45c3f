#pragma once

#include "pages/FlashPageSource.h"
#include "pages/PageInsertionTarget.h"

#include <QDomElement>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

class FlashOutline;
class FlashPagesAnnotations;
class PDFSearch;

// The "connector" object the page editor's web page reaches through the web
// channel. The page is our own local file, but everything it sends is
// checked before it touches the book: page numbers must be in the book,
// files must lie in the editor's work folder ("files/pageConfig/" below it),
// and a link the user types may only use http, https or mailto. Links the
// book already had (taken from its PDF, ftp and tel ones too) stay as they
// are. Each call answers an empty text when it was taken, else the reason it
// was refused; a refused call changes nothing.
//
// The window owns the connector and reacts to its signals (choosing files,
// inserting pages, closing); the annotations, pages and search text are the
// open book's own, edited in place (the main window keeps copies to put
// back). Pages inserted meanwhile make new parts of the book, outline
// included: bookPageParts() is the book as the editor leaves it.
class PageEditorConnector : public QObject, public PageInsertionTarget
{
    Q_OBJECT
public:
    // Bits of changeFlag().
    static constexpr int kPagesDeleted = 1;
    static constexpr int kAnnotationsChanged = 2;
    static constexpr int kPagesInserted = 4;
    // Pictures a page may be replaced by.
    static QStringList replacementFileTypes();
    static constexpr const char *kSplit = "_$Split$_";
    static constexpr const char *kPageConfigFolder = "files/pageConfig";
    // The kinds of annotation the editor makes.
    static constexpr const char *kTextType = "com.teskary.zidezido.pageeditor.TAnnoText";
    static constexpr const char *kImageType = "com.teskary.zidezido.pageeditor.TAnnoImage";

    PageEditorConnector(const QString &baseFolder, std::shared_ptr<FlashPagesAnnotations> annotations,
                        QObject *parent = nullptr);

    void setFlashPageSource(FlashPageSourceRef source) { m_flashPageSource = std::move(source); }
    void setPdfSearch(std::shared_ptr<PDFSearch> search) { m_pdfSearch = std::move(search); }
    void setFlashOutline(std::shared_ptr<FlashOutline> outline) { m_outline = std::move(outline); }
    void setPageSize(const QSize &size) { m_pageSize = size; }
    QString baseFolder() const { return m_baseFolder; }
    int pageCount() const;
    // 1 after the page saved and asked to exit, otherwise 0.
    int closeMode() const { return m_closeMode; }
    int changeFlag() const { return m_changeFlag; }
    // The page reported edits it has not saved.
    void notePageChanges() { m_changeFlag |= kAnnotationsChanged; }

    // The file types of a filter text ("Images|*.jpg;*.png"): the part after
    // "|" when there is one, split at "*.", lower case, without empty ones.
    static QStringList fileTypesOf(const QString &filter);
    // File types the editor may add to a page.
    static QStringList allowedFileTypes();
    // Copies chosen files into "files/pageConfig/" of the work folder and
    // answers their addresses for the page ("./files/pageConfig/<name>").
    // Files of other types are left out.
    QStringList addFiles(const QStringList &paths);
    // What the page is handed at load ("initBookXML"): a `zidezido` document
    // with the page size, one `page` per book page (`src`: the file address
    // of its picture) and a copy of the `pagesAnnos` tree; `startPage` (from
    // 1) is the page the editor shows first.
    QString bookXML(const QSize &pageSize, int startPage = 1) const;
    // Whether a link address is one the viewer opens.
    static bool isAllowedLink(const QString &address);

    // --- What the page may call (the script names of the bridge)
    // Asks the window to let the user choose files of the filter's types.
    Q_INVOKABLE QString haveReceiveSelectFiles_(const QString &filter);
    // Save text: the `pagesAnnos` XML, kSplit, the names of the files the
    // annotations use joined by ">", and optionally kSplit "EXIT".
    Q_INVOKABLE QString saveFlipPageEditorXML_(const QString &saveText);
    Q_INVOKABLE QString exitWithoutSave_(const QString &ignored);
    Q_INVOKABLE QString onLoadEditorEnd_(const QString &ignored);
    // The page's English texts, one a line, in the interface language: a
    // JSON object from each English text to the text to show.
    Q_INVOKABLE QString interfaceTexts_(const QString &englishLines);
    // 0-based page positions joined by ";;": the pages, their search text
    // and their annotations go.
    Q_INVOKABLE QString onDeleteMultPages_(const QString &positions);
    // Asks the window to let the user choose one picture to replace a page.
    Q_INVOKABLE QString onSelectReplacePage_(const QString &filter);
    // A picture of the editor's folder (as hasSelectedReplaceFile gave it)
    // and a 0-based page position joined by ";;": the picture, resized as
    // imports make pages, becomes that page.
    Q_INVOKABLE QString onReplayPage_(const QString &pathAndPosition);

    // Asks the window to insert pages before or after the page the editor
    // shows (its number, from 1), through the page insertion sheet.
    Q_INVOKABLE QString openSelectInsertPage_(const QString &shownPage);

    // What the page is told of inserted pages ("onMutilFilesSelected"): the
    // 0-based position of the first, then the file address of each page's
    // picture, joined by ";;".
    QString insertedPagesList(int firstNewPage, int count) const;
    // The objects the inserted pages brought: a `pagesAnnos` tree of their
    // `pageAnnos`, numbered as they stand in the book; empty without any.
    QString insertedPagesAnnotations(int firstNewPage, int count) const;

    // PageInsertionTarget: the book being edited takes the inserted pages.
    BookPageParts bookPageParts() const override;
    QSize bookPageSize() const override { return m_pageSize; }
    void takeInsertedPages(const BookPageParts &parts, int firstNewPage, int count) override;

    // Copies a picture chosen to replace a page into the editor's folder and
    // answers its path there (empty when it is no picture or cannot be copied).
    QString takeReplacementFile(const QString &path);

signals:
    void filesRequested(const QStringList &types);
    void replaceFileRequested(const QStringList &types);
    void insertRequested(int shownPage);
    // The book took `count` new pages from page `firstNewPage` (from 1) on.
    void pagesInserted(int firstNewPage, int count);
    void closeRequested();
    void editorLoaded();

private:
    QString checkTree(const QDomElement &root) const;
    QString checkAnno(const QDomElement &anno) const;
    QString pageConfigFolder() const;
    QString pictureAddressOf(int position) const;
    bool isKeptLink(const QString &address) const;
    void rememberBookLinks();
    void removeAnnotationsOfPages(const QList<int> &descendingPositions);

    QString m_baseFolder;
    std::shared_ptr<FlashPagesAnnotations> m_annotations;
    FlashPageSourceRef m_flashPageSource;
    std::shared_ptr<PDFSearch> m_pdfSearch;
    std::shared_ptr<FlashOutline> m_outline;
    QSize m_pageSize;
    int m_closeMode = 0;
    int m_changeFlag = 0;
    // Addresses of the links the book had before the user edited it.
    QSet<QString> m_bookLinks;
};
