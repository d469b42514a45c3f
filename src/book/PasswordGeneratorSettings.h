#pragma once

#include <QString>

class PasswordGenerator;

// A window's generator choices in the application folder ("sp.pgSettings" of
// the protection window, ".pgSettings" of the user-list editor): a property
// list with "type", "length" and "excludeSymbols".
class PasswordGeneratorSettings
{
public:
    static constexpr quint32 defaultType = 15;
    static constexpr quint32 defaultLength = 10;

    // The file `fileName` in the application folder.
    explicit PasswordGeneratorSettings(const QString &fileName);

    QString path() const;

    // Gives the generator the stored choices. A missing file is first written
    // with the defaults; a key missing from an existing file reads as 0 (or no
    // exclusions). False when the file cannot be written or read.
    bool load(PasswordGenerator &generator) const;
    bool save(const PasswordGenerator &generator) const;

private:
    const QString m_path;
};
