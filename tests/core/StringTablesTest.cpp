// The program's string tables against its sources: every key a window asks
// for has its English and German text, and no window text bypasses the tables.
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

TEST(StringTablesTest, EveryKeyTheSourcesAskForIsInTheEnglishAndTheGermanTable)
{
    for (const char *code : {"en", "de"}) {
        const QHash<QString, QString> texts = table(QLatin1String(code));
        ASSERT_FALSE(texts.isEmpty()) << code;
        QString missing;
        QSet<QString> reported;
        for (const SourceTextKey &key : sourceKeys()) {
            if (!texts.contains(key.key) && !reported.contains(key.key)) {
                reported.insert(key.key);
                missing += line(key);
            }
        }
        EXPECT_TRUE(missing.isEmpty()) << "not in the " << code << " table:\n" << missing.toStdString();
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
    const QHash<QString, QString> german = table(QStringLiteral("de"));
    QString faults;
    for (auto it = english.begin(); it != english.end(); ++it) {
        if (!german.contains(it.key()))
            faults += QStringLiteral("  no German text: %1\n").arg(it.key());
        else if (placeholders(german.value(it.key())) != placeholders(it.value()))
            faults += QStringLiteral("  other placeholders: %1 -> %2\n").arg(it.key(), german.value(it.key()));
        if (it.value().trimmed().isEmpty())
            faults += QStringLiteral("  empty English text: %1\n").arg(it.key());
    }
    for (auto it = german.begin(); it != german.end(); ++it) {
        if (!english.contains(it.key()))
            faults += QStringLiteral("  no English text: %1\n").arg(it.key());
        if (it.value().trimmed().isEmpty())
            faults += QStringLiteral("  empty German text: %1\n").arg(it.key());
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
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

TEST(StringTablesTest, EveryShippedWidgetSpeaksGermanInItsWindowAndOnItsPage)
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
        const QHash<QString, QString> german = StringTableFolder(resources, QStringLiteral("PluginLocale"))
                                                   .table(QStringLiteral("de"))
                                                   .value_or(QHash<QString, QString>());
        QFile page(resources + QStringLiteral("/html/index.html"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << bundle.toStdString();
        QString pageText = QString::fromUtf8(page.readAll());
        if (pageText.contains(QLatin1String("TickerPage(")))
            pageText += tickerPage;
        QStringList missing;
        for (const QString &text : windowTexts + captured(pageLabel, pageText) + captured(column, pageText)) {
            if (german.value(text).trimmed().isEmpty() && !missing.contains(text))
                missing.append(text);
        }
        EXPECT_TRUE(missing.isEmpty()) << bundle.toStdString()
                                       << " has no German for: " << missing.join(QStringLiteral(" | ")).toStdString();
    }
}
