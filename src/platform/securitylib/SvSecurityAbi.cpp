// The exported operations: argument checks and buffer handling around the
// classes that do the work. Nothing but these symbols leaves the library.

#include "SvSecurityAbi.h"

#include "FileDigest.h"
#include "KeyText.h"
#include "OutputFile.h"
#include "PairEncoding.h"
#include "SealHeader.h"
#include "SealedPackage.h"
#include "TextEnvelope.h"
#include "TextKey.h"

#include <nettle/arcfour.h>

#include <cstring>
#include <string>
#include <type_traits>

// C linkage keeps the names unmangled, so a lookup by name finds them; the attribute exports them
// even in a build that hides symbols by default.
#define SV_EXPORT extern "C" __attribute__((visibility("default")))

using namespace svsecurity;

namespace {
constexpr int kCipherBits = 256;
constexpr int64_t kFailed = -1;

// A null pointer is accepted only together with size 0, so empty input needs no address.
bool isReadable(SvBytes bytes)
{
    return bytes.data || bytes.size == 0;
}

bool isKey(SvBytes key)
{
    return key.data && key.size > 0;
}

// isKey() turns away a null or empty tag first. An empty one must not get through, since
// SealedPackage would take it to mean any tag.
bool isTag(SvBytes tag)
{
    return isKey(tag) && SealHeader::isValidTag({static_cast<const uint8_t *>(tag.data), tag.size});
}

// Empty input becomes a default view, so a stray pointer that came with size 0 is not passed on.
ByteView view(SvBytes bytes)
{
    return bytes.size ? ByteView(static_cast<const uint8_t *>(bytes.data), bytes.size) : ByteView();
}

// A capacity without a data pointer counts as no room, except for an empty result, which needs
// none.
bool fits(size_t size, SvBuffer out)
{
    return size <= out.capacity && (out.data || size == 0);
}

// Copies a result into the caller's buffer when it fits; its size either way.
int64_t deliver(ByteView result, SvBuffer out)
{
    // An empty result fits even a null buffer, and memcpy must not get a null pointer, not even
    // for zero bytes.
    if (fits(result.size(), out) && !result.empty())
        std::memcpy(out.data, result.data(), result.size());
    return static_cast<int64_t>(result.size());
}

// No exception may cross into the caller: one (only ever a failed
// allocation) becomes the operation's failure value.
template <typename Result, typename Operation>
Result guarded(Result failure, Operation &&operation) noexcept
{
    try {
        return operation();
    } catch (...) {
        return failure;
    }
}

int64_t encodeText(TextEnvelope::Purpose purpose, SvBytes text, SvBuffer out)
{
    if (!isReadable(text))
        return kFailed;
    // Each call encodes anew under a fresh nonce, so a size query and the call that then fills the
    // buffer make different texts of the same length.
    const auto encoded = TextEnvelope::encode(purpose, view(text));
    return encoded ? deliver(asBytes(*encoded), out) : kFailed;
}
} // namespace

SV_EXPORT void securityLibraryStart(SvBytes startArgument)
{
    guarded(0, [&] {
        // An unreadable argument is handled as an empty one, which also removes a text key set by
        // an earlier call.
        TextKey::start(isReadable(startArgument) ? view(startArgument) : ByteView());
        return 0;
    });
}

SV_EXPORT int64_t securityGetKeyText(SvBuffer out)
{
    return guarded(kFailed, [&]() -> int64_t {
        // Every call makes a new key text, so one that only asks for the size throws away the key
        // it made.
        const auto key = KeyText::generate();
        return key ? deliver(asBytes(*key), out) : kFailed;
    });
}

SV_EXPORT int64_t securityPreEncode(SvBytes text, SvBuffer out)
{
    return guarded(kFailed, [&]() -> int64_t {
        return isReadable(text) ? deliver(asBytes(PairEncoding::encode(view(text))), out) : kFailed;
    });
}

SV_EXPORT int64_t securityEncodeBuffer(SvBytes text, SvBuffer out)
{
    return guarded(kFailed, [&] { return encodeText(TextEnvelope::Purpose::Buffer, text, out); });
}

SV_EXPORT int64_t securityDecodeBuffer(SvBytes encoded, SvBytes keyText, int /*constant: not part of the format*/,
                                       SvBuffer out)
{
    return guarded(kFailed, [&]() -> int64_t {
        if (!isReadable(encoded) || !isKey(keyText))
            return kFailed;
        const auto text = TextEnvelope::decode(TextEnvelope::Purpose::Buffer, asText(view(encoded)));
        // The key text plays no part in the deciphering; it only has to be the tail of the result.
        // For 20 decoded bytes and an 8-byte key text the comparison starts at offset 12, and the
        // size test before it keeps that offset from wrapping. The delivered text still includes
        // the tail.
        if (!text || text->size() < keyText.size
            || std::memcmp(text->data() + text->size() - keyText.size, keyText.data, keyText.size) != 0)
            return kFailed;
        return deliver(*text, out);
    });
}

SV_EXPORT int64_t securityPostDecode(SvBytes text, SvBuffer out)
{
    return guarded(kFailed, [&]() -> int64_t {
        return isReadable(text) ? deliver(PairEncoding::decode(asText(view(text))), out) : kFailed;
    });
}

SV_EXPORT int64_t securityCryptData(SvBytes data, SvBytes keyText, int bits, SvBuffer out)
{
    return guarded(kFailed, [&]() -> int64_t {
        // The value of bits is only compared; the RC4 key is as long as keyText. Its length is
        // limited here because nettle merely asserts that it is in range.
        if (bits != kCipherBits || !isReadable(data) || !isKey(keyText) || keyText.size > ARCFOUR_MAX_KEY_SIZE)
            return kFailed;
        if (!fits(data.size, out))
            return static_cast<int64_t>(data.size);
        arcfour_ctx ctx;
        arcfour_set_key(&ctx, keyText.size, static_cast<const uint8_t *>(keyText.data));
        arcfour_crypt(&ctx, data.size, static_cast<uint8_t *>(out.data), static_cast<const uint8_t *>(data.data));
        // Wipes the key schedule from the stack; a plain memset on a variable about to die could
        // be optimized away.
        explicit_bzero(&ctx, sizeof ctx);
        return static_cast<int64_t>(data.size);
    });
}

SV_EXPORT int64_t securitySealData(SvBytes data, SvBytes ownerKey, int bits, SvBytes tag, SvBuffer out)
{
    return guarded(kFailed, [&]() -> int64_t {
        if (bits != kCipherBits || !isReadable(data) || !isKey(ownerKey) || !isTag(tag))
            return kFailed;
        // The size follows from the two lengths alone, so a call that only asks for it draws no
        // salt and derives no keys.
        const size_t size = SealedPackage::sealedSize(data.size, tag.size);
        if (!fits(size, out))
            return static_cast<int64_t>(size);
        if (!SealedPackage::seal(view(data), view(ownerKey), view(tag), static_cast<uint8_t *>(out.data)))
            return kFailed;
        return static_cast<int64_t>(size);
    });
}

SV_EXPORT int64_t securityOpenSealedData(SvBytes sealed, SvBytes ownerKey, int bits, SvBytes tag, SvBuffer out)
{
    return guarded(kFailed, [&]() -> int64_t {
        if (bits != kCipherBits || !isReadable(sealed) || !isKey(ownerKey) || !isTag(tag))
            return kFailed;
        // Even a size query verifies the whole package, so a wrong key or tag gives -1 and not a
        // size. A valid package with empty content gives 0.
        const auto size = SealedPackage::check(view(sealed), view(ownerKey), view(tag));
        if (!size)
            return kFailed;
        if (fits(*size, out))
            SealedPackage::open(view(sealed), view(ownerKey), static_cast<uint8_t *>(out.data));
        return static_cast<int64_t>(*size);
    });
}

SV_EXPORT int64_t securityOpenSealedFile(const char *path, SvBytes ownerKey, int bits, SvBytes tag,
                                         const char *tempFolder, SvBuffer outPath)
{
    return guarded(kFailed, [&]() -> int64_t {
        if (bits != kCipherBits || !path || !isKey(ownerKey) || !isTag(tag) || !tempFolder || !*tempFolder)
            return kFailed;
        const std::string pattern = std::string(tempFolder) + "/sealed-XXXXXX.zip";
        // The finished path is as long as the pattern, so the size is known before a file exists:
        // "/tmp" needs 4 + 18 = 22 bytes.
        if (!fits(pattern.size(), outPath))
            return static_cast<int64_t>(pattern.size());
        // The 4 is the length of ".zip", which follows the six X's.
        OutputFile file(pattern, 4);
        if (!file.isOpen())
            return kFailed;
        const bool opened = SealedPackage::readFile(path, view(ownerKey), view(tag),
                                                    [&](ByteView piece) { return file.write(piece); });
        // The pieces are written before the MAC at the end of the package can be compared, so the
        // file may be kept only once readFile() has returned true.
        if (!opened || !file.keep())
            return kFailed;
        return deliver(asBytes(file.path()), outPath);
    });
}

SV_EXPORT int securityVerifySealedFile(const char *path, SvBytes ownerKey)
{
    return guarded(0, [&] {
        // The empty tag accepts any tag, and without a sink readFile() only authenticates and
        // deciphers nothing.
        return path && isKey(ownerKey) && SealedPackage::readFile(path, view(ownerKey), {}, nullptr) ? 1 : 0;
    });
}

SV_EXPORT int securityOpenEditorPackage(const char *source, const char *archivePath, SvBytes ownerKey, int bits,
                                        int editorVersion)
{
    return guarded(0, [&] {
        if (bits != kCipherBits || !source || !archivePath || !*archivePath || !isKey(ownerKey) || editorVersion < 0)
            return 0;
        // Version 7 gives the tag "sdv7". The largest int makes 13 characters, well within the 32
        // a tag may have.
        const std::string tag = "sdv" + std::to_string(editorVersion);
        const std::string target(archivePath);
        // The pieces go to a new name beside the target, so an existing archive stays as it is
        // until keepAs() runs after a valid seal. The 0 says that nothing follows the X's.
        OutputFile file(target + ".XXXXXX", 0);
        if (!file.isOpen())
            return 0;
        const bool opened = SealedPackage::readFile(source, view(ownerKey), asBytes(tag),
                                                    [&](ByteView piece) { return file.write(piece); });
        return opened && file.keepAs(target) ? 1 : 0;
    });
}

SV_EXPORT int securityFileDigest(const char *path, uint8_t *digest16)
{
    // Success is 0 here, unlike the two operations above, which return 1 for it.
    return guarded(-1, [&] { return path && digest16 && FileDigest::compute(path, digest16) ? 0 : -1; });
}

SV_EXPORT int64_t securityEncodeText(SvBytes text, SvBuffer out)
{
    // The purpose enters the key derivation, so securityDecodeBuffer() refuses these texts.
    return guarded(kFailed, [&] { return encodeText(TextEnvelope::Purpose::Text, text, out); });
}

SV_EXPORT int64_t securityDecodeText(SvBytes encoded, SvBuffer out)
{
    return guarded(kFailed, [&]() -> int64_t {
        if (!isReadable(encoded))
            return kFailed;
        const auto text = TextEnvelope::decode(TextEnvelope::Purpose::Text, asText(view(encoded)));
        // Decoding to an empty text is a success and returns 0; only a refused one returns -1.
        return text ? deliver(*text, out) : kFailed;
    });
}

// Every operation has exactly the type the program looks it up with.
static_assert(std::is_same_v<decltype(&securityLibraryStart), SvLibraryStartFn>);
// A lookup by name carries no type information, so a signature that drifts from its typedef has to
// be caught here at compile time.
static_assert(std::is_same_v<decltype(&securityGetKeyText), SvGetKeyTextFn>);
static_assert(std::is_same_v<decltype(&securityPreEncode), SvPreEncodeFn>);
static_assert(std::is_same_v<decltype(&securityEncodeBuffer), SvEncodeBufferFn>);
static_assert(std::is_same_v<decltype(&securityDecodeBuffer), SvDecodeBufferFn>);
static_assert(std::is_same_v<decltype(&securityPostDecode), SvPostDecodeFn>);
static_assert(std::is_same_v<decltype(&securityCryptData), SvCryptDataFn>);
static_assert(std::is_same_v<decltype(&securitySealData), SvSealDataFn>);
static_assert(std::is_same_v<decltype(&securityOpenSealedData), SvOpenSealedDataFn>);
static_assert(std::is_same_v<decltype(&securityOpenSealedFile), SvOpenSealedFileFn>);
static_assert(std::is_same_v<decltype(&securityVerifySealedFile), SvVerifySealedFileFn>);
static_assert(std::is_same_v<decltype(&securityOpenEditorPackage), SvOpenEditorPackageFn>);
static_assert(std::is_same_v<decltype(&securityFileDigest), SvFileDigestFn>);
static_assert(std::is_same_v<decltype(&securityEncodeText), SvEncodeTextFn>);
static_assert(std::is_same_v<decltype(&securityDecodeText), SvDecodeTextFn>);
