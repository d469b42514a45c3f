/*
 * Hands the browser work to Node.js: one inline script checks that Chromium can be executed,
 * another program opens the book and prints what it found as a JSON object, which open() returns.
 */
#include "support/BookInBrowser.h"

#include "support/NodeRunner.h"

#include <QJsonDocument>
#include <QProcess>

bool BookInBrowser::isAvailable()
{
    // The viewer tests' harness loads playwright-core and picks the browser.
    return NodeRunner::isAvailable()
        && NodeRunner::run(QStringLiteral("const fs = require('fs'); fs.accessSync(require('")
                           + QStringLiteral(SV_VIEWER_SUPPORT)
                           + QStringLiteral("/harness').CHROMIUM, fs.constants.X_OK)"))
               .ok;
}

QJsonObject BookInBrowser::open(const QString &page, const QString &screenshot, QString *problem)
{
    QProcess node;
    node.start(QStringLiteral("node"), {QStringLiteral(SV_VIEWER_SUPPORT "/openBook.js"), page, screenshot});
    if (!node.waitForFinished(90000) || node.exitCode() != 0) {
        *problem = QString::fromUtf8(node.readAllStandardError());
        // A script that never started or ran past 90 seconds may have written nothing, so
        // QProcess's own error text is used.
        if (problem->isEmpty())
            *problem = node.errorString();
        return {};
    }
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}
