#pragma once

#include <cstddef>
#include <cstdint>

namespace svsecurity {

// A regular file opened for reading; anything else (a folder, a pipe, a
// device) counts as not open, so no read can block or run forever.
class InputFile
{
public:
    explicit InputFile(const char *path);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    bool isOpen() const;
    uint64_t size() const;
    // Reads exactly `size` bytes; false on an error or at the end of the file.
    bool read(uint8_t *data, size_t size);
    bool seek(uint64_t offset);

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

} // namespace svsecurity
