// Sealing and opening a 10 MB package, in memory and from a file.

#include "platform/security/SecurityBridge.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr qsizetype kPackageSize = 10 * 1024 * 1024;
constexpr int kBits = 256;
const QString kOwnerKey = QStringLiteral("benchmark owner");
const QString kTag = QStringLiteral("sdapp");

QByteArray package()
{
    // Can start uninitialized because fillRange() overwrites all of it: the size is a multiple of
    // 4, giving 2621440 whole 32-bit values. The fixed seed produces the same bytes in every run.
    QByteArray data(kPackageSize, Qt::Uninitialized);
    QRandomGenerator generator(1);
    generator.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
    return data;
}

void SealData(benchmark::State &state)
{
    const QByteArray data = package();
    for (auto _ : state)
        benchmark::DoNotOptimize(securitySealData(data, kOwnerKey, kBits, kTag));
    // Throughput counts the bytes before sealing.
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(SealData)->Unit(benchmark::kMillisecond);

void OpenSealedData(benchmark::State &state)
{
    const QByteArray sealed = securitySealData(package(), kOwnerKey, kBits, kTag).value_or(QByteArray());
    for (auto _ : state) {
        const auto opened = securityOpenSealedData(sealed, kOwnerKey, kBits, kTag);
        if (!opened)
            state.SkipWithError("package did not open");
        benchmark::DoNotOptimize(opened);
    }
    // Throughput here counts the sealed bytes, whereas the file benchmark below counts the plain
    // package size.
    state.SetBytesProcessed(state.iterations() * sealed.size());
}
BENCHMARK(OpenSealedData)->Unit(benchmark::kMillisecond);

void OpenSealedFile(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("book.sdapp"));
    QFile file(path);
    // When sealing fails, value_or() supplies an empty array and write() returns 0, so the "<= 0"
    // test covers that case along with a write error of -1.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(securitySealData(package(), kOwnerKey, kBits, kTag).value_or(QByteArray())) <= 0) {
        state.SkipWithError("cannot write the package");
        return;
    }
    // Flushes the package to disk, as the loop opens it by path and not through this object.
    file.close();
    for (auto _ : state) {
        const auto archive = securityOpenSealedFile(path, kOwnerKey, kBits, kTag);
        if (!archive) {
            state.SkipWithError("package did not open");
            break;
        }
        // Opening yields the path of a file. It is removed in each pass so that these do not pile
        // up, and the removal counts toward the measured time.
        QFile::remove(*archive);
    }
    state.SetBytesProcessed(state.iterations() * kPackageSize);
}
BENCHMARK(OpenSealedFile)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    // Must exist before applicationDirPath() is called below. A resource folder variable that is
    // set but empty is treated like an unset one and replaced.
    QCoreApplication app(argc, argv);
    // Benchmarks are built beside the executables' folder, not in it.
    if (qEnvironmentVariableIsEmpty("SORVANE_RESOURCE_DIR"))
        qputenv("SORVANE_RESOURCE_DIR", QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
