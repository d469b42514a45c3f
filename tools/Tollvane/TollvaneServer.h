#pragma once

#include "KeptPdfDocument.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <vector>

// The page-image tool's serving mode: one long-lived process per page worker
// instead of one per page. It reads the key text once (first line), then one
// request per line, "<flag> <encoded argument line>" with the flag as in the
// one-shot mode ("-w" or "-r"), and answers each with one line: "OK" once the
// output and its thumbnail are written, or "ERR <reason>" (a reason never
// holds a path or a password) with nothing written. A refused request leaves
// the tool serving. It ends, status 0, when its input ends; status 1 without a
// key text or on a line too long to be ours, as it cannot find its way back
// into the exchange after that.
class TollvaneServer
{
public:
    TollvaneServer(std::FILE *input, std::FILE *output);

    // Serves until the input ends; returns the exit status.
    int serve();

private:
    enum class Read { Line, End, TooLong };

    Read readLine(QByteArray *line);
    // Empty when the request was carried out, else why not.
    QString carryOut(const QByteArray &request);
    void answer(const QString &reason);

    std::FILE *m_input;
    std::FILE *m_output;
    // Room for the longest line, its line end and the closing zero.
    std::vector<char> m_buffer;
    QByteArray m_key;
    KeptPdfDocument m_documents;
};
