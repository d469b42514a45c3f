#pragma once

#include <QUrl>

// What the preview pane does with an address the book asks for: only the
// preview server's own pages load inside it; a link the user follows to a
// web site opens in the user's browser; anything else goes nowhere, so a
// book cannot reach local files or other local services through the pane.
class PreviewNavigationPolicy
{
public:
    enum class Decision { Load, OpenInBrowser, Refuse };

    // `serverPort`: the port the preview server listens on; `userClicked`:
    // the user followed a link (scripts do not open the browser by themselves).
    static Decision decide(const QUrl &url, int serverPort, bool userClicked);
    // http://127.0.0.1:<port>/...: the preview server's own address.
    static bool isServerAddress(const QUrl &url, int serverPort);
};
