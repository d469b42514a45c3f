#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class LoadingWindowProgress;
class OCROperation;
class PDFSearchEditor;
class PageEditorWindowController;
class SorvaneAppDelegate;

// The main window's commands on the open book's pages and their text: the
// page editor (at the page the preview shows), the search text editor, and
// OCR of every page behind the loading window (progress, Cancel). Edits that
// are kept mark the whole preview for rebuilding; the page editor's edits
// that are not kept are undone from copies taken before it opened.
class PageTextCommands : public QObject
{
    Q_OBJECT
public:
    PageTextCommands(SorvaneAppDelegate &delegate, LoadingWindowProgress &loading, QObject *parent = nullptr);
    ~PageTextCommands() override;

    // Each runs its window modally; nothing happens without pages.
    void onEditPage();
    void onEditSearchText();
    // Starts OCR of the pages without text and returns; ocrFinished() tells the end.
    void onOCRPages();
    bool isOCRRunning() const;
    // Cancels a running OCR of the pages and waits for it.
    void cancelOCR();

    // Tests (and the window tour) see the windows while they run.
    void setWindowShownHook(std::function<void(QWidget *window)> hook) { m_windowShown = std::move(hook); }
    // The editor's work folder (pictures the annotations use live below it).
    QString editorFolder();

signals:
    void ocrFinished(int recognised, const QStringList &failedPages);

private:
    bool hasPages() const;
    void markBookChanged();
    void onOCREnded();

    SorvaneAppDelegate &m_delegate;
    LoadingWindowProgress &m_loading;
    QString m_editorFolder;
    std::function<void(QWidget *)> m_windowShown;
    std::shared_ptr<OCROperation> m_ocr;
    QFutureWatcher<void> m_ocrWatcher;
};
