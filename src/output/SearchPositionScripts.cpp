#include "output/SearchPositionScripts.h"

#include "book/LockedData.h"
#include "core/ScriptEscape.h"
#include "output/BookConfigDocument.h"
#include "output/BookFileCopy.h"
#include "pages/StopFlag.h"
#include "platform/ParallelFor.h"
#include "platform/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {
// Two decimals of a page unit are finer than any screen shows them: up to
// twelve significant digits without trailing zeros, negative zero as "0".
// Written straight into the script, as a page holds thousands of them.
void appendUnit(QString &script, double value)
{
    char digits[64];
    const double rounded = std::round(value * 100.0) / 100.0 + 0.0;
    const auto written = std::to_chars(digits, digits + sizeof digits, rounded, std::chars_format::general, 12);
    script.append(QLatin1String(digits, written.ec == std::errc() ? written.ptr - digits : 0));
}

// The rectangle files exactly as our text extractor writes them: an XML
// declaration, "<rects ...>", then only "<c/>" and "<c x=".." y=".." w=".."
// h=".."/>" (whitespace between them allowed) and "</rects>". Nothing is
// read when the data is anything else, also when it is merely unusual.
class RectFileScan
{
public:
    static std::optional<QList<QRectF>> read(const QByteArray &data)
    {
        RectFileScan scan(data);
        return scan.boxes();
    }

private:
    explicit RectFileScan(const QByteArray &data) : m_at(data.constData()), m_end(data.constData() + data.size()) {}

    std::optional<QList<QRectF>> boxes()
    {
        skipBlanks();
        if (take("<?xml") && !skipPast("?>"))
            return std::nullopt;
        skipBlanks();
        if (!take("<rects") || !skipRootAttributes())
            return std::nullopt;
        QList<QRectF> boxes;
        for (;;) {
            skipBlanks();
            if (take("</rects>"))
                break;
            if (!take("<c"))
                return std::nullopt;
            const std::optional<QRectF> box = element();
            if (!box)
                return std::nullopt;
            boxes.append(*box);
        }
        skipBlanks();
        if (m_at != m_end)
            return std::nullopt;
        return boxes;
    }

    // After "<c": "/>" (no box) or the four attributes and "/>".
    std::optional<QRectF> element()
    {
        if (take("/>"))
            return QRectF();
        double values[4] = {};
        int found = 0;
        while (take(" ")) {
            if (m_end - m_at < 3 || m_at[1] != '=' || m_at[2] != '"')
                return std::nullopt;
            const int slot = int(std::string_view("xywh").find(*m_at));
            if (slot < 0 || (found & (1 << slot)))
                return std::nullopt;
            m_at += 3;
            const char *close = static_cast<const char *>(std::memchr(m_at, '"', size_t(m_end - m_at)));
            if (!close)
                return std::nullopt;
            const auto [end, error] = std::from_chars(m_at, close, values[slot]);
            if (error != std::errc() || end != close || !std::isfinite(values[slot]))
                return std::nullopt;
            m_at = close + 1;
            found |= 1 << slot;
        }
        if (found != 0xF || !take("/>"))
            return std::nullopt;
        return QRectF(values[0], values[1], values[2], values[3]);
    }

    // The root's attributes up to its ">"; an empty root is left to the XML reader.
    bool skipRootAttributes()
    {
        const char *close = static_cast<const char *>(std::memchr(m_at, '>', size_t(m_end - m_at)));
        if (!close || close == m_at || close[-1] == '/' || (*m_at != ' ' && *m_at != '>'))
            return false;
        m_at = close + 1;
        return true;
    }

    bool take(std::string_view text)
    {
        if (size_t(m_end - m_at) < text.size() || std::memcmp(m_at, text.data(), text.size()) != 0)
            return false;
        m_at += text.size();
        return true;
    }

    bool skipPast(std::string_view text)
    {
        const std::string_view rest(m_at, size_t(m_end - m_at));
        const size_t found = rest.find(text);
        if (found == std::string_view::npos)
            return false;
        m_at += found + text.size();
        return true;
    }

    void skipBlanks()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    const char *m_at;
    const char *const m_end;
};

// The box of one "c" element: its "x", "y", "w" and "h", each a finite
// number; a null box when one is missing or not a number.
QRectF boxOf(const QXmlStreamAttributes &attributes)
{
    double values[4] = {};
    int found = 0;
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.name();
        if (name.size() != 1)
            continue;
        const qsizetype slot = QStringView(u"xywh").indexOf(name.front());
        if (slot < 0)
            continue;
        bool ok = false;
        values[slot] = attribute.value().toDouble(&ok);
        if (!ok || !std::isfinite(values[slot]))
            return {};
        found |= 1 << slot;
    }
    return found == 0xF ? QRectF(values[0], values[1], values[2], values[3]) : QRectF();
}

// The script of one page, written into `folder` (sealed under `security`
// when given); false when the page has no words (or no boxes) or the file
// could not be written.
bool writePageScript(const PDFText &page, const QString &folder, const QSizeF &pageSize, const BookSecurity *security)
{
    if (page.pageRectFile().isEmpty())
        return false;
    const auto boxes = SearchPositionScripts::readRectFile(page.pageRectFile());
    if (!boxes)
        return false;
    const QList<SearchPositionScripts::Word> words = SearchPositionScripts::wordsOf(page.text(), *boxes);
    if (words.isEmpty())
        return false;
    const std::optional<QString> script
        = security ? SearchPositionScripts::lockedScriptOf(page.pageIndex(), words, pageSize, *security)
                   : SearchPositionScripts::scriptOf(page.pageIndex(), words, pageSize);
    if (!script)
        return false;
    const QString target = folder + QLatin1Char('/') + QString::number(page.pageIndex()) + QStringLiteral(".js");
    return WorkFile::write(target, script->toUtf8());
}
} // namespace

int SearchPositionScripts::writeTo(const QList<PDFTextRef> &pages, const QString &folder, const QSizeF &pageSize,
                                   const StopFlag *stop, const Progress &progress, const BookSecurity *security)
{
    QDir(folder).removeRecursively();
    if (!BookFileCopy::ensureFolder(folder))
        return 0;
    // Pages are independent of each other: they are made on every core.
    std::atomic<int> written = 0;
    std::atomic<int> processed = 0;
    const int total = int(pages.size());
    ParallelFor::run(total, [&](int index) {
        const PDFTextRef &page = pages.at(index);
        const BookSecurity *locked = BookConfigDocument::isProtectedPosition(security, index) ? security : nullptr;
        if (page && !(stop && stop->isSet()) && writePageScript(*page, folder, pageSize, locked))
            ++written;
        const int done = ++processed;
        if (progress && (done * 100LL / total != (done - 1) * 100LL / total || done == total))
            progress(done, total);
    });
    if (written == 0)
        QDir(folder).removeRecursively();
    return written;
}

std::optional<QList<QRectF>> SearchPositionScripts::readRectFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    // Our extractor's files (a few hundred kilobytes a page) are read by a
    // plain scan; anything it does not expect goes through the XML reader.
    if (std::optional<QList<QRectF>> boxes = RectFileScan::read(data))
        return boxes;
    QXmlStreamReader xml(data);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("rects"))
        return std::nullopt;
    QList<QRectF> boxes;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("c")) {
            xml.skipCurrentElement();
            continue;
        }
        boxes.append(boxOf(xml.attributes()));
        xml.skipCurrentElement();
    }
    if (xml.hasError())
        return std::nullopt;
    return boxes;
}

QList<SearchPositionScripts::Word> SearchPositionScripts::wordsOf(const QString &text, const QList<QRectF> &boxes)
{
    QList<Word> words;
    Word current;
    const auto endWord = [&] {
        // Composed like the book's search text; the box still spans every character.
        if (!current.text.isEmpty())
            words.append({current.box, current.text.normalized(QString::NormalizationForm_C)});
        current = Word();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QRectF box = i < boxes.size() ? boxes.at(i) : QRectF();
        if (text.at(i).isSpace() || box.isNull()) {
            endWord();
            continue;
        }
        current.box = current.text.isEmpty() ? box : current.box.united(box);
        current.text += text.at(i);
    }
    endWord();
    return words;
}

QString SearchPositionScripts::scriptOf(int pageIndex, const QList<Word> &words, const QSizeF &pageSize)
{
    return QStringLiteral("svTextPositions(%1, %2);\n").arg(QString::number(pageIndex), dataOf(words, pageSize, false));
}

std::optional<QString> SearchPositionScripts::lockedScriptOf(int pageIndex, const QList<Word> &words,
                                                             const QSizeF &pageSize, const BookSecurity &security)
{
    const auto sealed = LockedData::seal(dataOf(words, pageSize, true).toUtf8(), security);
    if (!sealed)
        return std::nullopt;
    return QStringLiteral("svLockedPositions(%1, %2);\n").arg(QString::number(pageIndex), sealed->scriptArguments());
}

QString SearchPositionScripts::dataOf(const QList<Word> &words, const QSizeF &pageSize, bool asJson)
{
    const auto name = [asJson](const char *key) {
        return asJson ? QStringLiteral("\"%1\": ").arg(QLatin1String(key)) : QStringLiteral("%1: ").arg(QLatin1String(key));
    };
    QString data;
    // About forty characters a word besides its text.
    data.reserve(80 + words.size() * 48);
    data.append(QLatin1Char('{')).append(name("width"));
    appendUnit(data, pageSize.width());
    data.append(QStringLiteral(", ")).append(name("height"));
    appendUnit(data, pageSize.height());
    data.append(QStringLiteral(", ")).append(name("boxes")).append(QLatin1Char('['));
    for (qsizetype i = 0; i < words.size(); ++i) {
        const Word &word = words.at(i);
        data.append(i == 0 ? QStringLiteral("[") : QStringLiteral(", ["));
        appendUnit(data, word.box.x() * pageSize.width());
        data.append(QStringLiteral(", "));
        appendUnit(data, word.box.y() * pageSize.height());
        data.append(QStringLiteral(", "));
        appendUnit(data, word.box.width() * pageSize.width());
        data.append(QStringLiteral(", "));
        appendUnit(data, word.box.height() * pageSize.height());
        data.append(QStringLiteral(", ")).append(jsonStringForScript(word.text));
        data.append(QStringLiteral("]"));
    }
    data.append(QStringLiteral("]}"));
    return data;
}
