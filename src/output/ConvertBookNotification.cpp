/*
 * Builds the progress note for a writer step and posts it through the default notification center,
 * optionally with the progress inside that step. Observers use isForTask() to pick out the notes
 * of their own task.
 */
#include "output/ConvertBookNotification.h"

#include "platform/NotificationCenter.h"

const QString ConvertBookNotification::name = QStringLiteral("ConvertBookNotification");

QVariantMap ConvertBookNotification::userInfo(int step, const QString &taskID)
{
    // The step goes in twice, as a number and as text: step 3 gives index 3 and type "3".
    return {{QStringLiteral("index"), step},
            {QStringLiteral("count"), stepCount},
            {QStringLiteral("type"), QString::number(step)},
            {QStringLiteral("id"), taskID}};
}

void ConvertBookNotification::post(int step, const QString &taskID)
{
    NotificationCenter::defaultCenter().post(name, nullptr, userInfo(step, taskID));
}

void ConvertBookNotification::postWithin(int step, const QString &taskID, int done, int total)
{
    QVariantMap info = userInfo(step, taskID);
    info.insert(QStringLiteral("done"), done);
    info.insert(QStringLiteral("total"), total);
    NotificationCenter::defaultCenter().post(name, nullptr, info);
}

bool ConvertBookNotification::isForTask(const QVariantMap &userInfo, const QString &taskID)
{
    const auto id = userInfo.constFind(QStringLiteral("id"));
    return id == userInfo.constEnd() || id->toString() == taskID;
}

int ConvertBookMessageCount()
{
    // Step types start at 0, so 16 steps need 17 messages.
    return ConvertBookNotification::stepCount + 1;
}
