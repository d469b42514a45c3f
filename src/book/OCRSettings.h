#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

// The choices for recognising text on page images: the language code and the
// mode handed to the OCR program, with the table of the 65 languages it knows.
// Language names are interface texts (loadAppString with the English name).
// All members may be called from any thread.
class OCRSettings
{
public:
    static OCRSettings &shareInstance();

    OCRSettings() = default;
    OCRSettings(const OCRSettings &) = delete;
    OCRSettings &operator=(const OCRSettings &) = delete;

    // Code -> interface name, and back.
    static QHash<QString, QString> languagesDict();
    static QHash<QString, QString> languagesNamesDict();
    // Null for a code or name outside the table.
    static QString getLanguageName(const QString &code);
    static QString getLanguageString(const QString &name);
    // Interface names, in table order, of the languages whose data can be
    // downloaded: all but the "_old" ones.
    static QStringList supportDownloadOCRDataList();
    // "OCR_Data" in the user resource folder: where language data is installed.
    static QString ocrDataPath();
    // Codes of the ".traineddata" files (any letter case) below ocrDataPath(),
    // or below `folder`, sorted by path.
    static QStringList collectInstalledOCRData();
    static QStringList collectInstalledOCRData(const QString &folder);

    // The interface name of languages().
    QString languageName() const;
    QString languages() const;
    void setLanguages(const QString &value);
    int ocrMode() const;
    void setOcrMode(int value);

private:
    mutable std::mutex m_mutex;
    QString m_languages = QStringLiteral("eng");
    int m_ocrMode = 1;
};
