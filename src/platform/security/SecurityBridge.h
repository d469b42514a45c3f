#pragma once

// The program's side of the security library: a loadable module shipped in the
// resources folder and opened on first use. Each function looks its operation
// up by name on every call and returns a fixed failure value (std::nullopt or
// false) when the module or the operation is missing. All functions may be
// called from any thread; closing the module waits for running operations.
//
// Every cipher operation takes the strength 256 and fails with anything else.

#include <QByteArray>
#include <QString>

#include <optional>

// Opens the module once and starts it with the "securityStart" key
// (BuiltInKeys); does nothing when it is already open, and leaves it closed
// when it cannot be opened.
void loadSvSecurityDylib();
// Closes the module; the next call of any function opens it again.
void unloadSvSecurityDylib();
bool isSvSecurityLoaded();

// The owner key text that sealed packages and the preferences file are keyed
// with: BuiltInKeys::productOwer().
QString productOwer();

// A fresh key text of 8 characters.
std::optional<QByteArray> securityGetKeyText();
// Two characters per input byte.
std::optional<QByteArray> securityPreEncode(const QByteArray &text);
// Enciphers a (pre-encoded, key-suffixed) text into printable ASCII. Fails
// until the module has been started.
std::optional<QByteArray> securityEncodeBuffer(const QByteArray &text);
// Undoes securityEncodeBuffer when the text it gives back ends with `key`;
// that whole text (key included) is the result. `constant` is the caller's
// mark (10 for the settings store, 20 for the FTP window).
std::optional<QByteArray> securityDecodeBuffer(const QByteArray &encoded, const QByteArray &key, int constant);
// The bytes that were pre-encoded, from the output of securityDecodeBuffer;
// a key text from securityGetKeyText after them is left out.
std::optional<QByteArray> securityPostDecode(const QByteArray &text);

// RC4 under `key` (1 to 256 bytes): the same call with the same key reverses itself.
std::optional<QByteArray> securityCryptData(const QByteArray &data, const QByteArray &key, int bits = 256);
// Seals data under the owner key and a tag (1 to 32 visible ASCII characters,
// "sdapp" or "svapp"); the result starts with the tag.
std::optional<QByteArray> securitySealData(const QByteArray &data, const QString &ownerKey, int bits,
                                           const QString &tag);
// Gives back what securitySealData sealed, under the same key and tag only.
std::optional<QByteArray> securityOpenSealedData(const QByteArray &sealed, const QString &ownerKey, int bits,
                                                 const QString &tag);
// Opens a sealed file into a new temporary archive (mode 0600) under
// AppPaths::privateTempBase() and returns its path; the caller removes it.
std::optional<QString> securityOpenSealedFile(const QString &path, const QString &ownerKey, int bits,
                                              const QString &tag);
// True exactly when the file is a sealed package (any tag) under the key.
bool securityVerifySealedFile(const QString &path, const QString &ownerKey);
// Opens a page-editor package (a package sealed with the tag
// "sdv<editorVersion>") into `archivePath`, which is replaced only on success.
bool securityOpenEditorPackage(const QString &source, const QString &archivePath, const QString &ownerKey, int bits,
                               int editorVersion);
// 16 bytes that are equal for equal files and differ otherwise.
std::optional<QByteArray> securityFileDigest(const QString &path);
// A printable ASCII text that securityDecodeText turns back into `text` exactly.
// Both fail until the module has been started.
std::optional<QString> securityEncodeText(const QString &text);
std::optional<QString> securityDecodeText(const QString &encoded);

// The storage relation in one step: pre-encode, append a fresh key text,
// encode. Callers keep the key text beside the encoded text.
struct SecurityStoredText
{
    QByteArray encoded;
    QByteArray key;
};
std::optional<SecurityStoredText> securityEncodeForStorage(const QByteArray &text);
// Gives back the text that securityEncodeForStorage encoded with this key.
std::optional<QByteArray> securityDecodeFromStorage(const QByteArray &encoded, const QByteArray &key, int constant);
