/*
 * Checks compression and expansion against each other and against the system's gzip program, so
 * that an error made the same way in both directions would still show. The later tests feed in
 * joined, damaged and oversized streams; a refusal is an empty optional, which differs from a
 * valid stream of no bytes.
 */
#include "platform/Gzip.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {
// Runs the system's gzip with `args` on `input`; empty when it is not installed.
QByteArray runGzip(const QStringList &args, const QByteArray &input)
{
    const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
    if (gzip.isEmpty())
        return QByteArray();
    QProcess process;
    process.start(gzip, args);
    process.write(input);
    // gzip reads until its input ends; without this it would wait for more and the call below
    // would run into its timeout.
    process.closeWriteChannel();
    process.waitForFinished();
    return process.readAllStandardOutput();
}
} // namespace

TEST(Gzip, RoundTripsDataOfEveryShapeAtEveryLevel)
{
    const QList<QByteArray> inputs = {QByteArray(), QByteArray("x"), QByteArray("Sorvane Studio\n").repeated(1000),
                                      TestFiles::randomBytes(1 << 20), QByteArray(10 << 20, '\0')};
    // Level -1 is zlib's default and 0 stores without compressing. The inputs run from nothing at
    // all, through random bytes that do not shrink, to 10 MiB of zeros.
    for (int level : {-1, 0, 1, 9}) {
        for (const QByteArray &input : inputs) {
            const QByteArray packed = Gzip::compress(input, level);
            // A gzip member has a header of at least 10 bytes and a trailer of 8, even around
            // empty data.
            ASSERT_GE(packed.size(), 18) << "level " << level;
            EXPECT_EQ(packed.left(2), QByteArray("\x1f\x8b"));
            const auto unpacked = Gzip::expand(packed);
            ASSERT_TRUE(unpacked.has_value()) << "level " << level << " size " << input.size();
            EXPECT_EQ(*unpacked, input);
        }
    }
    EXPECT_LT(Gzip::compress(QByteArray(10 << 20, '\0')).size(), 20 * 1024);
}

TEST(Gzip, ReadsAndWritesTheSameFormatAsTheGzipProgram)
{
    const QByteArray text = QByteArray("a line of text that repeats\n").repeated(500);
    const QByteArray fromTool = runGzip({QStringLiteral("-c")}, text);
    // Packed data is never empty, so an empty result means that the program did not run.
    if (fromTool.isEmpty())
        GTEST_SKIP() << "no gzip program";
    EXPECT_EQ(Gzip::expand(fromTool).value_or(QByteArray()), text);
    EXPECT_EQ(runGzip({QStringLiteral("-dc")}, Gzip::compress(text)), text);
}

TEST(Gzip, JoinsConcatenatedMembers)
{
    const QByteArray joined = Gzip::compress("first,") + Gzip::compress("second");
    EXPECT_EQ(Gzip::expand(joined).value_or(QByteArray()), QByteArray("first,second"));
}

TEST(Gzip, RefusesDamagedStreams)
{
    const QByteArray packed = Gzip::compress(TestFiles::randomBytes(5000));
    QByteArray flipped = packed;
    // The trailer is four CRC bytes and then four of length, so the sixth byte from the end is the
    // third of the CRC. The data still unpacks, and only the comparison of checksums can notice.
    flipped[packed.size() - 6] = static_cast<char>(flipped[packed.size() - 6] ^ 0x55); // inside the CRC
    const QList<QByteArray> damaged = {QByteArray(), QByteArray("not gzip at all"), packed.left(packed.size() / 2),
                                       packed.left(packed.size() - 1), flipped, packed + "trailing"};
    for (const QByteArray &input : damaged)
        EXPECT_FALSE(Gzip::expand(input).has_value()) << input.size() << " bytes";
}

TEST(Gzip, StopsAtTheSizeCap)
{
    const QByteArray bomb = Gzip::compress(QByteArray(4 << 20, 'z'));
    EXPECT_FALSE(Gzip::expand(bomb, 1000).has_value());
    // The cap is inclusive: 4194304 bytes are refused at a cap of 4194303 and accepted at 4194304.
    EXPECT_FALSE(Gzip::expand(bomb, (4 << 20) - 1).has_value());
    EXPECT_EQ(Gzip::expand(bomb, 4 << 20).value_or(QByteArray()).size(), 4 << 20);
}
