/*
 * Bridges Qt callers to operations that SecurityModule looks up by name. Arguments are turned into
 * native byte views or encoded paths, and the answers come back as optionals or plain true/false,
 * with nullopt or false when an operation is missing or fails. Results of varying length go
 * through sizedResult(), which rests on callOperation(); yes/no answers and the fixed-size digest
 * use callOperation() directly. The storage pair at the end chains several of these calls, and the
 * key returned by encoding must be handed back for decoding.
 */
#include "SecurityBridge.h"

#include "SecurityModule.h"
#include "platform/AppPaths.h"
#include "platform/BuiltInKeys.h"
#include "platform/securitylib/SvSecurityAbi.h"

#include <QFile>

namespace {
// The digest operation is given a bare pointer without a length, so this must cover all that it
// writes.
constexpr qsizetype kDigestSize = 16;
// Extra room for the first attempt at sealing: 1000 bytes of data start with a buffer of 1128. Too
// small a value costs a second call, not the result.
constexpr qsizetype kSealOverhead = 128;

// Borrows the array's memory without copying, so the array must outlive the call that uses the
// view. That is why callers keep converted strings in named locals.
SvBytes bytes(const QByteArray &data)
{
    return {data.constData(), static_cast<size_t>(data.size())};
}

// The non-const data() detaches a shared array, so writes reach this one alone. A view taken
// before a resize may point at freed memory and must be taken anew.
SvBuffer buffer(QByteArray &data)
{
    return {data.data(), static_cast<size_t>(data.size())};
}

// Looks the operation up and calls `invoke` with it, or gives `failure`.
template <typename Fn, typename Result, typename Invoke>
Result callOperation(const char *name, Result failure, Invoke &&invoke)
{
    const SecurityModule::Operation operation = SecurityModule::instance().operation(name);
    if (!operation)
        return failure;
    // The compiler can't check this cast: Fn has to match the real signature of the operation
    // called `name`.
    return invoke(reinterpret_cast<Fn>(operation.symbol()));
}

// Calls an operation with a result of varying length: into a buffer of the
// expected size, and once more with the size it asks for when that was short.
template <typename Fn, typename Invoke>
std::optional<QByteArray> sizedResult(const char *name, qsizetype expected, Invoke &&invoke)
{
    // `invoke` may run twice, so it must be repeatable with the same inputs. The return type is
    // spelled out because the lambda returns both nullopt and a QByteArray.
    return callOperation<Fn>(name, std::optional<QByteArray>(), [&](Fn fn) -> std::optional<QByteArray> {
        QByteArray out(expected, Qt::Uninitialized);
        int64_t needed = invoke(fn, buffer(out));
        // An answer above the buffer size is taken as the size required. With 8 bytes expected and
        // 20 returned, the buffer grows to 20 and the operation runs again.
        if (needed > out.size()) {
            out.resize(static_cast<qsizetype>(needed));
            needed = invoke(fn, buffer(out));
        }
        // A negative answer means failure, and so does a second one that still exceeds the buffer;
        // there is no third try. Zero passes and gives an empty array, which differs from nullopt.
        if (needed < 0 || needed > out.size())
            return std::nullopt;
        // Cuts off the uninitialized tail that the operation didn't fill.
        out.truncate(static_cast<qsizetype>(needed));
        return out;
    });
}

// Keeps failure (nullopt) apart from a successful but empty text.
std::optional<QString> asText(const std::optional<QByteArray> &utf8)
{
    if (!utf8)
        return std::nullopt;
    return QString::fromUtf8(*utf8);
}

// A first guess of four bytes for every three, plus slack: 300 bytes give 464. Multiplying before
// dividing keeps the rounding loss below one byte.
qsizetype encodedSizeFor(qsizetype size)
{
    return size * 4 / 3 + 64;
}
} // namespace

void loadSvSecurityDylib()
{
    SecurityModule::instance().load();
}

void unloadSvSecurityDylib()
{
    SecurityModule::instance().unload();
}

bool isSvSecurityLoaded()
{
    return SecurityModule::instance().isLoaded();
}

// Comes from BuiltInKeys, so it doesn't go through the module.
QString productOwer()
{
    return BuiltInKeys::productOwer();
}

std::optional<QByteArray> securityGetKeyText()
{
    return sizedResult<SvGetKeyTextFn>("securityGetKeyText", 8, [](SvGetKeyTextFn fn, SvBuffer out) {
        return fn(out);
    });
}

std::optional<QByteArray> securityPreEncode(const QByteArray &text)
{
    return sizedResult<SvPreEncodeFn>("securityPreEncode", text.size() * 2, [&](SvPreEncodeFn fn, SvBuffer out) {
        return fn(bytes(text), out);
    });
}

std::optional<QByteArray> securityEncodeBuffer(const QByteArray &text)
{
    return sizedResult<SvEncodeBufferFn>("securityEncodeBuffer", encodedSizeFor(text.size()),
                                         [&](SvEncodeBufferFn fn, SvBuffer out) { return fn(bytes(text), out); });
}

std::optional<QByteArray> securityDecodeBuffer(const QByteArray &encoded, const QByteArray &key, int constant)
{
    return sizedResult<SvDecodeBufferFn>("securityDecodeBuffer", encoded.size(),
                                         [&](SvDecodeBufferFn fn, SvBuffer out) {
                                             return fn(bytes(encoded), bytes(key), constant, out);
                                         });
}

std::optional<QByteArray> securityPostDecode(const QByteArray &text)
{
    return sizedResult<SvPostDecodeFn>("securityPostDecode", text.size() / 2,
                                       [&](SvPostDecodeFn fn, SvBuffer out) { return fn(bytes(text), out); });
}

std::optional<QByteArray> securityCryptData(const QByteArray &data, const QByteArray &key, int bits)
{
    return sizedResult<SvCryptDataFn>("securityCryptData", data.size(), [&](SvCryptDataFn fn, SvBuffer out) {
        return fn(bytes(data), bytes(key), bits, out);
    });
}

std::optional<QByteArray> securitySealData(const QByteArray &data, const QString &ownerKey, int bits,
                                           const QString &tag)
{
    const QByteArray key = ownerKey.toUtf8();
    const QByteArray tagBytes = tag.toUtf8();
    return sizedResult<SvSealDataFn>("securitySealData", data.size() + kSealOverhead,
                                     [&](SvSealDataFn fn, SvBuffer out) {
                                         return fn(bytes(data), bytes(key), bits, bytes(tagBytes), out);
                                     });
}

std::optional<QByteArray> securityOpenSealedData(const QByteArray &sealed, const QString &ownerKey, int bits,
                                                 const QString &tag)
{
    const QByteArray key = ownerKey.toUtf8();
    const QByteArray tagBytes = tag.toUtf8();
    return sizedResult<SvOpenSealedDataFn>("securityOpenSealedData", sealed.size(),
                                           [&](SvOpenSealedDataFn fn, SvBuffer out) {
                                               return fn(bytes(sealed), bytes(key), bits, bytes(tagBytes), out);
                                           });
}

std::optional<QString> securityOpenSealedFile(const QString &path, const QString &ownerKey, int bits,
                                              const QString &tag)
{
    // Without a private temporary folder the operation isn't called at all.
    const QString tempBase = AppPaths::privateTempBase();
    if (tempBase.isEmpty())
        return std::nullopt;
    const QByteArray nativePath = QFile::encodeName(path);
    const QByteArray nativeTemp = QFile::encodeName(tempBase);
    const QByteArray key = ownerKey.toUtf8();
    const QByteArray tagBytes = tag.toUtf8();
    // The result is itself a path, so the guess is the temporary folder's length plus 64 bytes for
    // what follows it.
    const auto opened = sizedResult<SvOpenSealedFileFn>(
        "securityOpenSealedFile", nativeTemp.size() + 64, [&](SvOpenSealedFileFn fn, SvBuffer out) {
            return fn(nativePath.constData(), bytes(key), bits, bytes(tagBytes), nativeTemp.constData(), out);
        });
    if (!opened)
        return std::nullopt;
    return QFile::decodeName(*opened);
}

bool securityVerifySealedFile(const QString &path, const QString &ownerKey)
{
    const QByteArray nativePath = QFile::encodeName(path);
    const QByteArray key = ownerKey.toUtf8();
    return callOperation<SvVerifySealedFileFn>("securityVerifySealedFile", false, [&](SvVerifySealedFileFn fn) {
        // Only 1 counts as success. False can also mean that the operation wasn't found.
        return fn(nativePath.constData(), bytes(key)) == 1;
    });
}

bool securityOpenEditorPackage(const QString &source, const QString &archivePath, const QString &ownerKey, int bits,
                               int editorVersion)
{
    const QByteArray nativeSource = QFile::encodeName(source);
    const QByteArray nativeArchive = QFile::encodeName(archivePath);
    const QByteArray key = ownerKey.toUtf8();
    return callOperation<SvOpenEditorPackageFn>(
        "securityOpenEditorPackage", false, [&](SvOpenEditorPackageFn fn) {
            return fn(nativeSource.constData(), nativeArchive.constData(), bytes(key), bits, editorVersion) == 1;
        });
}

std::optional<QByteArray> securityFileDigest(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    return callOperation<SvFileDigestFn>(
        "securityFileDigest", std::optional<QByteArray>(), [&](SvFileDigestFn fn) -> std::optional<QByteArray> {
            QByteArray digest(kDigestSize, '\0');
            // Here 0 is success, unlike the operations above that report it with 1.
            if (fn(nativePath.constData(), reinterpret_cast<uint8_t *>(digest.data())) != 0)
                return std::nullopt;
            return digest;
        });
}

std::optional<QString> securityEncodeText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return asText(sizedResult<SvEncodeTextFn>("securityEncodeText", encodedSizeFor(utf8.size()),
                                              [&](SvEncodeTextFn fn, SvBuffer out) { return fn(bytes(utf8), out); }));
}

std::optional<QString> securityDecodeText(const QString &encoded)
{
    const QByteArray ascii = encoded.toUtf8();
    return asText(sizedResult<SvDecodeTextFn>("securityDecodeText", ascii.size(),
                                              [&](SvDecodeTextFn fn, SvBuffer out) { return fn(bytes(ascii), out); }));
}

std::optional<SecurityStoredText> securityEncodeForStorage(const QByteArray &text)
{
    const auto key = securityGetKeyText();
    const auto preEncoded = securityPreEncode(text);
    if (!key || !preEncoded)
        return std::nullopt;
    // The key goes after the pre-encoded text; securityDecodeFromStorage() relies on this order
    // when it cuts the key off the end.
    const auto encoded = securityEncodeBuffer(*preEncoded + *key);
    if (!encoded)
        return std::nullopt;
    // The key is returned too, since decoding needs both its bytes and its length.
    return SecurityStoredText{*encoded, *key};
}

std::optional<QByteArray> securityDecodeFromStorage(const QByteArray &encoded, const QByteArray &key, int constant)
{
    const auto decoded = securityDecodeBuffer(encoded, key, constant);
    if (!decoded)
        return std::nullopt;
    // Drops the appended key before undoing the pre-encoding: with 40 decoded bytes and an 8-byte
    // key, the first 32 are passed on.
    return securityPostDecode(decoded->chopped(key.size()));
}
