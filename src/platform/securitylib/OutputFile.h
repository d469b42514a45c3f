#pragma once

#include "Bytes.h"

#include <string>

namespace svsecurity {

// A new file of our own (mode 0600) made from a pattern with "XXXXXX" in it.
// It is removed again unless the caller keeps it, so a failed write never
// leaves a half file behind.
class OutputFile
{
public:
    // `suffixSize` characters of the pattern follow the "XXXXXX".
    OutputFile(std::string pattern, int suffixSize);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Whether the file was made and is still being written.
    bool isOpen() const;
    const std::string &path() const;
    bool write(ByteView data);
    // Closes the file and leaves it in place.
    bool keep();
    // Closes the file and moves it over `target` in one step.
    bool keepAs(const std::string &target);

private:
    void discard();

    std::string m_path;
    int m_fd = -1;
};

} // namespace svsecurity
