/*
 * Opens the PDF again and asks for each page of the range until one is refused, then builds a
 * sentence from what the reader said meanwhile. Messages it recognises are put in plain words by
 * plainCause.
 */
#include "pages/PdfPageProblem.h"

#include "pages/FlashPageSource.h"
#include "pages/PdfReaderComplaints.h"

#include <QFileInfo>

#include <poppler-qt6.h>

#include <memory>

namespace {
// The reader's complaint told plainly where it is one we know.
QString plainCause(const QStringList &complaints)
{
    for (const QString &complaint : complaints) {
        if (complaint.contains(QLatin1String("Loop in Pages tree"), Qt::CaseInsensitive))
            return QStringLiteral("the PDF's tree of pages loops back on itself");
        if (complaint.contains(QLatin1String("annotations object"), Qt::CaseInsensitive)
            && complaint.contains(QLatin1String("Too big"), Qt::CaseInsensitive))
            return QStringLiteral("the page has more annotations than the PDF reader accepts");
    }
    // With nothing recognised, the first message is quoted as it stands; with no messages at all
    // the sentence simply ends without a quotation.
    const QString said = complaints.isEmpty() ? QString() : QStringLiteral(" (it says: %1)").arg(complaints.first());
    return QStringLiteral("the PDF reader refuses it") + said;
}
} // namespace

std::optional<QString> PdfPageProblem::of(const QString &path, const QString &password, const QString &pageRange)
{
    const QString name = QFileInfo(path).fileName();
    // Must exist before the load: messages are gathered only while it lives, and a failing load
    // reports its cause during the call.
    PdfReaderComplaints complaints;
    const QByteArray secret = password.toUtf8();
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path, secret, secret);
    if (!document || document->isLocked())
        return QStringLiteral("\"%1\" cannot be opened: %2").arg(name, plainCause(complaints.messages()));
    for (const int number : FlashPageSource::pageListFromRange(pageRange, document->numPages())) {
        // Name and cause go in through one arg() call, so a file name that contains "%3" is not
        // taken for a place to fill.
        if (!document->page(number - 1))
            return QStringLiteral("page %1 of \"%2\" cannot be read: %3").arg(number).arg(name, plainCause(complaints.messages()));
    }
    return std::nullopt;
}
