#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <memory>
#include <optional>

class QProcess;
class ToolArgumentLine;

// Starts our page-image tool "Tollvane". Its argument line goes encoded on the
// tool's standard input (the key text first, then the encoded line, one per
// line); the command line holds only the flag, so no path or password shows
// in the process list.
class PageImageTool
{
public:
    // "Tollvane" in the tools folder; empty when it is not there.
    static QString defaultToolPath();

    explicit PageImageTool(const QString &toolPath = defaultToolPath());
    QString toolPath() const { return m_toolPath; }

    // Starts the tool with `flag` ("-w", "-r") and the line, fetching a fresh
    // key text. Returns the started process, its input already written and
    // closed, or nullptr when the tool is missing, the line cannot be encoded
    // or the process does not start.
    std::unique_ptr<QProcess> start(const QString &flag, const ToolArgumentLine &line) const;

    // Renders page `page` (from 1) of `pdf` into the JPG `destination` fitting
    // a square of `box` pixels at `quality`, with the "_thb" thumbnail beside
    // it. The password goes along only when one is given (an encrypted PDF).
    // Returns the started process as start() does.
    std::unique_ptr<QProcess> render(const QString &pdf, const QString &destination, int page, int box,
                                     int quality, const std::optional<QString> &password) const;
    // The "-w" line render() sends. With `textFolder` the tool also writes the
    // page's search text there, as the text extractor would (SearchTextFiles),
    // from the document it has open anyway.
    static ToolArgumentLine renderLine(const QString &pdf, const QString &destination, int page, int box,
                                       int quality, const std::optional<QString> &password,
                                       const QString &textFolder = QString());
    // Resizes image `source` into the JPG `destination` fitting a square of
    // `box` pixels at `quality` (thumbnail "_thb" beside it, box 180). Returns
    // the started process without waiting (nullptr as for start()): the caller
    // waits when it needs the file, and checks the exit status and the file.
    std::unique_ptr<QProcess> resize(const QString &source, const QString &destination, int box,
                                     int quality) const;
    // resize() with the default tool.
    static std::unique_ptr<QProcess> startResize(const QString &source, const QString &destination, int box,
                                                 int quality);

    // The "s=" value for a box: "1080:<box>", the form mark the tool checks
    // followed by the side of the square the image must fit in.
    static QString boxValue(int box);
    // The environment the tool runs in.
    static QProcessEnvironment toolEnvironment();

private:
    QString m_toolPath;
};
