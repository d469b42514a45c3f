#pragma once

#include <QString>
#include <QStringList>

// The download button's settings in its work folder (".cfg", a property
// list): the PDF offered as a file or an address, the single pages with
// their name prefix, and the attachments. xmlForWorkspace() turns them into
// the "downloadconfig" value the viewer reads, with the files' sizes.
// Paths beginning with "./" are inside the work folder.
struct DownloadConfig
{
    QString file;
    QString url;
    QString prefix;
    QStringList pages;
    QStringList attachs;
    bool hasPDF = false;
    bool hasPages = false;
    int fileType = 0; // 0 a file, 1 a web address
    // File mode: the pages of the PDF offered ("1-5,8"); empty for all of them.
    QString range;

    // Missing keys read as empty or 0; nothing without the file.
    static bool load(const QString &workspace, DownloadConfig &config);
    bool save(const QString &workspace) const;

    // The "downloadconfig" element as compact XML; empty without ".cfg".
    static QString xmlForWorkspace(const QString &workspace);
    // Keeps letters, digits and ! $ & ' ( ) * + , - . / : ; = ? @ _ ~;
    // every other byte of the UTF-8 form as %XX. For a file's name.
    static QString percentEscaped(const QString &text);
    // A web address as the user typed it: escaped the same way, except that
    // escapes already in it ("%20") stay as they are and the first "#" still
    // starts the place in the file ("#page=2").
    static QString addressEscaped(const QString &address);
    // Kilobytes with six decimals ("1.500000"); 0.000000 for a missing file.
    static QString sizeText(const QString &path);
};
