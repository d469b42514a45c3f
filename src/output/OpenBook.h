#pragma once

#include <QString>

#include <memory>

class BookMarkTabs;
class BookProject;
class FlashBookOutput;
class FlashOutline;
class FlashPagesAnnotations;
class FlashScenesDelegate;
class GenerateAssistant;
class PDFSearch;

// The parts of the book being edited besides its template and pages: the
// outline, the page annotations, the search text, the bookmark tabs, the
// scene, the widget plug-in and the narrating character. A project read back
// replaces the parts it has; every writer of the book takes them from here.
class OpenBook
{
public:
    OpenBook();
    ~OpenBook();

    // Takes over every part `project` holds; parts it lacks stay as they were.
    void takePartsOf(BookProject &project);
    // Gives the writer every part there is, and the process's protection
    // when the book is protected.
    void configureWriter(FlashBookOutput &writer) const;

    std::shared_ptr<FlashOutline> flashOutline() const { return m_flashOutline; }
    void setFlashOutline(std::shared_ptr<FlashOutline> value) { m_flashOutline = std::move(value); }
    std::shared_ptr<FlashPagesAnnotations> flashPagesAnnotations() const { return m_flashPagesAnnotations; }
    void setFlashPagesAnnotations(std::shared_ptr<FlashPagesAnnotations> value);
    std::shared_ptr<PDFSearch> pdfSearch() const { return m_pdfSearch; }
    void setPdfSearch(std::shared_ptr<PDFSearch> value) { m_pdfSearch = std::move(value); }
    std::shared_ptr<BookMarkTabs> bookmarkTabs() const { return m_bookmarkTabs; }
    void setBookmarkTabs(std::shared_ptr<BookMarkTabs> tabs) { m_bookmarkTabs = std::move(tabs); }
    std::shared_ptr<FlashScenesDelegate> flashScenesDelegate() const { return m_flashScenesDelegate; }
    void setFlashScenesDelegate(std::shared_ptr<FlashScenesDelegate> value) { m_flashScenesDelegate = std::move(value); }
    QString pluginBundleName() const { return m_pluginBundleName; }
    void setPluginBundleName(const QString &name) { m_pluginBundleName = name; }
    void dropPlugin() { m_pluginBundleName.clear(); }
    QString assistantName() const { return m_assistantName; }
    // The book's narration; a project read back with an installed character
    // replaces it.
    std::shared_ptr<GenerateAssistant> generateAssistant() const { return m_generateAssistant; }

private:
    std::shared_ptr<FlashOutline> m_flashOutline;
    std::shared_ptr<FlashPagesAnnotations> m_flashPagesAnnotations;
    std::shared_ptr<PDFSearch> m_pdfSearch;
    std::shared_ptr<BookMarkTabs> m_bookmarkTabs;
    std::shared_ptr<FlashScenesDelegate> m_flashScenesDelegate;
    QString m_pluginBundleName;
    QString m_assistantName;
    std::shared_ptr<GenerateAssistant> m_generateAssistant;
};
