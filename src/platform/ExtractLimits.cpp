/*
 * Builds the caps for one extraction from the user's settings, each with a built-in fallback for a
 * value that is absent or not a number.
 */
#include "ExtractLimits.h"

#include "UserDefaults.h"

namespace {
constexpr qint64 kDefaultMaxEntries = 100000;
// The cast comes before the shift because 8 << 30 (8589934592) does not fit a 32-bit int.
constexpr qint64 kDefaultMaxInflatedBytes = qint64(8) << 30;
constexpr qint64 kDefaultMaxPackageInflatedBytes = qint64(1) << 30;
constexpr qint64 kDefaultMaxInflationRatio = 200;

// A damaged or non-positive setting must not lift the cap.
qint64 positiveSetting(const QString &key, qint64 fallback)
{
    bool ok = false;
    const qint64 value = UserDefaults::standard().value(key).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}
} // namespace

ExtractLimits ExtractLimits::fromSettings(Kind kind)
{
    ExtractLimits limits;
    limits.maxEntries = positiveSetting(QStringLiteral("zip/maxEntries"), kDefaultMaxEntries);
    // Only this cap depends on the kind; the entry count and the ratio are shared.
    limits.maxInflatedBytes = kind == Kind::Project
        ? positiveSetting(QStringLiteral("zip/maxInflatedBytes"), kDefaultMaxInflatedBytes)
        : positiveSetting(QStringLiteral("zip/maxPackageInflatedBytes"), kDefaultMaxPackageInflatedBytes);
    limits.maxInflationRatio = positiveSetting(QStringLiteral("zip/maxInflationRatio"), kDefaultMaxInflationRatio);
    return limits;
}
