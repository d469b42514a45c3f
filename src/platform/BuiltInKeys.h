#pragma once

#include <QString>

// The keys the design builds into the program, kept as settings rather than
// constants: the user's own value ("keys/<name>" in UserDefaults) wins over the
// default shipped in "dataFiles/keys.ini" (group "keys"). Values are secret:
// never log or show them.
class BuiltInKeys
{
public:
    // Empty when neither the user nor the shipped file has the key.
    static QString value(const QString &name);
    // The owner key text of sealed packages and the preferences file.
    static QString productOwer();
};
