#pragma once

#include "output/PluginBundle.h"
#include "pages/FlashPage.h"
#include "pages/PDFText.h"
#include "pages/StopFlag.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <optional>

class BasicHtml;
class BookMarkTabs;
class BookSecurity;
class FlashOutline;
class FlashPageSource;
class FlashPagesAnnotations;
class FlashScenesDelegate;
class FlashTemplate;
class GenerateAssistant;
class HTMLConfigInfo;
class PageTextReuse;
class PreviewWorkers;

// The book writer: turns the pages, template and features of one book into a
// published book folder, in sixteen numbered steps, posting each step as
// ConvertBookNotification. It works on its own copies of the template, the
// page lists and the protection, made when they are handed over, so the run
// may go on another thread while the windows keep editing the originals.
class FlashBookOutput
{
public:
    // Bits of previewChangeFlag(): the parts to write.
    enum ChangeFlag : quint32 {
        NormalPagesFlag = 0x1,
        ZoomedPagesFlag = 0x2,
        ThumbPagesFlag = 0x4,
        TemplateFilesFlag = 0x8,
        AnnotationsFlag = 0x10,
        SearchFlag = 0x20,
        CoverShotFlag = 0x40,
        PhonePagesFlag = 0x80,
        AssistantFlag = 0x100,
        PluginFlag = 0x200,
        ScenesFlag = 0x800,
        BasicHtmlFlag = 0x4000,
        AllFlags = 0xFFFFFFFFu,
    };

    // Copies the page lists and the template (on the caller's thread).
    FlashBookOutput(const FlashPageSource &pageSource, const FlashTemplate &flashTemplate,
                    const QString &saveToFolder, const QString &saveToFileName);
    virtual ~FlashBookOutput();
    FlashBookOutput(const FlashBookOutput &) = delete;
    FlashBookOutput &operator=(const FlashBookOutput &) = delete;

    // Writes the book into saveToFolder() on the calling thread. A published
    // book is written aside and put in place of the earlier one only when
    // whole (StagedBookFolder: the caller holds the folder's FolderLock);
    // a preview is written in place. False, with failureText(), when the
    // folder does not exist, the template could not be copied, the user's
    // own files stand where the book goes, or a write failed: the folder
    // then keeps what it held. Throws CancelPublish when the stop flag is
    // found set, with the same guarantee.
    virtual bool generateBook();
    // Writes the book in a private work folder and zips it into
    // saveToFolder() as zipFilePath(); the work folder is always removed.
    // False when cancelled or when no archive could be written; then no
    // archive is left. `packing` hears how much of the archive is written
    // (0 to 1) once the book is and the zipping runs.
    bool generateZipBook(const std::function<void(double)> &packing = {});

    // Why the last run wrote no book (a file and the system's reason, or what
    // stands in the way); empty after a stop or a success.
    QString failureText() const { return m_failureText; }
    // The names a book takes directly in its folder: the index page, "files"
    // and, with the mobile version, "mobile".
    static QStringList bookEntryNames(const QString &saveToFileName, bool mobile);

    // Any thread may raise it; it stays raised.
    void setStop(bool stop);
    bool isStop() const { return m_stop.isSet(); }

    // Posts the step (1..16) when isProcess() is set; throws CancelPublish
    // first when the stop flag is raised.
    void reportStep(int step);

    // The index page: saveToFileName() with ".html" appended when missing
    // ("index.html" without a name), in saveToFolder().
    virtual QString indexFilePath() const;
    // The archive of generateZipBook in saveToFolder(), named from the chosen
    // name (PublishedFileName::zipArchive: "index.zip" without a name).
    QString zipFilePath() const;
    // The finished book: the archive after generateZipBook, else the index page.
    virtual QString outputFileName() const;

    // --- Page steps
    void copyNormalPagesTo(const QString &folder);
    // Zoomed copies equal the normal pages: only the step is reported.
    void copyZoomedPagesTo(const QString &folder);
    void copyThumbPagesTo(const QString &folder);
    // Open phone pages as images, protected ones as page scripts (never as
    // plain images: the mobile viewer deciphers them after unlocking).
    void copyPhonePagesTo(const QString &folder);
    void makeCoverShotIn(const QString &folder);

    // --- Data file steps
    void copyPropertyFilesTo(const QString &folder);
    void copyAnnotationFilesTo(const QString &folder);
    void writeSearchFilesTo(const QString &folder);

    // --- Preview runs
    // The parts a preview run puts beside its own thread.
    static constexpr int kPreviewParts = 8;
    static constexpr std::chrono::seconds kPreviewWaitLimit{100};
    // A preview redoes only the parts named by previewChangeFlag(), most of
    // them on worker threads, and addresses its normal pages absolutely.
    bool isPreviewMode() const { return m_isPreviewMode; }
    void setIsPreviewMode(bool value) { m_isPreviewMode = value; }
    // True once every part of the preview run has ended.
    bool arePreviewThreadsFinished() const;
    // What earlier builds into the same folder made from the page texts,
    // taken over while the page texts stay as they were; may be null.
    void setPageTextReuse(std::shared_ptr<PageTextReuse> reuse) { m_pageTextReuse = std::move(reuse); }
    // Step 14: the mobile version in "mobile/" of `folder` ("" the output
    // folder), its index page filled with `htmlConfig` (may be null).
    void preparePhoneHTMLFilesByConfig(const QString &folder, const HTMLConfigInfo *htmlConfig);

    // The folder of a book path below saveToFolder() ("" is the folder itself).
    QString outputPath(const QString &relative) const;

    // --- Inputs
    const FlashPageSource &flashPageSource() const { return *m_pageSource; }
    const FlashTemplate &flashTemplate() const { return *m_template; }
    QString saveToFolder() const { return m_saveToFolder; }
    QString saveToFileName() const { return m_saveToFileName; }
    QString normalPageFolder() const { return m_normalPageFolder; }
    void setNormalPageFolder(const QString &name) { m_normalPageFolder = name; }

    std::shared_ptr<const HTMLConfigInfo> HTMLConfig() const { return m_HTMLConfig; }
    void setHTMLConfig(std::shared_ptr<const HTMLConfigInfo> config) { m_HTMLConfig = std::move(config); }
    std::shared_ptr<const FlashPagesAnnotations> flashPagesAnnotations() const { return m_annotations; }
    void setFlashPagesAnnotations(std::shared_ptr<const FlashPagesAnnotations> value) { m_annotations = std::move(value); }
    std::shared_ptr<const FlashOutline> flashOutline() const { return m_outline; }
    void setFlashOutline(std::shared_ptr<const FlashOutline> value) { m_outline = std::move(value); }
    std::shared_ptr<const BookMarkTabs> bookmarkTabs() const { return m_bookmarkTabs; }
    void setBookmarkTabs(std::shared_ptr<const BookMarkTabs> value) { m_bookmarkTabs = std::move(value); }
    // The writer keeps its own copy; null means no protection.
    std::shared_ptr<const BookSecurity> bookSecurity() const { return m_bookSecurity; }
    void setBookSecurity(const BookSecurity *security);

    // Read by the writer only: the windows keep their own model.
    std::shared_ptr<const FlashScenesDelegate> flashScenesDelegate() const { return m_scenes; }
    void setFlashScenesDelegate(std::shared_ptr<const FlashScenesDelegate> value) { m_scenes = std::move(value); }
    // The text of every page, for the search files.
    QList<PDFTextRef> pdfSearch() const { return m_pdfSearch; }
    void setPdfSearch(const QList<PDFTextRef> &value) { m_pdfSearch = value; }
    // The book's narration; the writer keeps its own copy (null for none).
    std::shared_ptr<const GenerateAssistant> generateAssistant() const { return m_assistant; }
    void setGenerateAssistant(const GenerateAssistant *assistant);
    // Step 9: the narration package into "files/assistant" when the chosen
    // character is installed and the assistant part is to be written.
    void copyAssistantFilesTo(const QString &folder);
    QString downloadCfgWorkspace() const { return m_downloadCfgWorkspace; }
    void setDownloadCfgWorkspace(const QString &value) { m_downloadCfgWorkspace = value; }

    bool needExtInterface() const { return m_needExtInterface; }
    void setNeedExtInterface(bool value) { m_needExtInterface = value; }
    bool ouputTheMobileFiles() const { return m_ouputTheMobileFiles; }
    void setOuputTheMobileFiles(bool value) { m_ouputTheMobileFiles = value; }
    // An HTML5-only book: the mobile version is written (whatever
    // ouputTheMobileFiles says), its index page becomes the book's, and the
    // desktop viewer's parts are removed.
    bool isHtml5Version() const { return m_isHtml5Version; }
    void setIsHtml5Version(bool value) { m_isHtml5Version = value; }
    // A separate template whose values feed the mobile version; the writer
    // keeps its own copy, null for none.
    std::shared_ptr<const FlashTemplate> mobileTemplate() const { return m_mobileTemplate; }
    void setMobileTemplate(const FlashTemplate *value);
    // Mobile background colour, "0x" and six hexadecimal digits.
    QString strMobileBGColor() const { return m_strMobileBGColor; }
    void setStrMobileBGColor(const QString &value) { m_strMobileBGColor = value; }
    QString strFlipStyle() const { return m_strFlipStyle; }
    void setStrFlipStyle(const QString &value) { m_strFlipStyle = value; }
    QString strDoublePageSlide() const { return m_strDoublePageSlide; }
    void setStrDoublePageSlide(const QString &value) { m_strDoublePageSlide = value; }
    // The mobile version highlights search matches on the page.
    bool isHighLightSearchForMobile() const { return m_isHighLightSearchForMobile; }
    void setIsHighLightSearchForMobile(bool value) { m_isHighLightSearchForMobile = value; }
    bool isNeedBookCover() const { return m_isNeedBookCover; }
    void setIsNeedBookCover(bool value) { m_isNeedBookCover = value; }
    bool isProcess() const { return m_isProcess; }
    void setIsProcess(bool value) { m_isProcess = value; }
    bool isConverBasicHtml() const { return m_isConverBasicHtml; }
    void setIsConverBasicHtml(bool value) { m_isConverBasicHtml = value; }
    QString pluginBundleName() const { return m_pluginBundleName; }
    void setPluginBundleName(const QString &value) { m_pluginBundleName = value; }
    // Null until set or until the first posted step gives the writer's own.
    QString taskID() const { return m_taskID; }
    void setTaskID(const QString &value) { m_taskID = value; }
    QString shotFile() const { return m_shotFile; }
    void setShotFile(const QString &value) { m_shotFile = value; }
    quint32 previewChangeFlag() const { return m_previewChangeFlag; }
    void setPreviewChangeFlag(quint32 value) { m_previewChangeFlag = value; }

protected:
    // Writes the whole book into `workFolder`, a folder of the program's own
    // (named "index.html" there), for a packaged output to take it from.
    // False when cancelled or failed (failureText()); saveToFolder() and
    // saveToFileName() are the caller's again afterwards.
    bool generateBookIn(const QString &workFolder);
    void setFailureText(const QString &text) { m_failureText = text; }
    // The output name as the user chose it, which names the archive, when
    // a packaged kind made another saveToFileName() of it ("report.app").
    void setChosenName(const QString &name) { m_chosenName = name; }
    // What generateZipBook() puts into its work folder: the book itself;
    // packaged kinds put their package there.
    virtual bool writeZipContent(const QString &workFolder) { return generateBookIn(workFolder); }

private:
    bool writeStagedBook();
    // Runs the steps into saveToFolder(); a failed write ends them, and
    // files under that folder are named below `shownAs` in failureText().
    bool writeBookWatched(const QString &shownAs);
    void writeBookSteps();
    // Stops the parts on other threads and waits for them.
    void waitForParts();
    void throwIfStopped() const;
    // A text naming this writer among the live ones, unless a task id was given.
    void nameTaskIfUnnamed();
    bool runsBasicHtml() const;
    void copyPageList(int step, const FlashPageList &pages, const QString &folder, const QString &subFolder,
                      bool protect);
    void writeIndexPage();
    void copyScriptsFolder();
    void writeConfiguration();
    // The installed plug-in named pluginBundleName(), not the "none" entry.
    std::optional<PluginBundle> chosenPlugin() const;
    void copyPluginFiles();
    void writePublishParts();
    // The parts of a preview run: some here, most on worker threads.
    void startPreviewParts();
    void waitForPreviewParts();
    bool writesMobileVersion() const;
    // The basic HTML version runs on a thread of its own beside the run.
    void startBasicHtml();
    void finishBasicHtml();
    void startSearchFiles();
    void finishSearchFiles();
    void writeSceneFiles();
    // The chosen scene's folder; empty for none.
    QString chosenSceneFolder() const;
    // The mobile index page becomes the book's; the desktop parts go.
    void makeHtml5Book();
    QString pathInFolder(const QString &folder, const QString &relative) const;

    std::shared_ptr<FlashPageSource> m_pageSource;
    std::unique_ptr<FlashTemplate> m_template;
    QString m_saveToFolder;
    QString m_saveToFileName;
    QString m_chosenName;
    QString m_normalPageFolder = QStringLiteral("page");

    std::shared_ptr<const HTMLConfigInfo> m_HTMLConfig;
    std::shared_ptr<const FlashPagesAnnotations> m_annotations;
    std::shared_ptr<const FlashOutline> m_outline;
    std::shared_ptr<const BookMarkTabs> m_bookmarkTabs;
    std::shared_ptr<BookSecurity> m_bookSecurity;
    std::shared_ptr<const FlashScenesDelegate> m_scenes;
    QList<PDFTextRef> m_pdfSearch;
    QString m_downloadCfgWorkspace;
    std::shared_ptr<GenerateAssistant> m_assistant;

    bool m_needExtInterface = false;
    bool m_ouputTheMobileFiles = false;
    bool m_isHtml5Version = false;
    std::shared_ptr<FlashTemplate> m_mobileTemplate;
    QString m_strMobileBGColor;
    QString m_strFlipStyle;
    QString m_strDoublePageSlide;
    bool m_isHighLightSearchForMobile = true;
    bool m_isNeedBookCover = true;
    bool m_isProcess = false;
    bool m_isConverBasicHtml = true;
    QString m_pluginBundleName;
    QString m_taskID;
    QString m_shotFile;
    quint32 m_previewChangeFlag = AllFlags;

    StopFlag m_stop;
    bool m_isPreviewMode = false;
    std::shared_ptr<PageTextReuse> m_pageTextReuse;
    std::mutex m_basicHtmlMutex; // guards m_basicHtml against setStop()
    std::shared_ptr<BasicHtml> m_basicHtml;
    std::thread m_basicHtmlThread;
    // The search files of a published book, written beside the later steps.
    std::thread m_searchFilesThread;
    bool m_zipFlag = false;
    QString m_failureText;
    // Last: its parts read the members above until they are joined.
    std::unique_ptr<PreviewWorkers> m_previewWorkers;
};
