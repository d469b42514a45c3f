/*
 * Builds the rows of a batch, hands settings from one row to another and expands the macros in
 * output paths and titles. A row for a PDF first gets its mobile template and scene list, then
 * takes over the settings of the row it is given, and last sets its own file and page range. The
 * mobile settings pass between templates through a temporary file, both when rows are copied and
 * when a separate template is made for an engine. Macro expansion is static and opens the PDF
 * itself, so it depends on no row.
 */
#include "batch/ItemForBatchView.h"

#include "book/BackgroundItem.h"
#include "book/ConvertParament.h"
#include "book/FlashLanguage.h"
#include "book/FlashTemplate.h"
#include "book/ImportParament.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "platform/AppPaths.h"
#include "platform/TempFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <poppler-qt6.h>

namespace {
const QString kDocuments = QStringLiteral("{Documents}");
const QString kDownloads = QStringLiteral("{Downloads}");
const QString kFileName = QStringLiteral("{File Name}");

// A value from the PDF kept to one harmless piece of a path.
QString plainValue(const QString &value)
{
    // Separators go first, then the dots are checked: "../x" becomes ".._x", a plain name, while
    // ".." alone becomes "__". A value such as "v1.2" stays as it is.
    QString plain = value;
    plain.replace(QLatin1Char('/'), QLatin1Char('_'))
        .replace(QLatin1Char('\\'), QLatin1Char('_'))
        .replace(QChar(u'\0'), QLatin1Char('_'));
    if (!plain.isEmpty() && plain.count(QLatin1Char('.')) == plain.size())
        plain.fill(QLatin1Char('_'));
    return plain;
}

// "year-month-day hhmmss".
QString macroDate(const QDateTime &date)
{
    // The time is given in UTC, so the result does not depend on the machine's time zone. Colons
    // are dropped to suit file names: 14:07:09 on 5 March 2024 gives "2024-03-05 140709".
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).left(19).remove(QLatin1Char(':'));
}

QString standardFolder(QStandardPaths::StandardLocation location)
{
    // The cleaned path has no slash at its end, so "{Documents}/Tamberlo/" expands without a
    // double slash.
    return QDir::cleanPath(QStandardPaths::writableLocation(location));
}
} // namespace

ItemForBatchView::ItemForBatchView()
    : m_importPara(std::make_unique<ImportParament>()), m_convertPara(std::make_unique<ConvertParament>()),
      m_flashLanguage(std::make_unique<FlashLanguage>()), m_flashTemplate(std::make_unique<FlashTemplate>()),
      m_flashScenesDelegate(std::make_unique<FlashScenesDelegate>())
{
    m_importPara->setStrImportFile(QString(""));
    m_importPara->setStrPageRange(QStringLiteral("ALL"));
    m_importPara->setIsImportBookMark(1);
    m_importPara->setIsImportLinks(1);
    m_importPara->setIsImportSearch(1);
    m_importPara->setDetectWidePage(1);
    // The folder is stored with its macro unexpanded; replaceMacroString puts in the real path.
    m_convertPara->setStrOutputFolder(kDocuments + QStringLiteral("/Tamberlo/"));
    m_convertPara->setStrOutputName(QStringLiteral("index"));
    m_convertPara->setStrTitle(QStringLiteral("Demo"));
    m_convertPara->setStrMobileTemplateName(QStringLiteral("Flip"));
    m_flashLanguage->setLanguageName(QStringLiteral("English"));
    m_flashTemplate->setStyleName(QStringLiteral("Black"));
    makeMobileTemplate();
}

ItemForBatchView::ItemForBatchView(const QString &pdfPath, int index, const QString &pageRange,
                                   const ItemForBatchView *settings)
    : m_importPara(std::make_unique<ImportParament>()), m_convertPara(std::make_unique<ConvertParament>()),
      m_flashLanguage(std::make_unique<FlashLanguage>()), m_flashTemplate(std::make_unique<FlashTemplate>()),
      m_flashScenesDelegate(std::make_unique<FlashScenesDelegate>())
{
    // The mobile template must exist before the settings are copied, since copySettingsTo writes
    // into it through the pointer. The scenes are loaded before the copy as well, because the copy
    // selects one by its index.
    makeMobileTemplate();
    const QStringList sceneFolders = FlashScenes::sceneFoldersWithExtraFolder(QString());
    if (!sceneFolders.isEmpty())
        m_flashScenesDelegate->loadScenesFromFolders(sceneFolders);
    if (settings)
        settings->copySettingsTo(*this);
    else
        m_flashLanguage->setLanguageName(QStringLiteral("English"));
    m_importPara->setStrImportFile(pdfPath);
    // "all" in any letter case counts as every page and gives type 0 with no range text; "3-7"
    // gives type 1 with that text. The row's own m_pageRange keeps what the caller passed.
    const bool allPages = pageRange.isEmpty() || pageRange.toUpper() == QStringLiteral("ALL");
    m_importPara->setIPageRangeType(allPages ? 0 : 1);
    m_importPara->setStrPageRange(allPages ? QString("") : pageRange);
    m_inputFile = pdfPath;
    m_index = index;
    // A PDF locked by a password shows no page count until the run unlocks it.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdfPath);
    // A file that cannot be read leaves the count at 0 too, and the row is still made.
    if (document && !document->isLocked())
        m_totalPages = document->numPages();
    m_pageRange = pageRange.isNull() ? QString("") : pageRange;
    // The time has millisecond resolution, so the index tells apart rows made in the same
    // millisecond. Index 2 at 1700000000.123 s gives "1700000000.123000_2".
    m_identifer = QStringLiteral("%1_%2")
                      .arg(QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0, 'f', 6))
                      .arg(index);
}

// Defined here because the header only forward-declares the owned classes, and unique_ptr needs
// their full definitions to delete them.
ItemForBatchView::~ItemForBatchView() = default;

void ItemForBatchView::makeMobileTemplate()
{
    // Replaces any earlier mobile template. When the template file does not load, the template
    // stays with its name but no file path is set.
    m_mobileTemplate = std::make_unique<FlashTemplate>();
    m_mobileTemplate->setTmplName(QStringLiteral("Mobile template"));
    // Not an installed template: its file is how copies of it are made.
    if (m_mobileTemplate->loadTemplateXmlFile(BackgroundItem::mobileTemplateFile()))
        m_mobileTemplate->setTmplFilePath(BackgroundItem::mobileTemplateFile());
}

void ItemForBatchView::copySettingsTo(ItemForBatchView &other) const
{
    m_importPara->copyFrom(*other.m_importPara);
    m_convertPara->copyFrom(*other.m_convertPara);
    other.m_flashLanguage->setLanguageName(m_flashLanguage->languageName());
    other.m_flashLanguage->setMetaItems(m_flashLanguage->metaItems());
    const QString name = m_flashTemplate->tmplName();
    // Only the names of the template and its style are handed over; the other row loads the
    // template anew, so the two rows share no template object.
    other.m_flashTemplate->loadTemplate(name, FlashTemplate::stylePathOfTemplate(name, m_flashTemplate->styleName()));
    other.m_iToSourceFolder = m_iToSourceFolder;
    other.m_iNameFromPDF = m_iNameFromPDF;
    other.m_iTitleFromPDF = m_iTitleFromPDF;
    // Just the position in the scene list is passed on, so it means the same scene only if both
    // rows hold the same list.
    other.m_flashScenesDelegate->setSelectedItemIndex(m_flashScenesDelegate->selectedItemIndex());
    copyMobileSettings(*m_mobileTemplate, *other.m_mobileTemplate);
}

std::shared_ptr<FlashTemplate> ItemForBatchView::mobileTemplateCopy() const
{
    auto copy = std::make_shared<FlashTemplate>();
    copy->setTmplName(m_mobileTemplate->tmplName());
    // The template file is loaded first, then the row's mobile settings are laid over it.
    if (copy->loadTemplateXmlFile(BackgroundItem::mobileTemplateFile()))
        copy->setTmplFilePath(BackgroundItem::mobileTemplateFile());
    copyMobileSettings(*m_mobileTemplate, *copy);
    return copy;
}

void ItemForBatchView::copyMobileSettings(const FlashTemplate &from, FlashTemplate &to)
{
    // The mobile settings travel through a settings file in a private work folder.
    const QString work = TempFolders::makeUnique(QStringLiteral("batchRow"));
    // Without a work folder the target keeps the settings it had, and the caller is not told. The
    // same holds when saving fails below.
    if (work.isEmpty())
        return;
    const QString file = work + QStringLiteral("/mobile.txt");
    if (from.saveStyleSettingsToFile(file, false))
        to.loadStyleSettingsFromFile(file);
    // The folder goes only after the settings have been loaded from it, and also when saving them
    // failed.
    QDir(work).removeRecursively();
}

QString ItemForBatchView::replaceMacroString(const QString &text, const QString &pdfPath)
{
    QString result = text;
    result.replace(kDocuments, standardFolder(QStandardPaths::DocumentsLocation));
    result.replace(kDownloads, standardFolder(QStandardPaths::DownloadLocation));
    // Only the last extension is cut: "report.v2.pdf" gives "report.v2". With no PDF path the
    // macro stays in the text.
    if (!pdfPath.isEmpty())
        result.replace(kFileName, QFileInfo(pdfPath).completeBaseName());
    const std::unique_ptr<Poppler::Document> document = pdfPath.isEmpty() ? nullptr : Poppler::Document::load(pdfPath);
    // The folder and file name macros are already expanded here, as they need no open document.
    // For an unreadable or locked PDF the "{PDF ...}" macros stay in the text as written.
    if (!document || document->isLocked())
        return result;
    const QList<std::pair<QString, QString>> texts = {{QStringLiteral("{PDF Title}"), QStringLiteral("Title")},
                                                      {QStringLiteral("{PDF Author}"), QStringLiteral("Author")},
                                                      {QStringLiteral("{PDF Subject}"), QStringLiteral("Subject")},
                                                      {QStringLiteral("{PDF Keywords}"), QStringLiteral("Keywords")}};
    const QStringList keys = document->infoKeys();
    for (const auto &[macro, key] : texts) {
        const QString value = document->info(key);
        // A missing or empty entry leaves its macro visible rather than replacing it with nothing;
        // an invalid date below does the same.
        if (keys.contains(key) && !value.isEmpty())
            result.replace(macro, plainValue(value));
    }
    const QList<std::pair<QString, QString>> dates
        = {{QStringLiteral("{PDF CreationDate}"), QStringLiteral("CreationDate")},
           {QStringLiteral("{PDF ModificationDate}"), QStringLiteral("ModDate")}};
    for (const auto &[macro, key] : dates) {
        const QDateTime date = document->date(key);
        if (date.isValid())
            result.replace(macro, macroDate(date));
    }
    return result;
}
