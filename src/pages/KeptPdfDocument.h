#pragma once

#include "pages/KeptFileIdentity.h"

#include <QString>

#include <memory>
#include <optional>

namespace Poppler {
class Document;
}

// The PDF a serving tool read last, kept open: it gets page after page of the
// same file, and opening it again for each costs more than drawing a page.
// Opened afresh when the path, the password or the file itself (its size or
// time of change) is not what it was.
class KeptPdfDocument
{
public:
    KeptPdfDocument();
    ~KeptPdfDocument();
    KeptPdfDocument(const KeptPdfDocument &) = delete;
    KeptPdfDocument &operator=(const KeptPdfDocument &) = delete;

    // The unlocked document, or nullptr when the file does not open or the
    // password does not unlock it (then nothing is kept).
    Poppler::Document *open(const QString &path, const std::optional<QString> &password);

private:
    KeptFileIdentity m_identity;
    std::unique_ptr<Poppler::Document> m_document;
};
