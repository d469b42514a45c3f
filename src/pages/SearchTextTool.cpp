#include "pages/SearchTextTool.h"

#include "core/ToolArgumentLine.h"
#include "pages/PageImageTool.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
const QString kToolName = QStringLiteral("Ervantix");
constexpr int kPollMs = 100;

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
    const QString path = QDir(AppPaths::toolsFolder()).filePath(kToolName);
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
    if (password)
        line.setPassword(*password);
    if (mode == 2) {
        line.addNumber(QStringLiteral("d"), 2);
    } else if (mode != 0) {
        line.addPlain(QStringLiteral("d"), QString::number(divSize.width(), 'f', 6) + QLatin1Char(':')
                                               + QString::number(divSize.height(), 'f', 6));
    }
    return line;
}

void SearchTextTool::runTextTool(const QString &pdf, const std::optional<QString> &password, const QString &folder,
                                 const QList<int> &pages, int mode, const QSizeF &divSize,
                                 const std::function<bool()> &abandon)
{
    // The page-image tool's starter serves every tool of ours that reads its
    // line from standard input.
    const std::unique_ptr<QProcess> process = PageImageTool(textToolPath())
                                                  .start(QStringLiteral("-w"),
                                                         argumentLine(pdf, password, folder, pages, mode, divSize));
    if (!process)
        return;
    while (!process->waitForFinished(kPollMs)) {
        if (process->state() == QProcess::NotRunning)
            return;
        if (abandon && abandon()) {
            process->kill();
            process->waitForFinished();
            return;
        }
    }
}
