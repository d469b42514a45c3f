#include "server/WholeFileBodies.h"

WholeFileBodies::WholeFileBodies(qint64 heldBudget)
    : m_budget(heldBudget), m_held(std::make_shared<std::atomic<qint64>>(0))
{
}

std::optional<WholeFileBodies::Body> WholeFileBodies::read(const ServedFile &file)
{
    const qint64 size = file.version.size;
    if (size <= 0 || size > maxFileBytes)
        return std::nullopt;
    // Taken before reading, so that threads reading at once cannot pass the budget together.
    if (m_held->fetch_add(size) + size > m_budget) {
        m_held->fetch_sub(size);
        return std::nullopt;
    }
    std::shared_ptr<const void> hold(nullptr, [held = m_held, size](const void *) { held->fetch_sub(size); });
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 read = file.file.readAt(bytes.data() + done, size - done, done);
        if (read <= 0)
            return std::nullopt; // shrunk or unreadable: the hold gives its bytes back
        done += read;
    }
    return Body{bytes, std::move(hold)};
}

qint64 WholeFileBodies::heldBytes() const
{
    return m_held->load();
}
