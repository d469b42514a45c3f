#pragma once

#include <atomic>
#include <functional>
#include <mutex>

// A stop request that any thread may raise. A run waiting for its workers
// listens to it, so it wakes at once instead of polling the flag.
class StopFlag
{
public:
    bool isSet() const { return m_set.load(); }
    // Raising the flag calls the listener on the raising thread.
    void set(bool value);
    // Once setListener() returns, the previous listener is neither running
    // nor called again. The listener must not call setListener() itself.
    void setListener(std::function<void()> listener);

private:
    std::atomic<bool> m_set{false};
    std::mutex m_mutex;
    std::function<void()> m_listener;
};
