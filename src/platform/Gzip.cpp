#include "Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace {
// windowBits for deflateInit2/inflateInit2: the largest window with a gzip wrapper.
constexpr int kGzipWindowBits = 15 + 16;
constexpr qsizetype kMinOutput = 64 * 1024;

// Feeds a zlib stream its input in pieces that fit its counters and grows the
// output whenever it is full, so neither side has a fixed size.
class StreamWindow
{
public:
    StreamWindow(z_stream &stream, const QByteArray &input, qsizetype outputSize)
        : m_stream(stream), m_inLeft(input.size())
    {
        m_output.resize(std::max<qsizetype>(outputSize, 1));
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    }

    // Before each zlib call.
    void prepare()
    {
        if (m_written == m_output.size())
            m_output.resize(m_output.size() * 2);
        m_stream.avail_in = counted(m_inLeft);
        m_stream.next_out = reinterpret_cast<Bytef *>(m_output.data() + m_written);
        m_stream.avail_out = counted(m_output.size() - m_written);
        m_inBefore = m_stream.avail_in;
        m_outBefore = m_stream.avail_out;
    }
    // After each zlib call.
    void advance()
    {
        m_inLeft -= m_inBefore - m_stream.avail_in;
        m_written += m_outBefore - m_stream.avail_out;
    }
    // Whether the input given in prepare() was all that is left.
    bool lastInput() const { return m_inLeft == static_cast<qsizetype>(m_inBefore); }
    qsizetype inputLeft() const { return m_inLeft; }
    qsizetype written() const { return m_written; }
    QByteArray take()
    {
        m_output.truncate(m_written);
        return std::move(m_output);
    }

private:
    static uInt counted(qsizetype size)
    {
        return static_cast<uInt>(std::min<qsizetype>(size, std::numeric_limits<uInt>::max()));
    }

    z_stream &m_stream;
    QByteArray m_output;
    qsizetype m_inLeft = 0;
    qsizetype m_written = 0;
    uInt m_inBefore = 0;
    uInt m_outBefore = 0;
};
} // namespace

QByteArray Gzip::compress(const QByteArray &data, int level)
{
    z_stream stream {};
    if (deflateInit2(&stream, std::clamp(level, -1, 9), Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    StreamWindow window(stream, data, static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))));
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        window.prepare();
        rc = deflate(&stream, window.lastInput() ? Z_FINISH : Z_NO_FLUSH);
        window.advance();
        if (rc == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            return QByteArray();
        }
    }
    deflateEnd(&stream);
    return window.take();
}

std::optional<QByteArray> Gzip::expand(const QByteArray &data, qint64 maxBytes)
{
    z_stream stream {};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK)
        return std::nullopt;
    StreamWindow window(stream, data, std::max(kMinOutput, data.size() * 4));
    bool ok = false;
    for (;;) {
        window.prepare();
        const int rc = inflate(&stream, Z_NO_FLUSH);
        window.advance();
        if (maxBytes > 0 && window.written() > maxBytes)
            break;
        if (rc == Z_STREAM_END) {
            // Another member may follow; trailing bytes that are not one are an error.
            if (window.inputLeft() == 0) {
                ok = true;
                break;
            }
            if (inflateReset(&stream) != Z_OK)
                break;
            continue;
        }
        // Z_BUF_ERROR with the output full only asks for more room.
        if (rc != Z_OK && !(rc == Z_BUF_ERROR && stream.avail_out == 0))
            break;
        if (rc == Z_OK && window.inputLeft() == 0 && stream.avail_out != 0)
            break; // the stream ended before its trailer
    }
    inflateEnd(&stream);
    if (!ok)
        return std::nullopt;
    return window.take();
}
