/*
 * Runs one publish and records its outcome. The caller makes a writer, passes it through
 * configureWriter() and then to main(), which blocks until the writer ends; status, failure text
 * and result path are read afterwards. cancel() may come from another thread at any point, so the
 * writer pointer and the setting of the cancel flag share a mutex. The static helpers answer
 * questions about output kinds without needing a run.
 */
#include "output/OutputOperation.h"

#include "core/AppLog.h"
#include "output/BookManifest.h"
#include "output/CancelPublish.h"
#include "output/FlashBookOutput.h"
#include "output/FlashBookOutputApp.h"
#include "output/FlashBookOutputExe.h"
#include "output/FlashBookOutputPlugin.h"
#include "output/HTMLConfigInfo.h"

#include <QFileInfo>

#include <memory>

OutputOperation::OutputOperation(const ConvertParament &para)
    : m_para(para)
{
}

bool OutputOperation::isKindAvailable(int kind)
{
    return kind == ConvertParament::HtmlFolder || kind == ConvertParament::MacApplication
        || kind == ConvertParament::WindowsExecutable || isPackageKind(kind);
}

bool OutputOperation::isPackageKind(int kind)
{
    return kind == ConvertParament::WordPressPackage || kind == ConvertParament::JoomlaPackage
        || kind == ConvertParament::DrupalPackage;
}

// Compression wins over the kind. The default branch covers the content-management packages, which
// are zip archives anyway, and also kinds that are not recognised.
QString OutputOperation::outputExtension(int kind, bool compressToZip)
{
    if (compressToZip)
        return QStringLiteral("zip");
    switch (kind) {
    case ConvertParament::HtmlFolder:
        return QStringLiteral("html");
    case ConvertParament::MacApplication:
        return QStringLiteral("app");
    case ConvertParament::WindowsExecutable:
        return QStringLiteral("exe");
    default:
        return QStringLiteral("zip");
    }
}

QStringList OutputOperation::publishedEntries(const ConvertParament &para, const QString &folder)
{
    if (para.iOutputType() != ConvertParament::HtmlFolder || para.compressToZip() != 0)
        return {};
    // The index page comes first among the names the writer gives the book.
    const QStringList written = FlashBookOutput::bookEntryNames(para.strOutputName(), para.loadType() != FlashOnly);
    // The manifest in the folder is looked up by the index page's name. When it lists nothing, the
    // names the writer would use stand in for it.
    const QStringList listed = BookManifest::readFrom(folder, written.first()).entries();
    return listed.isEmpty() ? written : listed;
}

void OutputOperation::configureWriter(FlashBookOutput &writer, const QString &otherScript) const
{
    const int loadType = m_para.loadType();
    auto config = std::make_shared<HTMLConfigInfo>();
    config->setHTMLTitle(m_para.strTitle());
    config->setHTMLKeywords(m_para.strKeywords());
    config->setHTMLDescription(m_para.strDecription());
    config->setHTMLScript(m_para.strScripts());
    config->setOtherScript(otherScript);
    config->extendKeyDict().insert(QStringLiteral("meta.shareImage"), QStringLiteral("files/shot.png"));
    config->extendKeyDict().insert(QStringLiteral("loadType"),
                                   loadType == Html5ThenFlash ? QStringLiteral("2") : QString());
    config->setHasMobileVersion(loadType != FlashOnly);
    config->setHasBasicHtml(true);
    writer.setHTMLConfig(config);
    // The writer's actual class decides which settings apply, not the output kind in the
    // parameters. A plain book writer matches none of the three casts and gets only the common
    // settings.
    if (auto *app = dynamic_cast<FlashBookOutputApp *>(&writer)) {
        app->setAppTitle(m_para.strTitle());
        app->setAppIconFile(m_para.strAppIconFile());
        // An empty version or identifier is not passed on, so the writer keeps the value it
        // already has.
        if (!m_para.strAppVersion().isEmpty())
            app->setAppVersion(m_para.strAppVersion());
        if (!m_para.strAppIdentifier().isEmpty())
            app->setAppIdentifier(m_para.strAppIdentifier());
        app->setWindowHideMode(m_para.iAppQuitMode() == 1 ? QStringLiteral("YES") : QStringLiteral("NO"));
        app->setAppWindowSize(m_para.strAppSize());
    }
    if (auto *exe = dynamic_cast<FlashBookOutputExe *>(&writer)) {
        exe->setAppTitle(m_para.strTitle());
        exe->setAppIconFile(m_para.strExeIconFile());
        exe->setAppWindowSize(m_para.strExeSize());
    }
    if (auto *package = dynamic_cast<FlashBookOutputPlugin *>(&writer)) {
        // Starts from the package's present options and changes three fields, so the others keep
        // their values.
        PublishPlugin::Options options = package->options();
        options.title = m_para.strTitle();
        options.keywords = m_para.strKeywords();
        options.description = m_para.strDecription();
        package->setOptions(options);
    }
    writer.setIsConverBasicHtml(m_para.isConvertBasicHtml() != 0);
    writer.setOuputTheMobileFiles(loadType != FlashOnly);
    if (loadType == Html5Only) {
        writer.setIsHtml5Version(true);
        writer.setOuputTheMobileFiles(true);
    }
}

bool OutputOperation::main(FlashBookOutput &writer)
{
    m_status = Running;
    m_failureText.clear();
    {
        // A cancel() that came before the run found no writer to stop, so its flag is passed on
        // here. Under the shared lock, a cancel either sees the pointer or is seen by this test.
        std::lock_guard lock(m_writerMutex);
        m_writer = &writer;
        if (m_cancelled)
            writer.setStop(true);
    }
    const int kind = m_para.iOutputType();
    // Packages are archives already, so they go through generateBook() even when compression is
    // asked for; zipping them again would wrap one archive in another.
    const bool zipped = m_para.compressToZip() != 0 && !isPackageKind(kind);
    bool written = false;
    if (!isKindAvailable(kind)) {
        m_failureText = QStringLiteral("this kind of output (%1) cannot be written yet").arg(kind);
    } else {
        try {
            // The lock is not held while the writer works; otherwise cancel() would wait until the
            // run was over.
            written = zipped ? writer.generateZipBook() : writer.generateBook();
            if (!written)
                m_failureText = writer.failureText();
        } catch (const CancelPublish &) {
            written = false;
        }
    }
    {
        // From here on cancel() no longer touches the writer, which the caller may destroy once
        // main() returns.
        std::lock_guard lock(m_writerMutex);
        m_writer = nullptr;
    }
    if (const auto *exe = dynamic_cast<const FlashBookOutputExe *>(&writer))
        m_isFileInfoError = exe->isFileInfoError();
    // Tested before the written flag, because a cancelled writer also reports nothing written and
    // would otherwise be logged as a failure.
    if (m_cancelled) {
        m_status = Cancelled;
        return false;
    }
    if (!written) {
        if (m_failureText.isEmpty())
            m_failureText = QStringLiteral("the book was not written");
        logSave(QStringLiteral("publish error:") + m_failureText);
        m_status = Failed;
        return false;
    }
    // An archive is named by its own path, any other output by the folder that contains the
    // writer's output file.
    m_projectFilePath = zipped ? writer.zipFilePath() : QFileInfo(writer.outputFileName()).absolutePath();
    m_status = Finished;
    return true;
}

void OutputOperation::cancel()
{
    std::lock_guard lock(m_writerMutex);
    m_cancelled = true;
    if (m_writer)
        m_writer->setStop(true);
}
