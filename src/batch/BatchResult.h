#pragma once

#include <QString>

// What a result code of the conversion engine means, in the interface
// language, for a report or the command line.
class BatchResult
{
public:
    static QString description(int returnCode);
};
