#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QString>

#include <memory>

#include "pages/FlashPageSource.h"
#include "platform/NotificationCenter.h"

class OCROperation;
class PDFSearch;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class SearchTextListModel;

// The window in which the user checks and corrects the search text of the
// open book page by page: the list of pages with an excerpt of each page's
// text, the selected page's picture and its whole text to edit, OCR of the
// selected page, and Auto OCR of every page that still lacks text (with
// progress and Cancel). OCR languages offered are those the OCR program has
// data for and, with a service configured, the others, whose data is
// downloaded and installed before their first run. The search list is edited in place; the dialog's result is 1
// when anything changed.
class PDFSearchEditor : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 500;
    static constexpr int kMinimumHeight = 510;

    explicit PDFSearchEditor(QWidget *parent = nullptr);
    ~PDFSearchEditor() override;

    // Set both before the window is shown.
    void setFlashPageSource(FlashPageSourceRef source) { m_flashPageSource = std::move(source); }
    void setPdfSearch(std::shared_ptr<PDFSearch> search);

    bool isChanged() const { return m_isChange; }
    bool isAutoOCRRunning() const { return m_ocrOper != nullptr; }
    QString workspace() const { return m_workspace; }
    // The selected language's code.
    QString ocrLanguage() const;

    QTableView *tableView() const { return m_tableView; }
    QPlainTextEdit *textEdit() const { return m_textEdit; }
    QPushButton *saveTextButton() const { return m_saveText; }
    QPushButton *ocrPageButton() const { return m_ocrPage; }
    QPushButton *autoOCRButton() const { return m_autoOCR; }
    QProgressBar *progressBar() const { return m_progress; }
    QComboBox *languageBox() const { return m_languages; }

    void onAutoOCR();
    void onCancelAutoOCR();
    void onOCRPage();
    // Stores the edited text of the selected page.
    void onSaveText();
    void onClose();

protected:
    // Escape closes the window like its Close button.
    void reject() override { close(); }
    void closeEvent(QCloseEvent *event) override;

private:
    void makeControls();
    void fillLanguages();
    // Downloads and installs the chosen language's data when it is missing;
    // false when OCR cannot run now.
    bool ensureLanguageData();
    void onSelectedRow();
    int selectedRow() const;
    QString imageOfRow(int row) const;
    void buttonStatus(bool enabled);
    void autoOCREnd();
    void rememberLanguage();
    void markChanged();

    FlashPageSourceRef m_flashPageSource;
    std::shared_ptr<PDFSearch> m_pdfSearch;
    SearchTextListModel *m_model = nullptr;
    QString m_workspace;
    QTableView *m_tableView = nullptr;
    QLabel *m_imageView = nullptr;
    QPlainTextEdit *m_textEdit = nullptr;
    QPushButton *m_saveText = nullptr;
    QPushButton *m_ocrPage = nullptr;
    QComboBox *m_languages = nullptr;
    QPushButton *m_autoOCR = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_btnClose = nullptr;
    QLabel *m_status = nullptr;
    std::shared_ptr<OCROperation> m_ocrOper;
    QFutureWatcher<void> m_ocrWatcher;
    QFutureWatcher<QString> m_pageWatcher;
    NotificationCenter::Token m_progressObserver = 0;
    bool m_isChange = false;
    QStringList m_installedCodes;
};
