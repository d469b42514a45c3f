#pragma once

// Qt hands work between threads (thread pools, blocking queued calls) with
// synchronisation inside the Qt library. Debian's Qt is not built for
// ThreadSanitizer, which therefore cannot see that hand-over and would take
// what one thread wrote before it for a race with what the other reads after
// it. These marks name the hand-over: everything the handing thread did
// before handOver(token) comes before everything the receiving thread does
// after takeOver(token). In every other build they are nothing.
#if defined(__SANITIZE_THREAD__)
#define SV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SV_THREAD_SANITIZER 1
#endif
#endif

#ifdef SV_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#endif

namespace ThreadHandOver {
inline void handOver([[maybe_unused]] const void *token)
{
#ifdef SV_THREAD_SANITIZER
    __tsan_release(const_cast<void *>(token));
#endif
}

inline void takeOver([[maybe_unused]] const void *token)
{
#ifdef SV_THREAD_SANITIZER
    __tsan_acquire(const_cast<void *>(token));
#endif
}
} // namespace ThreadHandOver
