#pragma once

#include <QStringList>

// Keeps what the PDF reader (poppler) says about a document's faults on this
// thread for as long as it lives, besides sending it to the log: the words
// that tell why a page could not be read. Nested ones each keep their own.
class PdfReaderComplaints
{
public:
    PdfReaderComplaints();
    ~PdfReaderComplaints();
    PdfReaderComplaints(const PdfReaderComplaints &) = delete;
    PdfReaderComplaints &operator=(const PdfReaderComplaints &) = delete;

    // The messages so far, first ones first (at most a few are kept).
    QStringList messages() const;

    // Called with every message of the reader.
    static void note(const QString &message);

private:
    QStringList m_messages;
    PdfReaderComplaints *m_outer;
};
