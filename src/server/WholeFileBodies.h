#pragma once

#include "server/ServedFile.h"

#include <QByteArray>

#include <atomic>
#include <memory>
#include <optional>

// Files of up to maxFileBytes sent from memory: the HTTP engine sends a file
// body in pieces of 128 KiB, each after another round of its event loop, and
// a page image of a few hundred kilobytes then costs two or three of them; a
// body in memory goes out in one write. The bodies held at once stay within
// maxHeldBytes, whatever the number of slow clients; past it, and for larger
// files, the file is sent as before. Safe to use from several threads.
class WholeFileBodies
{
public:
    static constexpr qint64 maxFileBytes = 1024 * 1024;
    static constexpr qint64 maxHeldBytes = 64 * 1024 * 1024;

    struct Body
    {
        QByteArray bytes;
        // Counts the bytes against the budget until the last copy is gone:
        // kept with the bytes for as long as the engine sends them.
        std::shared_ptr<const void> hold;
    };

    explicit WholeFileBodies(qint64 heldBudget = maxHeldBytes);

    // The whole file, read now; nothing when it is larger than maxFileBytes,
    // the budget is spent or the file no longer has the size it had.
    std::optional<Body> read(const ServedFile &file);

    // Bytes of bodies still held.
    qint64 heldBytes() const;

private:
    const qint64 m_budget;
    // Shared with the holds, which may outlive this object in the engine.
    std::shared_ptr<std::atomic<qint64>> m_held;
};
