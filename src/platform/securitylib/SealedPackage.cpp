/*
 * Seals content into a package laid out as header, ciphertext and MAC, and opens it again from
 * memory or from a file. Both directions need the header first, because its salt and key purpose
 * feed the key derivation; one SealCipher then runs over header and body. In memory, check()
 * verifies and open() deciphers without verifying, so check() has to come first. readFile() does
 * both in one pass and knows the verdict only after the last piece.
 */
#include "SealedPackage.h"

#include "InputFile.h"
#include "SealCipher.h"
#include "SealHeader.h"

#include <algorithm>

namespace svsecurity {

namespace {
constexpr size_t kPieceSize = size_t(1) << 16; // a multiple of the cipher block

std::optional<SealHeader> headerWithTag(ByteView front, ByteView tag)
{
    auto header = SealHeader::parse(front);
    if (!header || (!tag.empty() && header->tag != asText(tag)))
        return std::nullopt;
    return header;
}

DerivedKeys keysFor(const SealHeader &header, ByteView ownerKey)
{
    return DerivedKeys::derive(ownerKey, header.salt, header.keyPurpose());
}
} // namespace

size_t SealedPackage::sealedSize(size_t contentSize, size_t tagSize)
{
    // The ciphertext is as long as the content: a 5-byte tag and 100 bytes of content take 5 + 4 +
    // 16 + 100 = 125 bytes plus the MAC.
    return tagSize + SealHeader::kMarkSize + SealHeader::kSaltSize + contentSize + SealCipher::kMacSize;
}

bool SealedPackage::seal(ByteView content, ByteView ownerKey, ByteView tag, uint8_t *out)
{
    const auto header = SealHeader::create(tag);
    if (!header)
        return false;
    header->write(out);
    SealCipher cipher(keysFor(*header, ownerKey));
    cipher.authenticate({out, header->size()});
    uint8_t *body = out + header->size();
    cipher.encipher(content, body);
    cipher.finish(body + content.size(), SealCipher::kMacSize);
    return true;
}

std::optional<size_t> SealedPackage::check(ByteView sealed, ByteView ownerKey, ByteView tag)
{
    const auto header = headerWithTag(sealed, tag);
    // Keeps the unsigned subtractions below, and those in open(), from wrapping; empty content
    // passes with exactly header plus MAC.
    if (!header || sealed.size() < header->size() + SealCipher::kMacSize)
        return std::nullopt;
    SealCipher cipher(keysFor(*header, ownerKey));
    cipher.authenticate(sealed.first(sealed.size() - SealCipher::kMacSize));
    if (!cipher.matches(sealed.last(SealCipher::kMacSize)))
        return std::nullopt;
    return sealed.size() - header->size() - SealCipher::kMacSize;
}

void SealedPackage::open(ByteView sealed, ByteView ownerKey, uint8_t *out)
{
    const auto header = SealHeader::parse(sealed);
    if (!header)
        return;
    SealCipher cipher(keysFor(*header, ownerKey));
    const size_t bodySize = sealed.size() - header->size() - SealCipher::kMacSize;
    cipher.decipher(sealed.subspan(header->size(), bodySize), out);
}

bool SealedPackage::readFile(const char *path, ByteView ownerKey, ByteView tag, const Sink &sink)
{
    InputFile file(path);
    if (!file.isOpen())
        return false;
    uint8_t front[SealHeader::kMaxSize];
    const size_t frontSize = static_cast<size_t>(std::min<uint64_t>(sizeof front, file.size()));
    if (!file.read(front, frontSize))
        return false;
    const auto header = headerWithTag({front, frontSize}, tag);
    // The first read takes up to 52 bytes and so usually runs into the ciphertext. With a 5-byte
    // tag the header ends at 25, and the seek goes back there.
    if (!header || file.size() < header->size() + SealCipher::kMacSize || !file.seek(header->size()))
        return false;

    SealCipher cipher(keysFor(*header, ownerKey));
    cipher.authenticate({front, header->size()});
    Bytes piece(kPieceSize);
    Bytes opened(sink ? kPieceSize : 0);
    for (uint64_t left = file.size() - header->size() - SealCipher::kMacSize; left > 0;) {
        const size_t size = static_cast<size_t>(std::min<uint64_t>(left, kPieceSize));
        if (!file.read(piece.data(), size))
            return false;
        const ByteView cipherText(piece.data(), size);
        cipher.authenticate(cipherText);
        if (sink) {
            cipher.decipher(cipherText, opened.data());
            if (!sink({opened.data(), size}))
                return false;
        }
        left -= size;
    }
    uint8_t mac[SealCipher::kMacSize];
    // By now the sink holds the whole content, so a mismatch here must make it discard everything.
    return file.read(mac, sizeof mac) && cipher.matches({mac, sizeof mac});
}

} // namespace svsecurity
