/*
 * Gathers reader messages through a per-thread pointer to the innermost living collector. Each
 * collector saves the pointer it replaces and puts it back when destroyed, so collectors must end
 * in reverse order of creation, on the thread that made them.
 */
#include "pages/PdfReaderComplaints.h"

#include "pages/PdfReaderMessages.h"

namespace {
// A damaged PDF can make thousands of messages; the first say why.
constexpr qsizetype kComplaintsKept = 8;
thread_local PdfReaderComplaints *listeningComplaints = nullptr;
} // namespace

PdfReaderComplaints::PdfReaderComplaints()
    : m_outer(listeningComplaints)
{
    PdfReaderMessages::sendToLog();
    listeningComplaints = this;
}

PdfReaderComplaints::~PdfReaderComplaints()
{
    listeningComplaints = m_outer;
}

QStringList PdfReaderComplaints::messages() const
{
    return m_messages;
}

void PdfReaderComplaints::note(const QString &message)
{
    if (listeningComplaints && listeningComplaints->m_messages.size() < kComplaintsKept)
        listeningComplaints->m_messages.append(message);
}
