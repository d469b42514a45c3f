#pragma once

#include <QString>

// The texts of the book writer's steps, by the "type" of its
// ConvertBookNotification: 0 (ready) to 16 (the book is complete). The
// loading window and the publish dialog show them; each is translated with
// itself as the key.
class ConvertBookInfo
{
public:
    static constexpr int firstType = 0;
    static constexpr int lastType = 16;

    static bool isStepType(int type) { return type >= firstType && type <= lastType; }
    // The English text of the step; empty for a type outside 0 to 16.
    static QString stepText(int type);
    // The step's text in the interface language; empty outside 0 to 16.
    static QString localizedStepText(int type);
};
