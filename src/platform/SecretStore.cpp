/*
 * Keeps secrets in the desktop keyring or in a hash, whichever a probe settled on when the object
 * was made. store(), load() and remove() branch on that fixed choice: the memory path works under
 * the mutex, while the keyring path builds a job and has runJob() turn its later answer into an
 * Outcome. While runJob() waits, other events of the calling thread are handled, so a caller's own
 * slots can run before the call returns.
 */
#include "SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <QtDebug>

#include <qt6keychain/keychain.h>

namespace {
// Long enough for the user to answer a keyring unlock prompt.
constexpr int kCallTimeoutMs = 30000;
// The probe runs in the constructor, so a silent keyring holds that up for about 5 seconds, not
// 30.
constexpr int kProbeTimeoutMs = 5000;

struct Outcome
{
    bool finished = false;
    // Stands when the job did not finish in time, so callers that check only the error see a
    // timeout as a failure.
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Starts the job and waits for it in a local event loop. The job deletes
// itself when it finishes, also after a timeout, when nobody waits any more.
Outcome runJob(QKeychain::Job *job, const QString &key, int timeoutMs)
{
    Outcome outcome;
    QEventLoop loop;
    job->setKey(key);
    job->setInsecureFallback(false);
    // The loop is the context object: once it is gone the connection is too, and a late finish
    // cannot write to the dead outcome.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *done) {
        outcome.finished = true;
        outcome.error = done->error();
        if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(done))
            outcome.text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(); its quit() then came before the loop ran and has no effect,
    // so exec() would wait out the timer.
    if (!outcome.finished)
        loop.exec();
    return outcome;
}

QString memoryKey(const QString &service, const QString &key)
{
    // The null character keeps ("ab", "c") and ("a", "bc") apart, which joined plainly would both
    // be "abc".
    return service + QChar(0) + key;
}
} // namespace

SecretStore &SecretStore::standard()
{
    static SecretStore store;
    return store;
}

SecretStore::SecretStore()
    : m_backend(chooseBackend())
{
}

SecretStore::Backend SecretStore::chooseBackend()
{
    if (qEnvironmentVariable("SORVANE_SECRET_STORE") == QLatin1String("memory"))
        return Backend::Memory;
    const Outcome probe = runJob(new QKeychain::ReadPasswordJob(QStringLiteral("Sorvane Studio")),
                                 QStringLiteral("keyring-probe"), kProbeTimeoutMs);
    // A missing entry is an answer too: the keyring was reached and looked.
    if (probe.finished && (probe.error == QKeychain::NoError || probe.error == QKeychain::EntryNotFound))
        return Backend::Keychain;
    qInfo("No keyring answers: passwords are kept for this session only.");
    return Backend::Memory;
}

SecretStore::Backend SecretStore::backend() const
{
    return m_backend;
}

bool SecretStore::store(const QString &service, const QString &key, const QString &secret)
{
    if (m_backend == Backend::Memory) {
        std::lock_guard lock(m_mutex);
        m_memory.insert(memoryKey(service, key), secret);
        return true;
    }
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setTextData(secret);
    const Outcome outcome = runJob(job, key, kCallTimeoutMs);
    if (outcome.error != QKeychain::NoError)
        qWarning("The keyring did not store the secret \"%s\" of \"%s\".", qUtf8Printable(key), qUtf8Printable(service));
    return outcome.error == QKeychain::NoError;
}

std::optional<QString> SecretStore::load(const QString &service, const QString &key) const
{
    if (m_backend == Backend::Memory) {
        std::lock_guard lock(m_mutex);
        const auto it = m_memory.constFind(memoryKey(service, key));
        if (it == m_memory.cend())
            return std::nullopt;
        return *it;
    }
    const Outcome outcome = runJob(new QKeychain::ReadPasswordJob(service), key, kCallTimeoutMs);
    if (outcome.error == QKeychain::NoError)
        return outcome.text;
    if (outcome.error != QKeychain::EntryNotFound)
        qWarning("The keyring did not give the secret \"%s\" of \"%s\".", qUtf8Printable(key), qUtf8Printable(service));
    return std::nullopt;
}

bool SecretStore::remove(const QString &service, const QString &key)
{
    if (m_backend == Backend::Memory) {
        std::lock_guard lock(m_mutex);
        m_memory.remove(memoryKey(service, key));
        return true;
    }
    const Outcome outcome = runJob(new QKeychain::DeletePasswordJob(service), key, kCallTimeoutMs);
    return outcome.error == QKeychain::NoError || outcome.error == QKeychain::EntryNotFound;
}
