#pragma once

#include <QString>
#include <QVariant>

// The progress notification of page imports, "ImportProgressInfoMSG": posted
// with no sender on the thread that did the work; its user info holds
// "pageIndex" (the page reached, 0 announces the start), "totalPage", "type"
// (the step's label, shown as it is) and "id" (the import's task identifier).
class ImportProgressNotification
{
public:
    static QString name();
    static void post(int pageIndex, int totalPage, const QString &type, const QVariant &id);
};
