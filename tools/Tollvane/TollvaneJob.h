#pragma once

#include <QString>

class KeptPdfDocument;
struct TollvaneRequest;

// Carries out one request of the page-image tool: draws the page (from the
// kept document) or loads the image, then writes the JPG and its thumbnail.
class TollvaneJob
{
public:
    enum class Outcome { Done, BadInput, WriteFailed };

    static Outcome run(const TollvaneRequest &request, KeptPdfDocument &documents);
    // Why a job did not end Done; never holds a path or a password.
    static QString reason(Outcome outcome);
};
