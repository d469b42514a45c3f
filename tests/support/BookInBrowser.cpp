#include "support/BookInBrowser.h"

#include "support/NodeRunner.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

bool BookInBrowser::isAvailable()
{
    return NodeRunner::isAvailable()
        && NodeRunner::run(QStringLiteral("require.resolve('playwright-core', {paths: ['")
                           + QStringLiteral(SV_VIEWER_SUPPORT) + QStringLiteral("']})"))
               .ok
        && QFileInfo(QStringLiteral("/usr/bin/chromium")).isExecutable();
}

QJsonObject BookInBrowser::open(const QString &page, const QString &screenshot, QString *problem)
{
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(SV_VIEWER_SUPPORT "/openBook.js"), page, screenshot});
    if (!node.waitForFinished(90000) || node.exitCode() != 0) {
        *problem = QString::fromUtf8(node.readAllStandardError());
        if (problem->isEmpty())
            *problem = node.errorString();
        return {};
    }
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}
