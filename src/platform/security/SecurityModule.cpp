/*
 * Opens the security library on first use and hands out its functions by name. operation() takes a
 * shared lock, calls load() when the handle is empty, and returns the symbol together with the
 * lock. load() and unload() change the handle under the exclusive lock, so they wait until the
 * last Operation is gone; a thread calling either while it holds an Operation would wait for
 * itself.
 */
#include "SecurityModule.h"

#include "platform/AppPaths.h"
#include "platform/BuiltInKeys.h"
#include "platform/securitylib/SvSecurityAbi.h"

#include <QFile>

#include <dlfcn.h>

namespace {
// The library's file name, kept out of the program's plain strings: the two
// tables combined byte by byte with exclusive or.
constexpr unsigned char kNameMask[] = {0x5a, 0xd5, 0x73, 0xa2, 0xba, 0xf7, 0x31, 0x2c, 0x8b, 0x4e,
                                       0xc7, 0x0e, 0x67, 0x26, 0x94, 0x10, 0x67, 0xe8, 0xde};
constexpr unsigned char kNameBytes[] = {0x36, 0xbc, 0x11, 0xf1, 0xcc, 0xa4, 0x54, 0x4f, 0xfe, 0x3c,
                                        0xae, 0x7a, 0x1e, 0x79, 0xe2, 0x21, 0x49, 0x9b, 0xb1};
static_assert(sizeof kNameMask == sizeof kNameBytes);
} // namespace

SecurityModule &SecurityModule::instance()
{
    static SecurityModule module;
    return module;
}

QString SecurityModule::filePath()
{
    QByteArray name(sizeof kNameBytes, Qt::Uninitialized);
    for (size_t i = 0; i < sizeof kNameBytes; ++i)
        name[static_cast<qsizetype>(i)] = static_cast<char>(kNameMask[i] ^ kNameBytes[i]);
    return AppPaths::resourcesFolder() + QLatin1Char('/') + QString::fromLatin1(name);
}

void SecurityModule::load()
{
    const auto lock = exclusiveLock();
    // Two threads may both find the library closed; the second to get here sees the handle and
    // leaves, so the start function runs once per opening.
    if (m_handle)
        return;
    m_handle = ::dlopen(QFile::encodeName(filePath()).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!m_handle)
        return;
    if (const auto start = reinterpret_cast<SvLibraryStartFn>(::dlsym(m_handle, "securityLibraryStart"))) {
        const QByteArray argument = BuiltInKeys::value(QStringLiteral("securityStart")).toUtf8();
        start(SvBytes{argument.constData(), static_cast<size_t>(argument.size())});
    }
}

void SecurityModule::unload()
{
    const auto lock = exclusiveLock();
    if (!m_handle)
        return;
    ::dlclose(m_handle);
    m_handle = nullptr;
}

bool SecurityModule::isLoaded() const
{
    const auto lock = sharedLock();
    return m_handle != nullptr;
}

SecurityModule::Operation SecurityModule::operation(const char *name)
{
    Operation operation;
    operation.m_lock = sharedLock();
    if (!m_handle) {
        // The shared lock must go first: load() takes the same mutex exclusively and would never
        // get it.
        operation.m_lock.unlock();
        load();
        operation.m_lock = sharedLock();
    }
    // Tested again because load() can fail, or another thread can unload between the two locks.
    if (m_handle)
        operation.m_symbol = ::dlsym(m_handle, name);
    return operation;
}

std::shared_lock<std::shared_mutex> SecurityModule::sharedLock() const
{
    // The gate is held only until the lock is obtained, so readers do not block each other, but
    // they queue behind a waiting exclusiveLock().
    const std::lock_guard gate(m_gate);
    return std::shared_lock(m_mutex);
}

std::unique_lock<std::shared_mutex> SecurityModule::exclusiveLock()
{
    const std::lock_guard gate(m_gate);
    return std::unique_lock(m_mutex);
}
