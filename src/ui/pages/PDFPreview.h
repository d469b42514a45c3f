#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class PdfPagePainter;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

// Shows a PDF one page at a time, with buttons for the first, previous, next
// and last page, a page-number field and a button that opens the document in
// the desktop's PDF viewer. The owner hands it the file and the password that
// unlocks it (the pane never asks for one) and calls refreshView(). Page Up,
// Page Down, Home and End step through the pages while the focus is in the
// pane; a double click on the page opens the viewer.
class PDFPreview : public QWidget
{
    Q_OBJECT
public:
    explicit PDFPreview(QWidget *parent = nullptr);
    ~PDFPreview() override;

    // The document and its password; they take effect at the next refreshView().
    QString pdfFile() const { return m_pdfFile; }
    void setPdfFile(const QString &path) { m_pdfFile = path; }
    QString pdfPassword() const { return m_pdfPassword; }
    void setPdfPassword(const QString &password) { m_pdfPassword = password; }

    // (Re)loads pdfFile() and shows its first page. False when it does not
    // open, or stays locked: the pane is then empty and shows its placeholder.
    bool refreshView();
    // Empties the pane (no document, no page).
    void clear();
    // What an empty pane says ("No PDF chosen", "Locked"...).
    void setPlaceholderText(const QString &text);

    int pageCount() const;
    // The page chosen (from 1), 0 without a document.
    int currentPage() const { return m_currentPage; }
    // The page whose picture is on screen: it follows currentPage() once
    // the page has been drawn; 0 while none is.
    int displayedPage() const { return m_displayedPage; }
    // Shows page `page`, held to the document's pages.
    void showPage(int page);

public slots:
    void onGotoFirstPage();
    void onGotoPreviousPage();
    void onGotoNextPage();
    void onGotoLastPage();
    // Opens pdfFile() with the desktop's default application, when it exists.
    void onOpenPDFFile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *makeButton(const char *objectName, const char *iconName, const QString &toolTip,
                            void (PDFPreview::*action)());
    void onPageFieldEdited(const QString &typed);
    void onPageDrawn(int page, const QImage &picture);
    void requestPicture();
    // The page field, the page count and the buttons.
    void updateControls();
    // The buttons alone: steps that lead nowhere are off.
    void updateButtons();
    void showPlaceholder();

    QLabel *m_pageView;
    QToolButton *m_btnFirst;
    QToolButton *m_btnPrevious;
    QToolButton *m_btnNext;
    QToolButton *m_btnLast;
    QToolButton *m_btnOpen;
    QLineEdit *m_pageField;
    QLabel *m_pageCountLabel;
    PdfPagePainter *m_painter;
    // Draws the page again at the new size once resizing has paused.
    QTimer *m_redraw;
    QString m_pdfFile;
    QString m_pdfPassword;
    QString m_placeholder;
    int m_currentPage = 0;
    int m_displayedPage = 0;
};
