#pragma once

#include "output/FlashBookOutput.h"

// Writes a book as a Mac application bundle "<name>.app": a copy of the
// shipped stub's Contents (Info.plist, the icon, a launcher in MacOS/ that
// opens the book's index page) with the book in Contents/Resources/. The
// bundle is made aside and put in place of an earlier one only when whole.
class FlashBookOutputApp : public FlashBookOutput
{
public:
    // The output name takes the extension "app".
    FlashBookOutputApp(const FlashPageSource &pageSource, const FlashTemplate &flashTemplate,
                       const QString &saveToFolder, const QString &saveToFileName);

    bool generateBook() override;
    // The bundle; its index page is "index.html" in Contents/Resources/.
    QString outputFileName() const override;

    // The stub's Contents folder: the installed one when the program has
    // installed it, else the one in the shipped resources.
    static QString stubContents();

    QString appIconFile() const { return m_appIconFile; }
    // Taken when it is an ".icns" file; other pictures leave the stub's icon.
    void setAppIconFile(const QString &path) { m_appIconFile = path; }
    QString appTitle() const { return m_appTitle; }
    void setAppTitle(const QString &title) { m_appTitle = title; }
    QString appVersion() const { return m_appVersion; }
    void setAppVersion(const QString &version) { m_appVersion = version; }
    QString appIdentifier() const { return m_appIdentifier; }
    void setAppIdentifier(const QString &identifier) { m_appIdentifier = identifier; }
    QString windowHideMode() const { return m_windowHideMode; }
    void setWindowHideMode(const QString &mode) { m_windowHideMode = mode; }
    QString appWindowSize() const { return m_appWindowSize; }
    void setAppWindowSize(const QString &size) { m_appWindowSize = size; }

protected:
    bool writeZipContent(const QString &workFolder) override;

private:
    // Writes the bundle as `bundle`, which must not exist yet.
    bool writeBundle(const QString &bundle);
    bool writeInfoPlist(const QString &path);

    QString m_appIconFile;
    QString m_appTitle = QStringLiteral("Demo");
    QString m_appVersion = QStringLiteral("1.0");
    QString m_appIdentifier = QStringLiteral("com.sorvane.flipbook");
    QString m_windowHideMode = QStringLiteral("YES");
    QString m_appWindowSize = QStringLiteral("MAX");
};
