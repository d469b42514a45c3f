#include "core/PreferenceInputRules.h"

#include <gtest/gtest.h>

namespace {
using Rule = QString (*)(const QString &);

struct Case
{
    const char *rule;
    Rule apply;
    QString typed;
    QString kept;
};
} // namespace

TEST(PreferenceInputRules, EachFieldKeepsWhatItsItemCanTake)
{
    const Rule positive = &PreferenceInputRules::positiveInteger;
    const Rule percent = &PreferenceInputRules::percent;
    const Rule whole = &PreferenceInputRules::wholeNumber;
    const Rule port = &PreferenceInputRules::port;
    const Rule account = &PreferenceInputRules::accountName;
    const Case cases[] = {
        {"size", positive, QStringLiteral("8a0"), QStringLiteral("80")},
        {"size", positive, QStringLiteral("0"), QStringLiteral("1")},
        {"size", positive, QStringLiteral("000"), QStringLiteral("1")},
        {"size", positive, QStringLiteral("0800"), QStringLiteral("800")},
        {"size", positive, QString(), QString()},
        {"size", positive, QStringLiteral("wide"), QString()},
        {"size", positive, QStringLiteral("99999999999"), QStringLiteral("2147483647")},
        // Only ASCII digits count: full-width digits are dropped.
        {"size", positive, QStringLiteral("1\uFF12"), QStringLiteral("1")},
        {"percent", percent, QStringLiteral("0"), QStringLiteral("1")},
        {"percent", percent, QStringLiteral("250"), QStringLiteral("100")},
        {"percent", percent, QStringLiteral("8a0"), QStringLiteral("80")},
        {"percent", percent, QStringLiteral("100"), QStringLiteral("100")},
        {"percent", percent, QStringLiteral("%"), QString()},
        {"threads", whole, QStringLiteral("0"), QStringLiteral("0")},
        {"threads", whole, QStringLiteral("12 threads"), QStringLiteral("12")},
        {"threads", whole, QString(), QString()},
        {"port", port, QStringLiteral("2121"), QStringLiteral("2121")},
        {"port", port, QStringLiteral("21a"), QStringLiteral("21")},
        {"port", port, QStringLiteral("70000"), QStringLiteral("65535")},
        {"port", port, QStringLiteral("-21"), QStringLiteral("21")},
        {"port", port, QString(), QString()},
        {"account", account, QStringLiteral("anna.berg_2@example-mail.com"),
         QStringLiteral("anna.berg_2@example-mail.com")},
        {"account", account, QStringLiteral("anna#"), QStringLiteral("anna")},
        {"account", account, QStringLiteral("@"), QString()},
        {"account", account, QStringLiteral("@anna"), QStringLiteral("anna")},
        {"account", account, QStringLiteral("anna@@"), QStringLiteral("anna@")},
        {"account", account, QStringLiteral("anna@mail@x"), QStringLiteral("anna@mailx")},
        {"account", account, QStringLiteral("an na@ex.com"), QStringLiteral("anna@ex.com")},
        {"account", account, QStringLiteral("j\u00FCrgen@ex.de"), QStringLiteral("jrgen@ex.de")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.apply(c.typed), c.kept) << c.rule << ": \"" << qPrintable(c.typed) << '"';
}

TEST(PreferenceInputRules, PasswordsAreCutToTwentyCharactersNeverInsideOne)
{
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    EXPECT_EQ(PreferenceInputRules::password(twenty), twenty);
    EXPECT_EQ(PreferenceInputRules::password(twenty + QStringLiteral("uvw")), twenty);
    EXPECT_EQ(PreferenceInputRules::password(QString()), QString());
    // Nineteen letters and a character outside the basic plane (two UTF-16 units).
    const QString nineteen = twenty.left(19);
    EXPECT_EQ(PreferenceInputRules::password(nineteen + QStringLiteral("\U0001F511")), nineteen);
}
