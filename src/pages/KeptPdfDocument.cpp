/*
 * Hands out a kept Poppler document while the request's identity still matches, and otherwise
 * replaces it. The pointer stays owned here and ends with the next reopening.
 */
#include "pages/KeptPdfDocument.h"

#include <poppler-qt6.h>

KeptPdfDocument::KeptPdfDocument() = default;

KeptPdfDocument::~KeptPdfDocument() = default;

Poppler::Document *KeptPdfDocument::open(const QString &path, const std::optional<QString> &password)
{
    // Taken before loading, so a file that changes during the load differs at the next call.
    KeptFileIdentity identity = KeptFileIdentity::of(path, password);
    if (m_document && identity == m_identity)
        return m_document.get();
    m_document.reset();
    const QByteArray secret = password.value_or(QString()).toUtf8();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path, secret, secret);
    if (!document || document->isLocked())
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    m_document = std::move(document);
    m_identity = std::move(identity);
    return m_document.get();
}
