#pragma once

#include "pages/BookPageParts.h"
#include "ui/controls/DragDeleteController.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DragFileImport;
class ImageFileList;
class ImageListEditing;
class ImportQualityPopUp;
class Operation;
class PageImportRun;
class PageInsertionTarget;
class PdfRangePreview;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimer;

// The sheet that inserts new pages into the open book: pages drawn from a
// PDF (all pages or a range, at a quality, as SWF or JPG pages; the first
// page and the number the range gives are shown beforehand) or made from
// image files (ordered by dragging them), or, when there is neither and the
// user agrees, one white page of the book's size. The new pages go before or
// after a chosen page, or before the first or after the last page.
//
// OK makes the pages on a worker with progress; Cancel stops it and the
// sheet stays open. Only when every page was made does the book change:
// the sheet hands the target the whole book with the new pages in and
// closes with 1. A failure names the file and why and leaves the book as it
// was; Cancel while idle closes with 0. The choices are remembered in the
// settings. One sheet may be used again: its image list is emptied when it
// inserted images and when it is cancelled in image mode.
class SelectInsertPage : public QDialog, public DragDeleteController
{
    Q_OBJECT
public:
    // The values of the mode choice (`SelectType` in the settings).
    enum SelectTypeTag { ImagesTag = 0, PDFTag = 1 };
    static const QString InsertImageDataType;

    explicit SelectInsertPage(PageInsertionTarget &target, QWidget *parent = nullptr);
    ~SelectInsertPage() override;

    int closeMode() const { return m_closeMode; }
    bool isImporting() const { return m_kind != Kind::None; }

    // The page the new pages go before or after (from 1), usually the one
    // the user is looking at; kept inside the book.
    int chosenPage() const;
    void setChosenPage(int page);
    // The position choice, a PageInsertion::Placement.
    int placement() const;
    void setPlacement(int placement);
    int selectType() const;
    void setSelectType(int tag);
    QString pdfPath() const;
    void setPdfPath(const QString &path);
    // The page range choice: "ALL", or the range text when one is chosen.
    QString pageRange() const;
    void setPageRange(const QString &range);
    int renderEngineType() const;
    ImageFileList *imageModel() const { return m_images; }
    void addImages(const QStringList &paths);

    // Where the last insertion put its pages: the first new page (from 1)
    // and their number; 0 before any.
    int firstInsertedPage() const { return m_firstInsertedPage; }
    int insertedPageCount() const { return m_insertedPageCount; }

    // What asks for the password of a locked PDF (given the name to show);
    // nothing when the user cancelled. Tests give their own.
    using PasswordPrompt = std::function<std::optional<QString>(const QString &pdfName)>;
    void setPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }
    void setFileOpener(std::function<void(const QString &)> opener) { m_fileOpener = std::move(opener); }

    // Actions of the sheet's controls.
    void onImportAction();
    void onCancelAction();
    void onBrowseFileAction();
    void onOpenTheFileAction();
    void onAddImages();
    void onAddImageFolder();
    void onDeleteImages();

    void deleteWindowDragEnd(DragDeleteDelegate &delegate) override;
    void reject() override;

    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QLabel *infoLabel() const { return m_lblInfo; }
    QProgressBar *progressBar() const { return m_prgBar; }
    QListView *imageBrowser() const { return m_imageBrowser; }
    PdfRangePreview *pdfPreview() const { return m_pdfPreview; }

signals:
    // An insertion ended without changing the book (cancelled or failed).
    void insertionStopped();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Kind { None, PDF, Images };

    void buildWindow();
    QWidget *buildPdfBox();
    QWidget *buildImageBox();
    void loadSettings();
    void saveSettings();
    void onSelectTypeChange();
    void enableButtons(bool enabled);
    void refreshPageChoice();
    void ImportDragEnd(const QStringList &paths);
    void checkInsertBlankPage(const QString &reason);
    void startImportPDF(const QString &path, const QString &password, const QString &range);
    void startImportImages(const QStringList &files);
    void startRun(Kind kind, const std::shared_ptr<Operation> &operation, const QString &taskID, const QString &firstText);
    void ImportPageMSG(int pageIndex, int totalPage, const QString &type);
    void onImportEnded(const std::shared_ptr<Operation> &operation);
    // The new pages of the finished run; nothing (after telling why) when it failed.
    std::optional<BookPageParts> takeResults(const Operation &operation);
    void insertIntoBook(const BookPageParts &inserted);
    std::optional<QString> askPassword(const QString &pdfName);

    PageInsertionTarget &m_target;
    ImageFileList *m_images;
    ImageListEditing *m_editing = nullptr;
    PageImportRun *m_run;
    PasswordPrompt m_passwordPrompt;
    std::function<void(const QString &)> m_fileOpener;

    QRadioButton *m_pdfChoice = nullptr;
    QRadioButton *m_imagesChoice = nullptr;
    QButtonGroup *m_selectType = nullptr;
    QStackedWidget *m_boxes = nullptr;
    QWidget *m_pdfBox = nullptr;
    QWidget *m_imageBox = nullptr;
    QLineEdit *m_txtImportFile = nullptr;
    QPushButton *m_btnBrowse = nullptr;
    QPushButton *m_btnOpen = nullptr;
    QButtonGroup *m_pageRangeType = nullptr;
    QLineEdit *m_txtPageRange = nullptr;
    ImportQualityPopUp *m_importQuality = nullptr;
    QButtonGroup *m_renderEngineType = nullptr;
    PdfRangePreview *m_pdfPreview = nullptr;
    QTimer *m_previewDelay = nullptr;
    QListView *m_imageBrowser = nullptr;
    QPushButton *m_btnImageAdd = nullptr;
    QPushButton *m_btnImageAddFolder = nullptr;
    QPushButton *m_btnImageDelete = nullptr;
    ImportQualityPopUp *m_imageQuality = nullptr;
    QComboBox *m_insertPosition = nullptr;
    QSpinBox *m_chosenPage = nullptr;
    QLabel *m_lblPageCount = nullptr;
    QLabel *m_lblInfo = nullptr;
    QProgressBar *m_prgBar = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    DragFileImport *m_dragFileImport = nullptr;

    Kind m_kind = Kind::None;
    bool m_isCancelImport = false;
    QString m_importFile;
    QStringList m_importedImages;
    int m_lastPageIndex = -1;
    QString m_tmpTyle;
    int m_statusIndex = 0;
    int m_statusCount = -1;
    int m_closeMode = 0;
    int m_firstInsertedPage = 0;
    int m_insertedPageCount = 0;
};
