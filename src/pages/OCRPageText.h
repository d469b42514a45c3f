#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

// The text the OCR program found on one page image, in the forms of the text
// taken from a PDF: words of a line joined by a blank, lines and paragraphs
// by a line break, and one box per character (UTF-16 unit) as fractions of
// the image, the blanks and line breaks between words with a null box. The
// program gives one box per word; its characters share it in equal parts.
struct OCRPageText
{
    QString text;
    QList<QRectF> boxes;

    // Reads the program's tab-separated word table ("tsv" output: level,
    // page, block, paragraph, line, word, left, top, width, height,
    // confidence, text). Rows that do not read are skipped.
    static OCRPageText fromTsv(const QByteArray &tsv);
};
