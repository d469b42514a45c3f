/*
 * Checks that secrets are kept by service and key, and that none of them reaches the disk.
 * filesHolding() searches the whole sandbox for a text, and uniqueSecret() supplies texts that
 * occur nowhere else. Two tests share the standard store, while the last one makes its own after
 * clearing the environment with ScopedEnv.
 */
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

namespace {
const QString kService = QStringLiteral("Sorvane Studio FTP");

// A fresh UUID each time, so a match in some file can come only from this very secret and not from
// an earlier test.
QString uniqueSecret()
{
    return QStringLiteral("pw-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Every file of the sandbox (home, runtime and temp folders) that holds the text.
QStringList filesHolding(const QString &text)
{
    const QString sandbox = QDir::cleanPath(TestEnvironment::homePath() + QStringLiteral("/.."));
    const QByteArray utf8 = text.toUtf8();
    // The QString's own bytes, two for each UTF-16 unit, so a secret written out in that form is
    // found as well as one in UTF-8.
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QStringList found;
    // Hidden entries must be asked for, or dot folders such as .config would be left out of the
    // search.
    QDirIterator it(sandbox, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        if (content.contains(utf8) || content.contains(utf16))
            found << file.fileName();
    }
    return found;
}

// Unsets a variable for the length of a scope and puts it back afterwards. It keeps the name as a
// pointer, so the text must outlive the object; string literals do.
class ScopedEnv
{
public:
    explicit ScopedEnv(const char *name)
        : m_name(name)
        , m_saved(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
    }

private:
    const char *m_name;
    QByteArray m_saved;
    // Tells a variable set to an empty text from one that was not set; the latter stays unset at
    // the end.
    bool m_wasSet;
};
} // namespace

TEST(SecretStore, MemoryStoreKeepsSecretsByServiceAndKey)
{
    SecretStore &store = SecretStore::standard();
    // Stops the test before anything is stored if another backend was chosen.
    ASSERT_EQ(store.backend(), SecretStore::Backend::Memory);

    EXPECT_FALSE(store.load(kService, QStringLiteral("ann")).has_value());
    EXPECT_TRUE(store.store(kService, QStringLiteral("ann"), QStringLiteral("first")));
    EXPECT_TRUE(store.store(kService, QStringLiteral("ann"), QStringLiteral("second")));
    EXPECT_TRUE(store.store(QStringLiteral("Online"), QStringLiteral("ann"), QStringLiteral("other")));
    EXPECT_TRUE(store.store(kService, QStringLiteral("empty"), QString()));

    EXPECT_EQ(store.load(kService, QStringLiteral("ann")), QStringLiteral("second"));
    EXPECT_EQ(store.load(QStringLiteral("Online"), QStringLiteral("ann")), QStringLiteral("other"));
    // An optional without a value does not equal QString(), so this also shows that an empty
    // secret counts as stored.
    EXPECT_EQ(store.load(kService, QStringLiteral("empty")), QString());

    EXPECT_TRUE(store.remove(kService, QStringLiteral("ann")));
    EXPECT_FALSE(store.load(kService, QStringLiteral("ann")).has_value());
    EXPECT_EQ(store.load(QStringLiteral("Online"), QStringLiteral("ann")), QStringLiteral("other"));
    EXPECT_TRUE(store.remove(kService, QStringLiteral("never stored")));
}

TEST(SecretStore, NothingLandsOnDisk)
{
    // The search itself must find a text that is on disk.
    const QString canary = uniqueSecret();
    UserDefaults::standard().setValue(QStringLiteral("canary"), canary);
    ASSERT_FALSE(filesHolding(canary).isEmpty());

    const QString secret = uniqueSecret();
    ASSERT_TRUE(SecretStore::standard().store(kService, QStringLiteral("ann"), secret));
    // Has the settings written out before the search, so a secret that had strayed into them would
    // show.
    UserDefaults::standard().synchronize();
    EXPECT_EQ(SecretStore::standard().load(kService, QStringLiteral("ann")), secret);
    EXPECT_EQ(filesHolding(secret), QStringList());
}

TEST(SecretStore, WithoutAKeyringSecretsStayInMemory)
{
    // No forced choice and no session bus: the store asks the keyring, gets
    // no answer and keeps secrets for this run only.
    const ScopedEnv forced("SORVANE_SECRET_STORE");
    const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS");
    // Must be made after both variables are cleared, as the backend is checked right after
    // construction.
    SecretStore store;
    ASSERT_EQ(store.backend(), SecretStore::Backend::Memory);

    const QString secret = uniqueSecret();
    EXPECT_TRUE(store.store(kService, QStringLiteral("bob"), secret));
    EXPECT_EQ(store.load(kService, QStringLiteral("bob")), secret);
    EXPECT_EQ(filesHolding(secret), QStringList());
    EXPECT_FALSE(SecretStore().load(kService, QStringLiteral("bob")).has_value()) << "another store, another memory";
}
