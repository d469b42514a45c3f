#pragma once

#include <QString>
#include <QStringList>

class BookProject;

// The download button of a book being read back: when the template's
// "downloadConfig" names documents, the book's "files/downloads/" becomes a
// new work folder for the download editor, with the ".cfg" and ".info"
// property lists the editor reads. Every name the configuration gives stays
// inside that work folder.
class BookDownloadsRestore
{
public:
    BookDownloadsRestore(BookProject &project, const QString &baseFolder);

    void run();

private:
    struct Settings
    {
        QString file;
        QString url;
        QString prefix;
        QStringList pages;
        QStringList attachs;
        int hasPDF = 0;
        int hasPages = 0;
        int fileType = 0;
    };
    Settings readSettings(const QString &downloadConfig) const;
    void readPdf(const QString &text, Settings &settings) const;
    void readPages(const QString &prefix, const QString &list, Settings &settings) const;
    // A book address "./files/downloads/..." as a name inside the work folder
    // ("./..."); empty when it leaves the folder.
    QString workspaceAddress(const QString &address) const;
    QString editorPdf(const Settings &settings) const;

    BookProject &m_project;
    QString m_baseFolder;
    QString m_workspace;
};
