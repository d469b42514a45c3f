#pragma once

/* The plain C interface of the security library (libSvSecurity_v1.so). The
 * program looks every operation up by its name when it calls it.
 *
 * Results of varying length go to a buffer the caller provides: the operation
 * returns the length the result needs and writes it only when it fits, so a
 * call with an empty buffer asks for the size. No result is zero-terminated.
 * -1 means failure. Paths are zero-terminated in the file system's encoding.
 * Every cipher operation takes the strength 256 and refuses anything else. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct SvBytes {
    const void *data;
    size_t size;
} SvBytes;

typedef struct SvBuffer {
    void *data;
    size_t capacity;
} SvBuffer;

/* Derives the library's text key from the start-up argument; the text
 * operations fail until this has been called with a non-empty argument. */
typedef void (*SvLibraryStartFn)(SvBytes startArgument);
/* A fresh key text of 8 characters, none of them a pre-encoding character. */
typedef int64_t (*SvGetKeyTextFn)(SvBuffer out);
/* Two characters per input byte. */
typedef int64_t (*SvPreEncodeFn)(SvBytes text, SvBuffer out);
/* Enciphers a text into printable ASCII. */
typedef int64_t (*SvEncodeBufferFn)(SvBytes text, SvBuffer out);
/* Undoes SvEncodeBufferFn when the text it gives back ends with keyText.
 * constant is the caller's mark (10 settings, 20 FTP); the format does not
 * depend on it. */
typedef int64_t (*SvDecodeBufferFn)(SvBytes encoded, SvBytes keyText, int constant, SvBuffer out);
/* The bytes of the leading pre-encoded characters; anything after them is dropped. */
typedef int64_t (*SvPostDecodeFn)(SvBytes text, SvBuffer out);
/* RC4 under keyText (1 to 256 bytes); the same call reverses itself. */
typedef int64_t (*SvCryptDataFn)(SvBytes data, SvBytes keyText, int bits, SvBuffer out);
typedef int64_t (*SvSealDataFn)(SvBytes data, SvBytes ownerKey, int bits, SvBytes tag, SvBuffer out);
typedef int64_t (*SvOpenSealedDataFn)(SvBytes sealed, SvBytes ownerKey, int bits, SvBytes tag, SvBuffer out);
/* Opens a sealed file into a new file (mode 0600) inside tempFolder and hands
 * out that file's path. The file is made only when the path fits in outPath. */
typedef int64_t (*SvOpenSealedFileFn)(const char *path, SvBytes ownerKey, int bits, SvBytes tag,
                                      const char *tempFolder, SvBuffer outPath);
/* 1 when the file is a sealed package under ownerKey (any tag), else 0. */
typedef int (*SvVerifySealedFileFn)(const char *path, SvBytes ownerKey);
/* Opens an editor package (sealed with the tag "sdv<editorVersion>") into
 * archivePath, replacing it only on success; 1 on success, else 0. */
typedef int (*SvOpenEditorPackageFn)(const char *source, const char *archivePath, SvBytes ownerKey, int bits,
                                     int editorVersion);
/* Writes the 16-byte digest of a file's content; 0, or -1 on failure. */
typedef int (*SvFileDigestFn)(const char *path, uint8_t *digest16);
/* Enciphers a text into printable ASCII; SvDecodeTextFn gives it back exactly. */
typedef int64_t (*SvEncodeTextFn)(SvBytes text, SvBuffer out);
typedef int64_t (*SvDecodeTextFn)(SvBytes encoded, SvBuffer out);

#ifdef __cplusplus
}
#endif
