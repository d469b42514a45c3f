/*
 * Registers one service with the Avahi daemon and keeps it registered while names clash or the
 * daemon's state changes. publish() builds the poll object and the client and starts Avahi's
 * thread; from then on the callbacks do the work there: clientChanged() adds the service when the
 * daemon is ready, groupChanged() picks another name on a clash. The callbacks change m_group and
 * m_name without a lock, so withdraw() stops the thread before it touches anything.
 */
#include "server/LanPublisher.h"

#include "core/AppLog.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/domain.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include <atomic>

namespace {
// Only the first failure of a run goes to the log: without a daemon every
// switch of the LAN preview would log the same line again.
void logOnce(const QString &message)
{
    // The exchange lets exactly one caller through even when the publishing thread and Avahi's
    // thread fail together; later messages are dropped whatever their text.
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        logSave(message);
}

// Avahi takes the type without the final dot.
QByteArray avahiType()
{
    // "_http._tcp." becomes "_http._tcp".
    QByteArray type(LanPublisher::serviceType);
    if (type.endsWith('.'))
        type.chop(1);
    return type;
}
} // namespace

const char *const LanPublisher::serviceType = "_http._tcp.";

LanPublisher::LanPublisher(const QString &serviceName)
    : m_name(serviceName.toUtf8().left(AVAHI_LABEL_MAX - 1))
{
}

LanPublisher::~LanPublisher()
{
    withdraw();
}

bool LanPublisher::publish(quint16 port)
{
    withdraw();
    // Set before the client exists, since its first callback may already add the service with this
    // port.
    m_port = port;
    m_poll = avahi_threaded_poll_new();
    if (!m_poll)
        return false;
    int error = 0;
    // The callback runs once inside avahi_client_new, before the poll thread starts.
    m_client = avahi_client_new(
        avahi_threaded_poll_get(m_poll), AvahiClientFlags(0),
        [](AvahiClient *client, AvahiClientState state, void *self) { clientChanged(client, int(state), self); },
        this, &error);
    if (!m_client) {
        logOnce(QStringLiteral("LAN preview is not announced: %1").arg(QString::fromUtf8(avahi_strerror(error))));
        // Clearing m_poll here matters: withdraw() takes a set m_poll to mean that there is a
        // client to free.
        avahi_threaded_poll_free(m_poll);
        m_poll = nullptr;
        return false;
    }
    avahi_threaded_poll_start(m_poll);
    return true;
}

void LanPublisher::withdraw()
{
    if (!m_poll)
        return;
    // Waits for Avahi's thread to end, so no callback can use the members freed below. For the
    // same reason withdraw() must not be called from a callback, which would wait for itself.
    avahi_threaded_poll_stop(m_poll);
    // Freeing the group withdraws its records from the network.
    if (m_group)
        avahi_entry_group_free(m_group);
    m_group = nullptr;
    // The client works through the poll object and therefore has to go first.
    avahi_client_free(m_client);
    m_client = nullptr;
    avahi_threaded_poll_free(m_poll);
    m_poll = nullptr;
}

// True from a successful publish() until withdraw(). It tells that a client exists; the service
// itself may still be waiting for the daemon or for a free name.
bool LanPublisher::isPublished() const
{
    return m_client != nullptr;
}

void LanPublisher::clientChanged(AvahiClient *client, int state, void *self)
{
    auto *publisher = static_cast<LanPublisher *>(self);
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        // Uses the client passed in, because m_client is still null when this runs inside
        // avahi_client_new().
        publisher->addService(client);
        break;
    // The daemon's host name is not settled in these states. The records are dropped but the group
    // is kept, and the next RUNNING state fills it again.
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        if (publisher->m_group)
            avahi_entry_group_reset(publisher->m_group);
        break;
    case AVAHI_CLIENT_FAILURE:
        logOnce(QStringLiteral("LAN preview announcement failed: %1")
                    .arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(client)))));
        break;
    default:
        break;
    }
}

void LanPublisher::groupChanged(AvahiEntryGroup *group, int state, void *self)
{
    auto *publisher = static_cast<LanPublisher *>(self);
    if (state == AVAHI_ENTRY_GROUP_COLLISION) {
        publisher->rename();
        // The group must be emptied before the service is added under the new name, as
        // addService() leaves a filled group alone.
        avahi_entry_group_reset(group);
        publisher->addService(avahi_entry_group_get_client(group));
    } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
        logOnce(QStringLiteral("LAN preview announcement failed: %1")
                    .arg(QString::fromUtf8(avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group))))));
    }
}

void LanPublisher::addService(AvahiClient *client)
{
    if (!m_group) {
        m_group = avahi_entry_group_new(
            client, [](AvahiEntryGroup *group, AvahiEntryGroupState state, void *self) { groupChanged(group, int(state), self); },
            this);
        if (!m_group)
            return;
    }
    // A filled group already carries the service; adding it again would only clash with itself.
    if (!avahi_entry_group_is_empty(m_group))
        return;
    const QByteArray type = avahiType();
    // Starting with the collision code makes the loop run at least once. It goes on only while the
    // name is taken on this machine; clashes with other machines show up after the commit, in
    // groupChanged().
    int result = AVAHI_ERR_COLLISION;
    while (result == AVAHI_ERR_COLLISION) {
        result = avahi_entry_group_add_service(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                               m_name.constData(), type.constData(), nullptr, nullptr, m_port,
                                               nullptr);
        if (result == AVAHI_ERR_COLLISION)
            rename();
    }
    if (result < 0 || avahi_entry_group_commit(m_group) < 0)
        logOnce(QStringLiteral("LAN preview announcement failed: %1").arg(QString::fromUtf8(avahi_strerror(result))));
}

void LanPublisher::rename()
{
    // Avahi counts up: "Preview" becomes "Preview #2", then "Preview #3". The returned string is
    // ours to free once m_name has copied it, and the new name stays for later publish() calls.
    char *alternative = avahi_alternative_service_name(m_name.constData());
    m_name = alternative;
    avahi_free(alternative);
}
