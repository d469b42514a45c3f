/*
 * Builds a small gallery and serves it from memory. The constructor writes each package to the
 * work folder, puts its bytes on the server, and then publishes three pages whose items link to
 * them. configure() stores the page addresses in the user defaults, where they outlast this object
 * until unconfigure() removes them.
 */
#include "support/StandInGallery.h"

#include "platform/UserDefaults.h"
#include "support/CraftedZip.h"
#include "support/GalleryPackages.h"
#include "support/GalleryPage.h"
#include "support/TestFiles.h"

StandInGallery::StandInGallery(const QString &packages)
{
    // Takes the path the package builder returns. A file that cannot be read is still served, with
    // "<missing>" as its content.
    const auto serve = [this](const QString &name, const QString &file) {
        server.put(QStringLiteral("/packages/") + name, TestFiles::read(file));
    };
    // Served with "-For-Linux" in its name, while the page item below links to plain "Lumen.zip";
    // the same goes for Neat2 and Grim. Change both places together.
    serve(QStringLiteral("Lumen-For-Linux.zip"),
          GalleryPackages::templatePackage(packages + QStringLiteral("/Lumen.zip"), QStringLiteral("Lumen"),
                                           QStringLiteral("2.1")));
    serve(QStringLiteral("Dusk.thm"), GalleryPackages::themePackage(packages + QStringLiteral("/Dusk.thm"), QStringLiteral("Lumen")));
    serve(QStringLiteral("Violet.thm"),
          GalleryPackages::themePackage(packages + QStringLiteral("/Violet.thm"), QStringLiteral("Neat")));
    // Holds a "Meta.xml" and a program inside an app folder, but no "flashTemplate.xml" as Grim
    // has.
    serve(QStringLiteral("Neat2-For-Linux.zip"),
          CraftedZip::write(packages + QStringLiteral("/Neat2.zip"),
                            {{"Meta.xml", GalleryPackages::templateMeta(QStringLiteral("1.0"))},
                             {"Neat2.app/Contents/MacOS/PellinBookTemplate", "program"}}));
    // The last entry leaves "Grim" with its first "..", then climbs two more: unpacked by its
    // literal path in /a/b/c, it would land at /a/escaped.txt.
    serve(QStringLiteral("Grim-For-Linux.zip"),
          CraftedZip::write(packages + QStringLiteral("/Grim.zip"),
                            {{"Meta.xml", GalleryPackages::templateMeta(QStringLiteral("1.0"))},
                             {"Grim/flashTemplate.xml", GalleryPackages::templateFile(QStringLiteral("1.0"))},
                             {"Grim/../../../escaped.txt", "x"}}));
    serve(QStringLiteral("Gloom.thm"), GalleryPackages::themePackage(packages + QStringLiteral("/Gloom.thm"), QStringLiteral("Grim")));
    serve(QStringLiteral("sky12.png"), GalleryPackages::backgroundPicture(packages + QStringLiteral("/sky12.png")));
    serve(QStringLiteral("Garden.scp"), GalleryPackages::nestedScenePackage(packages + QStringLiteral("/Garden.scp")));
    // Reuses the picture written for sky12.png above, so it has to come after that line.
    server.put(QStringLiteral("/gallery/logo.png"), TestFiles::read(packages + QStringLiteral("/sky12.png")));

    const QString at = server.address() + QStringLiteral("/packages/");
    // An empty template file stays an empty string rather than a link to the bare packages folder;
    // backgrounds and scenes rely on this. The style file gets the address in every case.
    const auto item = [&at](const char *tmpl, const char *style, const char *version, const char *tmplFile,
                            const char *styleFile) {
        return GalleryPage::Item{QString::fromLatin1(tmpl), QString::fromLatin1(style), QString::fromLatin1(version),
                                 *tmplFile ? at + QString::fromLatin1(tmplFile) : QString(), at + QString::fromLatin1(styleFile)};
    };
    // The order gives the items their numbers, 1 for Lumen/Dusk to 5 for Neat/Violet, so add new
    // ones at the end.
    server.put(QStringLiteral("/gallery/templates.html"),
               GalleryPage::html(QStringLiteral("Templates"),
                                 {item("Lumen", "Dusk", "2.1", "Lumen.zip", "Dusk.thm"),
                                  item("Neat2", "Plain", "1.0", "Neat2.zip", "Dusk.thm"),
                                  item("Neat", "Black", "", "Neat.zip", "Black.thm"),
                                  item("Grim", "Gloom", "1.0", "Grim.zip", "Gloom.thm"),
                                  item("Neat", "Violet", "", "Neat.zip", "Violet.thm")}));
    server.put(QStringLiteral("/gallery/backgrounds.html"),
               GalleryPage::html(QStringLiteral("Backgrounds"), {item("", "sky12", "", "", "sky12.png")}));
    server.put(QStringLiteral("/gallery/scenes.html"),
               GalleryPage::html(QStringLiteral("Scenes"), {item("", "Garden", "", "", "Garden.scp")}));
}

// Must match the paths the constructor puts on the server: "scenes" gives the server's address
// followed by /gallery/scenes.html.
QString StandInGallery::pageURL(const QString &page) const
{
    return server.address() + QStringLiteral("/gallery/") + page + QStringLiteral(".html");
}

// The stored addresses point at this object's server, so they are of use only while it lives.
void StandInGallery::configure() const
{
    UserDefaults::standard().setValue(QStringLiteral("OnlineTemplateURL"), pageURL(QStringLiteral("templates")));
    UserDefaults::standard().setValue(QStringLiteral("OnlineBackgroundURL"), pageURL(QStringLiteral("backgrounds")));
    UserDefaults::standard().setValue(QStringLiteral("OnlineSceneURL"), pageURL(QStringLiteral("scenes")));
}

// Static, so it can run after the gallery is gone. Its keys must stay the same as those in
// configure().
void StandInGallery::unconfigure()
{
    for (const char *key : {"OnlineTemplateURL", "OnlineBackgroundURL", "OnlineSceneURL"})
        UserDefaults::standard().remove(QString::fromLatin1(key));
}
