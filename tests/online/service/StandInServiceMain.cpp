// Serves the stand-in hosting service until interrupted: reads accounts as
// "EMAIL PASSWORD" lines from standard input, prints the address, keeps its
// data in the folder given (or a new temporary one).
#include "StandInService.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString folder = app.arguments().size() > 1 ? app.arguments().at(1) : scratch.path();
    StandInService service(folder);
    QTextStream in(stdin);
    while (!in.atEnd()) {
        const QStringList words = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 2)
            service.addAccount(words.at(0), words.at(1), words.at(0).section(QLatin1Char('@'), 0, 0));
    }
    if (!service.start())
        return 1;
    QTextStream(stdout) << service.address() << Qt::endl;
    return app.exec();
}
