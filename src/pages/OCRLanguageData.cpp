/*
 * Checks which language codes the user's own data folder covers, and puts new data there from a
 * zip package. Both paths first pass the codes through OCR::isLanguageText.
 */
#include "pages/OCRLanguageData.h"

#include "book/OCRSettings.h"
#include "pages/OCR.h"
#include "platform/WorkFile.h"
#include "platform/ZipArchive.h"

#include <QDir>

#include <algorithm>

namespace {
// Language data runs to tens of megabytes; a package claiming more is not one.
constexpr qint64 kLargestData = 256 * 1024 * 1024;
} // namespace

bool OCRLanguageData::isUserLanguage(const QString &languages)
{
    if (!OCR::isLanguageText(languages))
        return false;
    const QStringList installed = OCRSettings::collectInstalledOCRData();
    const QStringList codes = languages.split(QLatin1Char('+'));
    // One missing code decides it: with only "deu" in the folder, "eng+deu" answers false.
    return std::all_of(codes.cbegin(), codes.cend(), [&](const QString &code) { return installed.contains(code); });
}

QString OCRLanguageData::install(const QString &zipPath, const QString &code)
{
    // The code becomes a file name: only the program's own language names.
    if (code.contains(QLatin1Char('+')) || !OCR::isLanguageText(code))
        return QStringLiteral("Not a language: %1").arg(code);
    const ZipArchive archive = ZipArchive::openFile(zipPath);
    if (!archive.isOpen())
        return QStringLiteral("The language package could not be read: %1").arg(archive.errorString());
    const QString wanted = code + QStringLiteral(".traineddata");
    for (const ZipArchive::Entry &entry : archive.entries()) {
        // Only the last part of the entry's name is compared: "a/b/deu.traineddata" matches the
        // code "deu".
        if (entry.isFolder || entry.name.section(QLatin1Char('/'), -1) != wanted)
            continue;
        // The first match settles the outcome; if it cannot be read or is empty, no later entry is
        // tried.
        const std::optional<QByteArray> data = archive.read(entry.name, kLargestData);
        if (!data || data->isEmpty())
            return QStringLiteral("The language package is damaged: %1").arg(entry.name);
        const QString folder = OCRSettings::ocrDataPath();
        // The target name is built from the checked code, so folders inside the package do not
        // affect where the data lands.
        if (!QDir().mkpath(folder) || !WorkFile::write(QDir(folder).filePath(wanted), *data))
            return QStringLiteral("The language data could not be written into %1").arg(folder);
        return {};
    }
    return QStringLiteral("The language package holds no %1").arg(wanted);
}
