/*
 * Runs a request loop over two C streams. The first line read is the key; serve() splits each
 * later line at its first space, hands it to the job and writes the job's result as one answer
 * line. readLine() tells a usable line from the end of input and from an overlong line, and the
 * last two end the loop.
 */
#include "core/ToolRequestServer.h"

namespace {
enum ExitCode { Ended = 0, BadExchange = 1 };
} // namespace

ToolRequestServer::ToolRequestServer(std::FILE *input, std::FILE *output, qsizetype largestLine)
    : m_input(input), m_output(output), m_largestLine(largestLine), m_buffer(largestLine + 2)
{
}

int ToolRequestServer::serve(const Job &job)
{
    QByteArray key;
    if (readLine(&key) != Read::Line || key.isEmpty())
        return BadExchange;
    for (QByteArray request;;) {
        switch (readLine(&request)) {
        case Read::End:
            return Ended;
        case Read::TooLong:
            return BadExchange;
        case Read::Line:
            break;
        }
        // Lines arrive trimmed, so an empty line or a flag with nothing after it has no space and
        // is refused here, while serving goes on.
        const qsizetype space = request.indexOf(' ');
        answer(space <= 0 ? QStringLiteral("expected a flag and the argument line")
                          : job(QString::fromLatin1(request.left(space)), key, request.mid(space + 1)));
    }
}

ToolRequestServer::Read ToolRequestServer::readLine(QByteArray *line)
{
    if (!std::fgets(m_buffer.data(), static_cast<int>(m_buffer.size()), m_input))
        return Read::End;
    *line = QByteArray(m_buffer.data());
    // fgets() stops at a full buffer and leaves the rest unread. With a limit of 10 it takes up to
    // 11 characters: 10 and a line end pass, 11 without a line end are too long, and a last line
    // of up to 10 needs no line end.
    if (!line->endsWith('\n') && line->size() > m_largestLine)
        return Read::TooLong;
    *line = line->trimmed();
    return Read::Line;
}

void ToolRequestServer::answer(const QString &reason)
{
    const QByteArray line = reason.isEmpty() ? QByteArray("OK") : "ERR " + reason.toUtf8();
    std::fputs(line.constData(), m_output);
    std::fputc('\n', m_output);
    // Without the flush an answer could stay in the stream's buffer while the other side waits for
    // it.
    std::fflush(m_output);
}
