#pragma once

#include <QString>

// Packs a written book as a content-management package: a WordPress
// plug-in, a Joomla module or a Drupal module, each a zip made from our own
// template folder in "dataFiles/zidezido_plugin/" with the book copied in.
// Every text put into a template is escaped for the language of its file
// (HTML, XML, PHP); sizes, versions and IDs must be plain numbers, so
// nothing from the book's options can change what a file does.
class PublishPlugin
{
public:
    enum System { WordPress = 0, Joomla = 1, Drupal = 2 };
    enum Status { Running = 0x1, Written = 0x2, Failed = 0x80 };

    struct Options {
        QString title;
        QString keywords;
        QString description;
        QString width = QStringLiteral("100%"); // number and unit
        QString height = QStringLiteral("100%");
        QString version; // Joomla "1.5" or "2.5", Drupal "6" or "7"
        QString id = QStringLiteral("1");
    };

    // The package of `bookFolder` (whose book page is "book.html") as
    // `packageFile`, replacing one there only once the new one is whole.
    // False, with failureText(), when an option is not a plain number, a
    // template is missing or no archive could be written; then the folder
    // is as it was, an earlier package included.
    bool publish(System system, const QString &bookFolder, const QString &packageFile, const Options &options);
    int convertStatus() const { return m_convertStatus; }
    QString failureText() const { return m_failureText; }

    // `folder` joined with `name`, ".zip" appended unless it ends so.
    static QString publishPluginFile(const QString &folder, const QString &name);
    // Puts `title` (HTML-escaped) between the page's first <title> and </title>.
    static bool replaceTitleInFile(const QString &page, const QString &title);
    // The version texts the dialogs store: Joomla below 2.5 gives "1.5",
    // Drupal below 6 gives "6".
    static QString joomlaVersion(const QString &text);
    static QString drupalVersion(const QString &text);

private:
    bool fail(const QString &text);
    bool pack(System system, const QString &bookFolder, const QString &packageFile, const Options &options);
    bool layOut(System system, const QString &root, const QString &bookFolder, const Options &options);

    int m_convertStatus = 0;
    QString m_failureText;
};
