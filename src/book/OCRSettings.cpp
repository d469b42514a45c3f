/*
 * Serves a fixed table of language codes and English names as lookups in both directions, lists
 * installed language data by file name, and holds the chosen languages and mode. The dictionaries
 * are built anew on each call, so the names are those loadAppString gives at that moment. The
 * table is constant and needs no lock. The two stored choices share one mutex, but each accessor
 * locks it separately, so reading both is not a single atomic step.
 */
#include "book/OCRSettings.h"

#include "core/AppStrings.h"
#include "core/AppUtility.h"

#include <QDirIterator>
#include <QFileInfo>

namespace {
struct Language
{
    const char *code;
    const char *name;
};

// In the order the OCR program's own list gives them.
constexpr Language kLanguages[] = {
    {"grc", "Ancient Greek"}, {"epo_alt", "Esperanto alternative"}, {"eng", "English"},
    {"ukr", "Ukrainian"}, {"tur", "Turkish"}, {"tha", "Thai"}, {"tgl", "Tagalog"}, {"tel", "Telugu"},
    {"tam", "Tamil"}, {"swe", "Swedish"}, {"swa", "Swahili"}, {"srp", "Serbian (Latin)"}, {"sqi", "Albanian"},
    {"spa_old", "Spanish (Old)"}, {"spa", "Spanish"}, {"slv", "Slovenian"}, {"slk", "Slovakian"},
    {"ron", "Romanian"}, {"por", "Portuguese"}, {"pol", "Polish"}, {"nor", "Norwegian"}, {"nld", "Dutch"},
    {"msa", "Malay"}, {"mlt", "Maltese"}, {"mkd", "Macedonian"}, {"mal", "Malayalam"}, {"lit", "Lithuanian"},
    {"lav", "Latvian"}, {"kor", "Korean"}, {"kan", "Kannada"}, {"ita_old", "Italian (Old)"}, {"ita", "Italian"},
    {"isl", "Icelandic"}, {"ind", "Indonesian"}, {"chr", "Cherokee"}, {"hun", "Hungarian"}, {"hrv", "Croatian"},
    {"hin", "Hindi"}, {"heb", "Hebrew"}, {"glg", "Galician"}, {"frm", "Middle French"}, {"frk", "Frankish"},
    {"fra", "French"}, {"fin", "Finnish"}, {"eus", "Basque"}, {"est", "Estonian"}, {"equ", "Math / equation"},
    {"epo", "Esperanto"}, {"enm", "Middle English"}, {"ell", "Greek"}, {"deu", "German"}, {"dan", "Danish"},
    {"ces", "Czech"}, {"cat", "Catalan"}, {"bul", "Bulgarian"}, {"ben", "Bengali"}, {"bel", "Belarusian"},
    {"aze", "Azerbaijani"}, {"ara", "Arabic"}, {"afr", "Afrikaans"}, {"jpn", "Japanese"},
    {"chi_sim", "Chinese (Simplified)"}, {"chi_tra", "Chinese (Traditional)"}, {"rus", "Russian"},
    {"vie", "Vietnamese"},
};
// Adding or dropping a row stops the build until this count is changed with it, so a row cannot
// get lost unnoticed.
static_assert(std::size(kLanguages) == 65);

QString interfaceName(const Language &language)
{
    const QString english = QString::fromLatin1(language.name);
    return loadAppString(english, english);
}
} // namespace

OCRSettings &OCRSettings::shareInstance()
{
    static OCRSettings instance;
    return instance;
}

QHash<QString, QString> OCRSettings::languagesDict()
{
    QHash<QString, QString> dict;
    for (const Language &language : kLanguages)
        dict.insert(QString::fromLatin1(language.code), interfaceName(language));
    return dict;
}

QHash<QString, QString> OCRSettings::languagesNamesDict()
{
    // Interface names are the keys here: if two languages had the same translated name, the later
    // row would replace the earlier, whose code could then not be found by name.
    QHash<QString, QString> dict;
    for (const Language &language : kLanguages)
        dict.insert(interfaceName(language), QString::fromLatin1(language.code));
    return dict;
}

QString OCRSettings::getLanguageName(const QString &code)
{
    return languagesDict().value(code);
}

QString OCRSettings::getLanguageString(const QString &name)
{
    return languagesNamesDict().value(name);
}

QStringList OCRSettings::supportDownloadOCRDataList()
{
    QStringList names;
    for (const Language &language : kLanguages) {
        // Leaves out "ita_old" and "spa_old", so 63 of the 65 names are returned; "epo_alt" stays
        // in.
        if (!QString::fromLatin1(language.code).contains(QLatin1String("_old")))
            names.append(interfaceName(language));
    }
    return names;
}

QString OCRSettings::ocrDataPath()
{
    return AppUtility::userAppResourcePath(QStringLiteral("OCR_Data"));
}

QStringList OCRSettings::collectInstalledOCRData()
{
    return collectInstalledOCRData(ocrDataPath());
}

QStringList OCRSettings::collectInstalledOCRData(const QString &folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".traineddata"), Qt::CaseInsensitive))
            paths.append(path);
    }
    // The iterator promises no order. Whole paths are sorted before the folders are cut off, so
    // "a/tur.traineddata" comes before "b/eng.traineddata", and a code found in two folders is
    // listed twice.
    paths.sort();
    QStringList codes;
    for (const QString &path : paths) {
        const QString name = QFileInfo(path).fileName();
        // Cuts by length because the ending matched in any letter case: "ENG.TRAINEDDATA" has 15
        // characters, less 12 leaves "ENG", with its case kept.
        codes.append(name.left(name.size() - QStringLiteral(".traineddata").size()));
    }
    return codes;
}

QString OCRSettings::languageName() const
{
    // Must not hold m_mutex here: languages() locks it, and a std::mutex cannot be locked twice by
    // one thread. The whole text is looked up as one code, so "eng+fra" gives a null name.
    return getLanguageName(languages());
}

QString OCRSettings::languages() const
{
    std::lock_guard lock(m_mutex);
    return m_languages;
}

void OCRSettings::setLanguages(const QString &value)
{
    std::lock_guard lock(m_mutex);
    m_languages = value;
}

int OCRSettings::ocrMode() const
{
    std::lock_guard lock(m_mutex);
    return m_ocrMode;
}

void OCRSettings::setOcrMode(int value)
{
    std::lock_guard lock(m_mutex);
    m_ocrMode = value;
}
