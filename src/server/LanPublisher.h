#pragma once

#include <QByteArray>
#include <QString>

struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiThreadedPoll;

// Announces the preview server on the local network as an "_http._tcp."
// service through the Avahi daemon, on a thread of Avahi's own. Without a
// daemon nothing is announced: that is logged once per run and serving goes on.
class LanPublisher
{
public:
    static const char *const serviceType;

    // `serviceName`: the name shown to browsing devices; on a clash on the
    // network Avahi's alternative name is taken instead.
    explicit LanPublisher(const QString &serviceName);
    ~LanPublisher();
    LanPublisher(const LanPublisher &) = delete;
    LanPublisher &operator=(const LanPublisher &) = delete;

    // Announces the service at `port` (withdrawing an earlier announcement);
    // false when no daemon answers.
    bool publish(quint16 port);
    // Withdraws the announcement; nothing when none is made.
    void withdraw();
    bool isPublished() const;

private:
    static void clientChanged(AvahiClient *client, int state, void *self);
    static void groupChanged(AvahiEntryGroup *group, int state, void *self);
    void addService(AvahiClient *client);
    void rename();

    QByteArray m_name;
    quint16 m_port = 0;
    AvahiThreadedPoll *m_poll = nullptr;
    AvahiClient *m_client = nullptr;
    AvahiEntryGroup *m_group = nullptr;
};
