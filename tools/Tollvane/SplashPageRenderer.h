#pragma once

#include "pages/KeptFileIdentity.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class GlobalParamsIniter;
class PDFDoc;
class SplashOutputDev;

// Draws PDF pages with one output device kept for the whole run, as a
// long-lived renderer should: its fonts (FreeType faces and glyph caches) and
// its page bitmap are made once and reused from page to page, instead of being
// built and torn down for every page. The device is set up exactly as the Qt
// interface sets up its own (XBGR on white paper, antialiased shapes and text,
// no hinting), so a page comes out with the same pixels.
class SplashPageRenderer
{
public:
    SplashPageRenderer();
    ~SplashPageRenderer();
    SplashPageRenderer(const SplashPageRenderer &) = delete;
    SplashPageRenderer &operator=(const SplashPageRenderer &) = delete;

    // Page `page` (from 1) of the PDF at `path`, drawn so that the longer side
    // of its crop box (as the page shows, turned) is exactly `box` pixels, its
    // aspect kept (vector art loses nothing by growing). A null image when the file does not
    // open, the password does not unlock it or there is no such page. The
    // image shares the device's bitmap: it is valid until the next call.
    QImage render(const QString &path, const std::optional<QString> &password, int page, int box);

private:
    // The unlocked document at `path`, kept from the last call when it is
    // still the same file; nullptr when it does not open.
    PDFDoc *document(const QString &path, const std::optional<QString> &password);

    std::unique_ptr<GlobalParamsIniter> m_globals;
    std::unique_ptr<SplashOutputDev> m_device;
    std::unique_ptr<PDFDoc> m_document;
    KeptFileIdentity m_identity;
};
