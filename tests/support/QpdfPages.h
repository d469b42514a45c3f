#pragma once

#include <QProcess>
#include <QString>

// What qpdf itself counts in a PDF; -1 when qpdf cannot read it.
inline int qpdfPageCount(const QString &path)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path});
    if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0)
        return -1;
    return qpdf.readAllStandardOutput().trimmed().toInt();
}
