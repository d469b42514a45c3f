#pragma once

#include <QString>

// A package downloaded from an online gallery, installed into the user's
// folders without running anything from it. Template packages are zips of one
// template folder beside a "Meta.xml" giving the version; themes (".thm") and
// scenes (".scp"/".zip") keep their formats; backgrounds are JPEG or PNG
// pictures. Before anything is written the whole package is checked: size and
// SHA-256 when the gallery gave them, and, for archives, every entry: a link,
// an entry leaving its folder, an executable (by mode, kind of file or
// content) or a script anywhere but in a template's viewer files ("index.html",
// ".js" files under "js/") refuses the package whole.
class GalleryPackage
{
public:
    enum class Kind { Template, Theme, Background, Scene };
    // What the gallery said about the package; empty fields are not checked.
    struct Expectation
    {
        qint64 size = -1;
        QString sha256; // hex
        QString version; // template packages: must equal the "Meta.xml" version
    };
    struct Result
    {
        bool installed = false;
        QString message; // for the user, when nothing was installed
        QString reason;  // why, in detail
        QString name;    // the installed template, theme, background file or scene
        QString path;    // where it now is
    };

    // The kind a package file name gives: ".zip" is a template for the template
    // gallery and a scene for the scene gallery, so `sceneGallery` decides it.
    static bool kindOfFile(const QString &fileName, bool sceneGallery, Kind *kind);

    static Result install(Kind kind, const QString &packagePath, const Expectation &expected);
    static Result install(Kind kind, const QString &packagePath);
    // Why the archive must not be unpacked; empty when every entry is acceptable.
    // Reads entries' first bytes to find programs.
    static QString archiveProblem(const QString &packagePath, Kind kind);
    // The version in a template package's "Meta.xml" (root/templates/tmpl/tmplVersion).
    static QString templateVersionOf(const QByteArray &metaXml);
    // The version in an installed template's "flashTemplate.xml" (root/info/tmplVersion).
    static QString installedTemplateVersion(const QString &templateName);
};
