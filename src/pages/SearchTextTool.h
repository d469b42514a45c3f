#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class ToolArgumentLine;

// Runs our text extractor "Ervantix" over pages of a PDF. The argument line
// (with the password, when there is one) goes encoded on the tool's standard
// input, never on its command line or into a file.
class SearchTextTool
{
public:
    // "Ervantix" in the tools folder; empty when it is not there.
    static QString textToolPath();

    // The line of one run: "i" the PDF, "o" the output folder, "r" the page
    // numbers joined by ",", "p" the password when given, and for mode 2
    // "d=2", for mode 1 "d=<width>:<height>" with six decimals.
    static ToolArgumentLine argumentLine(const QString &pdf, const std::optional<QString> &password,
                                         const QString &folder, const QList<int> &pages, int mode,
                                         const QSizeF &divSize);

    // One run of the tool (this thread's serving one, ServedToolSession);
    // returns once it has answered, or has been killed because `abandon`
    // answered true or it took too long. The caller looks for the files.
    static void runTextTool(const QString &pdf, const std::optional<QString> &password, const QString &folder,
                            const QList<int> &pages, int mode, const QSizeF &divSize,
                            const std::function<bool()> &abandon = {});
};
