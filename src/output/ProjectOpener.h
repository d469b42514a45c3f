#pragma once

#include "platform/ExtractLimits.h"

#include <QString>

#include <memory>

class BookPasswordPrompt;
class BookProject;

// Opens what the user names as a project: a book folder, an ".app" bundle
// made by the program (its "Contents/Resources"), a book's ".html" page (its
// folder), a zip of a book, or a sealed ".sdapp" package. Archives are
// unpacked with confined extraction into a fresh work folder: an archive
// with entries that leave it, links, devices or more than the limits allow
// is refused whole, and nothing is written outside the work folder. Runs
// without any window; prompts for passwords go through the given prompt.
class ProjectOpener
{
public:
    ProjectOpener();

    // The loaded project, or null with errorString().
    std::unique_ptr<BookProject> openProjectAtPath(const QString &path);
    QString errorString() const { return m_errorString; }
    // True when the last open ended because the user cancelled a prompt.
    bool isCancelled() const { return m_isCancelled; }

    // The folder inside an unpacked archive that holds the book: the
    // shallowest folder whose "files" holds the configuration, else `folder`.
    static QString bookFolderInArchive(const QString &folder);

    // Not owned; must outlive the open.
    void setPasswordPrompt(BookPasswordPrompt *prompt) { m_passwordPrompt = prompt; }
    // The key of sealed packages; empty means the owner key. Never logged.
    void setSdappPassword(const QString &password) { m_sdappPassword = password; }
    // Passed to the project: the book is a backup of the program's preview.
    void setIsLoadProject(bool value) { m_isLoadProject = value; }
    // Caps for archives; ExtractLimits::fromSettings() unless set.
    void setExtractLimits(const ExtractLimits &limits) { m_extractLimits = limits; }

private:
    // The book folder for `path`; empty, with errorString(), when there is none.
    QString bookFolderOf(const QString &path);
    QString unpackZip(const QString &archivePath, const QString &shownName);
    QString unpackSealed(const QString &packagePath);
    QString unpackSealed(const QString &packagePath, const QString &key, const QString &tag);
    std::unique_ptr<BookProject> fail(const QString &reason);

    BookPasswordPrompt *m_passwordPrompt = nullptr;
    QString m_sdappPassword;
    bool m_isLoadProject = false;
    ExtractLimits m_extractLimits;
    QString m_errorString;
    bool m_isCancelled = false;
    // The unpacked archive of the current open, removed when it ends.
    QString m_workFolder;
};
