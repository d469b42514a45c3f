#pragma once

#include <QStringList>

// The command "serve FOLDER [--port N] [--lan]": serves the folder with the
// preview web server, without any window, until SIGINT or SIGTERM. It prints
// the address; --port sets the first port tried (0: any free one), --lan also
// offers the folder on the local network for this run.
class ServeCommand
{
public:
    static bool handles(const QStringList &arguments);
    // The process exit code: 0 served and stopped cleanly, 1 failed, 2 wrong arguments.
    static int run(const QStringList &arguments);
};
