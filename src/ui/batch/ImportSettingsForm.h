#pragma once

#include <QWidget>

class DWPView;
class ImportParament;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The import choices of a batch row: all pages or a range, page quality,
// page engine, what is taken from the PDF and what happens to wide pages.
// Shared by the row's import dialog and the batch settings dialog.
class ImportSettingsForm : public QWidget
{
    Q_OBJECT
public:
    explicit ImportSettingsForm(QWidget *parent = nullptr);

    void load(const ImportParament &para);
    // Kind 0, or an empty range, stores the range "ALL".
    void save(ImportParament &para) const;
    // The range text is usable only for a typed range.
    void checkPageRange();

    QButtonGroup *pageRangeType() const { return m_pageRangeType; }
    QLineEdit *txtPageRange() const { return m_txtPageRange; }
    QComboBox *importQuality() const { return m_importQuality; }
    QButtonGroup *renderEngineType() const { return m_renderEngineType; }
    QCheckBox *btnImportBookMark() const { return m_btnImportBookMark; }
    QCheckBox *btnImportLinks() const { return m_btnImportLinks; }
    QCheckBox *btnImportSearch() const { return m_btnImportSearch; }
    DWPView *dwpView() const { return m_dwpView; }

private:
    QButtonGroup *m_pageRangeType;
    QLineEdit *m_txtPageRange;
    QComboBox *m_importQuality;
    QButtonGroup *m_renderEngineType;
    QCheckBox *m_btnImportBookMark;
    QCheckBox *m_btnImportLinks;
    QCheckBox *m_btnImportSearch;
    DWPView *m_dwpView;
};
