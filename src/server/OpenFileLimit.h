#pragma once

#include <QtGlobal>

// The process's limit on open files (RLIMIT_NOFILE): every client connection
// takes one descriptor.
class OpenFileLimit
{
public:
    // Raises the soft limit to the hard limit when it is lower; the soft
    // limit in force afterwards.
    static quint64 raiseToHardLimit();
};
