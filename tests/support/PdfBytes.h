#pragma once

#include <QByteArray>
#include <QList>

// The bytes of a small hand-made PDF: `objects` become objects 1, 2, ...
// (object 1 must be the catalogue), followed by a correct cross-reference
// table and a trailer that may carry more entries (such as "/Info 4 0 R").
class PdfBytes
{
public:
    static QByteArray document(const QList<QByteArray> &objects, const QByteArray &trailerEntries = {})
    {
        QByteArray pdf = "%PDF-1.4\n";
        QList<qsizetype> offsets;
        for (qsizetype i = 0; i < objects.size(); ++i) {
            offsets.append(pdf.size());
            pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
        }
        const qsizetype xref = pdf.size();
        pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (const qsizetype offset : offsets)
            pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " + trailerEntries
               + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return pdf;
    }
};
