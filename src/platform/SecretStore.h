#pragma once

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// Passwords and keys, stored by (service, key) in the desktop keyring through
// QtKeychain. Without a keyring they are kept in memory for this process only
// and forgotten at exit: a secret is never written to disk in clear.
// SORVANE_SECRET_STORE=memory forces the memory store (tests set it).
//
// Keyring calls are synchronous: each waits in a local event loop, up to a
// timeout, so callers need no event loop of their own. Thread-safe.
class SecretStore
{
public:
    enum class Backend { Keychain, Memory };

    // Chooses the backend on first use: it asks the keyring once whether it answers.
    static SecretStore &standard();

    // A store that chooses its backend as standard() does.
    SecretStore();

    Backend backend() const;

    bool store(const QString &service, const QString &key, const QString &secret);
    // Nothing when there is no such secret or the keyring failed.
    std::optional<QString> load(const QString &service, const QString &key) const;
    // True when the secret is gone (also when there was none).
    bool remove(const QString &service, const QString &key);

private:
    static Backend chooseBackend();

    const Backend m_backend;
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_memory;
};
