/*
 * Writes to a uniquely named temporary file that ends in one of three ways: kept under its own
 * name, renamed over a target, or deleted. An open descriptor means the file is still undecided,
 * and the destructor then deletes it.
 */
#include "OutputFile.h"

#include "WholeTransfer.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace svsecurity {

OutputFile::OutputFile(std::string pattern, int suffixSize)
    : m_path(std::move(pattern))
{
    // Replaces the "XXXXXX" inside m_path itself, so path() gives the real name afterwards.
    m_fd = ::mkostemps(m_path.data(), suffixSize, O_CLOEXEC);
}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::isOpen() const
{
    return m_fd >= 0;
}

const std::string &OutputFile::path() const
{
    return m_path;
}

bool OutputFile::write(ByteView data)
{
    return transferWhole(data.data(), data.size(),
                         [this](const uint8_t *next, size_t left) { return ::write(m_fd, next, left); });
}

bool OutputFile::keep()
{
    if (m_fd < 0)
        return false;
    const int fd = m_fd;
    // Cleared before closing, so the destructor cannot close a number that may by then belong to
    // another file.
    m_fd = -1;
    if (::close(fd) == 0)
        return true;
    ::unlink(m_path.c_str());
    return false;
}

bool OutputFile::keepAs(const std::string &target)
{
    // The content must reach the disk before the rename, or a crash could leave the target with
    // missing data. After a failed sync, discard() empties the descriptor and keep() returns
    // false.
    if (m_fd >= 0 && ::fsync(m_fd) != 0)
        discard();
    if (!keep())
        return false;
    if (::rename(m_path.c_str(), target.c_str()) == 0)
        return true;
    ::unlink(m_path.c_str());
    return false;
}

void OutputFile::discard()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    ::unlink(m_path.c_str());
    m_fd = -1;
}

} // namespace svsecurity
