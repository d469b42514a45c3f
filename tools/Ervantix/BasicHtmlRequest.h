#pragma once

#include "output/BasicHtmlPage.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One "-b" job of the text extractor: a page of the book's basic HTML
// version, read from standard input like the "-w" jobs. Keys: "t", "k", "d"
// the book's title, keywords and description; "i" the page (0 the contents
// page); "c" the page count; "h" the page template; "x" the page's text file
// (empty or missing: no text); "r" its rectangle file (accepted, not needed
// for a plain page); "o" the output folder; "n" the book's index name; "f"
// the page form, "1".
struct BasicHtmlRequest
{
    BasicHtmlPage page; // without its text
    QString templatePath;
    QString textPath;
    QString outputFolder;

    // Nothing (with a reason in `error`) when the input does not decode, a
    // key or value is not acceptable, or a required one is missing.
    static std::optional<BasicHtmlRequest> read(const QByteArray &input, QString *error);
};
