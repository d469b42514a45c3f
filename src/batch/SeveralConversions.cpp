/*
 * Runs numbered jobs on a few worker threads while the calling thread prints their text in index
 * order. Workers draw the next index from a shared counter and write into the job's own held
 * buffers; the caller walks the jobs from first to last, waits for news of the current one and
 * moves on when it has ended. One mutex and one condition variable serve all buffers and end
 * marks.
 */
#include "batch/SeveralConversions.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {
// The lock over every conversion's held text and end, and the news of a change.
struct Turns
{
    std::mutex lock;
    std::condition_variable changed;
};

// A device that holds what a conversion writes until its turn to be shown.
class HeldText : public QIODevice
{
public:
    explicit HeldText(Turns &turns) : m_turns(turns) { open(QIODevice::WriteOnly); }

    // Under Turns::lock.
    bool isEmpty() const { return m_held.isEmpty(); }
    QByteArray take() { return std::exchange(m_held, QByteArray()); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        {
            const std::lock_guard held(m_turns.lock);
            m_held.append(data, size);
        }
        m_turns.changed.notify_all();
        return size;
    }

private:
    Turns &m_turns;
    QByteArray m_held;
};

struct ConversionText
{
    explicit ConversionText(Turns &turns) : out(turns), err(turns) {}

    HeldText out;
    HeldText err;
    // Under Turns::lock.
    bool ended = false;
    int result = 0;
};

void show(QTextStream &stream, const QByteArray &text)
{
    if (text.isEmpty())
        return;
    stream << QString::fromUtf8(text);
    stream.flush();
}
} // namespace

QList<int> SeveralConversions::run(int count, int atOnce, const SeveralConversions::Conversion &convert,
                                   QTextStream &out, QTextStream &err)
{
    Turns turns;
    std::vector<std::unique_ptr<ConversionText>> conversions;
    for (int index = 0; index < count; ++index)
        conversions.push_back(std::make_unique<ConversionText>(turns));

    std::atomic<int> next{0};
    const auto work = [&] {
        // Each fetch gives an index to one worker only. With a count of 3 the fetches yield 0, 1
        // and 2, and a worker that gets 3 or more stops.
        for (int index = next++; index < count; index = next++) {
            ConversionText &conversion = *conversions[size_t(index)];
            int result = 0;
            {
                QTextStream conversionOut(&conversion.out);
                QTextStream conversionErr(&conversion.err);
                result = convert(index, conversionOut, conversionErr);
            } // the streams hand over the rest of their text as they end
            {
                const std::lock_guard held(turns.lock);
                conversion.ended = true;
                conversion.result = result;
            }
            turns.changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    // At least one thread and no more than there are inputs: 8 at once for 3 inputs gives 3, and 0
    // at once gives 1.
    for (int worker = 0; worker < std::clamp(atOnce, 1, std::max(count, 1)); ++worker)
        workers.emplace_back(work);

    QList<int> results;
    for (const std::unique_ptr<ConversionText> &conversion : conversions) {
        for (bool ended = false; !ended;) {
            QByteArray errText;
            QByteArray outText;
            {
                std::unique_lock held(turns.lock);
                // A later conversion's change wakes this wait too, and the condition then sends it
                // back to sleep.
                turns.changed.wait(held, [&conversion] { return conversion->ended || !conversion->err.isEmpty(); });
                // The end is read under the same lock as the text is taken. The streams flush
                // before the end is set, so the last round misses nothing.
                ended = conversion->ended;
                errText = conversion->err.take();
                if (ended)
                    outText = conversion->out.take();
            }
            show(err, errText);
            show(out, outText);
        }
        results.append(conversion->result);
    }
    // The workers use locals of this function, so they must end before it returns.
    for (std::thread &worker : workers)
        worker.join();
    return results;
}
