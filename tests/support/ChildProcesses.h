#pragma once

#include <QSet>
#include <QString>

// The processes this test program started, read from /proc.
namespace ChildProcesses {
// Those still running (an ended child not yet collected is not counted): all
// of them, or those whose process name is `name`.
QSet<qint64> running(const QString &name = {});
} // namespace ChildProcesses
