#pragma once

// The program's side of the security library: a loadable module shipped in the
// resources folder and opened on first use. Each function looks its operation
// up by name on every call and returns a fixed failure value (-1, false, or an
// empty result) when the module or the operation is missing.

#include <QByteArray>
#include <QString>

// Opens the module once and starts it; does nothing when it is already open.
void loadSvSecurityDylib();
// Closes the module; the next call of any function opens it again.
void unloadSvSecurityDylib();
bool isSvSecurityLoaded();

// The owner key text that sealed packages and the preferences file are keyed with.
// It is a setting ("security/productOwer") whose default ships in a resource file.
QString productOwer();

// A key text of at most 8 characters handed out by the library; empty on failure.
QByteArray securityGetKeyText();
// Two characters per input byte; empty on failure.
QByteArray securityPreEncode(const QByteArray &text);
// Encodes a (pre-encoded, key-suffixed) text into printable form; empty on failure.
QByteArray securityEncodeBuffer(const QByteArray &text);
// Undoes securityEncodeBuffer when the text ends with `key`; returns the decoded
// text through `decoded` and 0, or -1 on failure. `constant` is the caller's tag
// (10 for the settings store, 20 for the FTP window).
int securityDecodeBuffer(const QByteArray &encoded, QByteArray *decoded, const QByteArray &key, int constant);
// The bytes that were pre-encoded, from the output of securityDecodeBuffer
// (anything after the pre-encoded part, such as the key text, is dropped).
QByteArray securityPostDecode(const QByteArray &text);

// RC4 under `key`: the same call with the same key reverses itself.
QByteArray securityCryptData(const QByteArray &data, const QByteArray &key, int bits = 256);
QByteArray securitySealData(const QByteArray &data, const QString &ownerKey, int bits, const QString &tag);
QByteArray securityOpenSealedData(const QByteArray &sealed, const QString &ownerKey, int bits, const QString &tag);
// Opens a sealed file into a temporary zip archive and returns that archive's path.
QString securityOpenSealedFile(const QString &path, const QString &ownerKey, int bits, const QString &tag);
bool securityVerifySealedFile(const QString &path, const QString &ownerKey);
bool securityOpenEditorPackage(const QString &source, const QString &archivePath, const QString &ownerKey, int bits,
                               int editorVersion);
// 16 bytes that are equal for equal files; returns 0, or -1 on failure.
int securityFileDigest(const QString &path, QByteArray *digest);
QString securityEncodeText(const QString &text);
QString securityDecodeText(const QString &encoded);

// One convenience over the storage relation: pre-encode, append a fresh key
// text, encode. Returns the encoded text and the key through `key`.
QByteArray securityEncodeForStorage(const QByteArray &text, QByteArray *key);
QByteArray securityDecodeFromStorage(const QByteArray &encoded, const QByteArray &key, int constant);
