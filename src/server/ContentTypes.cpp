/*
 * Maps a file extension to the MIME type sent with the file, through one hash table keyed by
 * extensions without the dot. The table is built at the first call and only read afterwards.
 */
#include "server/ContentTypes.h"

#include <QHash>

QByteArray ContentTypes::convertContentType(const QString &extension)
{
    // C++ initialises a local static once even when several threads arrive together, and the const
    // table needs no lock after that. New keys must be lower case, or the lookup below cannot
    // reach them.
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("html"), "text/html"},
        {QStringLiteral("htm"), "text/html"},
        {QStringLiteral("xml"), "text/html"},
        {QStringLiteral("jsp"), "text/html"},
        {QStringLiteral("php"), "text/html"},
        {QStringLiteral("asp"), "text/html"},
        {QStringLiteral("aspx"), "text/html"},
        {QStringLiteral("xhtml"), "text/html"},
        {QStringLiteral("shtml"), "text/html"},
        {QStringLiteral("css"), "text/css"},
        {QStringLiteral("txt"), "text/plain"},
        {QStringLiteral("js"), "text/javascript"},
        {QStringLiteral("mjs"), "text/javascript"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},
        {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("png"), "image/png"},
        // Browsers refuse these as images or fonts when sent as plain bytes.
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("webp"), "image/webp"},
        {QStringLiteral("ico"), "image/x-icon"},
        {QStringLiteral("woff"), "font/woff"},
        {QStringLiteral("woff2"), "font/woff2"},
        {QStringLiteral("swf"), "application/x-shockwave-flash"},
        {QStringLiteral("mp4"), "video/mp4"},
        {QStringLiteral("flv"), "flv-application/octet-stream"},
        {QStringLiteral("mp3"), "audio/mpeg"},
        {QStringLiteral("pdf"), "application/pdf"},
    };
    // "JPG" is looked up as "jpg" and gives "image/jpeg"; "gz" has no entry and gives the
    // fallback.
    return types.value(extension.toLower(), QByteArrayLiteral("application/octet-stream"));
}
