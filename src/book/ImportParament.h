#pragma once

#include <QString>

class AppSettings;

// The import choices of one conversion: which PDF, which pages, page format,
// quality, and what is taken over from the PDF. A plain value; operations keep
// their own copies.
class ImportParament
{
public:
    ImportParament() = default;

    // Copies this object's values INTO `target`.
    void copyFrom(ImportParament &target) const;

    bool operator==(const ImportParament &) const = default;

    // The last import's choices as the settings keep them; the page format
    // is the render engine (0 SWF pages, 1 JPG pages).
    static ImportParament fromAppSettings(const AppSettings &settings);
    // Puts these choices into the settings (not saved).
    void storeInAppSettings(AppSettings &settings) const;

    QString strImportFile() const { return m_strImportFile; }
    void setStrImportFile(const QString &value) { m_strImportFile = value; }
    // 0 all pages, 1 the pages named in strPageRange.
    int iPageRangeType() const { return m_iPageRangeType; }
    void setIPageRangeType(int value) { m_iPageRangeType = value; }
    QString strPageRange() const { return m_strPageRange; }
    void setStrPageRange(const QString &value) { m_strPageRange = value; }
    // The render engine: 0 SWF pages, 1 JPG pages.
    int iPageFormatIndex() const { return m_iPageFormatIndex; }
    void setIPageFormatIndex(int value) { m_iPageFormatIndex = value; }
    int iQualityIndex() const { return m_iQualityIndex; }
    void setIQualityIndex(int value) { m_iQualityIndex = value; }
    int isImportBookMark() const { return m_isImportBookMark; }
    void setIsImportBookMark(int value) { m_isImportBookMark = value; }
    int isImportLinks() const { return m_isImportLinks; }
    void setIsImportLinks(int value) { m_isImportLinks = value; }
    int isImportSearch() const { return m_isImportSearch; }
    void setIsImportSearch(int value) { m_isImportSearch = value; }
    // Wide pages: 0 left as they are, 1 the ones found are cut, 2 every page is cut.
    int detectWidePage() const { return m_detectWidePage; }
    void setDetectWidePage(int value) { m_detectWidePage = value; }

private:
    QString m_strImportFile;
    int m_iPageRangeType = 0;
    QString m_strPageRange;
    int m_iPageFormatIndex = 0;
    int m_iQualityIndex = 0;
    int m_isImportBookMark = 1;
    int m_isImportLinks = 1;
    int m_isImportSearch = 1;
    int m_detectWidePage = 1;
};
