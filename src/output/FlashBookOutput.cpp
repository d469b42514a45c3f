#include "output/FlashBookOutput.h"

#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"
#include "core/AppLog.h"
#include "core/AppUtility.h"
#include "output/AnnotationFilesCopier.h"
#include "output/BookConfigDocument.h"
#include "output/BookCoverShot.h"
#include "output/BookFileCopy.h"
#include "output/BookPageCopier.h"
#include "output/CancelPublish.h"
#include "output/BookPageUrls.h"
#include "output/BookSwfCopier.h"
#include "output/ConvertBookNotification.h"
#include "output/FlashScenesDelegate.h"
#include "output/HTMLConfigInfo.h"
#include "output/PhoneHTMLFiles.h"
#include "output/PluginBundle.h"
#include "output/PropertyFilesCopier.h"
#include "output/SceneFilesCopier.h"
#include "output/SearchFilesWriter.h"
#include "output/TemplateCopy.h"
#include "pages/FlashPageSource.h"
#include "platform/TempFolders.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {
const QString kResourceFolder = QStringLiteral("files");
const QString kThumbFolder = QStringLiteral("thumb");
const QString kPhoneFolder = QStringLiteral("mobile");

void logMissingPart(const QString &part)
{
    logSave(QStringLiteral("Book writer: %1 not written, this build has no writer for them").arg(part));
}

// Restores the output folder and name of a zip run and removes its work
// folder, also when the run throws.
class ZipRunScope
{
public:
    ZipRunScope(QString workFolder, std::function<void()> restore)
        : m_workFolder(std::move(workFolder))
        , m_restore(std::move(restore))
    {
    }
    ~ZipRunScope()
    {
        m_restore();
        QDir(m_workFolder).removeRecursively();
    }
    ZipRunScope(const ZipRunScope &) = delete;
    ZipRunScope &operator=(const ZipRunScope &) = delete;

private:
    QString m_workFolder;
    std::function<void()> m_restore;
};
} // namespace

FlashBookOutput::FlashBookOutput(const FlashPageSource &pageSource, const FlashTemplate &flashTemplate,
                                 const QString &saveToFolder, const QString &saveToFileName)
    : m_pageSource(pageSource.deepCopy())
    , m_template(TemplateCopy::copyOf(flashTemplate))
    , m_saveToFolder(saveToFolder)
    , m_saveToFileName(saveToFileName)
{
}

FlashBookOutput::~FlashBookOutput() = default;

void FlashBookOutput::setBookSecurity(const BookSecurity *security)
{
    m_bookSecurity = security ? std::make_shared<BookSecurity>(*security) : nullptr;
}

void FlashBookOutput::setMobileTemplate(const FlashTemplate *value)
{
    m_mobileTemplate = value ? std::shared_ptr<FlashTemplate>(TemplateCopy::copyOf(*value)) : nullptr;
}

bool FlashBookOutput::generateBook()
{
    if (!QFileInfo(m_saveToFolder).isDir())
        return false;
    if (!m_template) {
        logSave(QStringLiteral("Book writer: the book's template could not be loaded, nothing written"));
        return false;
    }
    const bool basicHtml = runsBasicHtml();

    m_normalPageFolder = QStringLiteral("page");
    if (m_bookSecurity && m_bookSecurity->securityType() == BookSecurity::UsersList)
        m_bookSecurity->refreshUsersList();
    copyNormalPagesTo(QString());
    copyZoomedPagesTo(QString());
    copyThumbPagesTo(QString());
    writeDataFiles();
    if (m_isNeedBookCover)
        makeCoverShotIn(QString());
    const bool mobileVersion = m_ouputTheMobileFiles || m_isHtml5Version;
    if (mobileVersion)
        copyPhonePagesTo(QString());
    reportStep(9);
    if (m_previewChangeFlag & PluginFlag)
        copyPluginFiles();

    reportStep(10);
    writeIndexPage();
    copyScriptsFolder();
    reportStep(11);
    writeConfiguration();
    reportStep(12);
    writeSceneFiles();
    reportStep(13);
    BookSwfCopier::copyBookSwf(*m_template, m_saveToFolder);
    if (mobileVersion) {
        reportStep(14);
        preparePhoneHTMLFilesByConfig(QString(), m_HTMLConfig.get());
    }
    if (basicHtml) {
        reportStep(15);
        logMissingPart(QStringLiteral("basic HTML files"));
    }
    if (m_isHtml5Version)
        makeHtml5Book();
    reportStep(16);
    return true;
}

bool FlashBookOutput::generateZipBook()
{
    m_zipFlag = true;
    const QString archive = zipFilePath();
    const QString workFolder = TempFolders::makeUnique(QStringLiteral("output/zip"));
    if (workFolder.isEmpty())
        return false;
    const QString folder = m_saveToFolder;
    const QString name = m_saveToFileName;
    ZipRunScope scope(workFolder, [&] {
        m_saveToFolder = folder;
        m_saveToFileName = name;
    });
    m_saveToFolder = workFolder;
    m_saveToFileName = QStringLiteral("index.html");
    try {
        if (!generateBook() || isStop())
            return false;
    } catch (const CancelPublish &) {
        return false;
    }
    if (AppUtility::zipDirectory(workFolder, archive))
        return true;
    logSave(QStringLiteral("Book writer: the book archive could not be written"));
    return false;
}

void FlashBookOutput::reportStep(int step)
{
    throwIfStopped();
    if (!m_isProcess)
        return;
    if (m_taskID.isNull())
        m_taskID = QString::number(reinterpret_cast<quintptr>(this));
    ConvertBookNotification::post(step, m_taskID);
}

QString FlashBookOutput::indexFilePath() const
{
    return pathInFolder(QString(), nameWithSuffix(QStringLiteral(".html")));
}

QString FlashBookOutput::zipFilePath() const
{
    return pathInFolder(QString(), nameWithSuffix(QStringLiteral(".zip")));
}

QString FlashBookOutput::outputFileName() const
{
    return m_zipFlag ? zipFilePath() : indexFilePath();
}

void FlashBookOutput::copyNormalPagesTo(const QString &folder)
{
    copyPageList(1, m_pageSource->normalPages(), folder, m_normalPageFolder, true);
}

void FlashBookOutput::copyZoomedPagesTo(const QString &)
{
    reportStep(2);
}

void FlashBookOutput::copyThumbPagesTo(const QString &folder)
{
    copyPageList(3, m_pageSource->thumbPages(), folder, kThumbFolder, true);
}

void FlashBookOutput::copyPhonePagesTo(const QString &folder)
{
    reportStep(8);
    const BookPageCopier copier(m_bookSecurity, m_stop);
    copier.copyPhonePages(m_pageSource->phonePages(), pathInFolder(folder, kResourceFolder + QLatin1Char('/') + kPhoneFolder));
}

void FlashBookOutput::preparePhoneHTMLFilesByConfig(const QString &folder, const HTMLConfigInfo *htmlConfig)
{
    const FlashPageList &phonePages = m_pageSource->phonePages();
    PhoneBookSettings settings;
    settings.flashTemplate = m_template.get();
    settings.mobileTemplate = m_mobileTemplate.get();
    settings.pageCount = int(m_pageSource->pages().size());
    if (!phonePages.isEmpty() && phonePages.first())
        settings.pageExt = QFileInfo(phonePages.first()->pageFilePath()).suffix().toLower();
    settings.bookTitle = m_HTMLConfig ? m_HTMLConfig->HTMLTitle() : QString();
    settings.isHtml5Version = m_isHtml5Version;
    settings.strMobileBGColor = m_strMobileBGColor;
    settings.strFlipStyle = m_strFlipStyle;
    settings.strDoublePageSlide = m_strDoublePageSlide;
    settings.bookSecurity = m_bookSecurity.get();
    settings.bookmarkTabs = m_bookmarkTabs.get();
    settings.annotations = m_annotations.get();
    PhoneHTMLFiles files(pathInFolder(folder, QString()), m_template->mobileTmplFilesPath(), settings);
    files.setHTMLConfig(htmlConfig);
    files.setPdfSearch(m_pdfSearch);
    files.setFlashOutline(m_outline.get());
    files.setIsHighLightSearchForMobile(m_isHighLightSearchForMobile);
    files.setStopFlag(&m_stop);
    files.write();
}

void FlashBookOutput::makeCoverShotIn(const QString &folder)
{
    if (!(m_previewChangeFlag & CoverShotFlag))
        return;
    reportStep(7);
    QString source = m_shotFile;
    if (!BookFileCopy::isRegularFile(source)) {
        const FlashPageList &thumbs = m_pageSource->thumbPages();
        if (thumbs.isEmpty() || !thumbs.first())
            return;
        source = thumbs.first()->pageFilePath();
    }
    BookCoverShot::write(source, pathInFolder(folder, kResourceFolder + QStringLiteral("/shot.png")));
}

QString FlashBookOutput::outputPath(const QString &relative) const
{
    return pathInFolder(QString(), relative);
}

void FlashBookOutput::throwIfStopped() const
{
    if (isStop())
        throw CancelPublish();
}

bool FlashBookOutput::runsBasicHtml() const
{
    const QString suffix = QFileInfo(m_saveToFileName).suffix().toUpper();
    return m_isConverBasicHtml && suffix != QLatin1String("APP") && suffix != QLatin1String("EXE");
}

void FlashBookOutput::copyPageList(int step, const FlashPageList &pages, const QString &folder,
                                   const QString &subFolder, bool protect)
{
    reportStep(step);
    const BookPageCopier copier(m_bookSecurity, m_stop);
    copier.copyPages(pages, pathInFolder(folder, kResourceFolder + QLatin1Char('/') + subFolder), protect);
}

void FlashBookOutput::writeDataFiles()
{
    reportStep(4);
    if (m_previewChangeFlag & TemplateFilesFlag) {
        PropertyFilesCopier copier(m_saveToFolder, &m_stop);
        copier.setBookSecurity(m_bookSecurity.get());
        copier.setDownloadCfgWorkspace(m_downloadCfgWorkspace);
        copier.copyPropertyFilesTo(*m_template, m_mobileTemplate.get());
    }
    reportStep(5);
    if (m_previewChangeFlag & AnnotationsFlag)
        AnnotationFilesCopier::copyAnnotationFilesTo(m_annotations.get(), outputPath(kResourceFolder + QStringLiteral("/pageConfig")),
                                                     &m_stop);
    reportStep(6);
    if ((m_previewChangeFlag & SearchFlag) && !m_pdfSearch.isEmpty())
        SearchFilesWriter::writeSearchFilesTo(m_pdfSearch, outputPath(kResourceFolder + QStringLiteral("/search")), &m_stop);
}

void FlashBookOutput::writeIndexPage()
{
    const QString templatePage = m_template->templateHTMLFilePath();
    if (templatePage.isEmpty()) {
        logSave(QStringLiteral("Book writer: the template has no start page, no index page written"));
        return;
    }
    const QString target = indexFilePath();
    if (m_HTMLConfig) {
        if (!m_HTMLConfig->fillHTMLTemplate(templatePage, target))
            logSave(QStringLiteral("Book writer: the index page could not be written"));
        return;
    }
    BookFileCopy::replaceFile(templatePage, target);
}

void FlashBookOutput::copyScriptsFolder()
{
    const QString templatePage = m_template->templateHTMLFilePath();
    if (templatePage.isEmpty())
        return;
    const QString scripts = QFileInfo(templatePage).absolutePath() + QStringLiteral("/js");
    if (!QFileInfo(scripts).isDir())
        return;
    const QString target = outputPath(QStringLiteral("js"));
    QDir(target).removeRecursively();
    AppUtility::copyFromPath(scripts, target, false);
}

void FlashBookOutput::writeConfiguration()
{
    const BookPageUrls pageUrls(m_normalPageFolder);
    BookConfigDocument document(*m_pageSource, *m_template, pageUrls);
    document.setBookSecurity(m_bookSecurity.get());
    document.setFlashOutline(m_outline.get());
    document.setFlashPagesAnnotations(m_annotations.get());
    document.setBookmarkTabs(m_bookmarkTabs.get());
    document.setFlashScenesDelegate(m_scenes.get());
    document.setNeedExtInterface(m_needExtInterface);
    document.setStopTest([this] { return isStop(); });
    QDomDocument plugInOwner;
    if (!m_pluginBundleName.isEmpty()) {
        const auto plugin = chosenPlugin();
        document.setPlugin(m_pluginBundleName, plugin ? plugin->plugInXMLElement(plugInOwner) : QDomElement());
    }
    const QString target = outputPath(kResourceFolder + (m_template->isBin2XML() ? QStringLiteral("/config.xml")
                                                                                : QStringLiteral("/book.bin")));
    document.writeBookConfigToFile(target);
    throwIfStopped();
}

std::optional<PluginBundle> FlashBookOutput::chosenPlugin() const
{
    if (m_pluginBundleName.isEmpty())
        return std::nullopt;
    const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
    const int index = PluginBundle::pluginIndexIn(bundles, m_pluginBundleName);
    // Entry 0 is "none".
    if (index <= 0)
        return std::nullopt;
    return bundles.at(index);
}

void FlashBookOutput::copyPluginFiles()
{
    if (const auto plugin = chosenPlugin())
        plugin->copyPluginFilesToFolder(outputPath(kResourceFolder + QStringLiteral("/plugin")));
}

void FlashBookOutput::writeSceneFiles()
{
    QString sceneFolder;
    const int chosen = m_scenes ? m_scenes->selectedItemIndex() : -1;
    if (chosen >= 0 && m_scenes->hasChosenScene())
        sceneFolder = m_scenes->flashScenesList().at(chosen).sceneFilePath();
    if (!SceneFilesCopier::copySceneFiles(sceneFolder, outputPath(kResourceFolder + QStringLiteral("/scenes")), &m_stop))
        throwIfStopped();
}

void FlashBookOutput::makeHtml5Book()
{
    const QString index = indexFilePath();
    QDir(outputPath(kResourceFolder + QLatin1Char('/') + m_normalPageFolder)).removeRecursively();
    QFile::remove(index);
    const QString mobileIndex = outputPath(QStringLiteral("mobile/index.html"));
    QFile::copy(mobileIndex, index);
    // Whichever form step 11 wrote.
    QFile::remove(outputPath(kResourceFolder + QStringLiteral("/config.xml")));
    QFile::remove(outputPath(kResourceFolder + QStringLiteral("/book.bin")));
    QDir(outputPath(QStringLiteral("js"))).removeRecursively();
    QFile::remove(outputPath(QStringLiteral("book.swf")));
    QFile::remove(outputPath(QStringLiteral("bookContent.swf")));
    QFile::remove(mobileIndex);
}

QString FlashBookOutput::pathInFolder(const QString &folder, const QString &relative) const
{
    const QString base = folder.isEmpty() ? m_saveToFolder : folder;
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}

QString FlashBookOutput::nameWithSuffix(const QString &suffix) const
{
    // The name comes from the user: only its last component counts, so the
    // book never lands outside its folder.
    const QString name = QFileInfo(m_saveToFileName).fileName();
    if (name.isEmpty())
        return QStringLiteral("index") + suffix;
    return name.endsWith(suffix) ? name : name + suffix;
}
