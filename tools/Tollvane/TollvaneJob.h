#pragma once

#include <QString>

class KeptPdfDocument;
class SplashPageRenderer;
struct TollvaneRequest;

// Carries out one request of the page-image tool: draws the page (with the
// kept renderer) or loads the image, then writes the JPG and its thumbnail,
// and the page's search text when the request asks for it.
class TollvaneJob
{
public:
    enum class Outcome { Done, BadInput, WriteFailed };

    // `documents` serves the search text; a page whose text cannot be
    // written is still Done (its image is there): the text extractor makes
    // the text files found missing.
    static Outcome run(const TollvaneRequest &request, SplashPageRenderer &renderer, KeptPdfDocument &documents);
    // Why a job did not end Done; never holds a path or a password.
    static QString reason(Outcome outcome);
};
