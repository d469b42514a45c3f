#pragma once

#include <QDateTime>
#include <QString>

class OnlineUserInf;

// The service's rule on points, applied after every login of an upload:
// whether the upload may go on, or which notice the user sees first.
class UploadPointsRule
{
public:
    enum class Outcome {
        Pass,          // upload at once
        Relogin,       // no account record: check the account again
        ShowNotice,    // the points notice (once per window)
        ShowNotEnough, // "Not enough points to upload the book!"
        Cancel,        // stop the upload without a message
    };

    // `noticeShown` is the window's memory of the notice; the rule sets it.
    // `keptMD5` is the record's fingerprint taken at the last login.
    static Outcome judge(const OnlineUserInf *record, const QString &keptMD5, bool &noticeShown,
                         const QDateTime &now);

    // The registration date as the service writes it ("2026-01-02 03:04:05 +0000",
    // or without the offset, which then means UTC); invalid when unreadable.
    static QDateTime registrationDate(const QString &text);
    // "%i point" / "%i points".
    static QString pointsText(int points);
};
