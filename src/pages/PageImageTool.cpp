/*
 * Runs an external tool as a child process to render PDF pages or resize pictures. render() and
 * resize() build an argument line and hand it to start(), which encodes it with a key fetched for
 * that call and writes both to the child's standard input. start() waits for the launch and for
 * the write but not for the work, so the caller owns a process that may still be running.
 */
#include "PageImageTool.h"

#include "core/ToolArgumentLine.h"
#include "platform/AppPaths.h"
#include "platform/security/SecurityBridge.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {
const QString kToolName = QStringLiteral("Tollvane");
constexpr int kThumbnailBox = 180;
constexpr int kPageImageToolStartTimeoutMs = 30000;

void addOutputItems(ToolArgumentLine &line, int box, int quality)
{
    line.addNumber(QStringLiteral("q"), quality)
        .addPlain(QStringLiteral("s"), PageImageTool::boxValue(box))
        .addPlain(QStringLiteral("t"), QStringLiteral("jpg"))
        .addNumber(QStringLiteral("n"), kThumbnailBox);
}
} // namespace

// A page image is a few large buffers touched once: backing them with huge
// pages spares the tool most of its page faults.
QProcessEnvironment PageImageTool::toolEnvironment()
{
    static const QString kTunables = QStringLiteral("GLIBC_TUNABLES");
    static const QString kHugePages = QStringLiteral("glibc.malloc.hugetlb=1");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString tunables = environment.value(kTunables);
    // The variable is a colon-separated list, so settings already present are kept and this one is
    // appended.
    environment.insert(kTunables, tunables.isEmpty() ? kHugePages : tunables + QLatin1Char(':') + kHugePages);
    return environment;
}

QString PageImageTool::defaultToolPath()
{
    const QString path = QDir(AppPaths::toolsFolder()).filePath(kToolName);
    // start() checks for the empty path, so a missing tool ends there as nullptr before a key is
    // fetched.
    return QFileInfo(path).isExecutable() ? path : QString();
}

PageImageTool::PageImageTool(const QString &toolPath) : m_toolPath(toolPath)
{
}

std::unique_ptr<QProcess> PageImageTool::start(const QString &flag, const ToolArgumentLine &line) const
{
    if (m_toolPath.isEmpty() || !line.isValid())
        return nullptr;
    loadSvSecurityDylib();
    const auto key = securityGetKeyText();
    if (!key)
        return nullptr;
    const auto encoded = encodeToolArguments(line.text(), *key);
    if (!encoded)
        return nullptr;

    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(toolEnvironment());
    // Nothing here reads the tool's output, so it goes to the null device instead of piling up in
    // QProcess's buffer.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(m_toolPath, {flag});
    // Blocks the calling thread for up to 30 seconds; on failure the process object is destroyed
    // on return.
    if (!process->waitForStarted(kPageImageToolStartTimeoutMs))
        return nullptr;
    process->write(*key + '\n' + *encoded + '\n');
    process->closeWriteChannel();
    // write() only buffers. Waiting here pushes the two lines out without relying on the caller's
    // event loop.
    process->waitForBytesWritten();
    return process;
}

std::unique_ptr<QProcess> PageImageTool::render(const QString &pdf, const QString &destination, int page, int box,
                                                int quality, const std::optional<QString> &password) const
{
    return start(QStringLiteral("-w"), renderLine(pdf, destination, page, box, quality, password));
}

ToolArgumentLine PageImageTool::renderLine(const QString &pdf, const QString &destination, int page, int box,
                                           int quality, const std::optional<QString> &password,
                                           const QString &textFolder)
{
    ToolArgumentLine line;
    line.addPath(QStringLiteral("i"), pdf)
        .addPath(QStringLiteral("o"), destination)
        .addNumber(QStringLiteral("r"), page);
    addOutputItems(line, box, quality);
    if (!textFolder.isEmpty())
        line.addPath(QStringLiteral("x"), textFolder);
    // Presence decides, not content: an empty password that was given is still set.
    if (password)
        line.setPassword(*password);
    return line;
}

std::unique_ptr<QProcess> PageImageTool::resize(const QString &source, const QString &destination, int box,
                                                int quality) const
{
    ToolArgumentLine line;
    line.addPath(QStringLiteral("i"), source).addPath(QStringLiteral("o"), destination);
    addOutputItems(line, box, quality);
    return start(QStringLiteral("-r"), line);
}

std::unique_ptr<QProcess> PageImageTool::startResize(const QString &source, const QString &destination, int box,
                                                     int quality)
{
    return PageImageTool().resize(source, destination, box, quality);
}

QString PageImageTool::boxValue(int box)
{
    // A box of 1600 gives "1080:1600".
    return QStringLiteral("1080:%1").arg(box);
}
