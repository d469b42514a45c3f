#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the program writes on a tool's standard input: the key text on the
// first line, the argument line encoded under it on the second.
class EncodedToolInput
{
public:
    // The decoded argument line; nothing (with a reason in `error`) when the
    // input is not two lines or does not decode.
    static std::optional<QString> decode(const QByteArray &input, QString *error);
};
