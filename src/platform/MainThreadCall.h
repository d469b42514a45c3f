#pragma once

#include <functional>

// Runs a call on the main thread's event loop, posted from any thread. Qt's
// event queue carries it across with locks ThreadSanitizer cannot see, so the
// call is handed over once it is whole and taken over before it is read.
namespace MainThreadCall {
void post(std::function<void()> call);
}
