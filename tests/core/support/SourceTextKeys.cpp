/*
 * Collects the text keys that a source tree looks up, using regular expressions and bracket
 * counting instead of a real parser. Comments are removed first; calls are then found in a copy
 * with masked literals and read from the unmasked text at the same positions. Functions that pass
 * a parameter on to loadAppText or loadAppString count as wrappers, and their calls give keys too.
 * Scanning a folder applies this to each source file and gives a layout file the prefix found in
 * the .cpp file of the same name.
 */
#include "core/support/SourceTextKeys.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace {
// The position after the string literal that starts at `i` (its opening quote).
qsizetype afterString(const QString &text, qsizetype i)
{
    qsizetype j = i + 1;
    // A backslash moves two places, so an escaped quote does not end the literal.
    while (j < text.size() && text.at(j) != QLatin1Char('"'))
        j += text.at(j) == QLatin1Char('\\') ? 2 : 1;
    // In a literal that is never closed, j can reach or pass the end; the limit keeps the result a
    // valid position.
    return std::min(j + 1, text.size());
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A raw string's body as an ordinary literal.
QString quoted(QString body)
{
    // Backslashes are doubled before the quotes get theirs; the other way round, the backslash
    // just put before a quote would be doubled too.
    body.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    // Comes after the doubling for the same reason. A real line break becomes the two characters
    // that unescaped turns back.
    body.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + body + QLatin1Char('"');
}

// The source without comments, raw strings turned into ordinary literals and
// character literals blanked, so that quotes and braces can be counted.
QString withoutComments(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        // The R must not be the end of a longer word, or a macro name followed by a literal would
        // be taken for a raw string.
        if (c == QLatin1Char('R') && text.mid(i, 2) == QLatin1String("R\"") && (i == 0 || !isWordCharacter(text.at(i - 1)))) {
            const qsizetype open = text.indexOf(QLatin1Char('('), i);
            const QString delimiter = text.mid(i + 2, open - i - 2);
            // The text between quote and bracket has to come back at the end. For R"x(a)x" the
            // bracket is at 3, the delimiter is x and the close is at 5, so reading goes on at 5 +
            // 1 + 2 = 8. Without a bracket or an end, the characters are handled as ordinary text.
            const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(')') + delimiter + QLatin1Char('"'), open);
            if (close >= 0) {
                out += quoted(text.mid(open + 1, close - open - 1));
                i = close + delimiter.size() + 2;
                continue;
            }
        }
        if (c == QLatin1Char('"')) {
            const qsizetype end = afterString(text, i);
            out += text.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('\'') && !(i > 0 && text.at(i - 1).isDigit())) {
            // A quote after a digit does not get here: in 1'000 it separates digits and is copied
            // like other text.
            qsizetype j = i + 1;
            while (j < n && text.at(j) != QLatin1Char('\''))
                j += text.at(j) == QLatin1Char('\\') ? 2 : 1;
            out += QStringLiteral("'c'");
            i = j + 1;
        } else if (text.mid(i, 2) == QLatin1String("//")) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            // Stops at the line break and not after it, so the break is still copied and keeps the
            // lines apart.
            i = end < 0 ? n : end;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            // The space keeps the words on both sides of the comment from running together.
            out += QLatin1Char(' ');
            i = end < 0 ? n : end + 2;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// `text` with the insides of its string literals blanked: names found in it
// are code, at the same positions as in `text`.
QString maskedLiterals(const QString &text)
{
    QString out = text;
    qsizetype i = 0;
    while (i < out.size()) {
        if (out.at(i) != QLatin1Char('"')) {
            ++i;
            continue;
        }
        const qsizetype end = afterString(text, i);
        // Stops before the closing quote, so both quotes stay and the length does not change: "ab"
        // becomes two spaces in quotes.
        for (qsizetype j = i + 1; j + 1 < end; ++j)
            out[j] = QLatin1Char(' ');
        i = end;
    }
    return out;
}

// Splits `text` at `separator` outside brackets and literals. With
// `toClose`, `text` starts after an opening bracket and the split ends at its
// closing one (nothing when there is none).
std::optional<QStringList> splitTop(const QString &text, QChar separator, bool toClose)
{
    // With a comma and toClose, the text `a, f(b, c)) + d` gives `a` and ` f(b, c)`: the inner
    // comma is at depth 1, and the bracket met at depth 0 ends the split.
    QStringList parts;
    QString current;
    int depth = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = afterString(text, i);
            current += text.mid(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (depth == 0 && toClose) {
                parts.append(current);
                return parts;
            }
            --depth;
        } else if (c == separator && depth == 0) {
            parts.append(current);
            current.clear();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (toClose)
        return std::nullopt;
    // The last part is added even when empty, so an empty text gives one empty part and not an
    // empty list.
    parts.append(current);
    return parts;
}

// The argument texts of the call whose opening bracket ends at `from`.
std::optional<QStringList> callArguments(const QString &text, qsizetype from)
{
    // Looks at no more than 4000 characters; a call whose closing bracket lies beyond them gives
    // nothing.
    return splitTop(text.mid(from, 4000), QLatin1Char(','), true);
}

// `expression` without the conversions a literal is dressed in.
QString unwrapped(QString expression)
{
    static const QRegularExpression conversion(
        QStringLiteral("^(?:QStringLiteral|QLatin1String|QLatin1StringView|QString::fromUtf8|QString::fromLatin1|QString)\\s*\\("));
    // Each round takes off one conversion, so QString(QStringLiteral("a")) ends as the bare
    // literal.
    for (;;) {
        expression = expression.trimmed();
        const QRegularExpressionMatch match = conversion.match(expression);
        if (!match.hasMatch())
            return expression;
        // The null separator does not occur in source text, so the first part is everything up to
        // the closing bracket. In `QString("a") + QString("b")` that bracket ends at 12 of 27
        // characters, so the expression is returned whole.
        const std::optional<QStringList> inner = splitTop(expression.mid(match.capturedEnd()), QChar(), true);
        // Only when the conversion's bracket closes at the very end.
        if (!inner || match.capturedEnd() + inner->constFirst().size() + 1 != expression.size())
            return expression;
        expression = inner->constFirst();
    }
}

QString unescaped(const QString &body)
{
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        // A backslash that is the very last character has nothing to escape and is kept.
        if (body.at(i) != QLatin1Char('\\') || i + 1 == body.size()) {
            out += body.at(i);
            continue;
        }
        const QChar next = body.at(++i);
        // Apart from line break and tab, an escape gives the character after the backslash, which
        // undoes what quoted does to quotes and backslashes.
        out += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : next;
    }
    return out;
}

// One operand of a chain of + signs. The value is the unescaped text for a literal, and the source
// text for a name or for anything else.
struct Term
{
    enum Kind { Literal, Name, Other } kind;
    QString value;
};

QList<Term> terms(const QString &expression)
{
    // Accepts several literals in a row, which C++ joins into one: "a" "b" becomes a single term
    // with the value ab.
    static const QRegularExpression literals(QStringLiteral("^(?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+$"));
    static const QRegularExpression oneLiteral(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    static const QRegularExpression name(QStringLiteral("^\\w+$"));
    QList<Term> out;
    for (const QString &part : splitTop(expression, QLatin1Char('+'), false).value_or(QStringList())) {
        const QString term = unwrapped(part);
        if (!term.isEmpty() && literals.match(term).hasMatch()) {
            QString value;
            for (auto it = oneLiteral.globalMatch(term); it.hasNext();)
                value += unescaped(it.next().captured(1));
            out.append({Term::Literal, value});
        } else if (name.match(term).hasMatch()) {
            out.append({Term::Name, term});
        } else {
            out.append({Term::Other, term});
        }
    }
    return out;
}

// Gives the joined text when every operand is a literal. An empty expression is a term of the kind
// Other, so a missing argument gives nothing, whereas a written "" gives an empty text.
std::optional<QString> literal(const QString &expression)
{
    QString value;
    for (const Term &term : terms(expression)) {
        if (term.kind != Term::Literal)
            return std::nullopt;
        value += term.value;
    }
    return value;
}

// A literal prefix (possibly empty) followed by one of `names`.
std::optional<std::pair<QString, QString>> prefixAndName(const QString &expression, const QHash<QString, QString> &names)
{
    // Only the last operand may be a name: `"Menu_" + word` gives Menu_ and word, while `word +
    // "x"` gives nothing. The name is returned as written, so the caller still has to map an alias
    // to its parameter.
    const QList<Term> parts = terms(expression);
    if (parts.isEmpty() || parts.constLast().kind != Term::Name || !names.contains(parts.constLast().value))
        return std::nullopt;
    QString prefix;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts.at(i).kind != Term::Literal)
            return std::nullopt;
        prefix += parts.at(i).value;
    }
    return std::make_pair(prefix, parts.constLast().value);
}

// A function that looks up the key `prefix` + its argument number `keyArgument`,
// with its argument number `englishArgument` (-1: none) as the default.
struct Wrapper
{
    QString prefix;
    // Argument numbers count from 0, as positions in the argument list.
    int keyArgument = 0;
    int englishArgument = -1;
    // The comparison keeps a wrapper from being added twice, which is also how wrappersOf notices
    // that a pass found nothing new.
    bool operator==(const Wrapper &) const = default;
};

// A function or a named lambda with its body. A parameter whose name cannot be read keeps an empty
// entry, so that positions in the list still match argument numbers.
struct Definition
{
    QString name;
    QStringList parameters;
    QString body;
    // Local names that stand for a parameter (const QString word = QString::fromUtf8(english)).
    QHash<QString, QString> aliases;
};

// Starts at depth 1 because the opening brace lies before `from`. The result includes the closing
// brace, or runs to the end of the text when there is none; braces inside literals do not count.
QString bodyFrom(const QString &text, qsizetype from)
{
    int depth = 1;
    qsizetype j = from;
    while (depth > 0 && j < text.size()) {
        const QChar c = text.at(j);
        if (c == QLatin1Char('"')) {
            j = afterString(text, j);
            continue;
        }
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}'))
            --depth;
        ++j;
    }
    return text.mid(from, j - from);
}

QList<Definition> definitions(const QString &text)
{
    // The first group names a lambda, as in `name = [..](..) {`, the second a plain function.
    // Parameters may hold one level of inner brackets, and the possessive quantifiers stop long
    // texts from being tried over and over.
    static const QRegularExpression definition(QStringLiteral(
        "(?:\\b(\\w+)\\s*=\\s*\\[[^\\]]*\\]|\\b(\\w+))\\s*\\(((?:[^()]++|\\([^()]*+\\))*+)\\)\\s*(?:const\\s*)?"
        "(?:->\\s*[\\w:]+\\s*)?\\{"));
    // Takes the last word before an optional default, so `int x = 3` gives x.
    static const QRegularExpression parameterName(QStringLiteral("(\\w+)\\s*(?:=.*)?$"));
    static const QRegularExpression alias(
        QStringLiteral("(?:const\\s+)?(?:QString|auto|QLatin1String)\\s+(\\w+)\\s*=\\s*([^;]*);"));
    static const QSet<QString> keywords{QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"),
                                        QStringLiteral("switch"), QStringLiteral("catch"), QStringLiteral("return")};
    QList<Definition> out;
    for (auto it = definition.globalMatch(maskedLiterals(text)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        Definition found;
        found.name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        // A statement such as `if (x) {` has the same shape as a definition.
        if (keywords.contains(found.name))
            continue;
        for (const QString &parameter : splitTop(match.captured(3), QLatin1Char(','), false).value_or(QStringList())) {
            const QString name = parameterName.match(parameter.trimmed()).captured(1);
            found.parameters.append(name);
            if (!name.isEmpty())
                found.aliases.insert(name, name);
        }
        // Masking keeps positions, so the end of the match also holds in the unmasked text and the
        // body keeps its literals.
        found.body = bodyFrom(text, match.capturedEnd());
        for (auto local = alias.globalMatch(found.body); local.hasNext();) {
            const QRegularExpressionMatch m = local.next();
            const QString source = unwrapped(m.captured(2));
            // Declarations are met in order, so an alias of an alias still leads to the parameter:
            // after `word = english`, a later `key = word` is stored as key to english.
            if (found.aliases.contains(source))
                found.aliases.insert(m.captured(1), found.aliases.value(source));
        }
        out.append(found);
    }
    return out;
}

// The calls of `name` in `text`, as their argument lists.
QList<QStringList> callsOf(const QString &text, const QString &name)
{
    // The look behind leaves out member and qualified calls and longer names that end the same
    // way. A definition's own head still matches, but its parameters are not literals, so
    // scanSource gets no key from it.
    const QRegularExpression call(QStringLiteral("(?<![\\w.>:])") + QRegularExpression::escape(name) + QStringLiteral("\\s*\\("));
    QList<QStringList> out;
    for (auto it = call.globalMatch(maskedLiterals(text)); it.hasNext();) {
        if (const std::optional<QStringList> arguments = callArguments(text, it.next().capturedEnd()))
            out.append(*arguments);
    }
    return out;
}

const QString kLoadAppString = QStringLiteral("loadAppString");
const QString kLoadAppText = QStringLiteral("loadAppText");

// The wrappers `definition` makes of the lookups and of the wrappers known so far.
QList<Wrapper> wrappersIn(const Definition &definition, const QHash<QString, QList<Wrapper>> &known)
{
    QList<Wrapper> out;
    // Goes from a local name over its alias to the parameter's position. Callers first check that
    // the name is a known alias.
    const auto index = [&](const QString &name) { return int(definition.parameters.indexOf(definition.aliases.value(name))); };
    const auto add = [&](const Wrapper &wrapper) {
        if (!out.contains(wrapper))
            out.append(wrapper);
    };
    // loadAppText forms its key from the prefix and the English text, so one parameter serves as
    // both key and default.
    for (const QStringList &arguments : callsOf(definition.body, kLoadAppText)) {
        const std::optional<QString> prefix = arguments.size() == 2 ? literal(arguments.at(0)) : std::nullopt;
        const QString english = unwrapped(arguments.value(1));
        if (prefix && definition.aliases.contains(english))
            add({*prefix, index(english), index(english)});
    }
    for (const QStringList &arguments : callsOf(definition.body, kLoadAppString)) {
        if (arguments.size() != 2)
            continue;
        // loadAppString gets the finished key, so the prefix is whatever literal stands before the
        // parameter. A default that is not a parameter is recorded as -1.
        if (const auto key = prefixAndName(arguments.at(0), definition.aliases)) {
            const QString english = unwrapped(arguments.at(1));
            add({key->first, index(key->second), definition.aliases.contains(english) ? index(english) : -1});
        }
    }
    for (auto it = known.begin(); it != known.end(); ++it) {
        // A function that calls itself with a longer prefix would otherwise give a new wrapper in
        // every pass, and wrappersOf would not come to an end.
        if (it.key() == definition.name)
            continue;
        for (const QStringList &arguments : callsOf(definition.body, it.key())) {
            for (const Wrapper &inner : it.value()) {
                const auto key = prefixAndName(arguments.value(inner.keyArgument), definition.aliases);
                if (!key)
                    continue;
                // For an inner wrapper without a default the position is -1, which gives an empty
                // text here and is ruled out again below.
                const QString english = unwrapped(arguments.value(inner.englishArgument));
                // Prefixes join from the inside out: if the inner wrapper adds A_ and is called
                // with `"B_" + word`, the outer one stands for A_B_ plus word.
                add({inner.prefix + key->first, index(key->second),
                     inner.englishArgument >= 0 && definition.aliases.contains(english) ? index(english) : -1});
            }
        }
    }
    return out;
}

QHash<QString, QList<Wrapper>> wrappersOf(const QString &text)
{
    const QList<Definition> found = definitions(text);
    QHash<QString, QList<Wrapper>> wrappers;
    bool grew = true;
    // Repeats until a pass adds nothing, because a function may come before the wrapper it calls
    // and is recognised only once that one is known.
    while (grew) {
        grew = false;
        for (const Definition &definition : found) {
            // The reference holds through the inner loop, since wrappersIn only reads the hash;
            // the next insertion may move the entries. Functions of the same name share one list.
            QList<Wrapper> &known = wrappers[definition.name];
            for (const Wrapper &wrapper : wrappersIn(definition, wrappers)) {
                if (!known.contains(wrapper)) {
                    known.append(wrapper);
                    grew = true;
                }
            }
        }
    }
    // The lookup above made an entry for every definition, including those that wrap nothing.
    wrappers.removeIf([](const auto &entry) { return entry.value().isEmpty(); });
    return wrappers;
}

// A file that cannot be opened reads as empty, so a layout without a matching .cpp file simply
// ends up with no prefix.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

QList<SourceTextKey> SourceTextKeys::scanSource(const QString &source, const QString &file)
{
    const QString text = withoutComments(source);
    QList<SourceTextKey> out;
    for (const QStringList &arguments : callsOf(text, kLoadAppText)) {
        const std::optional<QString> prefix = literal(arguments.value(0));
        const std::optional<QString> english = arguments.size() == 2 ? literal(arguments.at(1)) : std::nullopt;
        // loadAppText("Menu_", "Open") is recorded as the key Menu_Open with the English text
        // Open.
        if (prefix && english)
            out.append({*prefix + *english, *english, file});
    }
    for (const QStringList &arguments : callsOf(text, kLoadAppString)) {
        // A key is recorded even when its default is not a literal; the English text is then
        // empty.
        if (const std::optional<QString> key = arguments.size() == 2 ? literal(arguments.at(0)) : std::nullopt)
            out.append({*key, literal(arguments.at(1)).value_or(QString()), file});
    }
    // Wrappers come from this source alone, so a call counts only in the text that also defines
    // the wrapper.
    const QHash<QString, QList<Wrapper>> wrappers = wrappersOf(text);
    for (auto it = wrappers.begin(); it != wrappers.end(); ++it) {
        for (const QStringList &arguments : callsOf(text, it.key())) {
            for (const Wrapper &wrapper : it.value()) {
                // Calls with a computed key are passed over. When one wrapper calls another this
                // way, the key comes from the calls of the outer one.
                const std::optional<QString> key = literal(arguments.value(wrapper.keyArgument));
                if (!key || wrapper.keyArgument >= arguments.size())
                    continue;
                const std::optional<QString> english =
                    wrapper.englishArgument >= 0 ? literal(arguments.value(wrapper.englishArgument)) : std::nullopt;
                out.append({wrapper.prefix + *key, english.value_or(QString()), file});
            }
        }
    }
    return out;
}

QList<SourceTextKey> SourceTextKeys::scanLayout(const QString &layoutXml, const QString &prefix, const QString &file)
{
    static const QSet<QString> shown{QStringLiteral("text"), QStringLiteral("title"), QStringLiteral("windowTitle"),
                                     QStringLiteral("toolTip"), QStringLiteral("placeholderText")};
    QList<SourceTextKey> out;
    QXmlStreamReader reader(layoutXml);
    // Holds the name of the property opened last, which tells what a following string element
    // belongs to.
    QString property;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("property")) {
            property = reader.attributes().value(QLatin1String("name")).toString();
        } else if (reader.name() == QLatin1String("string") && shown.contains(property)) {
            // Moves the reader on to the end tag of the string, so the loop continues behind it.
            const QString text = reader.readElementText();
            // Blank texts are left out, but others are not trimmed: spaces at the ends stay part
            // of the key.
            if (!text.trimmed().isEmpty())
                out.append({prefix + text, text, file});
        }
    }
    return out;
}

QStringList SourceTextKeys::wrapperPrefixes(const QString &source)
{
    QStringList prefixes;
    const QHash<QString, QList<Wrapper>> wrappers = wrappersOf(withoutComments(source));
    for (const QList<Wrapper> &list : wrappers) {
        for (const Wrapper &wrapper : list) {
            // Wrappers without a prefix are left out and equal prefixes count once, so scanFolder
            // can tell from the size whether the prefix is unambiguous. The order follows the hash
            // and means nothing.
            if (!wrapper.prefix.isEmpty() && !prefixes.contains(wrapper.prefix))
                prefixes.append(wrapper.prefix);
        }
    }
    return prefixes;
}

QList<SourceTextKey> SourceTextKeys::scanFolder(const QString &sourceFolder, const QStringList &skipped)
{
    // For a folder given without a slash at the end this is its parent, so relative paths begin
    // with the folder's own name, as in src/core/a.cpp. Entries in `skipped` need the same form.
    const QDir base = QFileInfo(sourceFolder).dir();
    QList<SourceTextKey> out;
    QDirIterator files(sourceFolder, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = base.relativeFilePath(path);
        // The added slash makes only whole folder names match: src/core does not skip src/core2.
        if (std::any_of(skipped.begin(), skipped.end(),
                        [&](const QString &folder) { return relative.startsWith(folder + QLatin1Char('/')); }))
            continue;
        if (!path.endsWith(QLatin1String(".ui"))) {
            out += scanSource(readText(path), relative);
            continue;
        }
        // A layout's texts are looked up by its window, under the window's one prefix.
        const QStringList prefixes = wrapperPrefixes(readText(path.chopped(3) + QStringLiteral(".cpp")));
        // With no prefix, or with several, the texts are recorded under themselves as keys.
        out += scanLayout(readText(path), prefixes.size() == 1 ? prefixes.constFirst() : QString(), relative);
    }
    return out;
}
