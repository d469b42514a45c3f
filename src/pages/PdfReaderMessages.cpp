/*
 * Installs a callback that hands each reader message to the complaints collector and writes the
 * first ones to the log.
 */
#include "pages/PdfReaderMessages.h"

#include "core/AppLog.h"
#include "pages/PdfReaderComplaints.h"

#include <poppler-qt6.h>

#include <atomic>

namespace {
constexpr int kMessagesKept = 50;
std::atomic<int> messagesSeen = 0;

void toLog(const QString &message, const QVariant &)
{
    // Comes before the count, so a collector still hears messages after the log has stopped taking
    // them.
    PdfReaderComplaints::note(message);
    // The atomic increment gives each message its own number, so the closing note is written once
    // even with several threads.
    const int seen = ++messagesSeen;
    if (seen <= kMessagesKept)
        logSave(QStringLiteral("PDF reader: ") + message);
    else if (seen == kMessagesKept + 1)
        logSave(QStringLiteral("PDF reader: further messages left out"));
}
} // namespace

namespace PdfReaderMessages {
void sendToLog()
{
    Poppler::setDebugErrorFunction(toLog, QVariant());
}
} // namespace PdfReaderMessages
