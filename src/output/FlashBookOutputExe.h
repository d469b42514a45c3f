#pragma once

#include "output/FlashBookOutput.h"

// Writes a book as one Windows executable: the book program (the stub, with
// the user's picture as its icon when one is given) followed by every file
// of the book (ExeBook). The book keeps its index page and HTML5 viewer,
// which the program opens in the default browser.
class FlashBookOutputExe : public FlashBookOutput
{
public:
    // The output name takes the extension "exe".
    FlashBookOutputExe(const FlashPageSource &pageSource, const FlashTemplate &flashTemplate,
                       const QString &saveToFolder, const QString &saveToFileName);

    bool generateBook() override;
    QString outputFileName() const override;

    // The installed stub: "book.data" in the executable-data folder.
    static QString installedStub();
    QString stubFile() const { return m_stubFile; }
    void setStubFile(const QString &path) { m_stubFile = path; }

    QString appIconFile() const { return m_appIconFile; }
    void setAppIconFile(const QString &path) { m_appIconFile = path; }
    QString appTitle() const { return m_appTitle; }
    void setAppTitle(const QString &title) { m_appTitle = title; }
    // "MAX", "FULLSCREEN" or "CUSTOM:width,height".
    QString appWindowSize() const { return m_appWindowSize; }
    void setAppWindowSize(const QString &size) { m_appWindowSize = size; }
    // Set by each run: some path of the book is not plain ASCII.
    bool isFileInfoError() const { return m_isFileInfoError; }

    // "ExeConfig.xml": the window settings the program reads.
    static QByteArray exeConfig(const QString &title, const QString &windowSize);

protected:
    bool writeZipContent(const QString &workFolder) override;

private:
    // Writes the executable to `target`.
    bool writeExeTo(const QString &target);
    // The stub to join, with the user's icon when one is given.
    bool prepareStub(const QString &workFolder, QString &stub);

    QString m_stubFile;
    QString m_appIconFile;
    QString m_appTitle = QStringLiteral("Demo");
    QString m_appWindowSize = QStringLiteral("MAX");
    bool m_isFileInfoError = false;
};
