/*
 * Turns an account record into the next move of an upload, and handles the date and points texts
 * that go with it. judge() reads the record's texts and the caller's noticeShown flag, which it
 * may set and expects back unchanged on the next call.
 */
#include "online/UploadPointsRule.h"

#include "core/AppStrings.h"
#include "online/OnlineUserInf.h"

#include <QStringList>

UploadPointsRule::Outcome UploadPointsRule::judge(const OnlineUserInf *record, const QString &keptMD5,
                                                  bool &noticeShown, const QDateTime &now)
{
    if (!record)
        return Outcome::Relogin;
    if (record->text(OnlineUserInf::UserType).toInt() == 2
        && keptMD5.toUpper() == record->UserMD5().toUpper())
        return Outcome::Pass;
    // Saved before the flag can change below. With 3 points the first call returns ShowNotice and
    // the second Pass; with 0 points an account under a day old gets Cancel first and
    // ShowNotEnough on the next call.
    const bool shownBefore = noticeShown;
    const QDateTime registered = registrationDate(record->text(OnlineUserInf::UserRegistrationDate));
    if (registered.isValid() && registered.addSecs(86400) > now)
        noticeShown = true;
    const int points = record->text(OnlineUserInf::UserSpot).toInt();
    if (points > 5 || noticeShown) {
        if (points > 0)
            return Outcome::Pass;
        return shownBefore ? Outcome::ShowNotEnough : Outcome::Cancel;
    }
    noticeShown = true;
    return Outcome::ShowNotice;
}

QDateTime UploadPointsRule::registrationDate(const QString &text)
{
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() == 2)
        words.append(QStringLiteral("+0000"));
    if (words.size() != 3)
        return {};
    QDateTime moment = QDateTime::fromString(words[0] + QLatin1Char(' ') + words[1],
                                             QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString &offset = words[2];
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = offset.mid(1, 2).toInt(&hoursOk);
    const int minutes = offset.mid(3, 2).toInt(&minutesOk);
    if (!moment.isValid() || offset.size() != 5 || !hoursOk || !minutesOk
        || (offset[0] != QLatin1Char('+') && offset[0] != QLatin1Char('-')))
        return {};
    // Relabels the parsed clock time as UTC without shifting it; the offset is then subtracted.
    // 03:04:05 with +0130 loses 5400 seconds and becomes 01:34:05 UTC.
    moment.setTimeSpec(Qt::UTC);
    const int seconds = (hours * 3600 + minutes * 60) * (offset[0] == QLatin1Char('-') ? -1 : 1);
    return moment.addSecs(-seconds);
}

QString UploadPointsRule::pointsText(int points)
{
    return (points > 1 ? loadAppText("AlertS-", "%i points") : loadAppText("AlertS-", "%i point"))
        .replace(QStringLiteral("%i"), QString::number(points));
}
