#include "pages/FileNameOrder.h"

namespace {
// The run of digits that starts at `from`.
QStringView digitsAt(const QString &text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return QStringView(text).mid(from, end - from);
}

int compareNumbers(QStringView a, QStringView b)
{
    // Any length of digits: without the leading zeros, the longer is larger.
    const auto significant = [](QStringView digits) {
        qsizetype zeros = 0;
        while (zeros < digits.size() - 1 && digits.at(zeros) == QLatin1Char('0'))
            ++zeros;
        return digits.mid(zeros);
    };
    const QStringView x = significant(a);
    const QStringView y = significant(b);
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}
} // namespace

int FileNameOrder::compare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const QStringView x = digitsAt(a, i);
            const QStringView y = digitsAt(b, j);
            if (const int order = compareNumbers(x, y))
                return order;
            i += x.size();
            j += y.size();
            continue;
        }
        const QChar x = a.at(i).toCaseFolded();
        const QChar y = b.at(j).toCaseFolded();
        if (x != y) {
            const int order = QString::localeAwareCompare(QString(x), QString(y));
            return order != 0 ? order : (x < y ? -1 : 1);
        }
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Equal to the eye ("p01" and "p1", "A" and "a"): a fixed order all the same.
    return a.compare(b);
}
