/*
 * Produces one file per PDF page by running an outside tool. swfPageAt() looks for pdf2swf, lets
 * swfSourcePath() choose the PDF to read, starts one process for the page and waits for it;
 * without pdf2swf it hands the page to renderPageImage(), which asks the thread's serving tool for
 * a JPG. Either way the caller gets the path of a file that exists, an empty string for a document
 * that is not usable, or a ConvertFailure. The tool path is guarded by a mutex and the decrypted
 * copy by a once flag, as pages may be requested from several threads.
 */
#include "PDFToSWFPageConverter.h"

#include "ConvertFailure.h"
#include "PageFileName.h"
#include "PageImageTool.h"
#include "ServedToolSession.h"
#include "QpdfFile.h"
#include "core/AppLog.h"
#include "core/AppUtility.h"
#include "core/ToolArgumentLine.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <qpdf/QPDF.hh>

namespace {
const QString kPdf2Swf = QStringLiteral("pdf2swf");
constexpr int kLowBits = 0xFF;
constexpr int kLeastQuietTime = 20;
// Limits only the wait for the process to start, here 30 seconds, not the conversion itself.
constexpr int kStartTimeoutMs = 30000;
// Far past any page we draw; a tool still silent then is hung.
constexpr std::chrono::minutes kPageTimeLimit{5};

QString executableIn(const QString &folder)
{
    // An empty folder would make QDir mean the working directory, and a pdf2swf lying there would
    // be taken.
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(kPdf2Swf);
    return QFileInfo(path).isExecutable() ? path : QString();
}

QString cleanPath(const QString &path)
{
    // An absolute path cannot begin with a dash, so a file name is not read as an option by the
    // tool.
    return QDir::cleanPath(QDir(path).absolutePath());
}

QVariantMap failureDetails(const QString &source, const QString &destination, int page, const QString &type)
{
    return {{QStringLiteral("SourceFile"), source},
            {QStringLiteral("DestFile"), destination},
            {QStringLiteral("PageIndex"), QString::number(page)},
            {QStringLiteral("type"), type}};
}
} // namespace

PDFToSWFPageConverter::~PDFToSWFPageConverter()
{
    // The copy holds the document without its password, so it must not outlive the converter.
    if (!m_decryptedCopy.isEmpty())
        QFile::remove(m_decryptedCopy);
}

QString PDFToSWFPageConverter::pdf2swfToolPath()
{
    // The search runs anew on each call and nothing is cached, so a tool installed later is found
    // by the next page request.
    for (const QString &folder : {AppPaths::toolsFolder(), AppUtility::MAC10_5_FLASH_LIB()}) {
        const QString path = executableIn(folder);
        if (!path.isEmpty())
            return path;
    }
    return QStandardPaths::findExecutable(kPdf2Swf);
}

bool PDFToSWFPageConverter::isSWFEngineAvailable()
{
    return !pdf2swfToolPath().isEmpty();
}

QString PDFToSWFPageConverter::pageImageToolPath() const
{
    // Page workers read the path while another thread may set it; the lock covers the copy that is
    // returned.
    std::lock_guard lock(m_toolMutex);
    return m_pageImageTool.isEmpty() ? PageImageTool::defaultToolPath() : m_pageImageTool;
}

void PDFToSWFPageConverter::setPageImageToolPath(const QString &path)
{
    std::lock_guard lock(m_toolMutex);
    m_pageImageTool = path;
}

QStringList PDFToSWFPageConverter::tryFlagOptions(int tryFlag, int maxtime)
{
    if (tryFlag == 0)
        return {QStringLiteral("-G"), QStringLiteral("-s"), QStringLiteral("poly2bitmap"), QStringLiteral("-Q"),
                QStringLiteral("120")};
    // Each bit adds its own options. With 19 (1 + 2 + 16) and a maxtime of 5 the list is -G, -s
    // poly2bitmap, -Q 20, because the time is raised to kLeastQuietTime; a maxtime of 90 stays 90.
    const int flags = tryFlag & kLowBits;
    QStringList options;
    if (flags & 1)
        options << QStringLiteral("-G");
    if (flags & 2)
        options << QStringLiteral("-s") << QStringLiteral("poly2bitmap");
    if (flags & 4)
        options << QStringLiteral("-S");
    if (flags & 8)
        options << QStringLiteral("-f");
    if (flags & 16)
        options << QStringLiteral("-Q") << QString::number(std::max(maxtime, kLeastQuietTime));
    // 32 adds no option: it allows the JPG fallback of the page workers.
    return options;
}

QStringList PDFToSWFPageConverter::swfArguments(const QString &pdfPath, int page, const QString &output)
{
    // Both places of the page pattern take the same number: page 3 gives "3-3", a range of one
    // page. The try options come last, after the fixed ones.
    QStringList arguments{cleanPath(pdfPath),
                          QStringLiteral("-o"),
                          cleanPath(output),
                          QStringLiteral("-p"),
                          QStringLiteral("%1-%1").arg(page),
                          QStringLiteral("-j"),
                          QString::number(quality()),
                          QStringLiteral("-t"),
                          QStringLiteral("-qq"),
                          QStringLiteral("-T"),
                          QStringLiteral("9"),
                          QStringLiteral("-s"),
                          QStringLiteral("disablelinks"),
                          QStringLiteral("-s"),
                          QStringLiteral("zoom=%1").arg(DPI())};
    arguments << tryFlagOptions(tryFlag(), maxtime());
    return arguments;
}

std::unique_ptr<QProcess> PDFToSWFPageConverter::swfTaskOfPDF(const QString &pdfPath, int page,
                                                             const QString &output)
{
    const QString tool = pdf2swfToolPath();
    if (tool.isEmpty())
        return nullptr;
    auto process = std::make_unique<QProcess>();
    // Output goes to the null device because nobody reads it; an unread pipe could fill up and
    // block the tool.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(tool, swfArguments(pdfPath, page, output));
    if (!process->waitForStarted(kStartTimeoutMs))
        return nullptr;
    return process;
}

QString PDFToSWFPageConverter::swfSourcePath()
{
    if (!documentIsEncrypted())
        return PDFPath();
    // Threads that arrive during the first call wait here until the copy is written. A copy that
    // could not be made leaves the path empty and is not tried again, so later pages fail as well.
    std::call_once(m_decryptedCopyMade, [this] {
        const std::unique_ptr<QPDF> pdf = QpdfFile::open(PDFPath(), password());
        const QString copy = QDir(converterWorkFolder()).filePath(QStringLiteral("source.pdf"));
        if (pdf && QpdfFile::write(*pdf, copy))
            m_decryptedCopy = copy;
    });
    return m_decryptedCopy;
}

QString PDFToSWFPageConverter::swfPageAt(int page)
{
    // This ends in an empty path, while a conversion that goes wrong throws.
    if (PDFDoc() && !documentIsUsable())
        return {};
    if (!isSWFEngineAvailable()) {
        std::call_once(m_jpgInsteadOfSwfLogged,
                       [] { logSave(QStringLiteral("No pdf2swf found: SWF pages are rendered as JPG pages.")); });
        return renderPageImage(page, quality(), defaultPageBox());
    }
    const QString output = QDir(converterWorkFolder()).filePath(QStringLiteral("%1.swf").arg(page));
    const QString source = swfSourcePath();
    bool finished = false;
    if (!source.isEmpty()) {
        if (const std::unique_ptr<QProcess> process = swfTaskOfPDF(source, page, output))
            finished = waitForTool(*process);
    }
    if (finished && QFileInfo::exists(output))
        return output;
    // A failed run may leave a partial file, which must not pass for a finished page.
    QFile::remove(output);
    throw ConvertFailure::convertFailed(QStringLiteral("PDF2SWF failed !"),
                                        failureDetails(PDFPath(), output, page, QStringLiteral("SWF")));
}

QString PDFToSWFPageConverter::renderPageImage(int page, int quality, int box)
{
    if (!documentIsUsable())
        return {};
    const QString output = PageFileName::uniqueJpg(converterWorkFolder(), page);
    // An empty password and no password differ: an encrypted document passes its password even
    // when that is empty, any other passes none.
    const std::optional<QString> secret = documentIsEncrypted() ? std::optional<QString>(password()) : std::nullopt;
    bool finished = false;
    // A cancelled request skips the tool, leaves finished false and so ends in the same exception
    // as a failed one.
    if (!isCancelled()) {
        // Each worker thread keeps its serving tool from page to page.
        finished = ServedToolSession::requestOnThisThread(
                       pageImageToolPath(), QStringLiteral("-w"),
                       PageImageTool::renderLine(PDFPath(), output, page, box, quality, secret,
                                                 searchTextFolder()),
                       kPageTimeLimit,
                       [this] { return isCancelled(); })
                   == ServedToolSession::Outcome::Done;
    }
    if (finished && QFileInfo::exists(output))
        return output;
    throw ConvertFailure::convertFailed(QStringLiteral("PDF2JPG failed !"),
                                        failureDetails(PDFPath(), output, page, QStringLiteral("JPG")));
}
