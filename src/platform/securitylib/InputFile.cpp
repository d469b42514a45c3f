/*
 * Opens a path, keeps the descriptor only if it is a regular file, and closes it on destruction.
 */
#include "InputFile.h"

#include "WholeTransfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace svsecurity {

InputFile::InputFile(const char *path)
{
    if (!path)
        return;
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here, before fstat can turn
    // it down.
    m_fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Taken once; later changes to the file do not show in size().
    if (m_fd >= 0)
        m_size = static_cast<uint64_t>(st.st_size);
}

InputFile::~InputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool InputFile::isOpen() const
{
    return m_fd >= 0;
}

uint64_t InputFile::size() const
{
    return m_size;
}

bool InputFile::read(uint8_t *data, size_t size)
{
    return transferWhole(data, size, [this](uint8_t *next, size_t left) { return ::read(m_fd, next, left); });
}

bool InputFile::seek(uint64_t offset)
{
    return ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

} // namespace svsecurity
