/*
 * Collects the texts that windows show, each with the place it was found, and decides whether a
 * text can have come from a table of interface texts. The collecting half walks a window's visible
 * widgets, reads from each kind what the program put there rather than what the user typed, and
 * passes it through one helper that drops blanks. The checking half turns the table's values into
 * exact lines and patterns once, when it is built. It then tests a shown text line by line, from
 * an exact match, through whole-line patterns, to taking known pieces out and looking for leftover
 * letters.
 */
#include "ShownTexts.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
// Text that does not look like HTML is returned untouched, since a pass through the HTML reader
// would fold its line breaks and spaces.
QString plain(const QString &text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Only the test for blanks trims; the text is stored exactly as shown.
void add(QList<ShownText> &out, const QString &where, const QString &text)
{
    if (!text.trimmed().isEmpty())
        out.append({where, text});
}

// A tool tip the action made itself from its text, or one set on purpose.
QString ownToolTip(const QAction *action)
{
    // Repeats how Qt derives a tool tip from the text: "&Open..." gives "Open". If the tip equals
    // that, an empty string is returned, which add() drops, so the same words are not listed
    // twice.
    QString made = action->text();
    made.remove(QLatin1Char('&')).remove(QLatin1String("...")).remove(QChar(0x2026));
    return action->toolTip() == made.trimmed() ? QString() : action->toolTip();
}

// Reads the actions, so a menu need not be open. It calls itself for submenus, and the place grows
// along the way, as in "... > File > Recent".
void addMenu(QList<ShownText> &out, QMenu *menu, const QString &where)
{
    const QString here = where + QStringLiteral(" > ") + menu->title();
    add(out, here, menu->title());
    for (QAction *action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        add(out, here, action->text());
        add(out, here, ownToolTip(action));
        if (action->menu())
            addMenu(out, action->menu(), here);
    }
}

// Serves row and column headers alike by asking the model in the header's own orientation. The
// plain section numbers a model gives by default are collected too, but pass the check as they
// have no letters.
void addHeader(QList<ShownText> &out, const QHeaderView *header, const QString &where)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (!header->isSectionHidden(section))
            add(out, where, model->headerData(section, header->orientation(), Qt::DisplayRole).toString());
    }
}

// The texts a page of the program's own (its root marked "data-app-texts")
// shows in a web view: its title, text, titles, labels and placeholders,
// without the book's content in it (marked "data-user-content").
QStringList appPageTexts(QWebEngineView *view)
{
    // A function called on the spot, so that its return value is the answer. Pages without the
    // mark give an empty list, and entries without a Latin letter, such as "3 / 12", are left out.
    static const QString script = QStringLiteral(R"(
(function () {
  if (!document.documentElement.hasAttribute('data-app-texts')) return [];
  var out = [document.title];
  var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, { acceptNode: function (node) {
    return node.parentElement.closest('[data-user-content], [hidden], script, style') ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT; } });
  for (var node = walker.nextNode(); node; node = walker.nextNode()) out.push(node.nodeValue.trim());
  document.querySelectorAll('[title], [aria-label], [placeholder]').forEach(function (element) {
    if (element.closest('[data-user-content]')) return;
    ['title', 'aria-label', 'placeholder'].forEach(function (name) {
      if (element.hasAttribute(name)) out.push(element.getAttribute(name));
    });
  });
  return out.filter(function (text) { return /[A-Za-z]/.test(text); });
})())");
    QStringList texts;
    QEventLoop answered;
    // The answer arrives later through the event loop, so a local loop waits for it to make this
    // function synchronous.
    view->page()->runJavaScript(script, [&](const QVariant &result) {
        texts = result.toStringList();
        answered.quit();
    });
    // Ends the wait after five seconds if the page does not answer; the list is then empty. With
    // the loop as context object, the timer cannot fire once the loop is gone.
    QTimer::singleShot(5000, &answered, &QEventLoop::quit);
    answered.exec();
    return texts;
}

// The tool tip is read for every widget; after that the first matching kind decides. Input fields
// give only their placeholder, because their content belongs to the user.
void addWidget(QList<ShownText> &out, QWidget *widget)
{
    const QString where = ShownTexts::placeOf(widget);
    add(out, where, widget->toolTip());
    if (auto *web = qobject_cast<QWebEngineView *>(widget)) {
        for (const QString &text : appPageTexts(web))
            add(out, where, text);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        add(out, where, plain(label->text()));
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        add(out, where, button->text());
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        add(out, where, group->title());
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        // All tabs are read, also those not in front, since their titles show even while their
        // pages are hidden.
        for (int tab = 0; tab < tabs->count(); ++tab) {
            add(out, where, tabs->tabText(tab));
            add(out, where, tabs->tabToolTip(tab));
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // An editable one holds what the user typed; the items of the others are choices the program offers.
        if (!combo->isEditable()) {
            // Every item counts, not just the current one, because the list shows them all once it
            // is opened.
            for (int item = 0; item < combo->count(); ++item)
                add(out, where, combo->itemText(item));
        }
    } else if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        add(out, where, line->placeholderText());
    } else if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
        add(out, where, edit->placeholderText());
    } else if (auto *plainEdit = qobject_cast<QPlainTextEdit *>(widget)) {
        add(out, where, plainEdit->placeholderText());
    } else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        // The number itself is left out; the special text is what the box shows in place of its
        // minimum. Unset ones are empty and dropped by add().
        add(out, where, spin->prefix());
        add(out, where, spin->suffix());
        add(out, where, spin->specialValueText());
    } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
        addHeader(out, header, where);
    } else if (auto *bar = qobject_cast<QMenuBar *>(widget)) {
        for (QAction *action : bar->actions()) {
            if (action->isVisible() && action->menu())
                addMenu(out, action->menu(), where);
        }
    } else if (auto *toolBar = qobject_cast<QToolBar *>(widget)) {
        for (QAction *action : toolBar->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            // The icon text is what a tool button displays; unless set, Qt derives it from the
            // action's text without mnemonic and dots.
            add(out, where, action->iconText());
            add(out, where, ownToolTip(action));
        }
    }
}
} // namespace

// Only widgets visible at this moment are read, so a page behind another tab must be brought to
// the front first. A text may appear more than once, for instance from a tool bar's action and
// from its button.
QList<ShownText> ShownTexts::of(QWidget *window)
{
    QList<ShownText> out;
    add(out, QStringLiteral("title of %1").arg(ShownTexts::placeOf(window)), window->windowTitle());
    // Qt's own choosers speak through Qt's translation; the program gives
    // them only their title and, for files, the kinds to choose from.
    if (auto *files = qobject_cast<QFileDialog *>(window)) {
        for (const QString &filter : files->nameFilters())
            add(out, ShownTexts::placeOf(window), filter);
        return out;
    }
    if (qobject_cast<QColorDialog *>(window))
        return out;
    // findChildren() does not return the window itself, so it is read separately.
    addWidget(out, window);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // A window among the children (a sheet, a chooser) is a window of its own.
        if (widget->isVisible() && widget->window() == window)
            addWidget(out, widget);
    }
    return out;
}

// Sheets and choosers that of() passes over as children get their turn here, under their own
// title.
QList<ShownText> ShownTexts::ofShownWindows()
{
    QList<ShownText> out;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            out += of(window);
    }
    return out;
}

namespace {
// Matches numbered marks like "%1", the marks "%@", "%i" and "%d", and names in braces with or
// without a leading dollar sign. Compiled once and shared.
const QRegularExpression &placeholder()
{
    static const QRegularExpression pattern(QStringLiteral("%\\d+|%[@id]|\\$?\\{\\w+\\}"));
    return pattern;
}

// Without the mnemonic marks: "&Open" is "Open", "&&" one "&".
QString withoutMnemonics(QString text)
{
    // The doubled mark is parked as a control character first, or the next step would remove both
    // halves: "Save && &Quit" becomes "Save & Quit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&')).trimmed();
}

// Letters of any script count. Text without them, such as numbers or punctuation, is never held
// against the table.
bool hasLetters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// `text` as a pattern whose placeholders stand for `filling`.
QString patternOf(const QString &text, const QString &filling)
{
    // Copies the literal stretches escaped and puts the filling between them: "Page %1 of %2"
    // becomes "Page", filling, "of", filling. `from` is the end of the last placeholder, so the
    // tail after it is added at the end.
    QString pattern;
    qsizetype from = 0;
    for (auto it = placeholder().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        pattern += QRegularExpression::escape(text.mid(from, match.capturedStart() - from)) + filling;
        from = match.capturedEnd();
    }
    return pattern + QRegularExpression::escape(text.mid(from));
}

// What is plainly no interface text: paths and addresses, file names and
// extensions, e-mail addresses, the macros of output names, key names of
// shortcuts (Qt names them), colour values and units.
const QList<QRegularExpression> &notInterfaceText()
{
    // The order matters. The address pattern must stay first, because lineIsFromTable() takes the
    // first entry by position. E-mail addresses come before file names, whose pattern would take
    // the part after the @ and leave the rest. Patterns bound to both ends, like the key names,
    // apply only when nothing else is left on the line.
    static const QList<QRegularExpression> patterns = {
        QRegularExpression(QStringLiteral("[a-z][a-z0-9+.-]*://\\S+")),
        QRegularExpression(QStringLiteral("\\S*[/\\\\]\\S*")),
        QRegularExpression(QStringLiteral("[\\w.+-]+@[\\w-]+\\.[\\w.-]+")),
        QRegularExpression(QStringLiteral("[\\w.-]*\\.[A-Za-z0-9]{1,5}\\b")),
        QRegularExpression(QStringLiteral("\\{[^}]*\\}")),
        QRegularExpression(QStringLiteral("\\b(?:Ctrl|Shift|Alt|Meta|Strg|Umschalt)(?:\\+[\\w]+)+|\\bF\\d{1,2}\\b")),
        QRegularExpression(QStringLiteral("^(?:Del|Delete|Entf|Space|Leertaste|Backspace|Esc|Return|Enter|Eingabetaste)$")),
        // Colours, and the units of sizes.
        QRegularExpression(QStringLiteral("(?:0x|#)[0-9A-Fa-f]{6}\\b")),
        QRegularExpression(QStringLiteral("^(?:px|pt|%)$")),
    };
    return patterns;
}
} // namespace

// Only the table's values are used, split into lines because shown texts are compared line by line
// too. `content` holds names that may appear inside a shown text without being in the table.
TableTextCheck::TableTextCheck(const QHash<QString, QString> &table, const QStringList &content)
    : m_content(content)
{
    for (const QString &value : table) {
        for (const QString &rawLine : value.split(QLatin1Char('\n'))) {
            const QString line = withoutMnemonics(rawLine);
            if (!hasLetters(line))
                continue;
            if (placeholder().match(line).hasMatch()) {
                // A text made only of placeholders says nothing of where a text came from.
                if (hasLetters(QString(line).remove(placeholder()))) {
                    // Bound to both ends, so a placeholder may stand for several words but the
                    // rest of the line must fit: "Page %1 of %2" accepts "Page 3 of 12". A text
                    // like "%1 %2" is kept out above, as it would accept almost any line.
                    m_patterns.append(QRegularExpression(QStringLiteral("^") + patternOf(line, QStringLiteral(".+")) + QStringLiteral("$")));
                    // The same text as a piece of a longer line. Here a placeholder stands for one
                    // run without blanks, so that it cannot swallow the words after it.
                    m_partPatterns.append(QRegularExpression(QStringLiteral("(?<!\\w)") + patternOf(line, QStringLiteral("\\S+"))
                                                            + QStringLiteral("(?!\\w)")));
                }
            } else {
                // The set answers exact lookups; the list holds the same texts for taking them out
                // of a line in a fixed order.
                m_texts.insert(line);
                m_byLength.append(line);
                // A list of choices ("New window,Same window") shows each choice on its own.
                if (line.contains(QLatin1Char(',')) && !line.contains(QLatin1String(", "))) {
                    // A comma followed by a blank is read as a sentence and not split. The unsplit
                    // line has been entered as well, so both forms are accepted.
                    for (const QString &choice : line.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                        m_texts.insert(choice.trimmed());
                        m_byLength.append(choice.trimmed());
                    }
                }
            }
        }
    }
    // Longest first, so a short text cannot break up a longer one: with "Open" taken out first,
    // "Open file" would no longer be found and "file" would be left over.
    std::sort(m_byLength.begin(), m_byLength.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    std::sort(m_content.begin(), m_content.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

// Every line must pass on its own. An empty text is one line without letters and therefore passes.
bool TableTextCheck::isFromTable(const QString &shown) const
{
    const QStringList lines = plain(shown).split(QLatin1Char('\n'));
    return std::all_of(lines.begin(), lines.end(), [this](const QString &line) { return lineIsFromTable(line); });
}

// Goes from the cheapest test to the costliest: exact text, whole-line pattern, then taking pieces
// out.
bool TableTextCheck::lineIsFromTable(QString line) const
{
    line = withoutMnemonics(line);
    if (!hasLetters(line) || m_texts.contains(line))
        return true;
    for (const QRegularExpression &pattern : m_patterns) {
        if (pattern.match(line).hasMatch())
            return true;
    }
    // A line put together from table texts and names: take those out; no word
    // may be left. Addresses go first, whole; then the names and the table's
    // texts, in either order, since one may hold a word of the other (a
    // template's "{total}" text, a table's "Download failed!").
    line.replace(notInterfaceText().constFirst(), QStringLiteral(" "));
    // Works on a copy, so both orders below start from the same line. Each name becomes a blank
    // rather than nothing, which keeps its neighbours from joining into a new word.
    const auto withoutNames = [this](QString rest) {
        for (const QString &name : m_content)
            rest.replace(name, QStringLiteral(" "));
        return rest;
    };
    // With the name "Download" and the table text "Download failed!", taking names out first
    // leaves "failed!", while the table's text first leaves nothing, so the second order accepts
    // the line.
    return !hasLetters(tableTextsTakenOut(withoutNames(line))) || !hasLetters(withoutNames(tableTextsTakenOut(line)));
}

// Returns what remains of the line once the non-interface pieces, the exact texts and last the
// texts with placeholders are blanked out; the caller only asks whether letters remain.
QString TableTextCheck::tableTextsTakenOut(QString line) const
{
    for (const QRegularExpression &pattern : notInterfaceText())
        line.replace(pattern, QStringLiteral(" "));
    for (const QString &text : m_byLength) {
        // A plain search first spares building an expression for each table text that is not in
        // the line.
        if (!line.contains(text))
            continue;
        // Whole words only, so "in" is not cut out of "window". Lookarounds are used instead of
        // \b, which would fail after a text that ends in a punctuation mark, such as "Download
        // failed!".
        const QRegularExpression word(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(text) + QStringLiteral("(?!\\w)"));
        line.replace(word, QStringLiteral(" "));
        if (!hasLetters(line))
            return line;
    }
    for (const QRegularExpression &pattern : m_partPatterns)
        line.replace(pattern, QStringLiteral(" "));
    return line;
}

// Gives the window's title in quotes, the class and, if set, the object name, whose leading blank
// is part of it so that unnamed widgets leave none at the end. All three go in through one arg()
// call, so a "%2" within a title is not replaced.
QString ShownTexts::placeOf(const QWidget *widget)
{
    const QString name = widget->objectName().isEmpty() ? QString() : QLatin1Char(' ') + widget->objectName();
    return QStringLiteral("\"%1\" %2%3").arg(widget->window()->windowTitle(), QLatin1String(widget->metaObject()->className()), name);
}
