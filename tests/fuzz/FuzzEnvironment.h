#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: the test sandbox (no target touches the real
// home), the shipped resources, and a check that stops the run loudly when a
// parser breaks a promise of its own (a crash is a finding, and so is this).
namespace FuzzEnvironment {
// Sets the sandbox up once per process; later calls do nothing.
void prepare();
// A folder inside the sandbox, emptied before it is returned.
QString emptyFolder(const QString &name);
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}
[[noreturn]] void fail(const char *what, const QByteArray &detail = {});
} // namespace FuzzEnvironment

#define FUZZ_CHECK(condition, detail)                                                                            \
    do {                                                                                                         \
        if (!(condition))                                                                                        \
            FuzzEnvironment::fail(#condition, detail);                                                           \
    } while (false)
