#pragma once

#include "output/BookPasswordPrompt.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class BookMarkTabs;
class BookSecurity;
class FlashOutline;
class FlashPageSourceImg;
class FlashPagesAnnotations;
class FlashScenesDelegate;
class FlashTemplate;
class PDFSearch;

// A published book read back into an editable project: the book folder's
// configuration is deciphered and every model of the book is rebuilt from it
// (BookRestore). The models use the files of the project's working copy of
// the book (second names of its files), or files copied into work folders of
// their own when the book is read from elsewhere, so the project no longer
// depends on the book folder. The caller
// takes the models out with the take...() functions.
//
// A book from outside is not trusted: addresses that lead out of the book
// folder are refused, a configuration that cannot be read or holds no pages
// refuses the book with a reason, and files the book lacks are listed in
// missingParts() while the rest opens. The models are made on the reading
// thread; the scene list is a QObject, to be moved to the thread that keeps it.
class BookProject
{
public:
    BookProject();
    ~BookProject();
    BookProject(const BookProject &) = delete;
    BookProject &operator=(const BookProject &) = delete;

    // Reads the book in `folder`. False, with errorString(), when the book
    // could not become a project; models made before the failure stay.
    bool loadBookFromFolder(const QString &folder);
    // Rebuilds the models from a configuration document whose files lie in
    // `baseFolder`; false, with errorString(), when the book is refused.
    bool restoreFromBookXML(const QDomDocument &bookXml, const QString &baseFolder);
    // Lets go of the template, pages, annotations, outline, scene list, search
    // text and bookmark tabs.
    void releaseModels();
    // `address` below `basePath` ("./" and a leading "/" mean the base itself);
    // nothing when the address leads out of the base, links included.
    static std::optional<QString> absolutePath(const QString &address, const QString &basePath);

    // Why the last reading failed; empty after a success.
    QString errorString() const { return m_errorString; }
    void setErrorString(const QString &text) { m_errorString = text; }
    // True when the last reading ended because the user cancelled a prompt.
    bool isCancelled() const { return m_isCancelled; }
    void setIsCancelled(bool value) { m_isCancelled = value; }
    // What the book should have held and did not (page images, template,
    // files), one line each, for the window to show; the project opened
    // without them.
    QStringList missingParts() const { return m_missingParts; }
    void addMissingPart(const QString &text) { m_missingParts.append(text); }

    // Asked for the password of a protected book; without one a protected
    // book is refused. Not owned; must outlive the reading.
    BookPasswordPrompt *passwordPrompt() const { return m_passwordPrompt; }
    void setPasswordPrompt(BookPasswordPrompt *prompt) { m_passwordPrompt = prompt; }
    // Set by the caller: the book is a backup of the program's own preview,
    // whose page addresses name the preview folder absolutely.
    bool isLoadProject() const { return m_isLoadProject; }
    void setIsLoadProject(bool value) { m_isLoadProject = value; }
    // Set by the caller: the book is read in place, without a working copy,
    // its page and data files used where they lie (merging books).
    bool isBookMerger() const { return m_isBookMerger; }
    void setIsBookMerger(bool value) { m_isBookMerger = value; }
    // True when the files below `folder` are used where they lie: the book is
    // merged in place, or `folder` is the project's own working copy, whose
    // files nothing else changes or removes while the program runs.
    bool readsInPlace(const QString &folder) const
    {
        return m_isBookMerger || (!m_workingCopy.isEmpty() && folder == m_workingCopy);
    }

    // --- The models; each may be null
    FlashTemplate *flashTemplate() const { return m_flashTemplate.get(); }
    void setFlashTemplate(std::unique_ptr<FlashTemplate> value);
    std::unique_ptr<FlashTemplate> takeFlashTemplate();
    FlashPageSourceImg *flashPageSource() const { return m_flashPageSource.get(); }
    void setFlashPageSource(std::unique_ptr<FlashPageSourceImg> value);
    std::unique_ptr<FlashPageSourceImg> takeFlashPageSource();
    FlashPagesAnnotations *flashPagesAnnotations() const { return m_flashPagesAnnotations.get(); }
    void setFlashPagesAnnotations(std::unique_ptr<FlashPagesAnnotations> value);
    std::unique_ptr<FlashPagesAnnotations> takeFlashPagesAnnotations();
    FlashOutline *flashOutline() const { return m_flashOutline.get(); }
    void setFlashOutline(std::unique_ptr<FlashOutline> value);
    std::unique_ptr<FlashOutline> takeFlashOutline();
    FlashScenesDelegate *flashScenesDelegate() const { return m_flashScenesDelegate.get(); }
    void setFlashScenesDelegate(std::unique_ptr<FlashScenesDelegate> value);
    std::unique_ptr<FlashScenesDelegate> takeFlashScenesDelegate();
    PDFSearch *pdfSearch() const { return m_pdfSearch.get(); }
    void setPdfSearch(std::unique_ptr<PDFSearch> value);
    std::unique_ptr<PDFSearch> takePdfSearch();
    BookMarkTabs *bookmarkTabs() const { return m_bookmarkTabs.get(); }
    void setBookmarkTabs(std::unique_ptr<BookMarkTabs> value);
    std::unique_ptr<BookMarkTabs> takeBookmarkTabs();
    // The protection of a protected book, opened with the password given;
    // null for an open book. The caller makes it the open book's protection
    // (BookSecurity::setShareInstance) when it takes the project.
    std::shared_ptr<BookSecurity> bookSecurity() const { return m_bookSecurity; }
    void setBookSecurity(std::shared_ptr<BookSecurity> value) { m_bookSecurity = std::move(value); }
    // What opened the protected book: the reader's name (empty for a book
    // with one password) and the password; nothing for an open book. Kept in
    // memory for the book's preview only, never written anywhere.
    std::optional<BookPasswordPrompt::UserLogin> openedWith() const { return m_openedWith; }
    void setOpenedWith(const BookPasswordPrompt::UserLogin &login) { m_openedWith = login; }

    // --- Plain fields
    QString pluginBundleName() const { return m_pluginBundleName; }
    void setPluginBundleName(const QString &value) { m_pluginBundleName = value; }
    QString downloadCfgWorkspace() const { return m_downloadCfgWorkspace; }
    void setDownloadCfgWorkspace(const QString &value) { m_downloadCfgWorkspace = value; }
    // The narrating character the book names, and a copy of the book's
    // "files/assistant" (empty when it has none).
    QString assistantName() const { return m_assistantName; }
    void setAssistantName(const QString &value) { m_assistantName = value; }
    QString assistantFolder() const { return m_assistantFolder; }
    void setAssistantFolder(const QString &value) { m_assistantFolder = value; }
    // "title", "keywords" and "description" of the book's start page.
    QVariantMap projectInfoDict() const { return m_projectInfoDict; }
    void setProjectInfoDict(const QVariantMap &value) { m_projectInfoDict = value; }
    // The folder the book was read from: the working copy, or the book itself
    // when merging.
    QString baseFolder() const { return m_baseFolder; }

private:
    // The working copy of the book folder, which becomes the base folder.
    QString makeWorkingCopy(const QString &folder);

    std::unique_ptr<FlashTemplate> m_flashTemplate;
    std::unique_ptr<FlashPageSourceImg> m_flashPageSource;
    std::unique_ptr<FlashPagesAnnotations> m_flashPagesAnnotations;
    std::unique_ptr<FlashOutline> m_flashOutline;
    std::unique_ptr<FlashScenesDelegate> m_flashScenesDelegate;
    std::unique_ptr<PDFSearch> m_pdfSearch;
    std::unique_ptr<BookMarkTabs> m_bookmarkTabs;
    std::shared_ptr<BookSecurity> m_bookSecurity;
    std::optional<BookPasswordPrompt::UserLogin> m_openedWith;
    QString m_pluginBundleName;
    QString m_downloadCfgWorkspace;
    QString m_assistantName;
    QString m_assistantFolder;
    QVariantMap m_projectInfoDict;
    QString m_baseFolder;
    QString m_workingCopy;
    QString m_errorString;
    bool m_isCancelled = false;
    QStringList m_missingParts;
    BookPasswordPrompt *m_passwordPrompt = nullptr;
    bool m_isLoadProject = false;
    bool m_isBookMerger = false;
};
