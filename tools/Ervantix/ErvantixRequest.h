#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

// One job of the text extractor, read from its standard input: the key text
// on the first line, the encoded argument line on the second. Keys: "i" the
// PDF, "o" the output folder, "r" the page numbers joined by ",", "p" the
// password, "d" the split mode ("2": every page, "<width>:<height>": pages
// clearly wider than that division size).
struct ErvantixRequest
{
    QString input;
    QString outputFolder;
    QList<int> pages; // from 1, in the order given
    std::optional<QString> password;
    bool splitEveryPage = false;
    QSizeF divSize; // empty: no page is split by size

    // Most pages one run takes; the program asks for ten at a time.
    static constexpr int kMostPages = 100000;

    // Whether a page of that size (points) is written as two halves.
    bool splitsPage(const QSizeF &pageSize) const;

    // Nothing (with a reason in `error`) when the flag is not "-w", the input
    // does not decode, or a key or value is not acceptable.
    static std::optional<ErvantixRequest> read(const QString &flag, const QByteArray &input, QString *error);
};
