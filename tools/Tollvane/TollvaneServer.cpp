/*
 * Runs a line-by-line exchange over two C streams. The first line is kept as the key for all later
 * requests; after that each line read gets one answer before the next is read. A refused request
 * only produces an error answer, while the end of input or an overlong line ends the loop.
 */
#include "TollvaneServer.h"

#include "TollvaneJob.h"
#include "TollvaneRequest.h"

namespace {
enum ExitCode { Ended = 0, BadExchange = 1 };
} // namespace

TollvaneServer::TollvaneServer(std::FILE *input, std::FILE *output)
    : m_input(input), m_output(output), m_buffer(TollvaneRequest::kLargestInput + 2)
{
}

int TollvaneServer::serve()
{
    if (readLine(&m_key) != Read::Line || m_key.trimmed().isEmpty())
        return BadExchange;
    for (QByteArray request;;) {
        switch (readLine(&request)) {
        case Read::End:
            return Ended;
        case Read::TooLong:
            return BadExchange;
        case Read::Line:
            answer(carryOut(request));
            break;
        }
    }
}

TollvaneServer::Read TollvaneServer::readLine(QByteArray *line)
{
    // A read error gives null just like the end of input, so both end the serving normally.
    if (!std::fgets(m_buffer.data(), static_cast<int>(m_buffer.size()), m_input))
        return Read::End;
    *line = QByteArray(m_buffer.data());
    // The buffer takes 1048577 characters before its closing zero. If that many arrive without a
    // line end, the line is too long; a shorter last line without one is accepted.
    if (!line->endsWith('\n') && line->size() > TollvaneRequest::kLargestInput)
        return Read::TooLong;
    *line = line->trimmed();
    return Read::Line;
}

QString TollvaneServer::carryOut(const QByteArray &request)
{
    const qsizetype space = request.indexOf(' ');
    // "-w abc" splits at 2 into "-w" and "abc". A blank line has no space, gives -1 and is
    // answered with an error.
    if (space <= 0)
        return QStringLiteral("expected a flag and the argument line");
    QString error;
    const std::optional<TollvaneRequest> job =
        TollvaneRequest::read(QString::fromLatin1(request.left(space)), m_key, request.mid(space + 1), &error);
    if (!job)
        return error;
    return TollvaneJob::reason(TollvaneJob::run(*job, m_documents));
}

void TollvaneServer::answer(const QString &reason)
{
    const QByteArray line = reason.isEmpty() ? QByteArray("OK") : "ERR " + reason.toUtf8();
    std::fputs(line.constData(), m_output);
    std::fputc('\n', m_output);
    // Output to a pipe is held in a buffer; without the flush a caller waiting for its answer
    // could wait forever.
    std::fflush(m_output);
}
