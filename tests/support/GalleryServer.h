#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// Serves files from memory over HTTP on 127.0.0.1 for the gallery tests: the
// stand-in gallery page and its packages. Answers on the thread that made it,
// so the test must spin the event loop. A held path is answered only on release().
class GalleryServer
{
public:
    GalleryServer();

    QString address() const; // "http://127.0.0.1:<port>"
    void put(const QString &path, const QByteArray &data);
    void hold(const QString &path);
    void release();
    // The paths asked for, in order (queries left out).
    QStringList requests() const { return m_requests; }
    int requestCount(const QString &path) const { return int(m_requests.count(path)); }

private:
    void answer(QTcpSocket *socket, const QString &path);

    QTcpServer m_server;
    QHash<QString, QByteArray> m_files;
    QSet<QString> m_held;
    QList<QPair<QPointer<QTcpSocket>, QString>> m_waiting;
    QStringList m_requests;
};
