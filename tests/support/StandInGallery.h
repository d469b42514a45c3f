#pragma once

#include "support/GalleryServer.h"

#include <QString>

// The stand-in online galleries on 127.0.0.1: the template, background and
// scene pages (GalleryPage) and their packages (GalleryPackages). Template
// items: 1 Lumen/Dusk (our package), 2 Neat2 (installer format), 3 Neat/Black
// (shipped), 4 Grim/Gloom (a climbing entry), 5 Neat/Violet (a theme only).
// Backgrounds: sky12. Scenes: Garden (nested two folders deep).
class StandInGallery
{
public:
    // Packages are written into `workFolder` before they are served.
    explicit StandInGallery(const QString &workFolder);

    GalleryServer server;
    QString pageURL(const QString &page) const; // "templates", "backgrounds" or "scenes"
    // Points the settings OnlineTemplateURL, OnlineBackgroundURL and OnlineSceneURL at the pages.
    void configure() const;
    static void unconfigure();
};
