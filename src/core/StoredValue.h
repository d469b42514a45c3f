#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <optional>

// Turns what a settings store hands back into the kind a setting expects. INI
// files give every number back as text, and a hand-edited or older file may
// hold anything under a key, so a value of the wrong kind is refused rather
// than guessed at.
class StoredValue
{
public:
    // Numbers and booleans as they are, texts by the integer they begin with;
    // nothing for lists, maps and texts that do not begin with a number.
    static std::optional<int> toInt(const QVariant &value);
    // Texts only.
    static std::optional<QString> toText(const QVariant &value);
    // Lists whose entries are all texts.
    static std::optional<QStringList> toTextList(const QVariant &value);
    // The integer at the start of the text, after blanks and an optional sign,
    // held to the int range; nothing when no digit comes first.
    static std::optional<int> leadingInteger(QStringView text);
};
