#pragma once

#include <QString>

#include <functional>

class FlashBookOutput;
class FlashPageSource;
class FlashTemplate;

// Saves the open book as a project zip: the writer's zip book with its
// mobile and basic HTML versions, which the project opener reads back. The
// archive is written beside the target under a temporary name and put in
// its place only when whole, so a failed save (full disk, folder gone or not
// writable) leaves an earlier project file exactly as it was.
class ProjectSaver
{
public:
    static const QString kExportFailedMessage;
    // Hands the open book's other parts (annotations, outline, scenes, search
    // text, bookmark tabs, protection, plug-in, downloads) to the writer.
    using BookParts = std::function<void(FlashBookOutput &writer)>;

    // The template gets the settings' mobile template before it is written.
    ProjectSaver(FlashPageSource &pageSource, FlashTemplate &flashTemplate);

    void setBookParts(BookParts parts) { m_bookParts = std::move(parts); }
    // Hears how far a save is (0 to 1, only rising, 1 once the file is in
    // place) and the step's text, on the saving thread and the writer's.
    using Progress = std::function<void(double fraction, const QString &step)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // The template takes the settings' mobile template; call it before the
    // writer is made, since the writer copies the template.
    static void prepareTemplate(FlashTemplate &flashTemplate);
    // What every project book holds besides the parts: the start page's texts
    // from the settings, the mobile and basic HTML versions.
    static void configureWriter(FlashBookOutput &writer, const FlashTemplate &flashTemplate);
    // The name a project file is saved under: ".zip" appended unless the
    // name already ends in "zip" in any letter case.
    static QString projectFileName(const QString &chosenName);
    // Writes projectFileName(fileName) into `folder` (made when missing).
    // False, with errorString(), when nothing was saved.
    bool saveProjectZip(const QString &fileName, const QString &folder);
    // kExportFailedMessage followed by the reason.
    QString errorString() const { return m_errorString; }
    // The project file of the last successful save.
    QString savedFilePath() const { return m_savedFilePath; }

private:
    bool fail(const QString &reason);
    bool prepareFolder(const QString &folder);

    FlashPageSource &m_pageSource;
    FlashTemplate &m_flashTemplate;
    BookParts m_bookParts;
    Progress m_progress;
    QString m_errorString;
    QString m_savedFilePath;
};
