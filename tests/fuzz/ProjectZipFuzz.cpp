// Project archives from outside: the bytes as a zip opened through the
// project opener (confined extraction, book folder search, the whole reading).
#include "FuzzEnvironment.h"
#include "ProjectFuzzSupport.h"

#include "output/ProjectOpener.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnvironment::prepare();
    const QString folder = FuzzEnvironment::emptyFolder(QStringLiteral("project-zip-fuzz"));
    const QString archive = folder + QStringLiteral("/project.zip");
    {
        // The inner block closes the file, which writes out its buffer before the opener reads the
        // archive by path.
        QFile file(archive);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly), archive.toUtf8());
        file.write(FuzzEnvironment::bytes(data, size));
    }
    // Declared before the opener, which is given its address, so the prompt is destroyed after it.
    ProjectFuzzSupport::AnsweringPrompt prompt;
    ProjectOpener opener;
    opener.setPasswordPrompt(&prompt);
    ExtractLimits limits;
    // Small limits, 512 entries and 16777216 bytes unpacked, keep a single input from taking much
    // time or disk.
    limits.maxEntries = 512;
    limits.maxInflatedBytes = 16 * 1024 * 1024;
    opener.setExtractLimits(limits);
    const std::unique_ptr<BookProject> project = opener.openProjectAtPath(archive);
    // The folder passed on is the one that holds the archive; pages in the private work area are
    // accepted too.
    if (project)
        FUZZ_CHECK(ProjectFuzzSupport::pagesStayInside(*project, folder), QByteArray("a page outside the work area"));
    else
        FUZZ_CHECK(!opener.errorString().isEmpty(), QByteArray("a refusal without a reason"));
    ProjectFuzzSupport::removeWorkFolders();
    return 0;
}
