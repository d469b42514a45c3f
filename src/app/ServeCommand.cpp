/*
 * Checks the arguments, starts a DemoServer on the folder and then stays in the event loop until a
 * signal quits it. The server is fully configured before start(), and its real port and LAN state
 * are read back from it afterwards for the printed addresses. A QCoreApplication must already
 * exist, as the event loop runs on it.
 */
#include "app/ServeCommand.h"

#include "platform/SignalQuit.h"
#include "server/DemoServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {
const QString kServeCommandName = QStringLiteral("serve");
} // namespace

bool ServeCommand::handles(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1) == kServeCommandName;
}

int ServeCommand::run(const QStringList &arguments)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    QCommandLineParser parser;
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("first port to try"),
                                        QStringLiteral("N"));
    const QCommandLineOption lanOption(QStringLiteral("lan"), QStringLiteral("serve to the local network too"));
    parser.addOptions({portOption, lanOption});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QString());
    bool portOk = true;
    const bool parsed = parser.parse(arguments.mid(0, 1) + arguments.mid(2));
    // -1 stands for no --port and leaves the server's own first port in place; 0 is a real choice
    // and is passed on. Text such as "80x" clears portOk and brings up the usage line.
    const int port = parser.isSet(portOption) ? parser.value(portOption).toInt(&portOk) : -1;
    if (!parsed || parser.positionalArguments().size() != 1 || !portOk || port > 65535) {
        err << "usage: sorvanestudio serve FOLDER [--port N] [--lan]\n";
        return 2;
    }
    const QFileInfo folder(parser.positionalArguments().first());
    if (!folder.isDir()) {
        err << "serve: no folder " << folder.filePath() << '\n';
        return 1;
    }

    DemoServer server;
    server.setLanPreview(parser.isSet(lanOption));
    server.setDocumentRoot(folder.absoluteFilePath());
    if (port >= 0)
        server.setPort(port);
    const SignalQuit quitOnSignal([] { QCoreApplication::quit(); });
    // The signal handling is in place before the server starts, and without it the server is not
    // started at all.
    if (!quitOnSignal.isInstalled() || !server.start()) {
        err << "serve: no port could be opened\n";
        return 1;
    }
    out << "Serving " << folder.absoluteFilePath() << " at http://127.0.0.1:" << server.port() << "/\n";
    if (server.lanPreview()) {
        out << "LAN preview at http://" << server.hostIP() << ':' << server.port() << "/ ("
            << (server.isAnnounced() ? "announced" : "not announced: no Avahi daemon") << ")\n";
    }
    // The event loop blocks from here on, so without the flush the address could stay in the
    // buffer until the end.
    out.flush();
    QCoreApplication::exec();
    server.stop();
    out << "Stopped serving " << folder.absoluteFilePath() << '\n';
    return 0;
}
