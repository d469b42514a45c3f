#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

class StopFlag;

// One run of the OCR program (Debian's `tesseract`) on one page image. It
// writes the page's search files as the text extractor writes them for a PDF
// page: the text file as plain UTF-8 and the rectangle file
// (SearchRectsDocument) with a box per character.
class OCR
{
public:
    static constexpr std::chrono::seconds kDefaultTimeLimit{120};
    enum class Result { Done, Failed, TimedOut, Cancelled };

    // The program started: "tesseract" from the search path unless set
    // (tests point it at a stand-in).
    static QString programPath();
    static void setProgramPath(const QString &path);
    // Language codes the program has data for (without its script-detection
    // data "osd"), as it lists them, then those the user installed; empty
    // when it cannot be run.
    static QStringList installedLanguages();
    // Whether `codes` is a language text the program takes: codes of letters,
    // digits and "_" joined by "+".
    static bool isLanguageText(const QString &codes);

    QString inputFile() const { return m_inputFile; }
    void setInputFile(const QString &path) { m_inputFile = path; }
    QString textFile() const { return m_textFile; }
    void setTextFile(const QString &path) { m_textFile = path; }
    QString rectFile() const { return m_rectFile; }
    void setRectFile(const QString &path) { m_rectFile = path; }
    // Language code(s) as the OCR settings give them; "eng" at first.
    QString languages() const { return m_languages; }
    void setLanguages(const QString &codes) { m_languages = codes; }
    std::chrono::milliseconds timeLimit() const { return m_timeLimit; }
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Runs the program and writes both files. It stops the program when
    // `stop` is raised (checked every 100 ms) or the time limit passes.
    // Nothing is written unless the run is Done; why it was not is in
    // errorText().
    Result runOCR(const StopFlag *stop = nullptr);
    QString errorText() const { return m_errorText; }

private:
    QString m_inputFile;
    QString m_textFile;
    QString m_rectFile;
    QString m_languages = QStringLiteral("eng");
    std::chrono::milliseconds m_timeLimit = kDefaultTimeLimit;
    QString m_errorText;
};
