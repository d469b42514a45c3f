/*
 * Probes a PDF in stages, each return leaving the access state reached so far.
 */
#include "pages/ChosenPdf.h"

#include <QFileInfo>

#include <poppler-qt6.h>

ChosenPdf ChosenPdf::read(const QString &path, const QString &password)
{
    ChosenPdf pdf;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return pdf;
    // Stands for both a failed load and a document without pages.
    pdf.m_access = Access::NotOpened;
    const QByteArray secret = password.toUtf8();
    // The one password is tried as owner and as user password.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path, secret, secret);
    if (!document)
        return pdf;
    pdf.m_encrypted = document->isEncrypted() || document->isLocked();
    // Returns before the page count and texts are read, so they keep their defaults.
    if (document->isLocked()) {
        pdf.m_access = Access::Locked;
        return pdf;
    }
    if (document->numPages() < 1)
        return pdf;
    pdf.m_access = Access::Open;
    pdf.m_pageCount = document->numPages();
    pdf.m_title = document->info(QStringLiteral("Title")).simplified();
    pdf.m_keywords = document->info(QStringLiteral("Keywords")).simplified();
    return pdf;
}
