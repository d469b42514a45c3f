#pragma once

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

// The texts the windows on screen show the user: window titles, labels,
// buttons, group and tab titles, the items of lists to choose from, column
// headers, placeholders, tool tips, and every item of the menu bar's menus.
// What the user typed or opened (field contents, list cells, web pages) is
// not among them.
struct ShownText
{
    // Where it shows: the window's title and the control's class and name.
    QString where;
    QString text;
};

class ShownTexts
{
public:
    // Of every visible top-level window.
    static QList<ShownText> ofShownWindows();
    static QList<ShownText> of(QWidget *window);
    // Where a control shows: its window's title, its class and its name.
    static QString placeOf(const QWidget *widget);
};

// Tells a shown text that comes from a string table from one that does not.
// A text passes when every line of it is a text of the table (placeholders
// filled with anything, mnemonics left out), or is made of such texts and of
// what is plainly not interface text: names of files, folders and addresses,
// numbers, and the names that come from data (`content`).
class TableTextCheck
{
public:
    TableTextCheck(const QHash<QString, QString> &table, const QStringList &content);

    bool isFromTable(const QString &shown) const;

private:
    bool lineIsFromTable(QString line) const;
    // `line` without the table's texts and what is plainly no interface text.
    QString tableTextsTakenOut(QString line) const;

    QSet<QString> m_texts;
    // Table texts with placeholders, as patterns; and the plain ones, longest first.
    QList<QRegularExpression> m_patterns;
    // The same, each placeholder one word, to find inside a longer line.
    QList<QRegularExpression> m_partPatterns;
    QStringList m_byLength;
    QStringList m_content;
};
