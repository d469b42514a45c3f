/*
 * Creates one temporary folder and redirects the process environment into it. setUp() has to come
 * first: makeScratchFolder() builds on the sandbox, and the path getters read environment
 * variables. tearDown() deletes the folder with all it holds.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdlib>
#include <memory>

namespace {
// Null before setUp() and after tearDown(); makeScratchFolder() uses it without a check.
std::unique_ptr<QTemporaryDir> sandbox;

void setEnv(const char *name, const QString &value)
{
    // The 1 overwrites a value inherited from the shell.
    setenv(name, QFile::encodeName(value).constData(), 1);
}
} // namespace

void TestEnvironment::setUp()
{
    // The temporary path is read before TMPDIR changes below, so the sandbox lies in the folder in
    // force at the start.
    sandbox = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/sorvane-test-XXXXXX"));
    const QString home = sandbox->path();
    for (const char *sub : {"home", "home/.local/share", "home/.config", "home/.cache", "home/Documents", "run", "tmp"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    // The XDG rules want the runtime folder open to its owner alone.
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    setEnv("HOME", home + QStringLiteral("/home"));
    setEnv("XDG_DATA_HOME", home + QStringLiteral("/home/.local/share"));
    setEnv("XDG_CONFIG_HOME", home + QStringLiteral("/home/.config"));
    setEnv("XDG_CACHE_HOME", home + QStringLiteral("/home/.cache"));
    setEnv("XDG_DOCUMENTS_DIR", home + QStringLiteral("/home/Documents"));
    setEnv("XDG_RUNTIME_DIR", home + QStringLiteral("/run"));
    setEnv("TMPDIR", home + QStringLiteral("/tmp"));
    // No desktop keyring in tests: secrets stay in memory.
    setEnv("SORVANE_SECRET_STORE", QStringLiteral("memory"));
    // The resources of this build, unless the run names others.
    if (qEnvironmentVariableIsEmpty("SORVANE_RESOURCE_DIR"))
        qputenv("SORVANE_RESOURCE_DIR", SV_TEST_RESOURCE_DIR);
}

void TestEnvironment::tearDown()
{
    // The environment variables keep naming the deleted folders.
    sandbox.reset();
}

QString TestEnvironment::homePath()
{
    return QString::fromLocal8Bit(qgetenv("HOME"));
}

QString TestEnvironment::programPath()
{
    return qEnvironmentVariable("SORVANE_RESOURCE_DIR") + QStringLiteral("/sorvanestudio");
}

QString TestEnvironment::fixturePath(const QString &name)
{
    // SORVANE_FIXTURES is not set by setUp(); the test program's main() sets it.
    return QString::fromLocal8Bit(qgetenv("SORVANE_FIXTURES")) + QLatin1Char('/') + name;
}

QString TestEnvironment::makeScratchFolder(const QString &hint)
{
    // The UUID keeps folders apart when several calls pass the same hint.
    const QString path = sandbox->path() + QStringLiteral("/scratch/") + hint + QLatin1Char('-')
                         + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(path);
    return path;
}
