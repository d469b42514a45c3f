// The program's string tables against its sources: every key a window asks
// for has its text in every language of the Language menu, the translations
// keep the English texts' placeholders and leave nothing in English but names
// and units, and no window text bypasses the tables.
#include "core/LanguageTable.h"
#include "core/StringTableFolder.h"
#include "core/support/SourceTextKeys.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
const QString kRoot = QStringLiteral(SV_SOURCE_DIR);

QHash<QString, QString> table(const QString &code)
{
    return StringTableFolder(kRoot + QStringLiteral("/resources")).table(code).value_or(QHash<QString, QString>());
}

const QList<SourceTextKey> &sourceKeys()
{
    static const QList<SourceTextKey> keys = SourceTextKeys::scanFolder(kRoot + QStringLiteral("/src"), {});
    return keys;
}

// The placeholders a text is filled through, in order: "%1", "%@", "%i", "{file}", "${ADD_TIP}".
QStringList placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d+|%[@id]|\\$?\\{\\w+\\}"));
    QStringList out;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        out.append(it.next().captured());
    return out;
}

// The codes of the Language menu's languages, English first.
QStringList menuLanguages()
{
    QStringList codes;
    for (int row = 0; row < LanguageTable::rowCount; ++row)
        codes.append(LanguageTable::appLanguageCodeInMAC(row));
    return codes;
}

// "%@", "%i" and "%d" are filled in turn, so their order is part of the text;
// numbered ones ("%1") and named ones ("{file}") may move.
QStringList placeholdersAsFilled(const QString &text)
{
    QStringList inTurn;
    QStringList moving;
    for (const QString &placeholder : placeholders(text))
        (placeholder.size() == 2 && !placeholder.at(1).isDigit() ? inTurn : moving).append(placeholder);
    moving.sort();
    return inTurn + moving;
}

// The English texts that a language writes the same way: names, units and
// the words it shares with English, one per line, reviewed per language.
QSet<QString> sameAsEnglish(const QString &code)
{
    QFile file(kRoot + QStringLiteral("/tests/fixtures/same-as-english/") + code + QStringLiteral(".txt"));
    QSet<QString> texts;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                texts.insert(QString::fromUtf8(line).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
        }
    }
    return texts;
}

// A text that says something in words: three letters in a row.
bool hasWords(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3}"));
    return word.match(text).hasMatch();
}

QString line(const SourceTextKey &key)
{
    return QStringLiteral("  %1 (%2)\n").arg(key.key, key.file);
}
} // namespace

TEST(StringTablesTest, TheSourcesAskForKeys)
{
    // The scan itself works on the real sources: a few keys of different forms.
    QSet<QString> keys;
    for (const SourceTextKey &key : sourceKeys())
        keys.insert(key.key);
    for (const char *known : {"batchD-Start", "SorvaneAppD-&File", "AboutWindowC-Close", "PreferencesD-Preview",
                              "SorvaneAppD-Reset application ?", "LoginD-Login", "FTPD-%@ uploading...",
                              "OnlineBookM-Parament invalid!", "BookListOutlineD-Suspended"})
        EXPECT_TRUE(keys.contains(QLatin1String(known))) << known;
}

TEST(StringTablesTest, EveryKeyTheSourcesAskForIsInTheTableOfEveryMenuLanguage)
{
    for (const QString &code : menuLanguages()) {
        const QHash<QString, QString> texts = table(code);
        if (texts.isEmpty()) {
            ADD_FAILURE() << "no table for " << code.toStdString();
            continue;
        }
        QString missing;
        QSet<QString> reported;
        for (const SourceTextKey &key : sourceKeys()) {
            if (!texts.contains(key.key) && !reported.contains(key.key)) {
                reported.insert(key.key);
                missing += line(key);
            }
        }
        EXPECT_TRUE(missing.isEmpty()) << "not in the " << code.toStdString() << " table:\n" << missing.toStdString();
    }
}

TEST(StringTablesTest, TheEnglishTableGivesTheTextTheSourcesPassAsDefault)
{
    const QHash<QString, QString> english = table(QStringLiteral("en"));
    QString differing;
    for (const SourceTextKey &key : sourceKeys()) {
        // A plain word is its own default ("YES"); the table says how it shows ("Yes").
        const bool plainWord = key.key == key.english;
        if (!key.english.isNull() && !plainWord && english.contains(key.key) && english.value(key.key) != key.english)
            differing += QStringLiteral("  %1: \"%2\" in the table, \"%3\" in %4\n")
                             .arg(key.key, english.value(key.key), key.english, key.file);
    }
    EXPECT_TRUE(differing.isEmpty()) << differing.toStdString();
}

TEST(StringTablesTest, TheTablesHoldTheSameKeysWithTheSamePlaceholders)
{
    const QHash<QString, QString> english = table(QStringLiteral("en"));
    for (auto it = english.begin(); it != english.end(); ++it)
        EXPECT_FALSE(it.value().trimmed().isEmpty()) << "empty English text: " << it.key().toStdString();
    for (const QString &code : menuLanguages()) {
        const QHash<QString, QString> translated = table(code);
        QString faults;
        for (auto it = english.begin(); it != english.end(); ++it) {
            if (!translated.contains(it.key()))
                faults += QStringLiteral("  no text: %1\n").arg(it.key());
            else if (placeholdersAsFilled(translated.value(it.key())) != placeholdersAsFilled(it.value()))
                faults += QStringLiteral("  other placeholders: %1 -> %2\n").arg(it.key(), translated.value(it.key()));
        }
        for (auto it = translated.begin(); it != translated.end(); ++it) {
            if (!english.contains(it.key()))
                faults += QStringLiteral("  no English text: %1\n").arg(it.key());
            if (it.value().trimmed().isEmpty())
                faults += QStringLiteral("  empty text: %1\n").arg(it.key());
        }
        EXPECT_TRUE(faults.isEmpty()) << code.toStdString() << ":\n" << faults.toStdString();
    }
}

TEST(StringTablesTest, NothingIsLeftInEnglishButNamesAndUnits)
{
    const QHash<QString, QString> english = table(QStringLiteral("en"));
    for (const QString &code : menuLanguages()) {
        if (code == QLatin1String("en"))
            continue;
        const QHash<QString, QString> translated = table(code);
        const QSet<QString> same = sameAsEnglish(code);
        QStringList untranslated;
        for (auto it = english.begin(); it != english.end(); ++it) {
            if (translated.value(it.key()) == it.value() && hasWords(it.value()) && !same.contains(it.value()))
                untranslated.append(it.value());
        }
        untranslated.removeDuplicates();
        EXPECT_TRUE(untranslated.isEmpty()) << code.toStdString() << " leaves these in English:\n  "
                                            << untranslated.join(QStringLiteral("\n  ")).toStdString();
    }
}

TEST(StringTablesTest, NoWindowTextGoesThroughQtsTranslation)
{
    // Without a translator installed, tr() shows English whatever the language.
    static const QRegularExpression translated(QStringLiteral("(?<![\\w.>])(?:tr|QObject::tr|QCoreApplication::translate)\\s*\\("));
    static const QRegularExpression translatedLayout(QStringLiteral("<string>[^<]*[A-Za-z][^<]*</string>"));
    QString found;
    QDirIterator files(kRoot + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = path.mid(kRoot.size() + 1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // A layout's texts are notr: its window looks them up in the tables.
        const QRegularExpression &pattern = path.endsWith(QLatin1String(".ui")) ? translatedLayout : translated;
        for (auto it = pattern.globalMatch(text); it.hasNext();) {
            const qsizetype at = it.next().capturedStart();
            found += QStringLiteral("  %1:%2\n").arg(relative).arg(text.left(at).count(QLatin1Char('\n')) + 1);
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.toStdString();
}

namespace {
QString sourceText(const QString &relative)
{
    QFile file(kRoot + QLatin1Char('/') + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The literals of every match's first group.
QStringList captured(const QRegularExpression &pattern, const QString &text)
{
    QStringList out;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        out.append(it.next().captured(1));
    return out;
}
} // namespace

TEST(StringTablesTest, EveryShippedWidgetSpeaksEveryMenuLanguageInItsWindowAndOnItsPage)
{
    // A widget's texts are keyed by their English: the settings window asks
    // for its own (text("..."), strings.text(QStringLiteral("..."))), the page
    // marks its labels (data-text="...") and names its list columns (title: '...').
    static const QRegularExpression windowText(QStringLiteral("\\btext\\((?:QStringLiteral\\()?\"((?:[^\"]|\"\\s*\")+)\""));
    static const QRegularExpression pageLabel(QStringLiteral("data-text=\"([^\"']+)\""));
    static const QRegularExpression column(QStringLiteral("title: '([^']+)'"));
    QStringList windowTexts;
    for (const QString &file : {QStringLiteral("PluginSettingsWindow.cpp"), QStringLiteral("PlacementEditor.cpp"),
                                QStringLiteral("PlacementView.cpp"), QStringLiteral("PluginPageHost.cpp")})
        windowTexts += captured(windowText, sourceText(QStringLiteral("src/ui/widgets/") + file));
    // Literals split over lines are one text.
    static const QRegularExpression literalJoint(QStringLiteral("\"\\s*\""));
    for (QString &text : windowTexts)
        text.remove(literalJoint);
    EXPECT_TRUE(windowTexts.contains(QStringLiteral("Placement")) && windowTexts.contains(QStringLiteral("%1% x %2%")))
        << windowTexts.join(QLatin1Char('|')).toStdString();
    const QString tickerPage = sourceText(QStringLiteral("resources/dataFiles/PluginToolkit/tickerpage.js"));

    const QDir plugins(kRoot + QStringLiteral("/resources/dataFiles/Plugin"));
    const QStringList bundles = plugins.entryList({QStringLiteral("*.bundle")}, QDir::Dirs);
    ASSERT_FALSE(bundles.isEmpty());
    for (const QString &bundle : bundles) {
        const QString resources = plugins.filePath(bundle) + QStringLiteral("/Contents/Resources");
        QFile page(resources + QStringLiteral("/html/index.html"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << bundle.toStdString();
        QString pageText = QString::fromUtf8(page.readAll());
        if (pageText.contains(QLatin1String("TickerPage(")))
            pageText += tickerPage;
        const QStringList shown = windowTexts + captured(pageLabel, pageText) + captured(column, pageText);
        for (const QString &code : menuLanguages()) {
            if (code == QLatin1String("en"))
                continue;
            const QHash<QString, QString> translated =
                StringTableFolder(resources, QStringLiteral("PluginLocale")).table(code).value_or(QHash<QString, QString>());
            const QSet<QString> same = sameAsEnglish(code);
            QStringList missing;
            for (const QString &text : shown) {
                const QString value = translated.value(text);
                const bool leftInEnglish = value == text && hasWords(text) && !same.contains(text);
                if ((value.trimmed().isEmpty() || leftInEnglish) && !missing.contains(text))
                    missing.append(text);
                else if (!value.isEmpty() && placeholdersAsFilled(value) != placeholdersAsFilled(text))
                    missing.append(text + QStringLiteral(" (other placeholders)"));
            }
            EXPECT_TRUE(missing.isEmpty()) << bundle.toStdString() << " has no " << code.toStdString()
                                           << " text for: " << missing.join(QStringLiteral(" | ")).toStdString();
        }
    }
}
