/*
 * Finds the window program through the running executable's own location and puts it in this
 * process's place with execv(). Nothing after a successful execv() runs.
 */
#include "app/WindowProgram.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <unistd.h>

namespace {
const QString kWindowProgramName = QStringLiteral("sorvanestudio-window");
} // namespace

QString WindowProgram::path()
{
    std::error_code error;
    // The link names the real executable whatever the working directory or argv[0]:
    // /opt/a/sorvanestudio gives /opt/a/sorvanestudio-window.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(self.string()))).dir().filePath(kWindowProgramName);
}

int WindowProgram::replaceThisProcess(int argc, char **argv)
{
    const QByteArray program = QFile::encodeName(path());
    std::vector<char *> arguments(argv, argv + argc);
    // execv() needs a null pointer at the end of the list.
    arguments.push_back(nullptr);
    if (!program.isEmpty()) {
        // Its own path first, as any program is started.
        arguments.front() = const_cast<char *>(program.constData());
        execv(program.constData(), arguments.data());
    }
    QTextStream(stderr) << "sorvanestudio: the window program " << path() << " cannot be started: "
                        << std::strerror(errno) << '\n';
    return 1;
}
