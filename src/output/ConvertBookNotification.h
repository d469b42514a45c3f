#pragma once

#include <QString>
#include <QVariantMap>

// The book writer's progress: "index" (number, the step 1..16), "count"
// (number, always 16), "type" (the step as text, "16" = finished) and "id"
// (the writer's task identifier); a long step also posts how far it got,
// "done" of "total" (numbers). Posted from whichever thread runs the step.
class ConvertBookNotification
{
public:
    static const QString name;
    static constexpr int stepCount = 16;

    static QVariantMap userInfo(int step, const QString &taskID);
    static void post(int step, const QString &taskID);
    static void postWithin(int step, const QString &taskID, int done, int total);

    // Whether an observer waiting for `taskID` takes the note: a foreign "id"
    // is dropped, a missing one accepted.
    static bool isForTask(const QVariantMap &userInfo, const QString &taskID);
};

// The number of progress messages (step types 0 to 16) the dialogs keep.
int ConvertBookMessageCount();
