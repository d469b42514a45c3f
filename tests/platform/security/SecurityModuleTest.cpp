/*
 * Tests how the bridge behaves while its shared library is opened, closed, replaced or started
 * with another setting. The loaded library, the resource folder variable and the user defaults are
 * shared by the whole process, so a test that changes one of them puts things back before it ends.
 * The order is to change the setting and close the library, after which the next bridge call opens
 * it again under the new conditions.
 */
#include "platform/UserDefaults.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {
constexpr int kModuleBits = 256;
const QString kModuleTag = QStringLiteral("sdapp");
const char *const kLibraryName = "libSvSecurity_v1.so";

// Points the resources folder elsewhere for one test and closes the library
// on both ends, so each side opens its own.
class ResourceFolder
{
public:
    // The old value is saved before the body runs and overwrites it.
    explicit ResourceFolder(const QString &folder)
        : m_saved(qgetenv("SORVANE_RESOURCE_DIR"))
    {
        unloadSvSecurityDylib();
        qputenv("SORVANE_RESOURCE_DIR", QFile::encodeName(folder));
    }
    // Closing comes first here too; a library from the test folder would otherwise stay loaded
    // after the variable is restored.
    ~ResourceFolder()
    {
        unloadSvSecurityDylib();
        qputenv("SORVANE_RESOURCE_DIR", m_saved);
    }

private:
    QByteArray m_saved;
};

// Some shared library that is not ours: the zlib the program is linked with.
QString foreignLibraryPath()
{
    Dl_info info {};
    // dladdr looks up which loaded library holds the address of zlibVersion and returns 0 when it
    // finds none. The empty path then makes the copy in the calling test fail.
    if (::dladdr(reinterpret_cast<void *>(&zlibVersion), &info) == 0 || !info.dli_fname)
        return QString();
    return QFile::decodeName(info.dli_fname);
}

// Expects nullopt or false from the bridge functions, whichever the function uses for failure. It
// serves both a library that did not open and one that opened without the needed operations.
void expectEveryFunctionFails()
{
    const QString file = TestEnvironment::makeScratchFolder() + QStringLiteral("/any");
    // The file has to exist: an empty file has a digest when the library works, so the digest
    // failure below cannot be blamed on a missing path.
    QFile(file).open(QIODevice::WriteOnly);
    const QString archive = TestEnvironment::makeScratchFolder() + QStringLiteral("/editor.zip");

    EXPECT_EQ(securityGetKeyText(), std::nullopt);
    EXPECT_EQ(securityPreEncode("text"), std::nullopt);
    EXPECT_EQ(securityEncodeBuffer("74657874abcdefgh"), std::nullopt);
    EXPECT_EQ(securityDecodeBuffer("AAAA", "abcdefgh", 10), std::nullopt);
    // With a working library these digits would decode to "te".
    EXPECT_EQ(securityPostDecode("7465"), std::nullopt);
    EXPECT_EQ(securityCryptData("data", "key", kModuleBits), std::nullopt);
    EXPECT_EQ(securitySealData("data", QStringLiteral("owner"), kModuleBits, kModuleTag), std::nullopt);
    EXPECT_EQ(securityOpenSealedData("sdapp", QStringLiteral("owner"), kModuleBits, kModuleTag), std::nullopt);
    EXPECT_EQ(securityOpenSealedFile(file, QStringLiteral("owner"), kModuleBits, kModuleTag), std::nullopt);
    EXPECT_FALSE(securityVerifySealedFile(file, QStringLiteral("owner")));
    EXPECT_FALSE(securityOpenEditorPackage(file, archive, QStringLiteral("owner"), kModuleBits, 1));
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_EQ(securityFileDigest(file), std::nullopt);
    EXPECT_EQ(securityEncodeText(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(securityDecodeText(QStringLiteral("AAAA")), std::nullopt);
    EXPECT_EQ(securityEncodeForStorage("text"), std::nullopt);
    EXPECT_EQ(securityDecodeFromStorage("AAAA", "abcdefgh", 10), std::nullopt);
}
} // namespace

TEST(SecurityModule, OpensOnFirstUseAndAgainAfterClosing)
{
    // An earlier test may have left the library open, so the test closes it to start from a known
    // state.
    unloadSvSecurityDylib();
    EXPECT_FALSE(isSvSecurityLoaded());
    EXPECT_TRUE(securityGetKeyText().has_value());
    EXPECT_TRUE(isSvSecurityLoaded());

    // Encoded texts may outlive one loading of the library, so the text key has to come out the
    // same after reopening.
    const QString encoded = *securityEncodeText(QStringLiteral("kept across reopening"));
    unloadSvSecurityDylib();
    EXPECT_FALSE(isSvSecurityLoaded());
    loadSvSecurityDylib();
    // Loading a library that is already open has to leave it usable.
    loadSvSecurityDylib();
    EXPECT_TRUE(isSvSecurityLoaded());
    EXPECT_EQ(securityDecodeText(encoded), QStringLiteral("kept across reopening"));
}

TEST(SecurityModule, EveryFunctionGivesItsFailureValueWithoutAWorkingLibrary)
{
    const QString emptyFolder = TestEnvironment::makeScratchFolder(QStringLiteral("no-library"));
    const QString brokenFolder = TestEnvironment::makeScratchFolder(QStringLiteral("broken-library"));
    QFile broken(brokenFolder + QLatin1Char('/') + QLatin1String(kLibraryName));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    // Closing writes out the buffered bytes before the loader looks at the file.
    broken.close();
    const QString foreignFolder = TestEnvironment::makeScratchFolder(QStringLiteral("foreign-library"));
    // A genuine shared library under the expected name gets past the loader, so the missing
    // operations are noticed only afterwards.
    ASSERT_TRUE(QFile::copy(foreignLibraryPath(), foreignFolder + QLatin1Char('/') + QLatin1String(kLibraryName)));

    const struct
    {
        const char *what;
        QString folder;
        // Whether the library counts as loaded, which is separate from whether its functions work:
        // the foreign one is loaded, yet each call still fails.
        bool opens;
    } cases[] = {
        {"missing library", emptyFolder, false},
        {"file that is no library", brokenFolder, false},
        {"library without the operations", foreignFolder, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one pass of the loop, so the library is closed and the real folder restored
        // before the next case and before the final check.
        ResourceFolder folder(c.folder);
        loadSvSecurityDylib();
        EXPECT_EQ(isSvSecurityLoaded(), c.opens);
        expectEveryFunctionFails();
    }
    EXPECT_TRUE(securityGetKeyText().has_value()) << "the next call opens the real library";
}

TEST(SecurityModule, TextsNeedTheStartArgumentAndDependOnIt)
{
    UserDefaults &defaults = UserDefaults::standard();
    const QString key = QStringLiteral("keys/securityStart");
    // Encoded under the usual start argument, to be tried again under each of the other settings.
    const QString encoded = *securityEncodeText(QStringLiteral("version 3"));
    const QString owner = productOwer();

    defaults.setValue(key, QString());
    // The library is closed after each change of the setting, so the next call opens it with the
    // new value.
    unloadSvSecurityDylib();
    EXPECT_EQ(securityEncodeText(QStringLiteral("version 3")), std::nullopt);
    EXPECT_EQ(securityDecodeText(encoded), std::nullopt);
    // Storage encoding needs the start argument as well, unlike sealing below.
    EXPECT_EQ(securityEncodeBuffer("7665abcdefgh"), std::nullopt);
    const auto sealed = securitySealData("still sealed", owner, kModuleBits, kModuleTag);
    ASSERT_TRUE(sealed.has_value()) << "sealing does not need the start argument";

    defaults.setValue(key, QStringLiteral("another start-up argument....."));
    unloadSvSecurityDylib();
    EXPECT_EQ(securityDecodeText(encoded), std::nullopt) << "another start argument, another text key";
    // The package was sealed with an empty start argument and opens under another one, so owner,
    // bit count and tag are enough.
    EXPECT_EQ(securityOpenSealedData(*sealed, owner, kModuleBits, kModuleTag), QByteArray("still sealed"));

    // Removing the entry brings back the usual start argument, both for the last check and for
    // tests that run later.
    defaults.remove(key);
    unloadSvSecurityDylib();
    EXPECT_EQ(securityDecodeText(encoded), QStringLiteral("version 3"));
}

TEST(SecurityModule, WorkerThreadsKeepWorkingWhileTheLibraryIsClosedAndReopened)
{
    const QString owner = productOwer();
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        // The worker number is copied because the loop changes it while threads start; the rest is
        // shared by reference and stays alive until the joins.
        workers.emplace_back([&, w] {
            // Each worker repeats its own digit, so bytes mixed up between threads would show as a
            // mismatch.
            const QByteArray data = QByteArray::number(w).repeated(5000);
            while (!stop) {
                const auto stored = securityEncodeForStorage(data);
                // A call without a value is tolerated while the library is being closed and
                // reopened; only wrong bytes count as an error.
                if (stored) {
                    const auto back = securityDecodeFromStorage(stored->encoded, stored->key, 10);
                    if (back && *back != data)
                        ++wrong;
                }
                const auto sealed = securitySealData(data, owner, kModuleBits, kModuleTag);
                if (sealed) {
                    const auto opened = securityOpenSealedData(*sealed, owner, kModuleBits, kModuleTag);
                    if (opened && *opened != data)
                        ++wrong;
                }
                ++done;
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        unloadSvSecurityDylib();
        loadSvSecurityDylib();
    }
    // The workers must finish 400 passes between them, so the test cannot end before they have
    // done real work, even if the 200 rounds go by quickly.
    while (done < 400)
        std::this_thread::yield();
    // Must come before the joins, since the workers loop until they see it.
    stop = true;
    for (std::thread &worker : workers)
        worker.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(securityGetKeyText().has_value());
}
