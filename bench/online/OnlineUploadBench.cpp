// Upload of a 300-page book (page images, thumbnails, a search file larger
// than one part) to the stand-in hosting service over loopback, with one
// and with eight parts in flight: bytes per second.
#include "StandInService.h"

#include "online/HttpProtocal.h"
#include "online/MultUploadFile.h"
#include "online/OnlineSettings.h"
#include "online/UploadBook.h"
#include "online/UploadList.h"
#include "platform/OperationQueue.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// Times whole uploads of a generated book to a local service started in the same process. The
// first call of setup() starts that service, registers the account, stores the service address in
// the settings and writes the book; later calls return the same shared state. Each iteration opens
// a task, hands its id and the prepared task list to an upload operation, waits for the queue to
// finish, then cancels the task. main redirects the home and temporary folders before any of this
// runs.
const QString email = QStringLiteral("bench@example.org");
const QString password = QStringLiteral("bench-password");

// The seed fixes the content, so each run uploads the same bytes. The buffer starts uninitialised
// and is filled in whole 4-byte words, so size should be a multiple of 4, as 150 * 1024 is.
void writeRandom(const QString &path, qint64 size, quint32 seed)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32 *>(data.data()), size / 4);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

struct Book
{
    QString folder;
    QList<QVariantMap> tasks;
    // Sum of the file sizes, with a file sent in several parts counted once.
    qint64 bytes = 0;
};

Book makeBook(const QString &folder)
{
    Book book{folder, {}, 0};
    for (int page = 1; page <= 300; ++page) {
        writeRandom(folder + QStringLiteral("/files/page/%1.jpg").arg(page), 150 * 1024, page);
        writeRandom(folder + QStringLiteral("/files/thumb/%1.jpg").arg(page), 10 * 1024, 1000 + page);
    }
    writeRandom(folder + QStringLiteral("/files/search/text.js"), 1024 * 1024, 7);
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Task names are relative to the book folder, such as files/page/1.jpg; the upload gets
        // the folder itself through setOutputFolder.
        const QString relative = QDir(folder).relativeFilePath(path);
        const qint64 size = QFileInfo(path).size();
        book.bytes += size;
        const qint64 parts = UploadList::partCount(size);
        // A file that fits in one part gets a single task without a part index. A file of three
        // parts gets three tasks with the same name and the indexes 0, 1 and 2.
        if (parts <= 1) {
            book.tasks.append({{MultUploadFile::ikFileName, relative}});
            continue;
        }
        for (qint64 i = 0; i < parts; ++i)
            book.tasks.append({{MultUploadFile::ikFileName, relative},
                               {MultUploadFile::ikFilePartIndex, QString::number(i)}});
    }
    return book;
}

struct Setup
{
    QTemporaryDir scratch;
    // Declared after scratch, so it is destroyed first, while its folder still exists.
    std::unique_ptr<StandInService> service;
    Book book;
};

Setup &setup()
{
    static Setup shared = [] {
        Setup made;
        made.service = std::make_unique<StandInService>(made.scratch.path() + QStringLiteral("/service"));
        made.service->start();
        made.service->addAccount(email, password, QStringLiteral("bench"));
        UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, made.service->address());
        made.book = makeBook(made.scratch.path() + QStringLiteral("/book"));
        return made;
    }();
    return shared;
}

void BM_UploadBook(benchmark::State &state)
{
    // Called ahead of the loop, so making the book and starting the service stay out of the
    // measured time.
    Setup &shared = setup();
    for (auto _ : state) {
        HttpProtocal begin;
        UploadBook(begin).beginUploadOfUser(email, password, QStringLiteral("1"), nullptr);
        // The reply must be in before TaskId can be read from it below.
        begin.waitForEnd();
        auto upload = std::make_shared<MultUploadFile>();
        upload->setUser(email);
        upload->setPassword(password);
        upload->setTaskID(begin.replyText(QStringLiteral("TaskId")));
        upload->setOutputFolder(shared.book.folder);
        upload->setMultThreadLimit(static_cast<int>(state.range(0)));
        upload->resetTaskList(shared.book.tasks);
        OperationQueue queue;
        queue.addOperation(upload);
        queue.waitUntilAllOperationsAreFinished();
        if (upload->status() != MultUploadFile::statusAllDone)
            state.SkipWithError("the upload did not complete");
        HttpProtocal cancel;
        UploadBook(cancel).cancelUploadOfUser(email, password, begin.replyText(QStringLiteral("TaskId")));
        cancel.waitForEnd();
    }
    // The rate divides by wall time because of UseRealTime, and that time includes the begin and
    // cancel requests.
    state.counters["bytes_per_second"] =
        benchmark::Counter(double(shared.book.bytes) * double(state.iterations()), benchmark::Counter::kIsRate);
    // Tasks of one upload, without the begin and cancel requests.
    state.counters["requests"] = double(shared.book.tasks.size());
}
BENCHMARK(BM_UploadBook)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
} // namespace

int main(int argc, char **argv)
{
    // Settings and work files go into a scratch home, never the user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    // setup() creates its QTemporaryDir later, so the book and the service's folder land inside
    // this home too.
    qputenv("TMPDIR", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
