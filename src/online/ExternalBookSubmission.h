#pragma once

#include "online/OnlineBook.h"
#include "online/OnlineCommandRun.h"

#include <QObject>

// Adds a book hosted elsewhere to the logged-in account's shelf: the book's
// record first, then, once the service has given it an id, its cover
// picture (when there is one).
class ExternalBookSubmission : public QObject
{
    Q_OBJECT
public:
    explicit ExternalBookSubmission(QObject *parent = nullptr);

    void submit(const OnlineBook &book, const QString &coverPath);
    bool isRunning() const { return m_run.isRunning(); }
    // The id the service gave the book; empty until it did.
    QString hostId() const { return m_hostId; }

signals:
    // `problem` is empty when the book (and its cover) arrived.
    void finished(const QString &problem);

private:
    OnlineCommandRun m_run;
    QString m_coverPath;
    QString m_hostId;
    bool m_sendingCover = false;
};
