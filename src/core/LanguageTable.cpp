/*
 * Answers lookups about the interface languages from one constant table. The four column getters
 * go from row number to text through rowAt, which hands them null for a row outside the table, and
 * indexOfLanguageCode searches the same rows the other way. Nothing is changed after compilation,
 * so no call depends on an earlier one.
 */
#include "core/LanguageTable.h"

namespace {
struct LanguageRow
{
    const char *fullName; // UTF-8
    const char *code;
    const char *flagName;
    const char *winCode;
};

// The flag and book codes differ from the language codes in places (Chinese,
// German, Persian, ...): those are the names the book viewer and the flag images use.
constexpr LanguageRow kRows[LanguageTable::rowCount] = {
    {"English(English)", "en", "en", "en"},
    {"Simplified Chinese(简体中文)", "zh-Hans", "zh", "zh_cn"},
    {"Traditional Chinese(繁體中文)", "zh-Hant", "zh", "zh_tr"},
    {"Italian(italiano)", "it", "it", "it"},
    {"Japanese(日本語)", "ja", "jp", "jp"},
    {"Arabic(العربية)", "ar", "ar", "ar"},
    {"French(français)", "fr", "fr", "fr"},
    {"German(Deutsch)", "de", "ge", "ge"},
    {"Korean(한국의)", "ko", "ko", "ko"},
    {"Portuguese(português)", "pt", "po", "po"},
    {"Romanian(român)", "ro", "ro", "ro"},
    {"Russian(русский)", "ru", "ru", "ru"},
    {"Spanish(Español)", "es", "sp", "sp"},
    {"Dutch(Nederlands)", "nl", "du", "du"},
    {"Greek(ελληνικά)", "el", "gr", "gr"},
    {"Hebrew(עִברִית)", "he", "he", "he"},
    {"Indonesian(Indonesia)", "id", "in", "in"},
    {"Persian(فارسی)", "fa", "pe", "pr"},
};

// The one range check for row numbers. The pointer leads into the constant table, so it stays
// valid and is not to be freed.
const LanguageRow *rowAt(int row)
{
    return row >= 0 && row < LanguageTable::rowCount ? &kRows[row] : nullptr;
}
} // namespace

QString LanguageTable::appLanguageFullName(int row)
{
    const LanguageRow *entry = rowAt(row);
    // This column holds text outside Latin-1, hence UTF-8; the other columns are plain ASCII.
    return entry ? QString::fromUtf8(entry->fullName) : QString();
}

QString LanguageTable::appLanguageCodeInMAC(int row)
{
    const LanguageRow *entry = rowAt(row);
    return entry ? QString::fromLatin1(entry->code) : QString();
}

QString LanguageTable::appNationalFlagNames(int row)
{
    const LanguageRow *entry = rowAt(row);
    return entry ? QString::fromLatin1(entry->flagName) : QString();
}

QString LanguageTable::appLanguageCodeInWin(int row)
{
    const LanguageRow *entry = rowAt(row);
    return QString::fromLatin1(entry ? entry->winCode : "en");
}

// The match is exact, case included: "zh-Hans" gives 1, while "zh" gives NotFound. NotFound is a
// huge positive number, so a test for a negative result does not catch it.
qsizetype LanguageTable::indexOfLanguageCode(const QString &code)
{
    for (int row = 0; row < rowCount; ++row) {
        if (code == QLatin1String(kRows[row].code))
            return row;
    }
    return NotFound;
}
