#pragma once

#include "pages/FlashPageSource.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class FlashOutline;
class FlashPagesAnnotations;
class PDFSearch;
class PageEditorConnector;
class PageEditorWebPage;
class QWebEngineView;
class SelectInsertPage;

// The page editor window: our own editing page (a local file copied into the
// editor's work folder) in a web view, talking to the program through the
// "connector" object (PageEditorConnector) of a web channel. It edits the
// open book's annotations, pages and search text in place. The page ends the
// window: save and exit gives closeMode() 1; anything else, also the
// window's close button, 0. changeFlag() tells what was changed meanwhile;
// edits still unsaved on the page when the window closes count too, and go
// into the annotations so that the main window can keep them when asked.
// The page's Insert button opens the page insertion sheet over the window;
// the pages it makes go into the book before or after the page chosen there
// and are handed to the page.
class PageEditorWindowController : public QDialog
{
    Q_OBJECT
public:
    // The functions of the page the window calls.
    static const QStringList &pageFunctions();

    PageEditorWindowController(const QString &baseFolder, std::shared_ptr<FlashPagesAnnotations> annotations,
                               QWidget *parent = nullptr);
    ~PageEditorWindowController() override;

    // Copies the editor page's files from the resources into `baseFolder`;
    // false when they are missing there.
    static bool copyEditorFiles(const QString &baseFolder);

    void setFlashPageSource(FlashPageSourceRef source);
    void setPdfSearch(std::shared_ptr<PDFSearch> search);
    void setFlashOutline(std::shared_ptr<FlashOutline> outline);
    // The book's page size in pixels (1080 x 1440 when empty).
    void setPageSize(const QSize &size);
    // The page shown first (from 1).
    void setStartPage(int page) { m_startPage = page; }
    // Chooses the files to add (or the one to replace a page) for the given
    // types; a file dialog unless set.
    void setFileChooser(std::function<QStringList(const QStringList &types)> chooser)
    {
        m_fileChooser = std::move(chooser);
    }

    // Loads the editor page; the book is handed over once it has loaded.
    void load();
    bool isEditorLoaded() const { return m_isEditorLoaded; }
    bool isClose() const { return m_isClose; }
    int closeMode() const;
    int changeFlag() const;
    PageEditorConnector *connector() const { return m_connector; }
    PageEditorWebPage *page() const { return m_page; }
    // The page insertion sheet, made when the page first asks for it.
    SelectInsertPage *selectInsertPage() const { return m_selectInsertPage; }

    // Calls function `name` of the page (one of pageFunctions()) with
    // `arguments`, passed as script values, never as script text.
    void sendCommand(const QString &name, const QVariantList &arguments);

signals:
    // The page has its book and its connector.
    void editorReady();

protected:
    // Escape closes the window like its close button.
    void reject() override { close(); }
    void closeEvent(QCloseEvent *event) override;

private:
    void installBridge();
    void onLoadFinished(bool ok);
    void onFilesRequested(const QStringList &types);
    void onReplaceFileRequested(const QStringList &types);
    void openSelectInsertPage(int shownPage);
    void onPagesInserted(int firstNewPage, int count);
    void myEditorClose();
    void askPageForUnsavedEdits();
    void takeUnsavedEdits();

    QString m_baseFolder;
    QString m_htmlPath;
    QSize m_pageSize{1080, 1440};
    int m_startPage = 1;
    PageEditorConnector *m_connector = nullptr;
    PageEditorWebPage *m_page = nullptr;
    QWebEngineView *m_view = nullptr;
    SelectInsertPage *m_selectInsertPage = nullptr;
    std::function<QStringList(const QStringList &)> m_fileChooser;
    bool m_isBookHandedOver = false;
    bool m_isEditorLoaded = false;
    bool m_isClose = false;
    bool m_isPageAsked = false;
};
