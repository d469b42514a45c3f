#pragma once

#include <functional>

// Runs `call` on the GUI thread and returns when it has run: directly when
// already there, else through the application's event loop (the calling
// worker waits).
void runOnGuiThread(const std::function<void()> &call);
