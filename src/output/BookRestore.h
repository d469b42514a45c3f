#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>

class BookProject;
class FlashTemplate;

// Rebuilds every model of a project from a book's configuration document
// (root `zidezido`) and the files below its base folder, in a fixed order:
// protection, template with its property files, scene, assistant, extra
// icons, widget plug-in, pages, outline, annotations, bookmark tabs and the
// download button's work folder. The models go into the project as they are
// made.
class BookRestore
{
public:
    BookRestore(BookProject &project, const QDomDocument &bookXml, const QString &baseFolder);

    // False, with the project's error, when the book is refused.
    bool run();

private:
    void restoreTemplate();
    // A file value of the book, as a path inside the base folder; empty when
    // it names nothing there.
    QString fileValue(const QString &value) const;
    void restorePropertyFiles(FlashTemplate &flashTemplate);
    void restoreScene();
    void restoreAssistant();
    void restoreExtraIcons(FlashTemplate &flashTemplate);
    void restorePlugin();
    // The configuration's element `name`, plain or opened from its sealed
    // form (SealedConfigElement) into `holder`; null when it has none.
    QDomElement modelElement(const QString &name, QDomDocument &holder);
    void restoreOutline();
    void restoreAnnotations();
    void restoreBookmarkTabs();
    QString basePath(const QString &relative) const;
    // The book's file `path` as the project keeps it: used where it lies when
    // the project reads its folder in place, else named in `folder`, a work
    // folder made on the first file that needs it.
    QString keptFile(const QString &path, QString &folder) const;

    BookProject &m_project;
    QDomDocument m_bookXml;
    QDomElement m_root;
    QString m_baseFolder;
};
