/*
 * Gives the targets one sandbox per process, folders that start empty under the temporary path,
 * and a failure that ends the process, so a broken promise counts like a crash.
 */
#include "FuzzEnvironment.h"

#include "support/TestEnvironment.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace FuzzEnvironment {

void prepare()
{
    static const bool ready = [] {
        TestEnvironment::setUp();
        std::atexit(TestEnvironment::tearDown);
        return true;
    }();
    (void)ready;
}

QString emptyFolder(const QString &name)
{
    const QString path = QDir::tempPath() + QLatin1Char('/') + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.constData());
    // abort() runs no atexit handlers, so tearDown is skipped after a failed check.
    std::abort();
}

} // namespace FuzzEnvironment
