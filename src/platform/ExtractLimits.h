#pragma once

#include <QtGlobal>

// Caps on what one extraction may produce, so an archive from outside cannot fill
// the disk or the folder table. Zero means no cap.
struct ExtractLimits
{
    qint64 maxEntries = 0;
    // The bytes actually inflated, summed over all entries (headers are not trusted).
    qint64 maxInflatedBytes = 0;

    // The caps for archives that come from outside: the settings "zip/maxEntries"
    // (default 100000) and "zip/maxInflatedBytes" (default 8 GiB).
    static ExtractLimits fromSettings();
};
