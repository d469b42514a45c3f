#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

// The serving mode of our command-line tools: one long-lived process per
// worker instead of one per job. It reads the key text once (first line),
// then one request per line, "<flag> <encoded argument line>" with the flag
// of the matching one-shot mode, and answers each with one line: "OK" once
// the job's output is written, or "ERR <reason>" (a reason never holds a path
// or a password) with nothing written. A refused request leaves the tool
// serving. It ends, status 0, when its input ends; status 1 without a key text
// or on a line too long to be ours, as it cannot find its way back into the
// exchange after that.
class ToolRequestServer
{
public:
    // Carries one request out: empty when done, else why not.
    using Job = std::function<QString(const QString &flag, const QByteArray &key, const QByteArray &encoded)>;

    ToolRequestServer(std::FILE *input, std::FILE *output, qsizetype largestLine);

    // Serves until the input ends; returns the exit status.
    int serve(const Job &job);

private:
    enum class Read { Line, End, TooLong };

    Read readLine(QByteArray *line);
    void answer(const QString &reason);

    std::FILE *m_input;
    std::FILE *m_output;
    const qsizetype m_largestLine;
    // Room for the longest line, its line end and the closing zero.
    std::vector<char> m_buffer;
};
