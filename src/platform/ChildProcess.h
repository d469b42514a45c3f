#pragma once

#include <QtGlobal>

namespace ChildProcess {
// True when the child process `pid` of this program has ended (it may not
// have been collected yet). It leaves the child for QProcess to collect:
// QProcess alone notices an end only once its own notification has been
// handled, and a tool killed between two requests can still look alive then.
bool hasEnded(qint64 pid);
} // namespace ChildProcess
