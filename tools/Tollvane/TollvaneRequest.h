#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One job of the page-image tool, read from its standard input: the key text
// on the first line, the encoded argument line on the second (a serving tool
// reads the key once and then one line per job).
struct TollvaneRequest
{
    enum class Kind { RenderPdfPage, ResizeImage };

    Kind kind = Kind::RenderPdfPage;
    QString input;
    QString output;
    int page = 0;          // from 1; render only
    int quality = 0;       // JPEG quality
    int box = 0;           // the output fits a square of this side
    int thumbnailBox = 0;  // 0: no thumbnail
    std::optional<QString> password;
    // Render only: the folder the page's search text goes to as well ("x"),
    // the files the text extractor writes for a page it does not cut.
    std::optional<QString> textFolder;

    static constexpr int kLargestBox = 16384;
    // The input of a job is short; anything much longer is not ours.
    static constexpr qsizetype kLargestInput = 1 << 20;

    // The request for the command flag ("-w" or "-r") and the input bytes;
    // nothing (with a reason in `error`, never holding a value) when the
    // flag, the encoding, a key or a value is not acceptable.
    static std::optional<TollvaneRequest> read(const QString &flag, const QByteArray &input, QString *error);
    // The same from the key text and the encoded line given apart.
    static std::optional<TollvaneRequest> read(const QString &flag, const QByteArray &key, const QByteArray &encoded,
                                               QString *error);
};
