/*
 * Owns one POSIX descriptor, with -1 meaning none. Moving or releasing leaves -1 behind, so the
 * descriptor is closed by one owner only.
 */
#include "server/FileDescriptor.h"

#include <cerrno>
#include <utility>

#include <unistd.h>

FileDescriptor::FileDescriptor(int descriptor)
    : m_descriptor(descriptor)
{
}

FileDescriptor::~FileDescriptor()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

FileDescriptor::FileDescriptor(FileDescriptor &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept
{
    // Without this test, moving an object onto itself would close the descriptor it is meant to
    // keep.
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

bool FileDescriptor::isValid() const
{
    return m_descriptor >= 0;
}

int FileDescriptor::get() const
{
    return m_descriptor;
}

int FileDescriptor::release()
{
    return std::exchange(m_descriptor, -1);
}

qint64 FileDescriptor::readAt(char *data, qint64 size, qint64 offset) const
{
    // A read interrupted by a signal is repeated. Fewer bytes than asked for may come back, so
    // callers advance by the returned count.
    for (;;) {
        const ssize_t read = ::pread(m_descriptor, data, size_t(size), off_t(offset));
        if (read >= 0 || errno != EINTR)
            return read;
    }
}
