#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class BatchPasswordPrompt;
class BookMarkTabs;
class BookSecurity;
class FlashBookOutput;
class FlashOutlinePDF;
class FlashPageSourcePDF;
class FlashPagesAnnotationsPDF;
class FlashScenesDelegate;
class FlashTemplate;
class ImportPDFOperation;
class PDFSearch;

// Converts one PDF into one published book without any window. The caller
// hands it numbered commands (a code and a text value each), then runs it;
// every outcome is one number, returnCode(): 1 success, 2 to 35 the check or
// step that failed, 32 stopped. commandIndex() names the command whose value
// was rejected, or 28 for the run itself.
//
// An engine serves one conversion. It works in folders of its own and never
// removes anything shared with a window or another conversion.
class Batch
{
public:
    enum OutputType { OutputHTML = 0, OutputAPP = 1, OutputZIP = 2, OutputEXE = 3, OutputHTML5 = 4, OutputSDAPP = 5 };
    enum Command {
        InputFile = 0,
        OutputFolder = 1,
        OutputName = 2,
        OutputKind = 3,
        Title = 4,
        TemplateStyle = 5,
        PageRange = 6,
        Quality = 7,
        Engine = 8,
        ImportBookmark = 9,
        ImportLink = 10,
        ImportSearch = 11,
        Keywords = 12,
        Description = 13,
        Script = 14,
        IconFile = 15,
        WindowSize = 16,
        MobileVersion = 17,
        Refused = 18,
        MobileTemplate = 19,
        Scene = 20,
        AppVersion = 21,
        AppIdentifier = 22,
        WindowHideMode = 23,
        Languages = 24,
        WidePages = 25,
        PluginName = 26,
        PackagePassword = 27,
        CommandCount = 28,
    };
    // The run itself, as commandIndex() names it.
    static constexpr int RunIndex = 28;

    // The defaults, the installed scenes and mobile templates.
    Batch();
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    // Applies one command. A rejected value sets returnCode(); nothing clears it.
    void commandSetting(int code, const QString &value);
    // Runs the conversion to its end on the calling thread.
    void StartProject();
    // Asks a running conversion to stop (any thread): the result becomes 32.
    void Stop();
    // Progress notifications from the import and the writer, with a task id.
    void setProcess(bool process) { m_isMSgProcess = process; }

    int returnCode() const { return m_returnCode.load(); }
    int commandIndex() const { return m_commandIndex.load(); }
    // The book written by a successful run: its index page, zip or package.
    QString bookPath() const { return m_bookPath; }
    // What a failed run could not do, naming the file or folder and the
    // system's reason, when it has more to say than the result code.
    QString failureDetail() const { return m_failureDetail; }
    // True when SWF pages were asked for but made as JPG (no PDF-to-SWF converter).
    bool swfMadeAsJpg() const { return m_swfMadeAsJpg; }

    // Command 16: "MAX", "FULLSCREEN" or "CUSTOM:w,h"; nothing when refused.
    static std::optional<QString> normalisedWindowSize(const QString &value);

    // Asked when the PDF is encrypted; without one the run treats it as cancelled.
    void setPasswordPrompt(std::shared_ptr<BatchPasswordPrompt> prompt) { m_passwordPrompt = std::move(prompt); }
    // Told the number of pages the run converts once the PDF is open (after
    // its password, for an encrypted one); called on the running thread.
    void setDocumentOpened(std::function<void(int selectedPages)> opened) { m_documentOpened = std::move(opened); }
    // Worker threads of the page and search import; below 1 the machine's cores.
    void setThreadLimit(int limit) { m_threadLimit = limit; }

    QString inputFullFileName() const { return m_inputFullFileName; }
    QString outputFolder() const { return m_outputFolder; }
    QString outputFileName() const { return m_outputFileName; }
    int outputType() const { return m_outputType; }
    QString outputTitle() const { return m_outputTitle; }
    QString styleName() const { return m_styleName; }
    QString pageRangStr() const { return m_pageRangStr; }
    int pageQuality() const { return m_pageQuality; }
    int renderEngineIndex() const { return m_renderEngineIndex; }
    bool importBookmark() const { return m_importBookmark; }
    bool importLink() const { return m_importLink; }
    bool importSearch() const { return m_importSearch; }
    QString keywords() const { return m_keywords; }
    QString description() const { return m_description; }
    QString javaScript() const { return m_javaScript; }
    bool outputMobileVersion() const { return m_outputMobileVersion; }
    QString mobileTmplName() const { return m_mobileTmplName; }
    void setMobileTmplName(const QString &name) { m_mobileTmplName = name; }
    QStringList mobileNameList() const { return m_mobileNameList; }
    QString sceneName() const { return m_sceneName; }
    QString appIconFile() const { return m_appIconFile; }
    QString appVersion() const { return m_appVersion; }
    QString appIdentifier() const { return m_appIdentifier; }
    QString windowHideMode() const { return m_windowHideMode; }
    QString appWindowSize() const { return m_appWindowSize; }
    QString languageSetting() const { return m_languageSetting; }
    int detectWidePage() const { return m_detectWidePage; }
    QString pluginBundleName() const { return m_pluginBundleName; }
    bool isConverBasicHtml() const { return m_isConverBasicHtml; }
    void setIsConverBasicHtml(bool value) { m_isConverBasicHtml = value; }
    QString downloadCfgWorkspace() const { return m_downloadCfgWorkspace; }
    void setDownloadCfgWorkspace(const QString &folder) { m_downloadCfgWorkspace = folder; }
    // The mobile version's settings, set by the batch window beside the commands.
    QString strMobileBGColor() const { return m_strMobileBGColor; }
    void setStrMobileBGColor(const QString &value) { m_strMobileBGColor = value; }
    QString strFlipStyle() const { return m_strFlipStyle; }
    void setStrFlipStyle(const QString &value) { m_strFlipStyle = value; }
    QString strDoublePageSlide() const { return m_strDoublePageSlide; }
    void setStrDoublePageSlide(const QString &value) { m_strDoublePageSlide = value; }
    std::shared_ptr<FlashTemplate> mobileTemplate() const { return m_mobileTemplate; }
    void setMobileTemplate(std::shared_ptr<FlashTemplate> value) { m_mobileTemplate = std::move(value); }
    std::shared_ptr<BookMarkTabs> bookmarkTabs() const { return m_bookmarkTabs; }
    void setBookmarkTabs(std::shared_ptr<BookMarkTabs> tabs) { m_bookmarkTabs = std::move(tabs); }
    // The template the last run loaded; null before.
    const FlashTemplate *flashTmpl() const { return m_flashTmpl.get(); }
    const FlashScenesDelegate &flashScenesDelegate() const { return *m_flashScenesDelegate; }

private:
    void readyBatch();
    void removeImportFiles();
    void initProject();
    void initMobileName();
    void fail(int code, int index);
    void fail(int code, int index, const QString &detail);
    static QString cannotMakeFolder(const QString &path, int error);
    void rejectUnlessYesNo(int code, const QString &value, bool &field, int result);
    void applyLanguages(const QString &value);

    void checkParaments();
    bool checkDocument();
    // Refuses a folder where the user's own files stand in the book's place.
    void checkOutputFolderEntries();

    void loadTemplateSetting(const QString &style);
    void sceneApply();
    void startImportPDF();
    void ConvertBook();
    void writeBook();
    bool running() const { return m_returnCode.load() == 0; }

    std::unique_ptr<FlashTemplate> m_flashTmpl;
    std::shared_ptr<FlashPageSourcePDF> m_flashPageSource;
    std::shared_ptr<FlashPagesAnnotationsPDF> m_flashPagesAnnotations;
    std::shared_ptr<FlashOutlinePDF> m_flashOutline;
    std::shared_ptr<PDFSearch> m_pdfSearch;
    std::shared_ptr<BookMarkTabs> m_bookmarkTabs;
    std::shared_ptr<FlashScenesDelegate> m_flashScenesDelegate;
    QStringList m_mobileNameList;
    std::atomic<int> m_returnCode{0};
    std::atomic<int> m_commandIndex{0};
    QString m_inputFullFileName;
    QString m_outputFolder;
    QString m_outputFileName;
    int m_outputType = OutputHTML;
    QString m_outputTitle;
    QString m_styleName;
    QString m_pageRangStr;
    int m_pageQuality = 0;
    int m_renderEngineIndex = 0;
    bool m_importBookmark = true;
    bool m_importLink = true;
    bool m_importSearch = true;
    QString m_keywords;
    QString m_description;
    QString m_javaScript;
    bool m_outputMobileVersion = false;
    QString m_mobileTmplName;
    QString m_sceneName;
    QString m_appIconFile;
    QString m_appVersion;
    QString m_appIdentifier;
    QString m_windowHideMode;
    QString m_appWindowSize;
    QString m_languageSetting;
    QString m_password;
    std::atomic<bool> m_isStop{false};
    bool m_isMSgProcess = false;
    std::unique_ptr<BookSecurity> m_bookSecurity;
    int m_detectWidePage = 0;
    QString m_pluginBundleName;
    bool m_isConverBasicHtml = false;
    QString m_downloadCfgWorkspace;
    QString m_strMobileBGColor;
    QString m_strFlipStyle;
    QString m_strDoublePageSlide;
    std::shared_ptr<FlashTemplate> m_mobileTemplate;
    QString m_sdappPassword;

    std::shared_ptr<BatchPasswordPrompt> m_passwordPrompt;
    std::function<void(int)> m_documentOpened;
    int m_threadLimit = 0;
    QString m_bookPath;
    bool m_swfMadeAsJpg = false;
    QString m_failureDetail;
    // Guards m_import and m_writer, which Stop() reaches from another thread.
    std::mutex m_stopMutex;
    ImportPDFOperation *m_import = nullptr;
    FlashBookOutput *m_writer = nullptr;
};
