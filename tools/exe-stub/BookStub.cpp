// The Windows book program: a copy of this executable with a book appended.
// Started, it checks the appended layout, unpacks the book into a private
// temporary folder and opens its index page in the default browser. It runs
// nothing from the book and writes nowhere but that folder.
//
//   book.exe                   unpack and open
//   book.exe --unpack-only DIR unpack into DIR (must not exist) and exit;
//                              used by the tests
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output/ExeBookLayout.h"

namespace {

// Asks for the needed length first, then converts into a string of that size. Empty text and
// invalid UTF-8 both give an empty string, which unpack treats as a failure.
std::wstring widen(const std::string &text)
{
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), out.data(), n);
    return out;
}

std::wstring ownPath()
{
    // The buffer holds the longest path Windows allows. The call returns the length without the
    // terminator, so the resize trims the rest; on failure it leaves an empty path.
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    path.resize(n);
    return path;
}

bool readWholeFile(const std::wstring &path, std::vector<unsigned char> &data)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // Files of 4 GiB or more are refused before any memory is reserved for them.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (1LL << 32);
    if (ok) {
        data.resize(size_t(size.QuadPart));
        size_t done = 0;
        while (ok && done < data.size()) {
            DWORD got = 0;
            // Reads at most 16 MiB per call, so a 40 MiB file takes at least three: 16, 16 and 8.
            const DWORD want = DWORD(std::min<size_t>(data.size() - done, 1u << 24));
            // A successful read of zero bytes means end of file; without this check the loop would
            // never end if the file came up short.
            ok = ReadFile(file, data.data() + done, want, &got, nullptr) && got > 0;
            done += got;
        }
    }
    CloseHandle(file);
    return ok;
}

bool writeFile(const std::wstring &path, const unsigned char *bytes, uint32_t size)
{
    // CREATE_NEW refuses an existing name, so a path that occurs twice in a book fails instead of
    // overwriting the first file.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = size == 0 || (WriteFile(file, bytes, size, &written, nullptr) && written == size);
    CloseHandle(file);
    return ok;
}

// Creates every folder of `relative` below `root` (the last part is the file).
bool makeParents(const std::wstring &root, const std::wstring &relative)
{
    // For a\b\c.html this creates a, then a\b; no backslash follows c.html, so it is left to
    // writeFile.
    for (size_t at = relative.find(L'\\'); at != std::wstring::npos; at = relative.find(L'\\', at + 1)) {
        const std::wstring folder = root + L"\\" + relative.substr(0, at);
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return true;
}

// Entry offsets count from the start of `data`, so pass the same buffer that BookLayout::read
// parsed. The root must not exist yet. The first failure stops the loop, and files already written
// stay.
bool unpack(const BookLayout::Book &book, const unsigned char *data, const std::wstring &root)
{
    if (!CreateDirectoryW(root.c_str(), nullptr))
        return false;
    for (const BookLayout::Entry &entry : book.entries) {
        std::wstring relative = widen(entry.path);
        if (relative.empty())
            return false;
        // Must run before makeParents, which splits only at backslashes.
        for (wchar_t &c : relative)
            if (c == L'/')
                c = L'\\';
        if (!makeParents(root, relative) || !writeFile(root + L"\\" + relative, data + entry.offset, entry.size))
            return false;
    }
    return true;
}

std::wstring privateFolder()
{
    wchar_t temp[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    // A result above MAX_PATH is the size the buffer would have needed, not a length written.
    if (n == 0 || n > MAX_PATH)
        return {};
    wchar_t name[64];
    swprintf(name, 64, L"SorvaneBook-%lu-%llu", GetCurrentProcessId(), (unsigned long long)GetTickCount64());
    // GetTempPathW ends its result with a backslash, so none is added.
    return std::wstring(temp) + name;
}

// Returns the exit code for wWinMain to pass on. Quiet mode uses stderr because a message box
// would wait for a click.
int fail(const wchar_t *text, bool quiet)
{
    if (quiet)
        fwprintf(stderr, L"%ls\n", text);
    else
        MessageBoxW(nullptr, text, L"Book", MB_OK | MB_ICONERROR);
    return 1;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // The count of 3 includes the program name; any other command line opens the book normally.
    const bool unpackOnly = argv && argc == 3 && std::wstring(argv[1]) == L"--unpack-only";
    std::vector<unsigned char> data;
    if (!readWholeFile(ownPath(), data))
        return fail(L"This book cannot read itself.", unpackOnly);
    BookLayout::Book book;
    if (!BookLayout::read(data.data(), data.size(), book))
        return fail(L"This book is damaged and cannot be opened.", unpackOnly);
    const std::wstring root = unpackOnly ? std::wstring(argv[2]) : privateFolder();
    if (root.empty() || !unpack(book, data.data(), root))
        return fail(L"The book could not be unpacked into a temporary folder.", unpackOnly);
    if (unpackOnly)
        return 0;
    const std::wstring index = root + L"\\index.html";
    if (GetFileAttributesW(index.c_str()) == INVALID_FILE_ATTRIBUTES)
        return fail(L"This book has no index page.", false);
    // The browser may still be loading pages after this process exits, so the folder has to
    // outlive it.
    ShellExecuteW(nullptr, L"open", index.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return 0;
}
