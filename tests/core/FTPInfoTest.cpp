#include "core/FTPInfo.h"

#include <gtest/gtest.h>

namespace {
FTPInfo account(const QString &ftpPath, const QString &user, const QString &password, int port = 0)
{
    FTPInfo info;
    info.setFtpPath(ftpPath);
    info.setUser(user);
    info.setPassword(password);
    info.setPort(port);
    return info;
}
} // namespace

TEST(FTPInfo, ReadsEveryAddressForm)
{
    struct Case
    {
        QString text;
        QString user;
        QString password;
        int port;
        QString ftpPath;
    };
    const Case cases[] = {
        {"ftp://host.example/books/", {}, {}, 21, "ftp://host.example/books"},
        {"host.example/books", {}, {}, 21, "ftp://host.example/books"},
        {"host.example/books:2121", {}, {}, 2121, "ftp://host.example/books"},
        {"host.example:2121/books", {}, {}, 2121, "ftp://host.example/books"},
        {"ftp://bob@host.example/a/b", "bob", {}, 21, "ftp://host.example/a/b"},
        {"ftp://bob:pw@host.example/a/b/", "bob", "pw", 21, "ftp://host.example/a/b"},
        // The history form: the port after the path, or after the host when the path is empty.
        {"ftp://bob:pw@host.example/books:2121", "bob", "pw", 2121, "ftp://host.example/books"},
        {"ftp://bob:pw@host.example:2121", "bob", "pw", 2121, "ftp://host.example"},
        {"ftp://host.example/books:2121:99", {}, {}, 2121, "ftp://host.example/books"},
        {"ftp://host.example/books:", {}, {}, 0, "ftp://host.example/books"},
        // A number no port can have is no port.
        {"host.example:99999/books", {}, {}, 21, "ftp://host.example/books"},
        {"ftp://host.example/books:70000", {}, {}, 0, "ftp://host.example/books"},
        {"ftp://host.example/books:-21", {}, {}, 0, "ftp://host.example/books"},
        {"ftp://host.example", {}, {}, 21, "ftp://host.example"},
        {"ftp://host.example/", {}, {}, 21, "ftp://host.example"},
        {"ftps://host.example/x", {}, {}, 21, "ftps://host.example/x"},
        {"ftp://[::1]:2121/x", {}, {}, 2121, "ftp://[::1]/x"},
        {"ftp://host.example/with%20blank", {}, {}, 21, "ftp://host.example/with blank"},
        // Escaped user and password, and an older text with an unescaped "@" in the user.
        {"ftp://me%40mail.example:p%3Aw%2F1@host.example/x", "me@mail.example", "p:w/1", 21, "ftp://host.example/x"},
        {"ftp://me@mail.example:pw@host.example/x", "me@mail.example", "pw", 21, "ftp://host.example/x"},
        {QString(), {}, {}, 21, "ftp://"},
    };
    for (const Case &c : cases) {
        // Starting from a filled record shows that an address without credentials clears them.
        FTPInfo info = account("ftp://old.example/old", "old", "old", 99);
        info.setFromURLString(c.text);
        EXPECT_EQ(info.user(), c.user) << qPrintable(c.text);
        EXPECT_EQ(info.password(), c.password) << qPrintable(c.text);
        EXPECT_EQ(info.port(), c.port) << qPrintable(c.text);
        EXPECT_EQ(info.ftpPath(), c.ftpPath) << qPrintable(c.text);
    }
}

TEST(FTPInfo, WritesTheAccountUrlByWhatIsKnown)
{
    struct Case
    {
        FTPInfo info;
        QString expected;
    };
    const Case cases[] = {
        {account("ftp://host.example/books", "bob", "pw"), "ftp://bob:pw@host.example/books"},
        {account("ftp://host.example/books", "bob", {}), "ftp://bob@host.example/books"},
        {account("ftp://host.example/books", {}, {}), "ftp://host.example/books"},
        // A password without a user is dropped; the port never appears.
        {account("ftp://host.example/books", {}, "pw"), "ftp://host.example/books"},
        {account("ftp://host.example:2121/books", {}, {}, 2121), "ftp://host.example/books"},
        {account("host.example/books", "bob", {}), "ftp://bob@host.example/books"},
        // Fields win over credentials in the path; the path's own are used otherwise.
        {account("ftp://ann:x@host.example/p", "bob", {}), "ftp://bob:x@host.example/p"},
        {account("ftp://ann:x@host.example/p", {}, {}), "ftp://ann:x@host.example/p"},
        {account("ftp://host.example/p", "me@mail.example", "p:w/1"),
         "ftp://me%40mail.example:p%3Aw%2F1@host.example/p"},
        {account({}, "bob", "pw"), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.info.ftpURLString(), c.expected) << qPrintable(c.expected);
}

TEST(FTPInfo, HistoryEntryReadsBackAsTheSameAccount)
{
    const FTPInfo cases[] = {
        account("ftp://host.example/books", "me@mail.example", "p:w@/%", 2121),
        account("ftp://host.example", "bob", "pw", 2121),
        account("ftp://host.example/books", "bob", {}, 21),
    };
    for (const FTPInfo &original : cases) {
        FTPInfo read;
        read.setFromURLString(original.historyEntryString());
        EXPECT_EQ(read.user(), original.user()) << qPrintable(original.historyEntryString());
        EXPECT_EQ(read.password(), original.password()) << qPrintable(original.historyEntryString());
        EXPECT_EQ(read.port(), original.port()) << qPrintable(original.historyEntryString());
        EXPECT_EQ(read.ftpPath(), original.ftpPath()) << qPrintable(original.historyEntryString());
    }
}

TEST(FTPInfo, HistoryEntryCarriesOnlyAnUnusualPort)
{
    const FTPInfo withPort = account("ftp://host.example/books", "bob", {}, 2121);
    EXPECT_EQ(withPort.historyEntryString(), "ftp://bob@host.example/books:2121");
    EXPECT_EQ(account("ftp://host.example", {}, {}, 2121).historyEntryString(),
              "ftp://host.example:2121");
    for (const int port : {0, 21})
        EXPECT_EQ(account("ftp://host.example/books", {}, {}, port).historyEntryString(),
                  "ftp://host.example/books");
    EXPECT_EQ(account("ftp://host.example/a:b", {}, {}, 2121).historyEntryString(),
              "ftp://host.example/a:b");
}

TEST(FTPInfo, DisplayFormHidesThePassword)
{
    EXPECT_EQ(account("ftp://host.example/books", "bob", "pw", 2121).displayString(),
              "ftp://bob:******@host.example/books");
    EXPECT_EQ(account("ftp://host.example/books", "bob", {}).displayString(),
              "ftp://bob@host.example/books");
    EXPECT_EQ(account("ftp://host.example/books", {}, "pw").displayString(),
              "ftp://@host.example/books");
}

TEST(FTPInfo, CopyTakesEveryFieldAndDropsOneTrailingSlash)
{
    FTPInfo source = account("ftp://host.example/books//", "bob", "pw", 2121);
    source.setProxy("proxy.example:3128");
    FTPInfo copy;
    copy.copyFromInfo(source);
    EXPECT_EQ(copy.ftpPath(), "ftp://host.example/books/");
    EXPECT_EQ(copy.user(), "bob");
    EXPECT_EQ(copy.password(), "pw");
    EXPECT_EQ(copy.port(), 2121);
    EXPECT_EQ(copy.proxy(), "proxy.example:3128");
}

TEST(FTPInfo, TakesThePasswordOutOfAnAddressAndPutsItBack)
{
    struct Case
    {
        QString address;
        QString withoutPassword;
        QString password;
    };
    const Case cases[] = {
        {"ftp://bob:pw@host.example/books:2121", "ftp://bob@host.example/books:2121", "pw"},
        {"ftp://me%40mail.example:p%3Aw@host.example:2121/x", "ftp://me%40mail.example@host.example:2121/x", "p:w"},
        {"ftp://bob@host.example/books", "ftp://bob@host.example/books", QString()},
        {"host.example/books", "ftp://host.example/books", QString()},
        {QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        QString password = "stale";
        EXPECT_EQ(FTPInfo::addressWithoutPassword(c.address, &password), c.withoutPassword) << qPrintable(c.address);
        EXPECT_EQ(password, c.password) << qPrintable(c.address);
        // Putting the password back gives the same account as the original text.
        FTPInfo original;
        original.setFromURLString(c.address);
        FTPInfo restored;
        restored.setFromURLString(FTPInfo::addressWithPassword(c.withoutPassword, c.password));
        EXPECT_EQ(restored.ftpURLString(), original.ftpURLString()) << qPrintable(c.address);
        EXPECT_EQ(restored.port(), original.port()) << qPrintable(c.address);
    }
}
