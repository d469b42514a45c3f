// The configuration of a book from outside: the bytes as "files/book.bin" of a
// book folder, and as the `zidezido` document restored over the same folder.
#include "FuzzEnvironment.h"
#include "ProjectFuzzSupport.h"

#include "output/BookProject.h"
#include "platform/XmlReader.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {
void bookRestoreWriteFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), path.toUtf8());
    file.write(data);
}

// A book folder with the files a configuration names: pages, thumbnails, a
// property file, a users file, download documents.
QString bookFolder()
{
    static const QString folder = [] {
        const QString made = FuzzEnvironment::emptyFolder(QStringLiteral("book-restore-fuzz"));
        for (int n = 1; n <= 2; ++n) {
            QImage image(16, 20, QImage::Format_RGB32);
            image.fill(QColor(n * 90, 40, 120));
            image.save(made + QStringLiteral("/files/page/%1.png").arg(n));
            image.save(made + QStringLiteral("/files/thumb/%1.png").arg(n));
        }
        bookRestoreWriteFile(made + QStringLiteral("/files/extfiles/mainbgImgUrl.png"), "not an image");
        bookRestoreWriteFile(made + QStringLiteral("/files/extfiles/users.txt"), "reader 0123456789abcdef0123456789abcdef\r\n");
        bookRestoreWriteFile(made + QStringLiteral("/files/downloads/book.pdf"), "%PDF-1.4\n%%EOF\n");
        bookRestoreWriteFile(made + QStringLiteral("/files/downloads/pages/p1.pdf"), "%PDF-1.4\n%%EOF\n");
        return made;
    }();
    return folder;
}

void readBack(const std::function<bool(BookProject &)> &read, const QString &folder)
{
    ProjectFuzzSupport::AnsweringPrompt prompt;
    BookProject project;
    project.setPasswordPrompt(&prompt);
    // In place: the fixture's files are read where they lie, nothing is copied.
    project.setIsBookMerger(true);
    if (read(project))
        FUZZ_CHECK(ProjectFuzzSupport::pagesStayInside(project, folder), QByteArray("a page outside the book"));
    else
        FUZZ_CHECK(!project.errorString().isEmpty(), QByteArray("a refusal without a reason"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnvironment::prepare();
    const QByteArray input = FuzzEnvironment::bytes(data, size);
    const QString folder = bookFolder();

    bookRestoreWriteFile(folder + QStringLiteral("/files/book.bin"), input);
    readBack([&](BookProject &project) { return project.loadBookFromFolder(folder); }, folder);

    const XmlReader::Result parsed = XmlReader::fromData(input);
    if (parsed.ok())
        readBack([&](BookProject &project) { return project.restoreFromBookXML(parsed.document, folder); }, folder);
    ProjectFuzzSupport::removeWorkFolders();
    return 0;
}
