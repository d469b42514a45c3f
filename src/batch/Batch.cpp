/*
 * Turns one PDF into a finished book. commandSetting takes the settings one command at a time;
 * StartProject then checks them, loads the template and scene, locks the output folder and checks
 * what lies in it, imports the pages and has a writer produce the book. Steps report trouble
 * through fail(), which leaves a result code and the command it concerns in m_returnCode and
 * m_commandIndex, and StartProject asks running() before it goes on. Stop() reaches the import or
 * the writer at work through two pointers guarded by m_stopMutex. A non-empty m_bookPath at the
 * end means the book was written.
 */
#include "batch/Batch.h"

#include "batch/BatchPasswordPrompt.h"
#include "batch/SdappPackage.h"
#include "book/BookMarkTabs.h"
#include "book/BookSecurity.h"
#include "book/ConvertParament.h"
#include "book/FlashLanguageSettings.h"
#include "book/FlashTemplate.h"
#include "book/PlainName.h"
#include "core/AppUtility.h"
#include "core/AppLog.h"
#include "core/AppSettings.h"
#include "core/ImageUtility.h"
#include "core/SystemLog.h"
#include "output/CancelPublish.h"
#include "output/EarlierOutput.h"
#include "output/FlashBookOutput.h"
#include "output/FlashBookOutputApp.h"
#include "output/FlashBookOutputExe.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "output/HTMLConfigInfo.h"
#include "output/PackagedOutputs.h"
#include "output/PublishedFileName.h"
#include "output/StagedBookFolder.h"
#include "pages/FlashOutlinePDF.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/FlashPagesAnnotationsPDF.h"
#include "pages/ImportPDFOperation.h"
#include "pages/PDFSearch.h"
#include "platform/FolderLock.h"
#include "platform/TempFolders.h"
#include "pages/PDFToPageConverter.h"
#include "pages/PDFToSWFPageConverter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <poppler-qt6.h>

#include <cerrno>

#include <functional>
#include <mutex>

namespace {
// Serves twice in ConvertBook: as the default when the template has no security setting, and as
// the text that switches book security off.
const QString kNoSecurity = QStringLiteral("No Security");

// Result codes of rejected values, by command.
constexpr int kRejectedOutputKind = 23;
constexpr int kRejectedQuality = 24;
constexpr int kRejectedEngine = 25;
constexpr int kRejectedBookmark = 26;
constexpr int kRejectedLink = 27;
constexpr int kRejectedSearch = 28;
constexpr int kRejectedWindowSize = 29;
constexpr int kRejectedMobile = 30;
constexpr int kRejectedHideMode = 31;
// Another conversion holds the output folder.
constexpr int kFolderBusy = 36;

// Makes a path absolute and removes "." and ".." parts, so "~/books/../out" becomes "out" in the
// home folder. Only a lone "~" or a leading "~/" is expanded; "~name/x" is taken as a relative
// path. Callers test for an empty value themselves.
QString standardisedPath(const QString &path)
{
    QString expanded = path;
    if (expanded == QStringLiteral("~") || expanded.startsWith(QStringLiteral("~/")))
        expanded.replace(0, 1, QDir::homePath());
    return QDir::cleanPath(QFileInfo(expanded).absoluteFilePath());
}

// Case does not matter, but spaces do: "yes" and "Y" are true, " yes" is no answer. Nothing is
// returned for other text, so that callers can tell a wrong value from a "no".
std::optional<bool> yesNo(const QString &value)
{
    const QString upper = value.toUpper();
    if (upper == QStringLiteral("Y") || upper == QStringLiteral("YES"))
        return true;
    if (upper == QStringLiteral("N") || upper == QStringLiteral("NO"))
        return false;
    return std::nullopt;
}

// The one password is offered as both owner and user password, so either kind opens the file. The
// result is null when the file cannot be loaded, and a document that is still locked when the
// password does not fit; callers have to test for both.
std::unique_ptr<Poppler::Document> openPdf(const QString &path, const QString &password)
{
    const QByteArray secret = password.toUtf8();
    return Poppler::Document::load(path, secret, secret);
}

// Without a PDF-to-SWF converter on this machine the SWF engine cannot run.
void noteSwfFallback()
{
    // One flag for the whole process: however many Batch objects fall back to JPG pages, the log
    // gets this warning once.
    static std::once_flag once;
    std::call_once(once, [] { logWarn(QStringLiteral("no PDF-to-SWF converter: SWF pages are made as JPG pages")); });
}
} // namespace

Batch::Batch()
{
    readyBatch();
}

Batch::~Batch()
{
    // Has to happen in the destructor body, while the page source and the search object that lead
    // to the work folders still exist; the members are destroyed after it.
    removeImportFiles();
}

// The pages and the search text were copied into the book: the work folders
// of this engine's import go with it.
void Batch::removeImportFiles()
{
    ImportPDFOperation::removeWorkFoldersOf(m_flashPageSource.get(), m_pdfSearch.get());
}

// Sets the values a run uses when no command replaces them. initProject comes last because it
// checks the mobile template name given here against the installed ones.
void Batch::readyBatch()
{
    m_outputTitle = QStringLiteral("Demo");
    // Template name and style name joined by "#", the form loadTemplateSetting takes apart.
    m_styleName = QStringLiteral("Neat#Black");
    m_pageRangStr = QStringLiteral("All");
    m_javaScript = QStringLiteral("<script type=text/javascript> \n//put your javascript code below \n </script>");
    m_mobileTmplName = QStringLiteral("Flip");
    m_appVersion = QStringLiteral("1.0");
    m_appIdentifier = AppSettings::defaultIdentifierName();
    m_windowHideMode = QStringLiteral("YES");
    // Kept in the form normalisedWindowSize returns, since commandSetting stores only that form.
    m_appWindowSize = QStringLiteral("MAX");
    m_languageSetting = QStringLiteral("English");
    m_bookSecurity = std::make_unique<BookSecurity>();
    initProject();
}

void Batch::initProject()
{
    m_isStop = false;
    m_flashScenesDelegate = std::make_shared<FlashScenesDelegate>();
    const QStringList sceneFolders = FlashScenes::sceneFoldersWithExtraFolder(QString());
    if (!sceneFolders.isEmpty())
        m_flashScenesDelegate->loadScenesFromFolders(sceneFolders);
    initMobileName();
}

// Makes sure the mobile template name is one that was found, taking the first found when it is
// not. The comparison ignores case and leaves the spelling as it is. A name given later through
// MobileTemplate does not pass here; checkParaments looks it up in the list, with exact case.
void Batch::initMobileName()
{
    m_mobileNameList.clear();
    if (m_mobileTmplName.isNull())
        m_mobileTmplName = QStringLiteral("Flip");
    m_mobileNameList = AppUtility::detectMobileTemplateName();
    bool found = false;
    for (const QString &name : std::as_const(m_mobileNameList))
        found = found || name.toUpper() == m_mobileTmplName.toUpper();
    if (!found && !m_mobileNameList.isEmpty())
        m_mobileTmplName = m_mobileNameList.first();
}

// Records the outcome without stopping anything: the caller must return by itself. A later call
// overwrites an earlier one.
void Batch::fail(int code, int index)
{
    m_returnCode = code;
    m_commandIndex = index;
}

void Batch::fail(int code, int index, const QString &detail)
{
    m_failureDetail = detail;
    fail(code, index);
}

// The error number is a parameter because errno must be read right after the failed call; building
// this text could already change it.
QString Batch::cannotMakeFolder(const QString &path, int error)
{
    return QStringLiteral("cannot make the folder \"%1\": %2").arg(path, qt_error_string(error));
}

// Takes two numbers that are easily swapped: code is the command, result the code reported for a
// bad value. A rejected value leaves the field as it was.
void Batch::rejectUnlessYesNo(int code, const QString &value, bool &field, int result)
{
    if (const auto answer = yesNo(value))
        field = *answer;
    else
        fail(result, code);
}

// Brings the accepted spellings to three forms: MAX, FULLSCREEN or CUSTOM:width,height. For
// example "m" gives "MAX", and both "800,600" and "custom:800,600" give "CUSTOM:800,600". Nothing
// is returned for other text.
std::optional<QString> Batch::normalisedWindowSize(const QString &value)
{
    const QStringList parts = value.split(QLatin1Char(':'));
    if (value.isEmpty() || parts.isEmpty())
        return std::nullopt;
    const QString first = parts.first().toUpper();
    if (first == QStringLiteral("M") || first == QStringLiteral("MAX"))
        return QStringLiteral("MAX");
    if (first == QStringLiteral("F") || first == QStringLiteral("FULLSCREEN"))
        return QStringLiteral("FULLSCREEN");
    QString size = parts.first();
    // The word "custom" must be followed by exactly one further part; without the word, the first
    // part is itself the size.
    if (first == QStringLiteral("CUSTOM")) {
        if (parts.size() != 2)
            return std::nullopt;
        size = parts.at(1);
    }
    const QStringList pieces = size.split(QLatin1Char(','));
    // toInt gives 0 for text that is no number, so this one test refuses both "800,abc" and a zero
    // width or height.
    if (pieces.size() != 2 || pieces.at(0).trimmed().toInt() == 0 || pieces.at(1).trimmed().toInt() == 0)
        return std::nullopt;
    return QStringLiteral("CUSTOM:%1").arg(pieces.join(QLatin1Char(',')));
}

// Keeps the names that are known, in the order given, and drops the others without an error. If
// "English" is known and "Xyz" is not, "English;Xyz" becomes "English"; when no name is known the
// former setting stays.
void Batch::applyLanguages(const QString &value)
{
    // A shipped language counts too: the writer copies it into the pool when used.
    QStringList shipped;
    for (const QString &path : FlashLanguageSettings::defaultLanguageValuePaths())
        shipped.append(QFileInfo(path).completeBaseName());
    QStringList retained;
    for (const QString &name : value.split(QLatin1Char(';'))) {
        if (!FlashLanguageSettings::languageValuePathByName(name).isEmpty() || shipped.contains(name))
            retained.append(name);
    }
    if (!retained.isEmpty())
        m_languageSetting = retained.join(QLatin1Char(';'));
}

// Stores one setting, checking those that can be judged alone; what depends on several settings
// waits for checkParaments. A rejected value leaves the former one in place and a result code
// behind.
void Batch::commandSetting(int code, const QString &value)
{
    if (code >= CommandCount) {
        fail(22, RunIndex);
        return;
    }
    // Noted before the value is looked at, so the index names the latest command even when it
    // succeeds or is negative and falls to the default case.
    m_commandIndex = code;
    switch (code) {
    case InputFile: {
        const QString path = standardisedPath(value);
        if (value.isEmpty() || !QFileInfo::exists(path))
            fail(2, code);
        else
            m_inputFullFileName = path;
        break;
    }
    case OutputFolder: {
        const QString path = standardisedPath(value);
        if (value.isEmpty())
            fail(8, code);
        else if (!QDir().mkpath(path))
            fail(8, code, cannotMakeFolder(path, errno));
        else
            m_outputFolder = path;
        break;
    }
    case OutputName:
        // The name becomes a file name in the output folder: one plain component.
        if (!PlainName::isPlain(value))
            fail(11, code);
        else
            m_outputFileName = value;
        break;
    case OutputKind: {
        // The position in this list is stored as the output type and later compared with the
        // Output constants, so both must keep the same order. "zip" is found at position 2,
        // whatever its case.
        static const QStringList kinds = {QStringLiteral("HTML"), QStringLiteral("APP"), QStringLiteral("ZIP"),
                                          QStringLiteral("EXE"), QStringLiteral("HTML5"), QStringLiteral("SDAPP")};
        const int kind = int(kinds.indexOf(value.toUpper()));
        if (kind < 0)
            fail(kRejectedOutputKind, code);
        else
            m_outputType = kind;
        break;
    }
    case Title:
        m_outputTitle = value;
        break;
    case TemplateStyle:
        m_styleName = value;
        break;
    case PageRange:
        m_pageRangStr = value;
        break;
    case Quality: {
        bool ok = false;
        const int quality = value.trimmed().toInt(&ok);
        if (!ok || quality < 1 || quality > 5)
            fail(kRejectedQuality, code);
        else
            m_pageQuality = 5 - quality;
        break;
    }
    case Engine:
        if (value.toUpper() == QStringLiteral("SWF"))
            m_renderEngineIndex = FlashPageSourcePDF::RenderSWF;
        else if (value.toUpper() == QStringLiteral("IMAGE"))
            m_renderEngineIndex = FlashPageSourcePDF::RenderJPG;
        else
            fail(kRejectedEngine, code);
        break;
    case ImportBookmark:
        rejectUnlessYesNo(code, value, m_importBookmark, kRejectedBookmark);
        break;
    case ImportLink:
        rejectUnlessYesNo(code, value, m_importLink, kRejectedLink);
        break;
    case ImportSearch:
        rejectUnlessYesNo(code, value, m_importSearch, kRejectedSearch);
        break;
    case Keywords:
        m_keywords = value;
        break;
    case Description:
        m_description = value;
        break;
    case Script:
        m_javaScript = value;
        break;
    case IconFile: {
        const QString path = standardisedPath(value);
        if (value.isEmpty() || !QFileInfo::exists(path))
            fail(9, code);
        else
            m_appIconFile = path;
        break;
    }
    case WindowSize:
        if (const auto size = normalisedWindowSize(value))
            m_appWindowSize = *size;
        else
            fail(kRejectedWindowSize, code);
        break;
    case MobileVersion:
        rejectUnlessYesNo(code, value, m_outputMobileVersion, kRejectedMobile);
        break;
    // A command that is known but never carried out: whatever its value, it ends in code 34.
    case Refused:
        fail(34, code);
        break;
    case MobileTemplate:
        m_mobileTmplName = value;
        break;
    case Scene:
        m_sceneName = value;
        break;
    case AppVersion:
        m_appVersion = value;
        break;
    case AppIdentifier:
        m_appIdentifier = value;
        break;
    case WindowHideMode: {
        // Only a place for the answer, as the setting itself is kept as text. The second yesNo
        // below keeps a rejected value from overwriting it.
        bool hide = true;
        rejectUnlessYesNo(code, value, hide, kRejectedHideMode);
        if (yesNo(value))
            m_windowHideMode = hide ? QStringLiteral("YES") : QStringLiteral("NO");
        break;
    }
    case Languages:
        applyLanguages(value);
        break;
    case WidePages:
        // Takes a yes or no as well as a number: "yes" is stored as 1, "no" as 0 and "2" as 2.
        // Other text counts as 0 and is not rejected.
        if (const auto answer = yesNo(value))
            m_detectWidePage = *answer ? 1 : 0;
        else
            m_detectWidePage = value.trimmed().toInt();
        break;
    case PluginName:
        m_pluginBundleName = value;
        break;
    case PackagePassword:
        m_sdappPassword = value;
        break;
    default: // negative codes only name the command
        break;
    }
}

// Checks the settings against each other and the disk just before the run, because files may have
// gone since they were named and commands may come in any order. It also changes settings that do
// not fit the output kind or the machine.
void Batch::checkParaments()
{
    if (m_inputFullFileName.isEmpty() || !QFileInfo::exists(m_inputFullFileName))
        return fail(2, InputFile);
    if (m_outputFolder.isEmpty() || !QFileInfo(m_outputFolder).isDir())
        return fail(10, OutputFolder);
    if (m_outputFileName.isEmpty())
        return fail(11, OutputName);
    const bool packaged = m_outputType == OutputAPP || m_outputType == OutputEXE;
    if (packaged && !m_appIconFile.isEmpty()) {
        const QFileInfo icon(m_appIconFile);
        // A Mac application needs an ICNS icon, judged by the file's suffix; for a Windows program
        // it is enough that the icon file exists.
        const bool icns = icon.suffix().toUpper() == QStringLiteral("ICNS");
        if (!icon.exists() || (m_outputType == OutputAPP && !icns))
            return fail(12, IconFile);
    }
    if (packaged) {
        // A packaged book has no mobile version, so the request is dropped silently, and the
        // template name is then not checked either.
        m_outputMobileVersion = false;
    } else if (m_outputMobileVersion && !m_mobileNameList.contains(m_mobileTmplName)) {
        // 13 means no mobile template was found at all, 14 that there are some but none with this
        // name.
        return m_mobileNameList.isEmpty() ? fail(13, MobileTemplate) : fail(14, RunIndex);
    }
    if (m_renderEngineIndex == FlashPageSourcePDF::RenderSWF && !PDFToSWFPageConverter::isSWFEngineAvailable()) {
        noteSwfFallback();
        // The run goes on with JPG pages instead of failing; m_swfMadeAsJpg keeps a record of the
        // change.
        m_renderEngineIndex = FlashPageSourcePDF::RenderJPG;
        m_swfMadeAsJpg = true;
    }
    if (!checkDocument())
        return;
}

// Opens the PDF (asking for its password when it is locked) and checks that
// it has pages and that the range selects some.
bool Batch::checkDocument()
{
    std::unique_ptr<Poppler::Document> document = openPdf(m_inputFullFileName, QString());
    if (!document) {
        m_returnCode = 2;
        return false;
    }
    if (document->isLocked()) {
        const QString name = QStringLiteral("PDF \"%1\"").arg(QFileInfo(m_inputFullFileName).fileName());
        // Without a prompt object a locked PDF is handled as if the user had cancelled the
        // question.
        const std::optional<QString> answer = m_passwordPrompt ? m_passwordPrompt->askPassword(name) : std::nullopt;
        if (!answer) {
            fail(2, InputFile);
            return false;
        }
        document = openPdf(m_inputFullFileName, *answer);
        if (!document || document->isLocked()) {
            m_passwordPrompt->passwordRejected(
                QStringLiteral("The input password is invalid!"),
                QStringLiteral("Import \"%1\" will cancel...").arg(QFileInfo(m_inputFullFileName).fileName()));
            fail(2, InputFile);
            return false;
        }
        // Kept for the import, which opens the file again by its path and needs the password once
        // more.
        m_password = *answer;
    } else {
        // Clears what an earlier run with a locked PDF may have left.
        m_password = QString();
    }
    if (document->numPages() <= 0) {
        fail(2, InputFile);
        return false;
    }
    const qsizetype selected = FlashPageSource::pageListFromRange(m_pageRangStr, document->numPages()).size();
    if (selected == 0) {
        fail(33, PageRange);
        return false;
    }
    // Reports the number of pages the range selects, not the number in the PDF.
    if (m_documentOpened)
        m_documentOpened(int(selected));
    return true;
}

// Runs the whole conversion in the calling thread and returns when it is over; the outcome is in
// m_returnCode, m_commandIndex, m_failureDetail and m_bookPath. Exceptions that reach this method
// end here as code 19.
void Batch::StartProject()
{
    // writeBook fills this only when a book is complete, and the end of the run relies on that, so
    // a path from an earlier run must not remain.
    m_bookPath.clear();
    m_failureDetail.clear();
    try {
        if (running())
            checkParaments();
        if (!running())
            return;
        // Needed before loadTemplateSetting, which loads the template and its style into this
        // object.
        m_flashTmpl = std::make_unique<FlashTemplate>();
        loadTemplateSetting(m_styleName);
        if (!running())
            return;
        m_flashTmpl->setValueOfProperty(QStringLiteral("languageSetting"), m_languageSetting);
        sceneApply();
        // One conversion writes a folder at a time; held until this run ends.
        const FolderLock outputLock(m_outputFolder);
        if (running() && !outputLock.isHeld())
            fail(kFolderBusy, OutputFolder);
        // Done while the lock is held, so no other conversion that respects the lock changes the
        // folder between this check and the writing.
        if (running())
            checkOutputFolderEntries();
        if (running())
            startImportPDF();
        if (running())
            ConvertBook();
        // The value the exchange below expects. 0 means no outcome yet and 1 success, so 1 is set
        // only over 0: a code left by fail(), or the 32 of Stop(), stays.
        int none = 0;
        if (!m_bookPath.isEmpty()) {
            // Once the book is in place a stop comes too late to undo it.
            m_returnCode = 1;
            m_commandIndex = RunIndex;
        } else if (m_returnCode.compare_exchange_strong(none, 1)) {
            m_commandIndex = RunIndex;
        }
    } catch (const std::exception &error) {
        logSave(QStringLiteral("publish error:%1").arg(QString::fromLocal8Bit(error.what())));
        fail(19, RunIndex);
    } catch (...) {
        logSave(QStringLiteral("publish error:unknown failure"));
        fail(19, RunIndex);
    }
}

// Meant to be called while StartProject runs in another thread. It asks the import or writer at
// work to end and returns without waiting for it.
void Batch::Stop()
{
    {
        // The pointers lead to objects that live inside startImportPDF and writeBook. The same
        // lock is taken there to set and clear them.
        std::lock_guard lock(m_stopMutex);
        if (m_import)
            m_import->cancel();
        if (m_writer)
            m_writer->setStop(true);
    }
    m_isStop = true;
    m_returnCode = 32;
}

// Splits "Neat#Black" into template "Neat" and style "Black"; exactly one "#" is required. The
// codes tell the causes apart: 15 wrong form, 16 no such template, 17 no such style, 20 a failure
// while loading.
void Batch::loadTemplateSetting(const QString &style)
{
    const QStringList parts = style.split(QLatin1Char('#'));
    if (parts.size() != 2)
        return fail(15, TemplateStyle);
    const QString name = parts.at(0);
    if (!QFileInfo(FlashTemplate::templateXmlFilePathOfName(name)).isFile())
        return fail(16, TemplateStyle);
    const QString styleFile = QDir::cleanPath(parts.at(1));
    try {
        if (!m_flashTmpl->loadTemplateByName(name))
            return fail(20, TemplateStyle);
        // The second part may also be the path of a settings file. An existing file wins over a
        // style of the template with the same name.
        if (!parts.at(1).isEmpty() && QFileInfo(styleFile).isFile())
            m_flashTmpl->loadStyleSettingsFromFile(styleFile);
        else if (!FlashTemplate::stylePathOfTemplate(name, parts.at(1)).isEmpty())
            m_flashTmpl->applyStyleName(parts.at(1));
        else
            fail(17, TemplateStyle);
    } catch (...) {
        fail(20, TemplateStyle);
    }
}

// Selects the scene by name, ignoring case. With no name given, or no scenes found, the delegate
// stays as it was loaded.
void Batch::sceneApply()
{
    if (m_sceneName.isEmpty() || m_flashScenesDelegate->flashScenesList().isEmpty())
        return;
    const QList<FlashScenes> &scenes = m_flashScenesDelegate->flashScenesList();
    int chosen = 0;
    for (int i = 0; i < scenes.size(); ++i) {
        if (scenes.at(i).sceneName().toUpper() == m_sceneName.toUpper()) {
            chosen = i;
            break;
        }
    }
    // Index 0 also stands for "not found", so a name that matches nothing and the name of the
    // first entry both end in code 18.
    if (chosen == 0)
        return fail(18, Scene);
    try {
        const QDomDocument prepared = FlashScenesDelegate::prepareSceneXML(scenes.at(chosen).xmlFilePath());
        // A scene whose description cannot be read would be written as no scene at all.
        if (prepared.isNull())
            return fail(21, Scene);
        // The delegate is changed only after the description has been read, so a failure leaves
        // its selection alone.
        m_flashScenesDelegate->setSelectedItemIndex(chosen);
        m_flashScenesDelegate->setSceneXML(prepared);
    } catch (...) {
        fail(21, Scene);
    }
}

// Imports the pages and the parts asked for, and takes over the results only when the import was
// not stopped.
void Batch::startImportPDF()
{
    ImportPDFOperation import(m_inputFullFileName, m_pageRangStr, ImageUtility::getImageDPIByLevel(m_pageQuality),
                              ImageUtility::getImageQualityByLevel(m_pageQuality), m_password);
    import.setRenderEngineType(m_renderEngineIndex);
    import.setDetectWidePage(m_detectWidePage);
    import.setImportBookmarks(m_importBookmark);
    import.setImportLinks(m_importLink);
    import.setImportSearch(m_importSearch);
    import.setIsMultThread(true);
    import.setMultThreadLimit(m_threadLimit > 0 ? m_threadLimit : QThread::idealThreadCount());
    // The task ID is the present time in seconds with six decimals: 1700000000123 ms gives
    // "1700000000.123000".
    if (m_isMSgProcess)
        import.setTaskID(QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0, 'f', 6));
    {
        // The stop flag is looked at under the same lock that publishes the pointer; when a stop
        // is already noted, the import is not started.
        std::lock_guard lock(m_stopMutex);
        if (m_isStop)
            return;
        m_import = &import;
    }
    // Stop() must never reach the import once it is gone, whatever ends it.
    const std::unique_ptr<ImportPDFOperation, std::function<void(ImportPDFOperation *)>> forgetImport(
        &import, [this](ImportPDFOperation *) {
            // This deleter deletes nothing, as the import is a local object. Being declared after
            // it, the holder is destroyed first, so the pointer is cleared before the import goes,
            // also when start() throws.
            std::lock_guard lock(m_stopMutex);
            m_import = nullptr;
        });
    import.start();
    if (m_isStop)
        return;
    m_flashPageSource = import.flashPageSource();
    m_flashPagesAnnotations = import.importedAnnotations();
    m_flashOutline = import.flashOutline();
    m_pdfSearch = import.pdfSearch();
    if (!m_flashPageSource) {
        // The PDF the checks unlocked may have been replaced since by one this password does not open.
        const std::optional<ConvertFailure> failure = import.lastException();
        // The failure is recognised by its name, not its text. The notice is extra: the run ends
        // with code 4 and the reason either way.
        if (failure && failure->name() == FlashPageSourcePDF::unlockFailure().name())
            logNotice(QStringLiteral("the pdf file is encrypted, but the input password is invalid!"));
        return fail(4, RunIndex, failure ? failure->reason() : QString());
    }
    // A part asked for and not made fails the run rather than leaving the book without it.
    if (m_importBookmark && !m_flashOutline)
        return fail(5, RunIndex);
    if (m_importLink && !m_flashPagesAnnotations)
        return fail(6, RunIndex);
    if (m_importSearch && !m_pdfSearch)
        return fail(7, RunIndex);
}

// Looks for entries in the output folder that may not be replaced. It comes before the import, so
// a refusal does not cost the work of converting the pages first.
void Batch::checkOutputFolderEntries()
{
    if (m_outputType != OutputHTML && m_outputType != OutputHTML5) {
        // The other kinds are one file (or bundle): only an earlier one of
        // ours may be replaced.
        const QString output = QDir(m_outputFolder).filePath(PublishedFileName::of(m_outputFileName, m_outputType));
        const QString refusal = EarlierOutput::refusal(output, m_outputType, SdappPackage::sealKey(m_sdappPassword));
        if (!refusal.isEmpty())
            fail(19, OutputFolder, refusal);
        return;
    }
    // The first name is the index page's.
    const QStringList names =
        FlashBookOutput::bookEntryNames(m_outputFileName, m_outputMobileVersion || m_outputType == OutputHTML5);
    const QString refusal = StagedBookFolder::refusal(m_outputFolder, names.first(), names);
    if (!refusal.isEmpty())
        fail(19, OutputFolder, refusal);
}

// Puts the last values into the template, then hands over to writeBook. The folder is tested again
// because it may have vanished during the import.
void Batch::ConvertBook()
{
    if (!QFileInfo(m_outputFolder).isDir() && !QDir().mkpath(m_outputFolder))
        return fail(8, RunIndex, cannotMakeFolder(m_outputFolder, errno));
    // Type 0 makes writeBook leave the security object out of the writer.
    if (m_flashTmpl->valueOfProperty(QStringLiteral("securitySetting"), kNoSecurity).trimmed() == kNoSecurity)
        m_bookSecurity->setSecurityType(0);
    // The writer copies the template when it is made: every template value comes first.
    m_flashTmpl->setMobileTmplName(m_mobileTmplName);
    QSizeF pageSize = PDFToPageConverter::pageSizeOfPDF(m_inputFullFileName);
    // An encrypted PDF gives no size without its password: ask the unlocked document.
    const PdfDocumentRef document = m_flashPageSource->PDFDoc();
    if (pageSize.isEmpty() && document && !document->isLocked() && document->numPages() > 0) {
        if (const std::unique_ptr<Poppler::Page> first = document->page(0))
            pageSize = first->pageSizeF();
    }
    // Whole numbers only, cut and not rounded: a page of 595.28 by 841.89 is stored as 595 and
    // 841.
    m_flashTmpl->setValueOfProperty(QStringLiteral("pageWidth"), QString::number(int(pageSize.width())));
    m_flashTmpl->setValueOfProperty(QStringLiteral("pageHeight"), QString::number(int(pageSize.height())));
    writeBook();
}

void Batch::writeBook()
{
    // The archive of a sealed book is made in a folder of the program's own:
    // only the package goes into the output folder.
    const bool sealed = m_outputType == OutputSDAPP;
    const QString sealWork = sealed ? TempFolders::makeUnique(QStringLiteral("output/sdapp")) : QString();
    // Runs on every way out, exceptions included. It is declared before the writer, so the writer
    // is destroyed before its work folder is removed.
    const auto removeSealWork = qScopeGuard([&sealWork] {
        if (!sealWork.isEmpty())
            TempFolders::removeMade(sealWork);
    });
    if (sealed && sealWork.isEmpty())
        return fail(19, RunIndex, QStringLiteral("no work folder could be made for the offline book"));
    // Only the two program kinds have writers of their own. HTML, ZIP, HTML5 and SDAPP share the
    // folder writer and differ by the flags and the generate call further down.
    const std::unique_ptr<FlashBookOutput> made = PackagedOutputs::makeWriter(
        m_outputType == OutputEXE   ? ConvertParament::WindowsExecutable
        : m_outputType == OutputAPP ? ConvertParament::MacApplication
                                    : ConvertParament::HtmlFolder,
        *m_flashPageSource, *m_flashTmpl, sealed ? sealWork : m_outputFolder, m_outputFileName);
    FlashBookOutput &writer = *made;
    // The casts ask which writer was really made, so the settings of a program kind are given only
    // to a writer that has them.
    if (auto *exe = dynamic_cast<FlashBookOutputExe *>(made.get())) {
        exe->setAppIconFile(m_appIconFile);
        exe->setAppTitle(m_outputTitle);
        exe->setAppWindowSize(m_appWindowSize);
    }
    if (auto *app = dynamic_cast<FlashBookOutputApp *>(made.get())) {
        app->setAppIconFile(m_appIconFile);
        app->setAppTitle(m_outputTitle);
        app->setAppVersion(m_appVersion);
        app->setAppIdentifier(m_appIdentifier);
        app->setWindowHideMode(m_windowHideMode);
        app->setAppWindowSize(m_appWindowSize);
    }
    writer.setIsProcess(m_isMSgProcess);
    if (m_bookSecurity->securityType() != 0 && m_bookSecurity->generateRC4String())
        writer.setBookSecurity(m_bookSecurity.get());

    auto htmlConfig = std::make_shared<HTMLConfigInfo>();
    htmlConfig->setHTMLTitle(m_outputTitle);
    htmlConfig->setHTMLKeywords(m_keywords);
    htmlConfig->setHTMLDescription(m_description);
    htmlConfig->setHTMLScript(m_javaScript);
    htmlConfig->setOtherScript(m_flashTmpl->otherScript());
    htmlConfig->extendKeyDict().insert(QStringLiteral("meta.shareImage"), QStringLiteral("files/shot.png"));
    htmlConfig->setHasMobileVersion(m_outputMobileVersion);
    htmlConfig->setHasBasicHtml(m_isConverBasicHtml);
    writer.setHTMLConfig(htmlConfig);

    writer.setFlashPagesAnnotations(m_flashPagesAnnotations);
    writer.setFlashOutline(m_flashOutline);
    writer.setFlashScenesDelegate(m_flashScenesDelegate);
    // Without a search import there is no object to ask, and the writer gets no search text.
    if (m_pdfSearch)
        writer.setPdfSearch(m_pdfSearch->pdfContent());
    writer.setBookmarkTabs(m_bookmarkTabs);
    writer.setPluginBundleName(m_pluginBundleName);
    writer.setDownloadCfgWorkspace(m_downloadCfgWorkspace);
    writer.setStrMobileBGColor(m_strMobileBGColor);
    writer.setStrFlipStyle(m_strFlipStyle);
    writer.setStrDoublePageSlide(m_strDoublePageSlide);
    writer.setMobileTemplate(m_mobileTemplate.get());
    if (m_isMSgProcess)
        writer.setTaskID(QString::number(QDateTime::currentMSecsSinceEpoch() / 1000.0, 'f', 6));
    writer.setIsConverBasicHtml(m_isConverBasicHtml);
    writer.setOuputTheMobileFiles(m_outputMobileVersion);
    writer.setIsHtml5Version(m_outputType == OutputHTML5);

    // A sealed book is first written as an ordinary ZIP, which is then turned into the package.
    const bool zipped = m_outputType == OutputZIP || m_outputType == OutputSDAPP;
    {
        // As with the import: a stop already noted ends the run before writing begins, otherwise
        // Stop() can now reach the writer.
        std::lock_guard lock(m_stopMutex);
        if (m_isStop)
            return;
        m_writer = &writer;
    }
    bool written = false;
    try {
        written = zipped ? writer.generateZipBook() : writer.generateBook();
    } catch (const CancelPublish &) {
        written = false;
    }
    {
        std::lock_guard lock(m_stopMutex);
        m_writer = nullptr;
    }
    if (!written) {
        // After a stop the missing book is expected, and reporting 19 here could replace the 32
        // that Stop() sets.
        if (!m_isStop)
            fail(19, RunIndex, writer.failureText());
        return;
    }
    QString book = writer.outputFileName();
    if (sealed) {
        // Reads the ZIP from the work folder and names the package in the real output folder. An
        // empty result means that sealing failed.
        book = SdappPackage::sealZip(
            book, QDir(m_outputFolder).filePath(PublishedFileName::sealedBook(m_outputFileName)), m_sdappPassword);
        if (book.isEmpty()) {
            logSave(QStringLiteral("publish error:the offline package could not be sealed"));
            return fail(19, RunIndex);
        }
    }
    // Must stay the last step: StartProject takes a non-empty path as proof of success, even when
    // a stop arrived meanwhile.
    m_bookPath = book;
}
