/*
 * Feeds the language editor's list and turns it back into settings texts. The pool is filled with
 * the shipped languages first, refreshLanguages() then makes one row per pool file in the saved
 * order, and setCheckedLanguageValues() ticks the chosen ones. checkedLanguageValue() and
 * orderValue() produce the ";"-joined texts that those two steps read again. The rows are plain
 * copies, so a change to the pool shows only after another refresh.
 */
#include "book/FlashLanguageCheckItem.h"

#include "book/FlashLanguage.h"
#include "book/FlashLanguageSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kDefaultLanguageName = QStringLiteral("English");

FlashLanguageCheckItem rowOf(const QString &path)
{
    FlashLanguageCheckItem item;
    // The complete base name drops only the last extension, so "a.b.xml" gives "a.b", the name
    // that leads back to this file.
    item.languageName = QFileInfo(path).completeBaseName();
    item.languageDisplayName = FlashLanguage::languageFromXmlFile(path).languageDisplayName();
    return item;
}
} // namespace

void FlashLanguageCheckItem::copyDefaultLanguagesToPool()
{
    const QDir pool(FlashLanguageSettings::languageValuesPoolFolder());
    // QFile::copy() does not create folders, so the pool folder has to exist before the loop.
    pool.mkpath(QStringLiteral("."));
    for (const QString &shipped : FlashLanguageSettings::defaultLanguageValuePaths()) {
        const QString target = pool.filePath(QFileInfo(shipped).fileName());
        // A file already in the pool may hold the user's edits, so it is left alone.
        if (!QFileInfo::exists(target))
            QFile::copy(shipped, target);
    }
}

QList<FlashLanguageCheckItem> FlashLanguageCheckItem::refreshLanguages(const QString &order)
{
    QStringList files = FlashLanguageSettings::languageValuePaths();
    const QDir pool(FlashLanguageSettings::languageValuesPoolFolder());
    for (QString &file : files)
        file = pool.filePath(QFileInfo(file).fileName());
    QList<FlashLanguageCheckItem> items;
    for (const QString &name : order.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (QFileInfo(files.at(i)).completeBaseName() == name) {
                // Taking the file out of the list prevents a second row for it. With the files A,
                // B and C, the order "B;A;B" gives B, A and then C from the loop below.
                items.append(rowOf(files.takeAt(i)));
                break;
            }
        }
    }
    for (const QString &file : files)
        items.append(rowOf(file));
    return items;
}

void FlashLanguageCheckItem::setCheckedLanguageValues(QList<FlashLanguageCheckItem> &items, const QString &names)
{
    const QStringList wanted = names.split(QLatin1Char(';'));
    for (FlashLanguageCheckItem &item : items) {
        // Only sets ticks and never clears one, so rows ticked earlier stay ticked.
        if (wanted.contains(item.languageName))
            item.isChecked = true;
    }
}

QString FlashLanguageCheckItem::checkedLanguageValue(const QList<FlashLanguageCheckItem> &items)
{
    QStringList names;
    for (const FlashLanguageCheckItem &item : items) {
        if (item.isChecked)
            names.append(item.languageName);
    }
    return names.isEmpty() ? kDefaultLanguageName : names.join(QLatin1Char(';'));
}

QString FlashLanguageCheckItem::orderValue(const QList<FlashLanguageCheckItem> &items)
{
    QStringList names;
    for (const FlashLanguageCheckItem &item : items)
        names.append(item.languageName);
    return names.isEmpty() ? kDefaultLanguageName : names.join(QLatin1Char(';'));
}

std::pair<QString, QString> FlashLanguageCheckItem::nameAndDisplayName(const QString &text)
{
    // Everything before the last "(" is joined again, so brackets within the name survive: "A
    // (B)(C)" splits into "A ", "B)" and "C)", giving the name "A (B)" and the display name "C".
    const QStringList parts = text.split(QLatin1Char('('));
    if (parts.size() < 2)
        return {text, QString()};
    QString display = parts.last();
    if (display.endsWith(QLatin1Char(')')))
        display.chop(1);
    return {parts.mid(0, parts.size() - 1).join(QLatin1Char('(')), display};
}

// Reserves nothing: until a file of the returned name is in the pool, the next call gives the same
// name. With Language1 and Language2 present the result is "Language3".
QString FlashLanguageCheckItem::newLanguageName()
{
    for (int number = 1;; ++number) {
        const QString name = QStringLiteral("Language%1").arg(number);
        if (FlashLanguageSettings::languageValuePathByName(name).isEmpty())
            return name;
    }
}
