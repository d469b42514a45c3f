/*
 * Runs the program's convert command on an installed PDF manual and takes the book's path from
 * what it prints. manualPath() is empty where the manual is missing, so callers have to check it
 * before convert().
 */
#include "support/ConvertedBook.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

QString ConvertedBook::manualPath()
{
    const QString manual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
    return QFileInfo(manual).isFile() ? manual : QString();
}

QString ConvertedBook::convert(const QString &outFolder, const QStringList &options, QString *log)
{
    QProcess process;
    process.start(TestEnvironment::programPath(),
                  QStringList{QStringLiteral("convert"), manualPath(), QStringLiteral("--out"), outFolder} + options);
    // The program sees end of input at once if it reads, instead of waiting for an answer.
    process.closeWriteChannel();
    // No limit on the conversion: the test's time limit catches one that hangs.
    const bool ended = process.waitForStarted(30000) && process.waitForFinished(-1);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    *log = out + QString::fromUtf8(process.readAllStandardError());
    if (!ended || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    static const QRegularExpression bookLine(QStringLiteral("^book: (.*)$"), QRegularExpression::MultilineOption);
    // Without a "book: " line the capture is empty, and so is the result.
    return bookLine.match(out).captured(1).trimmed();
}
