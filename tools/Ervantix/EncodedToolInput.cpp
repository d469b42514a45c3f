/*
 * Splits a tool's input into key text and argument line, then decodes the second with the first.
 */
#include "EncodedToolInput.h"

#include "core/ToolArgumentLine.h"

#include <QList>

std::optional<QString> EncodedToolInput::decode(const QByteArray &input, QString *error)
{
    // Trimming first keeps a final newline from counting as a third, empty line.
    const QList<QByteArray> lines = input.trimmed().split('\n');
    if (lines.size() != 2) {
        *error = QStringLiteral("expected the key text and the argument line");
        return std::nullopt;
    }
    const std::optional<QString> line = decodeToolArguments(lines[1].trimmed(), lines[0].trimmed());
    if (!line)
        *error = QStringLiteral("the argument line does not decode");
    return line;
}
