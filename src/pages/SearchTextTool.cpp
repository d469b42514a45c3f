/*
 * Composes the argument line for a run of the text extractor and sends it through the calling
 * thread's tool session. The call blocks until the session returns, and its outcome is not passed
 * on.
 */
#include "pages/SearchTextTool.h"

#include "core/ToolArgumentLine.h"
#include "pages/ServedToolSession.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kSearchTextToolName = QStringLiteral("Ervantix");
// Longer than any run of a few pages takes; a tool still busy then is stuck.
constexpr std::chrono::minutes kRunTimeLimit(5);

QString joined(const QList<int> &pages)
{
    QStringList numbers;
    for (const int page : pages)
        numbers.append(QString::number(page));
    return numbers.join(QLatin1Char(','));
}
} // namespace

QString SearchTextTool::textToolPath()
{
    const QString path = QDir(AppPaths::toolsFolder()).filePath(kSearchTextToolName);
    // An empty path keeps the session from starting a process, so a run then ends at once without
    // an answer.
    return QFileInfo(path).isExecutable() ? path : QString();
}

ToolArgumentLine SearchTextTool::argumentLine(const QString &pdf, const std::optional<QString> &password,
                                              const QString &folder, const QList<int> &pages, int mode,
                                              const QSizeF &divSize)
{
    ToolArgumentLine line;
    line.addPath(QStringLiteral("i"), pdf)
        .addPath(QStringLiteral("o"), folder)
        .addText(QStringLiteral("r"), joined(pages));
    // A password that is given but empty is still set; only an absent one is left out.
    if (password)
        line.setPassword(*password);
    // Mode 0 sends no "d" at all. Any mode other than 0 and 2 sends the size, so 0.5 by 1 becomes
    // "0.500000:1.000000".
    if (mode == 2) {
        line.addNumber(QStringLiteral("d"), 2);
    } else if (mode != 0) {
        line.addPlain(QStringLiteral("d"), QString::number(divSize.width(), 'f', 6) + QLatin1Char(':')
                                               + QString::number(divSize.height(), 'f', 6));
    }
    return line;
}

// The time limit holds for one request: when a kept tool turns out to have ended, the session
// sends the line once more to a fresh one, with the full limit again.
void SearchTextTool::runTextTool(const QString &pdf, const std::optional<QString> &password, const QString &folder,
                                 const QList<int> &pages, int mode, const QSizeF &divSize,
                                 const std::function<bool()> &abandon)
{
    // Each worker thread keeps its serving tool from run to run.
    ServedToolSession::requestOnThisThread(textToolPath(), QStringLiteral("-w"),
                                           argumentLine(pdf, password, folder, pages, mode, divSize), kRunTimeLimit,
                                           abandon);
}
