#pragma once

#include "pages/ConvertFailure.h"

#include <QList>

// The failure of a run that could not make some of its pages: "Convert
// failed" with "The failed page list: 3,7", the list cut after five
// positions with "...".
class FailedPageList
{
public:
    // `positions` are 1-based positions in the run; `type` is "JPG" or "SWF".
    static ConvertFailure failure(const QList<int> &positions, const QString &type);
    static QString reason(const QList<int> &positions);
};
