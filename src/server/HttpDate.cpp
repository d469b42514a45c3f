/*
 * Writes times in the one form HTTP sends and reads the three forms it accepts. Day and month
 * names come from the tables here and not from the locale, so the text is English on every
 * machine. parse() tries one pattern after the other; the patterns check only the shape, and
 * utcTime() then refuses values that form no real date or time.
 */
#include "server/HttpDate.h"

#include <QRegularExpression>

#include <array>

namespace {
// Monday comes first because QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday.
constexpr std::array<const char *, 7> kDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char *, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

int monthNumber(const QString &name)
{
    for (int i = 0; i < int(kMonths.size()); ++i) {
        if (name == QLatin1String(kMonths[i]))
            return i + 1;
    }
    // A month such as "Abc" fits the patterns; month 0 makes the date invalid, so utcTime()
    // returns nothing.
    return 0;
}

std::optional<QDateTime> utcTime(int year, const QString &month, int day, int hour, int minute, int second)
{
    const QDate date(year, monthNumber(month), day);
    const QTime time(hour, minute, second);
    // Refuses 31 Feb, and also second 60, which QTime does not accept.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// A two-digit year of the RFC 850 form, read as the nearest year that is not
// more than fifty years in the future.
int fullYear(int twoDigits)
{
    const int now = QDate::currentDate().year();
    int year = now - now % 100 + twoDigits;
    // In 2024, 74 stays 2074, exactly fifty years ahead, while 75 gives 2075 and becomes 1975.
    if (year > now + 50)
        year -= 100;
    return year;
}
} // namespace

QByteArray HttpDate::format(const QDateTime &time)
{
    // Converted first, since the text always ends in GMT. The time must be valid: an invalid date
    // has weekday 0, which would index before the table.
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    return QByteArray(kDays[date.dayOfWeek() - 1]) + ", " + QByteArray::number(date.day()).rightJustified(2, '0') + ' ' +
           kMonths[date.month() - 1] + ' ' + QByteArray::number(date.year()).rightJustified(4, '0') + ' ' +
           QByteArray::number(clock.hour()).rightJustified(2, '0') + ':' +
           QByteArray::number(clock.minute()).rightJustified(2, '0') + ':' +
           QByteArray::number(clock.second()).rightJustified(2, '0') + " GMT";
}

std::optional<QDateTime> HttpDate::parse(QByteArrayView text)
{
    // The patterns are static, so they are built once and reused by later calls. The weekday has
    // to be a known name but is not compared with the date.
    static const QRegularExpression imf(QStringLiteral(
        "^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun), (\\d{2}) ([A-Z][a-z]{2}) (\\d{4}) (\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    static const QRegularExpression rfc850(QStringLiteral(
        "^(?:Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday), (\\d{2})-([A-Z][a-z]{2})-(\\d{2}) "
        "(\\d{2}):(\\d{2}):(\\d{2}) GMT$"));
    static const QRegularExpression asctime(QStringLiteral(
        "^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun) ([A-Z][a-z]{2}) ([ \\d]\\d) (\\d{2}):(\\d{2}):(\\d{2}) (\\d{4})$"));

    const QString value = QString::fromLatin1(text.toByteArray().trimmed());
    // The trimming is for the asctime form, which pads a one-digit day with a blank, as in " 6".
    auto number = [](const QRegularExpressionMatch &m, int group) { return m.captured(group).trimmed().toInt(); };
    if (const auto m = imf.match(value); m.hasMatch())
        return utcTime(number(m, 3), m.captured(2), number(m, 1), number(m, 4), number(m, 5), number(m, 6));
    if (const auto m = rfc850.match(value); m.hasMatch())
        return utcTime(fullYear(number(m, 3)), m.captured(2), number(m, 1), number(m, 4), number(m, 5), number(m, 6));
    // This form puts the month first and the year last, hence the different group order.
    if (const auto m = asctime.match(value); m.hasMatch())
        return utcTime(number(m, 6), m.captured(1), number(m, 2), number(m, 3), number(m, 4), number(m, 5));
    return std::nullopt;
}
