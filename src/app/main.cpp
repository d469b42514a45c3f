#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
void printVersion()
{
    QTextStream out(stdout);
    out << AppPaths::appName().trimmed() << ' ' << AppPaths::version() << '\n'
        << "application folder: " << AppPaths::userAppFolderPath() << '\n'
        << "documents folder:   " << AppPaths::documentsFolder() << '\n'
        << "temporary folder:   " << AppPaths::privateTempBase() << '\n'
        << "resources folder:   " << AppPaths::resourcesFolder() << '\n';
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(AppPaths::appName().trimmed());
    QCoreApplication::setApplicationVersion(AppPaths::version());
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--version"))) {
        printVersion();
        return 0;
    }
    QTextStream(stderr) << "usage: sorvanestudio --version\n";
    return 2;
}
