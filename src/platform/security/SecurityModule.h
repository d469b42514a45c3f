#pragma once

#include <QString>

#include <mutex>
#include <shared_mutex>

// The process-wide handle of the security library. Operations hold a shared
// lock while they run, so closing (which takes it exclusively) waits for them
// and no call ever uses a closed library. A waiting opener or closer holds the
// gate, so busy worker threads cannot keep it waiting for ever.
class SecurityModule
{
public:
    // An operation looked up in the open library; the library stays open as
    // long as this is held. Empty when the library or the operation is missing.
    class Operation
    {
    public:
        explicit operator bool() const { return m_symbol != nullptr; }
        void *symbol() const { return m_symbol; }

    private:
        friend class SecurityModule;
        std::shared_lock<std::shared_mutex> m_lock;
        void *m_symbol = nullptr;
    };

    static SecurityModule &instance();

    // Opens and starts the library unless it is open; a library that cannot
    // be opened leaves the handle empty.
    void load();
    void unload();
    bool isLoaded() const;
    // Opens the library first when it is closed.
    Operation operation(const char *name);

private:
    SecurityModule() = default;
    static QString filePath();
    std::shared_lock<std::shared_mutex> sharedLock() const;
    std::unique_lock<std::shared_mutex> exclusiveLock();

    mutable std::mutex m_gate;
    mutable std::shared_mutex m_mutex;
    void *m_handle = nullptr;
};
