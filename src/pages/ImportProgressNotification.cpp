/*
 * Sends the progress of a page import through the default notification center, under one fixed
 * name that observers can take from name().
 */
#include "pages/ImportProgressNotification.h"

#include "platform/NotificationCenter.h"

QString ImportProgressNotification::name()
{
    return QStringLiteral("ImportProgressInfoMSG");
}

void ImportProgressNotification::post(int pageIndex, int totalPage, const QString &type, const QVariant &id)
{
    // With no sender given, an observer tells two running imports apart by "id" alone.
    NotificationCenter::defaultCenter().post(name(), nullptr,
                                             {{QStringLiteral("pageIndex"), pageIndex},
                                              {QStringLiteral("totalPage"), totalPage},
                                              {QStringLiteral("type"), type},
                                              {QStringLiteral("id"), id}});
}
