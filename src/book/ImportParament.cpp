/*
 * Carries the import choices between the application settings and a plain value object. Reading
 * and storing mirror each other field by field, so a new choice has to be added to both.
 */
#include "book/ImportParament.h"

#include "core/AppSettings.h"

void ImportParament::copyFrom(ImportParament &target) const
{
    // Runs opposite to an assignment: this object is the source and stays unchanged, while every
    // field of the target is overwritten.
    target = *this;
}

ImportParament ImportParament::fromAppSettings(const AppSettings &settings)
{
    ImportParament parament;
    parament.m_strImportFile = settings.lastImportedFile();
    parament.m_iPageRangeType = settings.importPageRangeType();
    parament.m_strPageRange = settings.importPageRange();
    // The page format index and the settings' render engine type are one number under two names;
    // storeInAppSettings writes it back the same way.
    parament.m_iPageFormatIndex = settings.renderEngineType();
    parament.m_iQualityIndex = settings.importQualityLevel();
    parament.m_isImportBookMark = settings.importBookmark();
    parament.m_isImportLinks = settings.importLinks();
    parament.m_isImportSearch = settings.importSearch();
    parament.m_detectWidePage = settings.detectWidePage();
    return parament;
}

void ImportParament::storeInAppSettings(AppSettings &settings) const
{
    settings.setLastImportedFile(m_strImportFile);
    settings.setImportPageRangeType(m_iPageRangeType);
    settings.setImportPageRange(m_strPageRange);
    settings.setRenderEngineType(m_iPageFormatIndex);
    settings.setImportQualityLevel(m_iQualityIndex);
    settings.setImportBookmark(m_isImportBookMark);
    settings.setImportLinks(m_isImportLinks);
    settings.setImportSearch(m_isImportSearch);
    settings.setDetectWidePage(m_detectWidePage);
}
