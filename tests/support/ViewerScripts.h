#pragma once

#include "NodeRunner.h"

#include <QJsonDocument>
#include <QString>
#include <QStringList>

// Runs the scripts a book gives its viewer in Node.js, one after the other as
// the viewer page would load them, after `prelude` (the viewer's globals),
// and hands back the JSON that `report` (a script expression) gives.
class ViewerScripts
{
public:
    struct Result
    {
        bool ok = false;
        QJsonDocument json;
        QString errorText;
    };

    static Result evaluate(const QStringList &scripts, const QString &report, const QString &prelude = QString())
    {
        QString program = prelude + QLatin1Char('\n');
        for (QString script : scripts) {
            if (script.startsWith(QChar(0xFEFF)))
                script.remove(0, 1);
            program += script + QLatin1Char('\n');
        }
        program += QStringLiteral("process.stdout.write(JSON.stringify(%1));\n").arg(report);
        const NodeRunner::Result run = NodeRunner::run(program);
        Result result;
        result.errorText = run.errorText;
        if (!run.ok)
            return result;
        QJsonParseError error;
        result.json = QJsonDocument::fromJson(run.output, &error);
        result.ok = error.error == QJsonParseError::NoError;
        if (!result.ok)
            result.errorText = error.errorString();
        return result;
    }
};
