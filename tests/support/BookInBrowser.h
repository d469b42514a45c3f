#pragma once

#include <QJsonObject>
#include <QString>

// A written book opened as a reader opens it: its page in headless Chromium
// (the viewer tests' browser, driven by tests/viewer/support/openBook.js),
// once the viewer shows its first page.
class BookInBrowser
{
public:
    // Whether Node.js, playwright-core (npm ci) and Chromium are installed.
    static bool isAvailable();
    // What the viewer shows of the book whose page is `page` (a file, or an
    // address on this machine): {pages, errors,
    // url, title, placeholders}; a picture of it goes to `screenshot` when
    // one is named. Empty, with the reason in `problem`, when the viewer
    // showed no page.
    static QJsonObject open(const QString &page, const QString &screenshot, QString *problem);
};
