/*
 * Runs the bridge functions against themselves: what one encodes, enciphers or seals must come
 * back exactly through its counterpart, and altered input, a wrong key or a wrong tag must yield
 * nullopt or false. The fixture loads the library and fetches the owner string before each test,
 * and that string serves as the key for sealing and opening. Byte input comes from seeded
 * generators, so a failing run can be repeated with the same data. Tests on files write their
 * input to scratch folders, while opened sealed files land in the private temporary folder, where
 * the caller has to delete them.
 */
#include "platform/AppPaths.h"
#include "platform/BuiltInKeys.h"
#include "platform/ZipArchive.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {
// A sealed package starts with these letters in clear, and opening has to name the same tag.
const QString kTag = QStringLiteral("sdapp");
constexpr int kBits = 256;
// Sizes around the cipher block, the encoding groups, the old 4,096-byte
// buffers and the read pieces of files.
constexpr qsizetype kSizes[] = {0, 1, 2, 3, 15, 16, 17, 255, 4095, 4096, 4097, 10000};

// The same size and seed give the same bytes on each run, so a failure can be reproduced. Each
// byte is overwritten by the loop, which is why the array may start uninitialized.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (char &c : data)
        c = static_cast<char>(generator.bounded(256));
    return data;
}

// Text with one-, two-, three- and four-byte UTF-8 characters, cut to `size` bytes.
QString mixedText(qsizetype size)
{
    // One copy of the pattern is 13 UTF-16 units but 18 UTF-8 bytes: 4 ASCII, then 2, 3 and 4
    // bytes, then 5 ASCII. Lengths must therefore be measured on the UTF-8 form, not with
    // text.size().
    const QString pattern = QStringLiteral("aZ 9\u00e9\u4e2d\U0001F600;=|\"\n");
    QString text;
    while (text.toUtf8().size() < size)
        text += pattern;
    // The emoji is a surrogate pair and goes as a whole, since half a pair has no valid UTF-8 form
    // and could not round-trip. The result can thus be up to three bytes short: for 4096, 228
    // copies give 4104 bytes, dropping five ASCII characters leaves 4099, and dropping the emoji
    // leaves 4095.
    while (text.toUtf8().size() > size)
        text.chop(text.back().isLowSurrogate() ? 2 : 1);
    return text;
}

// Accepts 0x21 to 0x7e, so a space or line break fails too. Bytes from 0x80 up fail whether char
// is signed or not, and an empty array passes.
bool isPrintableAscii(const QByteArray &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// Returns the path of the new file, or an empty string when it cannot be opened or is written only
// in part.
QString writeFile(const QString &name, const QByteArray &data)
{
    const QString path = TestEnvironment::makeScratchFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return QString();
    return path;
}

// An unreadable file and an empty one both give an empty array, so the result proves something
// only when compared with non-empty content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Listed before and after failing calls to show that they leave nothing behind.
QStringList filesInPrivateTemp()
{
    return QDir(AppPaths::privateTempBase()).entryList(QDir::Files);
}

QByteArray sampleZip()
{
    return ZipArchive::entriesToData({{QStringLiteral("book/page1.txt"), QByteArray("first page")},
                                      {QStringLiteral("book/page2.bin"), randomBytes(5000, 7)}});
}

class SecurityBridge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on a
        // loaded library and a non-empty owner.
        loadSvSecurityDylib();
        ASSERT_TRUE(isSvSecurityLoaded());
        owner = productOwer();
        ASSERT_FALSE(owner.isEmpty());
    }

    QString owner;
};
} // namespace

TEST_F(SecurityBridge, EncodedTextsArePrintableAndDecodeExactly)
{
    for (qsizetype size : kSizes) {
        SCOPED_TRACE(size);
        const QString text = mixedText(size);
        const auto encoded = securityEncodeText(text);
        ASSERT_TRUE(encoded.has_value());
        EXPECT_TRUE(isPrintableAscii(encoded->toLatin1()));
        // The optional is compared with a plain value, so for size 0 this demands a present but
        // empty text and not nullopt.
        EXPECT_EQ(securityDecodeText(*encoded), text);
        EXPECT_NE(securityEncodeText(text), encoded) << "each encoding takes a fresh nonce";
    }
}

TEST_F(SecurityBridge, ChangedOrForeignEncodedTextsDoNotDecode)
{
    const QString encoded = *securityEncodeText(QStringLiteral("user@example.org"));
    for (qsizetype at : {qsizetype(0), encoded.size() / 2, encoded.size() - 1}) {
        QString changed = encoded;
        // Swapping to 'A', or to 'B' where 'A' already stands, guarantees a real change whatever
        // the random encoding put there.
        changed[at] = changed[at] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        EXPECT_EQ(securityDecodeText(changed), std::nullopt) << at;
    }
    EXPECT_EQ(securityDecodeText(encoded.left(encoded.size() - 1)), std::nullopt);
    EXPECT_EQ(securityDecodeText(QStringLiteral("plain words")), std::nullopt);
    EXPECT_EQ(securityDecodeText(QString()), std::nullopt);
    // A text encoded for storage is not an encoded text, and the other way round.
    const QByteArray key = *securityGetKeyText();
    // "6869" is the digit form of "hi"; with the key appended it has the shape that storage
    // encoding takes.
    const QByteArray buffer = *securityEncodeBuffer(QByteArray("6869") + key);
    EXPECT_EQ(securityDecodeText(QString::fromLatin1(buffer)), std::nullopt);
    EXPECT_EQ(securityDecodeBuffer(encoded.toLatin1(), key, 10), std::nullopt);
}

TEST_F(SecurityBridge, KeyTextsAreEightFreshLettersThatNeverReadAsPreEncoding)
{
    const QByteArray first = *securityGetKeyText();
    const QByteArray second = *securityGetKeyText();
    EXPECT_NE(first, second);
    for (const QByteArray &key : {first, second}) {
        ASSERT_EQ(key.size(), 8);
        // Hex digits end at f, so a key made of g to z in either case can follow digit pairs
        // without being read as one of them. The decoding of stored text relies on this to find
        // where the text ends.
        for (char c : key)
            EXPECT_TRUE((c >= 'g' && c <= 'z') || (c >= 'G' && c <= 'Z')) << key.constData();
    }
}

TEST_F(SecurityBridge, StorageEncodingKeepsItsRelationForEveryLength)
{
    for (qsizetype size : kSizes) {
        SCOPED_TRACE(size);
        const QByteArray text = randomBytes(size, static_cast<quint32>(size));
        const QByteArray key = *securityGetKeyText();

        const auto preEncoded = securityPreEncode(text);
        ASSERT_TRUE(preEncoded.has_value());
        // Pre-encoding writes two digits per byte, so 4096 bytes become 8192.
        EXPECT_EQ(preEncoded->size(), 2 * size);
        // The key travels inside the encoded buffer, behind the digits, and is passed again for
        // decoding.
        const auto encoded = securityEncodeBuffer(*preEncoded + key);
        ASSERT_TRUE(encoded.has_value());
        EXPECT_TRUE(isPrintableAscii(*encoded));

        const auto decoded = securityDecodeBuffer(*encoded, key, 10);
        ASSERT_TRUE(decoded.has_value());
        // The decoded buffer still carries the eight key letters: 4096 bytes of text give 8200
        // here. The next step drops them by stopping at the first letter that is no digit.
        EXPECT_EQ(decoded->size(), 2 * size + 8);
        EXPECT_EQ(securityPostDecode(*decoded), text);

        EXPECT_EQ(securityDecodeBuffer(*encoded, *securityGetKeyText(), 10), std::nullopt) << "wrong key";
        EXPECT_EQ(securityDecodeBuffer(*encoded, QByteArray(), 10), std::nullopt) << "no key";
    }
}

TEST_F(SecurityBridge, StorageHelpersRoundTripAndRefuseAnotherKey)
{
    for (const QByteArray &text : {QByteArray(), QByteArray("secret ftp line"), randomBytes(10000, 3)}) {
        // The helper picks the key itself and returns it beside the encoded bytes; a caller must
        // keep both, because another key gives nullopt.
        const auto stored = securityEncodeForStorage(text);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(securityDecodeFromStorage(stored->encoded, stored->key, 20), text);
        EXPECT_EQ(securityDecodeFromStorage(stored->encoded, *securityGetKeyText(), 20), std::nullopt);
    }
}

TEST_F(SecurityBridge, PostDecodeReadsOnlyTheLeadingDigitPairs)
{
    // 68, 69 and 0a become 'h', 'i' and a line feed; reading stops at 'K', so the later 'E' is not
    // taken for a digit.
    EXPECT_EQ(securityPostDecode("68690aKEYtext"), QByteArray("hi\n"));
    // The lone 'a' has no partner and is dropped without failing the call.
    EXPECT_EQ(securityPostDecode("6869a"), QByteArray("hi"));
    EXPECT_EQ(securityPostDecode(""), QByteArray());
}

TEST_F(SecurityBridge, CryptDataIsRc4AndReversesItself)
{
    // Published RC4 test vectors: books are read by a viewer that speaks RC4.
    EXPECT_EQ(securityCryptData("Plaintext", "Key")->toHex(), QByteArray("bbf316e8d940af0ad3"));
    EXPECT_EQ(securityCryptData("pedia", "Wiki")->toHex(), QByteArray("1021bf0420"));

    const QByteArray data = randomBytes(70000, 11);
    const auto enciphered = securityCryptData(data, "pageKey1", kBits);
    ASSERT_TRUE(enciphered.has_value());
    EXPECT_NE(*enciphered, data);
    // RC4 XORs the data with a stream made from the key, so the same call enciphers and deciphers.
    EXPECT_EQ(securityCryptData(*enciphered, "pageKey1", kBits), data);
    // RC4 carries no check of its own, so a wrong key shows up as different bytes and callers
    // cannot count on a failure value.
    EXPECT_NE(securityCryptData(*enciphered, "pageKey2", kBits), data);
    EXPECT_EQ(securityCryptData(QByteArray(), "pageKey1", kBits), QByteArray());

    EXPECT_EQ(securityCryptData(data, QByteArray(), kBits), std::nullopt) << "RC4 needs a key";
    // RC4 takes at most 256 key bytes; this key is one too long.
    EXPECT_EQ(securityCryptData(data, QByteArray(257, 'k'), kBits), std::nullopt);
    EXPECT_EQ(securityCryptData(data, "pageKey1", 128), std::nullopt);
}

TEST_F(SecurityBridge, SealedDataOpensWithItsKeyAndTagOnly)
{
    for (qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(100000)}) {
        SCOPED_TRACE(size);
        const QByteArray data = randomBytes(size, 5);
        const auto sealed = securitySealData(data, owner, kBits, kTag);
        ASSERT_TRUE(sealed.has_value());
        EXPECT_TRUE(sealed->startsWith("sdapp"));
        // Shorter data would make the check meaningless: an empty array is contained in any other,
        // and a single byte can turn up by chance.
        if (size > 16) {
            EXPECT_FALSE(sealed->contains(data.left(16))) << "the content is enciphered";
        }
        EXPECT_EQ(securityOpenSealedData(*sealed, owner, kBits, kTag), data);

        EXPECT_EQ(securityOpenSealedData(*sealed, owner + QLatin1Char('x'), kBits, kTag), std::nullopt);
        // This tag has the same length as the right one, so only its letters can cause the
        // refusal.
        EXPECT_EQ(securityOpenSealedData(*sealed, owner, kBits, QStringLiteral("svapp")), std::nullopt);
        EXPECT_EQ(securityOpenSealedData(*sealed, owner, 128, kTag), std::nullopt);
        EXPECT_EQ(securityOpenSealedData(sealed->chopped(1), owner, kBits, kTag), std::nullopt);
        EXPECT_NE(securitySealData(data, owner, kBits, kTag), sealed) << "each seal takes a fresh salt";
    }
}

TEST_F(SecurityBridge, AnyChangedByteBreaksTheSeal)
{
    const QByteArray sealed = *securitySealData(randomBytes(1000, 9), owner, kBits, kTag);
    // Steps of 37 sample the whole package, starting at offset 0 inside the clear tag. One flipped
    // bit must be enough wherever it falls.
    for (qsizetype at = 0; at < sealed.size(); at += 37) {
        QByteArray changed = sealed;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        EXPECT_EQ(securityOpenSealedData(changed, owner, kBits, kTag), std::nullopt) << at;
    }
}

TEST_F(SecurityBridge, SealingRefusesWhatItCannotSealSafely)
{
    // Each call has one bad argument among good ones, so each refusal belongs to that argument:
    // owner, empty tag, tag with a space, tag of 33 characters, bit count.
    EXPECT_EQ(securitySealData("data", QString(), kBits, kTag), std::nullopt);
    EXPECT_EQ(securitySealData("data", owner, kBits, QString()), std::nullopt);
    EXPECT_EQ(securitySealData("data", owner, kBits, QStringLiteral("with space")), std::nullopt);
    EXPECT_EQ(securitySealData("data", owner, kBits, QString(33, QLatin1Char('t'))), std::nullopt);
    EXPECT_EQ(securitySealData("data", owner, 512, kTag), std::nullopt);
}

TEST_F(SecurityBridge, SealedFileOpensIntoAPrivateTemporaryArchive)
{
    // Larger than one read piece, so the file is opened in several steps.
    const QByteArray zip = sampleZip() + randomBytes(200001, 2);
    const QString path = writeFile(QStringLiteral("book.sdapp"), *securitySealData(zip, owner, kBits, kTag));
    // Verification takes neither a tag nor a bit count, only the path and the key.
    EXPECT_TRUE(securityVerifySealedFile(path, owner));

    const auto opened = securityOpenSealedFile(path, owner, kBits, kTag);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(QFileInfo(*opened).absolutePath(), AppPaths::privateTempBase());
    EXPECT_TRUE(opened->endsWith(QStringLiteral(".zip")));
    EXPECT_EQ(readFile(*opened), zip);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(*opened).constData(), &st), 0);
    // The mask removes the file type bits; what remains must be read and write for the owner and
    // nothing for others, as the file holds the opened content.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const auto again = securityOpenSealedFile(path, owner, kBits, kTag);
    ASSERT_TRUE(again.has_value());
    // Each opening gets its own file, so a second one cannot overwrite an archive still in use.
    // Both belong to the caller, who removes them below.
    EXPECT_NE(*again, *opened);
    EXPECT_TRUE(QFile::remove(*opened));
    EXPECT_TRUE(QFile::remove(*again));
}

TEST_F(SecurityBridge, OnlySealedPackagesUnderTheKeyPassVerification)
{
    const QByteArray sealed = *securitySealData(sampleZip(), owner, kBits, kTag);
    QByteArray tampered = sealed;
    tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 0x40);
    // Each row must fail both verification and opening. The "tag only" row keeps 30 bytes, which
    // is the five tag letters and the start of what follows them.
    const struct
    {
        const char *what;
        QString path;
        QString key;
    } cases[] = {
        {"plain zip", writeFile(QStringLiteral("plain.zip"), sampleZip()), owner},
        {"random bytes", writeFile(QStringLiteral("random.bin"), randomBytes(4096, 4)), owner},
        {"empty file", writeFile(QStringLiteral("empty"), QByteArray()), owner},
        {"tag only", writeFile(QStringLiteral("short"), sealed.left(30)), owner},
        {"tampered package", writeFile(QStringLiteral("tampered.sdapp"), tampered), owner},
        {"another key", writeFile(QStringLiteral("book.sdapp"), sealed), QStringLiteral("someone else")},
        {"missing file", QStringLiteral("/nonexistent/book.sdapp"), owner},
        {"a folder", TestEnvironment::makeScratchFolder(), owner},
    };
    // Taken after the input files are written, so a difference later can only come from the
    // openings.
    const QStringList before = filesInPrivateTemp();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(securityVerifySealedFile(c.path, c.key));
        EXPECT_EQ(securityOpenSealedFile(c.path, c.key, kBits, kTag), std::nullopt);
    }
    EXPECT_EQ(filesInPrivateTemp(), before) << "a failed opening leaves no temporary file";

    const QString svapp = writeFile(QStringLiteral("list.svapp"), *securitySealData("users", owner, kBits, QStringLiteral("svapp")));
    EXPECT_TRUE(securityVerifySealedFile(svapp, owner)) << "verification accepts any tag";
    EXPECT_EQ(securityOpenSealedFile(svapp, owner, kBits, kTag), std::nullopt) << "opening wants its tag";
}

TEST_F(SecurityBridge, EditorPackageOpensIntoTheArchivePathForItsVersionOnly)
{
    const QByteArray zip = sampleZip();
    // The version is part of the tag: "sdv1" matches version 1 in the calls below, and asking for
    // version 2 fails.
    const auto sealed = securitySealData(zip, owner, kBits, QStringLiteral("sdv1"));
    ASSERT_TRUE(sealed.has_value());
    EXPECT_TRUE(sealed->startsWith("sdv"));
    const QString source = writeFile(QStringLiteral("editor.pkg"), *sealed);
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("editor"));
    const QString archive = folder + QStringLiteral("/editor.zip");

    ASSERT_TRUE(securityOpenEditorPackage(source, archive, owner, kBits, 1));
    EXPECT_EQ(readFile(archive), zip);
    EXPECT_TRUE(ZipArchive::openFile(archive).isOpen());

    QFile::remove(archive);
    // Known text takes the place of the archive, so a failing call that touched the target would
    // be noticed.
    QFile keep(archive);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("older archive");
    keep.close();
    EXPECT_FALSE(securityOpenEditorPackage(source, archive, owner, kBits, 2));
    EXPECT_FALSE(securityOpenEditorPackage(source, archive, QStringLiteral("wrong"), kBits, 1));
    EXPECT_EQ(readFile(archive), QByteArray("older archive")) << "a failed opening keeps what was there";
    // No partly written file may remain beside the target either.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("editor.zip")});
}

TEST_F(SecurityBridge, FileDigestIsEqualForEqualFilesOnly)
{
    const QByteArray content = randomBytes(150000, 21);
    QByteArray changed = content;
    // The change lies far into the file, so a digest of the beginning alone would miss it.
    changed[100000] = static_cast<char>(changed[100000] ^ 0x01);
    const auto first = securityFileDigest(writeFile(QStringLiteral("a"), content));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size(), 16);
    // The two files differ in name only, which must not influence the digest.
    EXPECT_EQ(securityFileDigest(writeFile(QStringLiteral("b"), content)), first);
    EXPECT_NE(securityFileDigest(writeFile(QStringLiteral("c"), changed)), first);
    EXPECT_NE(securityFileDigest(writeFile(QStringLiteral("d"), content + 'x')), first);
    // An empty file has a digest; nullopt is kept for files that cannot be read.
    EXPECT_TRUE(securityFileDigest(writeFile(QStringLiteral("empty"), QByteArray())).has_value());
    EXPECT_EQ(securityFileDigest(QStringLiteral("/nonexistent/file")), std::nullopt);
}
