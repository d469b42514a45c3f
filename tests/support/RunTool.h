#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Runs a command-line tool to its end (a minute at most) and gives its exit
// code with its merged output; -1 when it could not start or crashed.
inline int runTool(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
