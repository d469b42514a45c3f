#include "pages/OCR.h"

#include "book/OCRSettings.h"
#include "pages/OCRLanguageData.h"
#include "pages/OCRPageText.h"
#include "pages/SearchRectsDocument.h"
#include "pages/StopFlag.h"
#include "platform/WorkFile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {
constexpr int kPollMs = 100;
constexpr int kListTimeoutMs = 10000;

QMutex programMutex;
QString programOverride;

// One page per process: workers run one program per core, so the program
// must not spread each page over every core as well.
QProcessEnvironment programEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    return environment;
}
} // namespace

QString OCR::programPath()
{
    QMutexLocker lock(&programMutex);
    return programOverride.isEmpty() ? QStringLiteral("tesseract") : programOverride;
}

void OCR::setProgramPath(const QString &path)
{
    QMutexLocker lock(&programMutex);
    programOverride = path;
}

QStringList OCR::installedLanguages()
{
    QProcess process;
    process.start(programPath(), {QStringLiteral("--list-langs")});
    if (!process.waitForFinished(kListTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    QStringList codes;
    // The first line names the data folder; the codes follow one per line.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    for (const QString &line : lines.mid(1)) {
        const QString code = line.trimmed();
        if (isLanguageText(code) && code != QLatin1String("osd"))
            codes.append(code);
    }
    for (const QString &code : OCRSettings::collectInstalledOCRData()) {
        if (isLanguageText(code) && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

bool OCR::isLanguageText(const QString &codes)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_]+(\\+[A-Za-z0-9_]+)*$"));
    return pattern.match(codes).hasMatch();
}

OCR::Result OCR::runOCR(const StopFlag *stop)
{
    m_errorText.clear();
    if (!isLanguageText(m_languages)) {
        m_errorText = QStringLiteral("Not a language: %1").arg(m_languages);
        return Result::Failed;
    }
    if (!QFileInfo(m_inputFile).isFile()) {
        m_errorText = QStringLiteral("No page image: %1").arg(m_inputFile);
        return Result::Failed;
    }
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    // "--" is not understood by the program, so the image path goes first
    // and is made absolute: it can never read as an option.
    QStringList arguments{QFileInfo(m_inputFile).absoluteFilePath(), QStringLiteral("stdout")};
    // Data the user installed lies in a folder of its own.
    if (OCRLanguageData::isUserLanguage(m_languages))
        arguments << QStringLiteral("--tessdata-dir") << OCRSettings::ocrDataPath();
    // Word boxes as a table; set directly, as the "tsv" settings file lies
    // only in the program's own data folder.
    arguments << QStringLiteral("-l") << m_languages << QStringLiteral("-c") << QStringLiteral("tessedit_create_tsv=1");
    process.start(programPath(), arguments);
    if (!process.waitForStarted()) {
        m_errorText = QStringLiteral("The OCR program could not be started: %1").arg(process.errorString());
        return Result::Failed;
    }
    const QDeadlineTimer deadline(m_timeLimit);
    while (!process.waitForFinished(kPollMs)) {
        const bool stopped = stop && stop->isSet();
        if (stopped || deadline.hasExpired()) {
            process.kill();
            process.waitForFinished();
            m_errorText = stopped ? QStringLiteral("Cancelled") : QStringLiteral("The OCR program took too long");
            return stopped ? Result::Cancelled : Result::TimedOut;
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_errorText = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (m_errorText.isEmpty())
            m_errorText = QStringLiteral("The OCR program failed");
        return Result::Failed;
    }
    const OCRPageText page = OCRPageText::fromTsv(process.readAllStandardOutput());
    // The rectangles first: a text file present means the page is done.
    if (!WorkFile::write(m_rectFile, SearchRectsDocument::of(page.boxes))
        || !WorkFile::write(m_textFile, page.text.toUtf8())) {
        m_errorText = QStringLiteral("The page's text could not be written");
        return Result::Failed;
    }
    return Result::Done;
}
