/*
 * Checks the texts shown for an account, the cleaning and remembering of access lists, the account
 * type kept after a login, and the sending of a book hosted elsewhere. The first tests call static
 * functions on values built in place. The later ones run on StandInServiceFixture: they start a
 * request, wait on a signal spy, then read what the service recorded. The defaults and the current
 * account belong to the whole process, so the tests that set them clear them again at their end.
 */
#include "online/AccessUserList.h"
#include "online/AccountPanelText.h"
#include "online/ExternalBookSubmission.h"
#include "online/OnlineAccount.h"
#include "online/OnlineLogin.h"

#include "online/support/StandInServiceFixture.h"
#include "support/CoverPicture.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The email goes in first, so a pair that names UserEmail, or a later setValue(), replaces it.
OnlineUserInf accountWith(const QList<QPair<OnlineUserInf::Field, QString>> &values)
{
    OnlineUserInf user;
    user.setValue(OnlineUserInf::UserEmail, QStringLiteral("ann@example.org"));
    for (const auto &[field, value] : values)
        user.setValue(field, value);
    return user;
}

TEST(AccountPanelTextTest, UsageTypeAndPurchaseFollowTheRecord)
{
    using F = OnlineUserInf;
    // Usage is optional because a record without any usage figures gives no value at all, which is
    // not the same as an empty text.
    struct Case
    {
        QList<QPair<F::Field, QString>> values;
        std::optional<QString> usage;
        QString type;
        QString purchase;
    };
    // A book cap of 9999 reads as "Unlimited", while 10 is shown as the number. Once UserSpace is
    // present it takes the place of the book count, although both count fields are still set.
    // Among these rows only type 2 has nothing to purchase, and the negative type gets no name.
    const Case cases[] = {
        {{{F::UserMaxBookCount, "9999"}, {F::UserOutPuts, "12"}}, QStringLiteral("12/Unlimited"), "", "Purchase"},
        {{{F::UserMaxBookCount, "9999"}, {F::UserOutPuts, "12"}, {F::UserSpace, "300"}}, QStringLiteral("300 MB"), "",
         "Purchase"},
        {{{F::UserMaxBookCount, "10"}, {F::UserOutPuts, "3"}, {F::UserType, "1"}}, QStringLiteral("3/10"), "Standard",
         "Purchase"},
        {{{F::UserType, "2"}}, std::nullopt, "VIP", ""},
        {{{F::UserType, "7"}}, std::nullopt, "ENTERPRISE", "Purchase"},
        {{{F::UserType, "-4"}}, std::nullopt, "", "Purchase"},
    };
    for (const Case &c : cases) {
        const AccountPanelText text = AccountPanelText::of(accountWith(c.values));
        EXPECT_EQ(text.email, QStringLiteral("ann@example.org"));
        EXPECT_EQ(text.usage, c.usage) << c.type.toStdString();
        EXPECT_EQ(text.type, c.type);
        EXPECT_EQ(text.purchase, c.purchase);
    }
    EXPECT_EQ(AccountPanelText::of(accountWith({{F::UserExpirationDate, "2027-03-01"}})).expiry,
              QStringLiteral("2027-03-01"));
    EXPECT_FALSE(AccountPanelText::of(accountWith({})).expiry.has_value());
}

TEST(AccountPanelTextTest, PurchasePagesOnTheServiceCarryTheEncodedEmail)
{
    // The domain is reset after the setting changes, both here and at the end, so that the
    // addresses below use this service and later tests do not inherit it.
    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, QStringLiteral("https://books.example.org/"));
    OnlineSettings::resetDomain();
    // The email is chosen for its "+" and "&": unencoded, the "&" would end the u parameter and
    // the "+" could be read as a space. The type picks the page, buyvip.php for 2 and buypoint.php
    // for 1.
    OnlineUserInf vip = accountWith({{OnlineUserInf::UserType, QStringLiteral("2")}});
    vip.setValue(OnlineUserInf::UserEmail, QStringLiteral("a+b&c@example.org"));
    EXPECT_EQ(AccountPanelText::purchaseAddress(&vip).toString(QUrl::FullyEncoded),
              QStringLiteral("https://books.example.org/chargeback/buyvip.php?u=a%2Bb%26c%40example.org"));
    const OnlineUserInf standard = accountWith({{OnlineUserInf::UserType, QStringLiteral("1")}});
    EXPECT_EQ(AccountPanelText::purchaseAddress(&standard).toString(QUrl::FullyEncoded),
              QStringLiteral("https://books.example.org/recharge/buypoint.php?u=ann%40example.org"));
    UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
    OnlineSettings::resetDomain();
}

TEST(AccessUserListTest, FilteringCleaningAndShortTitles)
{
    // A blank or comma is dropped and does not separate users, so "a b,c" closes up to "abc"; only
    // ";" divides the list.
    EXPECT_EQ(AccessUserList::filter(QStringLiteral("a b,c@x.org;<d>@y.org!")), QStringLiteral("abc@x.org;d@y.org"));
    const std::pair<const char *, const char *> cleaned[] = {
        {";;a@x.org;;;b@y.org;", "a@x.org;b@y.org"}, {";;;", ""}, {"a@x.org", "a@x.org"}, {"", ""}};
    for (const auto &[in, out] : cleaned)
        EXPECT_EQ(AccessUserList::clean(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;

    // At 15 characters the list is short enough to come back whole.
    EXPECT_EQ(AccessUserList::shortTitle(QStringLiteral("a@x.org;b@y.org")), QStringLiteral("a@x.org;b@y.org"));
    // 50 characters in three pieces: the cut third piece becomes "...".
    const QString fifty = QStringLiteral("anna@example.org;bert@example.org;carla@example.or");
    ASSERT_EQ(fifty.size(), 50);
    EXPECT_EQ(AccessUserList::shortTitle(fifty), QStringLiteral("anna@example.org;bert@example.org;..."));
    // A cut right after a ";" shows that the list goes on.
    const QString first = QString(39, QLatin1Char('a'));
    // The 39 letters and the ";" make 40 characters. What is dropped is the whole second user, so
    // no half address shows before the dots.
    EXPECT_EQ(AccessUserList::shortTitle(first + QStringLiteral(";z@x.org")), first + QStringLiteral(";..."));
}

TEST(AccessUserListTest, HistoryKeepsTenNewestWithoutDuplicates)
{
    QStringList history;
    // Newest goes to the front, so after ten additions u9 is first and u0 last.
    for (int n = 0; n < 10; ++n)
        history = AccessUserList::remember(history, QStringLiteral("u%1@x.org").arg(n));
    ASSERT_EQ(history.size(), 10);
    EXPECT_EQ(history.first(), QStringLiteral("u9@x.org"));
    // The eleventh user pushes out u0, the oldest.
    history = AccessUserList::remember(history, QStringLiteral("new@x.org"));
    EXPECT_EQ(history.size(), 10);
    EXPECT_FALSE(history.contains(QStringLiteral("u0@x.org")));
    // A user already in the list moves to the front; nobody is pushed out and the size stays ten.
    history = AccessUserList::remember(history, QStringLiteral("u5@x.org"));
    EXPECT_EQ(history.size(), 10);
    EXPECT_EQ(history.first(), QStringLiteral("u5@x.org"));
    EXPECT_EQ(history.count(QStringLiteral("u5@x.org")), 1);
    // Stored oldest first, read back newest first.
    const QString stored = AccessUserList::settingFromHistory(history);
    // The front entry is written last, so reading the setting back has to reverse the order.
    EXPECT_TRUE(stored.endsWith(QStringLiteral("|u5@x.org")));
    EXPECT_EQ(AccessUserList::historyFromSetting(stored), history);
    EXPECT_TRUE(AccessUserList::historyFromSetting(QString()).isEmpty());
}

// A login keeps the account's type process-wide (encoded); forgetting the
// account, as logging out does, clears it.
using AccountTypeTest = StandInServiceFixture;

TEST_F(AccountTypeTest, ALoginKeepsTheAccountTypeUntilTheAccountIsForgotten)
{
    // Cleared first, so that a type left by an earlier test cannot satisfy the checks below.
    setOnlineAccountType(std::nullopt);
    // Two different types in turn show that a second login overwrites the first. "1" comes last
    // and is the value the refused login must leave alone.
    for (const char *type : {"3", "1"}) {
        service->setAccountFields(email, {{"Type", QLatin1String(type)}});
        OnlineLogin login;
        // The spy is attached before logIn() so the signal cannot be missed. An empty return from
        // logIn() means only that the attempt has begun; its outcome arrives by signal.
        QSignalSpy done(&login, &OnlineLogin::loggedIn);
        ASSERT_FALSE(login.logIn(email, password, false, false).has_value());
        ASSERT_TRUE(done.wait(30000));
        EXPECT_EQ(onlineAccountType(), std::optional<QString>(QLatin1String(type)));
    }
    // A refused login leaves the type of the last good one.
    OnlineLogin refused;
    QSignalSpy refusal(&refused, &OnlineLogin::refused);
    ASSERT_FALSE(refused.logIn(email, QStringLiteral("not the password"), false, false).has_value());
    ASSERT_TRUE(refusal.wait(30000));
    EXPECT_EQ(onlineAccountType(), std::optional<QString>(QStringLiteral("1")));
    OnlineAccount::current().forget();
    EXPECT_EQ(onlineAccountType(), std::nullopt);
}

// Signs in before each test and forgets the account afterwards, in the reverse order of the setup,
// so the account is gone before the base fixture is taken down.
class ExternalBookSubmissionTest : public StandInServiceFixture
{
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        signIn();
    }
    void TearDown() override
    {
        OnlineAccount::current().forget();
        StandInServiceFixture::TearDown();
    }
    static OnlineBook book(const QString &url)
    {
        OnlineBook record;
        record.setValue(OnlineBook::BookTitle, QStringLiteral("Field guide"));
        record.setValue(OnlineBook::BookURL, url);
        record.setValue(OnlineBook::BookTotalPage, QStringLiteral("24"));
        return record;
    }
};

TEST_F(ExternalBookSubmissionTest, TheBookThenItsCoverReachTheService)
{
    const QString cover = writeCoverPicture(QSize(60, 80), Qt::darkCyan);
    ASSERT_FALSE(cover.isEmpty());

    ExternalBookSubmission submission;
    QSignalSpy finished(&submission, &ExternalBookSubmission::finished);
    submission.submit(book(QStringLiteral("https://elsewhere.example.org/guide/")), cover);
    ASSERT_TRUE(finished.wait(30000));
    // The argument of finished is the problem text; empty means success.
    EXPECT_EQ(finished.first().first().toString(), QString());
    ASSERT_FALSE(submission.hostId().isEmpty());

    const auto added = service->requests(QStringLiteral("/hostInfo/addOutsideBook.php"));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().field(QStringLiteral("title")), QStringLiteral("Field guide"));
    EXPECT_EQ(added.first().field(QStringLiteral("page")), QStringLiteral("24"));
    const auto thumbs = service->requests(QStringLiteral("/hostInfo/upLoadThumbnail.php"));
    ASSERT_EQ(thumbs.size(), 1);
    // The cover request carries the id given to the new book, so it can be sent only after the
    // first request has been answered.
    EXPECT_EQ(thumbs.first().field(QStringLiteral("hostId")), submission.hostId());
    const QImage stored(service->bookFolder(email, QStringLiteral("outside") + submission.hostId())
                        + QStringLiteral("/files/shot.png"));
    // The 60 by 80 picture is stored as 100 by 180, so it is redrawn to the service's cover size
    // on the way.
    EXPECT_EQ(stored.size(), QSize(100, 180));
}

TEST_F(ExternalBookSubmissionTest, RefusalsAndLostConnectionsComeBackAsProblems)
{
    ExternalBookSubmission submission;
    QSignalSpy finished(&submission, &ExternalBookSubmission::finished);
    submission.submit(book(QStringLiteral("not an address")), QString());
    ASSERT_TRUE(finished.wait(30000));
    // Taking the entry out of the spy makes first() below refer to the second submission. The same
    // object is used again, so a failed attempt must not block the next one.
    EXPECT_EQ(finished.takeFirst().first().toString(), QStringLiteral("The book address is not a web address."));
    EXPECT_TRUE(service->requests(QStringLiteral("/hostInfo/upLoadThumbnail.php")).isEmpty());

    StandInService::Fault drop;
    drop.drop = true;
    service->setFault(QStringLiteral("hostInfo/addOutsideBook.php"), drop);
    submission.submit(book(QStringLiteral("https://elsewhere.example.org/")), QString());
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(finished.first().first().toString().startsWith(QStringLiteral("Connection Failed!")));
    // No id remains after a lost connection, so a caller cannot mistake the attempt for a listed
    // book.
    EXPECT_TRUE(submission.hostId().isEmpty());
}

} // namespace
