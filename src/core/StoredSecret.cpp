/*
 * Reads and writes one password in a SecretStore held by reference, so the store must outlive this
 * object.
 */
#include "core/StoredSecret.h"

#include "platform/AppPaths.h"
#include "platform/SecretStore.h"

namespace {
QString service()
{
    return AppPaths::appName().trimmed();
}
} // namespace

StoredSecret::StoredSecret(SecretStore &store, const QString &key)
    : m_store(store)
    , m_key(key)
{
}

QString StoredSecret::load() const
{
    return m_store.load(service(), m_key).value_or(QString());
}

bool StoredSecret::save(const QString &secret) const
{
    // Removing the entry makes a forgotten password load just like one never stored.
    if (secret.isEmpty())
        return m_store.remove(service(), m_key);
    return m_store.store(service(), m_key, secret);
}
