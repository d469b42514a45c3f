#pragma once

#include <QString>

// Language data for the OCR program that the user installed beside the
// system's: downloaded packages unpacked into the user's "OCR_Data" folder
// (OCRSettings::ocrDataPath()). The program is pointed at that folder for a
// language found only there.
class OCRLanguageData
{
public:
    // Whether every code of `languages` ("eng+deu") is in the user's folder.
    static bool isUserLanguage(const QString &languages);
    // Takes "<code>.traineddata" out of the downloaded package at `zipPath`
    // (at any depth in it, nothing else) into the user's folder. Answers why
    // it could not; empty when the data is installed.
    static QString install(const QString &zipPath, const QString &code);
};
