#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// Runs a script in Node.js, the way the book viewer's scripts are checked
// without a browser.
class NodeRunner {
public:
    struct Result {
        bool ok = false;   // node ran the script and exited with 0
        QByteArray output; // what the script printed
        QString errorText; // node's complaint, or why it did not run
    };

    static bool isAvailable()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty();
    }

    static Result run(const QString &script)
    {
        Result result;
        QProcess node;
        node.start(QStringLiteral("node"), {QStringLiteral("-e"), script});
        if (!node.waitForFinished(60000)) {
            result.errorText = node.errorString();
            return result;
        }
        result.output = node.readAllStandardOutput();
        result.errorText = QString::fromUtf8(node.readAllStandardError());
        result.ok = node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0;
        return result;
    }
};
