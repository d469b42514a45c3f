#pragma once

#include <QString>

class SecretStore;

// One password of the settings stores. It lives in the SecretStore under the
// program's service and this key; the settings files only ever hold an empty text.
class StoredSecret
{
public:
    StoredSecret(SecretStore &store, const QString &key);

    // Empty when nothing is stored.
    QString load() const;
    // Stores the password, or forgets it when it is empty.
    bool save(const QString &secret) const;

private:
    SecretStore &m_store;
    const QString m_key;
};
