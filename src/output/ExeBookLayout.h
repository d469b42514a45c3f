#pragma once

// The layout of a book appended to the Windows book program, shared by the
// program itself (built for Windows, so plain C++ only) and by ExeBook.
//
//   stub | table | contents | L | s1..sn | n+1 | 0x00 | T | T ^ kMask
//
// The table holds one "path=i\r\n" line per file (UTF-8, i from 1 to n);
// the contents follow in the same order; all numbers are unsigned 32-bit
// little-endian; T counts the bytes from the end of the stub to the end.
// read() checks all of it before anything is taken from the data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace BookLayout {

constexpr uint32_t kMask = 0x5A17C3E9u;
// L, n+1, the zero byte, T and the masked T.
constexpr uint64_t kFixedTail = 17;

struct Entry {
    std::string path; // relative, "/" between folders
    uint64_t offset = 0; // from the start of the data
    uint32_t size = 0;
};

struct Book {
    uint64_t stubSize = 0;
    std::vector<Entry> entries;
};

inline uint32_t readU32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A path a book may carry: relative, no empty, "." or ".." part, no
// backslash, colon or control character.
inline bool isSafePath(const std::string &path)
{
    if (path.empty() || path.front() == '/' || path.back() == '/')
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    for (unsigned char c : path)
        if (c < 0x20 || c == '\\' || c == ':' || c == 0x7F)
            return false;
    return true;
}

inline bool read(const unsigned char *data, uint64_t size, Book &book)
{
    book = Book();
    if (size < kFixedTail)
        return false;
    const uint64_t t = readU32(data + size - 8);
    if ((t ^ kMask) != readU32(data + size - 4) || t > size || t < kFixedTail || data[size - 9] != 0)
        return false;
    const uint64_t count = readU32(data + size - 13);
    if (count < 2 || (count - 1) * 4 + kFixedTail > t)
        return false;
    const uint64_t n = count - 1;
    const unsigned char *sizes = data + size - 13 - 4 * n;
    const uint64_t tableLength = readU32(sizes - 4);
    uint64_t contents = 0;
    for (uint64_t i = 0; i < n; ++i)
        contents += readU32(sizes + 4 * i);
    if (tableLength + contents + 4 * n + kFixedTail != t)
        return false;
    book.stubSize = size - t;
    const std::string table(reinterpret_cast<const char *>(data + book.stubSize), size_t(tableLength));
    uint64_t offset = book.stubSize + tableLength;
    size_t at = 0;
    for (uint64_t i = 0; i < n; ++i) {
        const size_t end = table.find("\r\n", at);
        if (end == std::string::npos)
            return false;
        const std::string line = table.substr(at, end - at);
        const size_t equals = line.rfind('=');
        if (equals == std::string::npos || line.substr(equals + 1) != std::to_string(i + 1))
            return false;
        Entry entry;
        entry.path = line.substr(0, equals);
        if (!isSafePath(entry.path))
            return false;
        entry.offset = offset;
        entry.size = readU32(sizes + 4 * i);
        offset += entry.size;
        book.entries.push_back(entry);
        at = end + 2;
    }
    return at == table.size();
}

} // namespace BookLayout
