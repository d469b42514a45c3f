#pragma once

#include <QString>

#include <memory>

class ConvertParament;
class FlashLanguage;
class FlashScenesDelegate;
class FlashTemplate;
class ImportParament;

// One row of a batch conversion: one PDF with its own import and output
// settings, template and style, scene, book language and mobile template, and
// its progress and outcome. The default row (made without a PDF) holds the
// settings new rows start from. The output folder, name and title may hold
// macros ("{File Name}", "{PDF Title}", ...) that replaceMacroString expands.
class ItemForBatchView
{
public:
    // The default row.
    ItemForBatchView();
    // A row for the PDF at `index`; `pageRange` empty or "ALL" means every
    // page; `settings`, when given, gives the row its settings.
    ItemForBatchView(const QString &pdfPath, int index, const QString &pageRange, const ItemForBatchView *settings);
    ~ItemForBatchView();
    ItemForBatchView(const ItemForBatchView &) = delete;
    ItemForBatchView &operator=(const ItemForBatchView &) = delete;

    // Gives `other` this row's settings; its PDF, index, identifier, page
    // count, range, outcome and progress stay its own.
    void copySettingsTo(ItemForBatchView &other) const;

    // Expands the macros of `text` from the PDF at `pdfPath` (which may be
    // empty or unreadable). A value taken from the PDF never adds or climbs
    // path components: "/", "\" and NUL become "_", and so does a value made
    // of dots only.
    static QString replaceMacroString(const QString &text, const QString &pdfPath);

    // A template of its own with this row's mobile settings, for an engine.
    std::shared_ptr<FlashTemplate> mobileTemplateCopy() const;

    QString identifer() const { return m_identifer; }
    int index() const { return m_index; }
    QString inputFile() const { return m_inputFile; }
    int totalPages() const { return m_totalPages; }
    QString pageRange() const { return m_pageRange; }
    void setPageRange(const QString &value) { m_pageRange = value; }
    int options() const { return m_options; }
    void setOptions(int value) { m_options = value; }
    int status() const { return m_status; }
    void setStatus(int value) { m_status = value; }
    // The engine's result code of the row's last run; 0 before one ended.
    int returnCode() const { return m_returnCode; }
    void setReturnCode(int value) { m_returnCode = value; }
    // What the engine said went wrong in the row's last run, naming the file
    // and the cause; empty when it said nothing more than the result code.
    QString failureDetail() const { return m_failureDetail; }
    void setFailureDetail(const QString &value) { m_failureDetail = value; }
    ImportParament &importPara() { return *m_importPara; }
    const ImportParament &importPara() const { return *m_importPara; }
    ConvertParament &convertPara() { return *m_convertPara; }
    const ConvertParament &convertPara() const { return *m_convertPara; }
    FlashLanguage &flashLanguage() { return *m_flashLanguage; }
    const FlashLanguage &flashLanguage() const { return *m_flashLanguage; }
    FlashTemplate &flashTemplate() { return *m_flashTemplate; }
    const FlashTemplate &flashTemplate() const { return *m_flashTemplate; }
    FlashScenesDelegate &flashScenesDelegate() { return *m_flashScenesDelegate; }
    const FlashScenesDelegate &flashScenesDelegate() const { return *m_flashScenesDelegate; }
    FlashTemplate &mobileTemplate() { return *m_mobileTemplate; }
    int iToSourceFolder() const { return m_iToSourceFolder; }
    void setIToSourceFolder(int value) { m_iToSourceFolder = value; }
    int iNameFromPDF() const { return m_iNameFromPDF; }
    void setINameFromPDF(int value) { m_iNameFromPDF = value; }
    int iTitleFromPDF() const { return m_iTitleFromPDF; }
    void setITitleFromPDF(int value) { m_iTitleFromPDF = value; }

private:
    void makeMobileTemplate();
    static void copyMobileSettings(const FlashTemplate &from, FlashTemplate &to);

    QString m_identifer;
    int m_index = 0;
    QString m_inputFile;
    int m_totalPages = 0;
    QString m_pageRange;
    int m_options = 0;
    int m_status = 0;
    int m_returnCode = 0;
    QString m_failureDetail;
    std::unique_ptr<ImportParament> m_importPara;
    std::unique_ptr<ConvertParament> m_convertPara;
    std::unique_ptr<FlashLanguage> m_flashLanguage;
    std::unique_ptr<FlashTemplate> m_flashTemplate;
    std::unique_ptr<FlashScenesDelegate> m_flashScenesDelegate;
    std::unique_ptr<FlashTemplate> m_mobileTemplate;
    int m_iToSourceFolder = 0;
    int m_iNameFromPDF = 0;
    int m_iTitleFromPDF = 0;
};
