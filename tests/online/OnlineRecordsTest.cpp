// The service's records read from replies, and the upload list of a folder.
#include "online/OnlineBook.h"
#include "online/OnlineUserInf.h"
#include "online/UploadFile.h"
#include "online/UploadList.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// Bad XML is recorded as a failure but does not stop the test. The caller then goes on with
// whatever the document holds, so fixtures must be well formed.
QDomDocument parse(const QString &text)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(text)) << text.toStdString();
    return document;
}

} // namespace

TEST(OnlineUserInfTest, ReadsKnownNamesExactlyAndFingerprintsTheRest)
{
    const QDomDocument reply = parse(QStringLiteral(
        "<R><Item><Email>ann@example.org</Email><Type>2</Type><Spot>120</Spot><Name>x</Name><status>9</status>"
        "</Item></R>"));
    // The record is read from the item element itself, hence the first child of the root and not
    // the root.
    const OnlineUserInf user = OnlineUserInf::userInfoWithXmlString(reply.documentElement().firstChildElement());
    EXPECT_EQ(user.value(OnlineUserInf::UserEmail), QStringLiteral("ann@example.org"));
    EXPECT_EQ(user.value(OnlineUserInf::UserType), QStringLiteral("2"));
    EXPECT_EQ(user.value(OnlineUserInf::UserSpot), QStringLiteral("120"));
    EXPECT_FALSE(user.value(OnlineUserInf::UserName)); // "Name" is not "uName"
    EXPECT_FALSE(user.value(OnlineUserInf::UserStatus)); // names compare with their case
    // Builds the text behind the fingerprint: all fields in enumeration order, with no separator,
    // an absent one written as "(null)". Reordering or adding fields therefore changes the
    // fingerprint of the same user.
    QString expected;
    for (int i = 0; i < OnlineUserInf::FieldCount; ++i) {
        if (i == OnlineUserInf::UserEmail)
            expected += QStringLiteral("ann@example.org");
        else if (i == OnlineUserInf::UserType)
            expected += QStringLiteral("2");
        else if (i == OnlineUserInf::UserSpot)
            expected += QStringLiteral("120");
        else
            expected += QStringLiteral("(null)");
    }
    EXPECT_EQ(user.UserMD5(), TestFiles::md5Hex(expected.toUtf8()));
    OnlineUserInf changed = user;
    // The telephone field was absent and contributed "(null)"; now it contributes "1", so the
    // hashed text differs.
    changed.setValue(OnlineUserInf::UserTel, QStringLiteral("1"));
    EXPECT_NE(OnlineUserInf::fingerprintOfUserInfo(&changed), user.UserMD5());
    // A null user gives the MD5 of zero bytes, in capital hex digits, and not a hash of "(null)"
    // texts.
    EXPECT_EQ(OnlineUserInf::fingerprintOfUserInfo(nullptr), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));

    QDomDocument document;
    document.appendChild(OnlineUserInf::XmlUserInf(document, QStringLiteral("a@b"), QStringLiteral("p"), QString()));
    // An indent of -1 makes Qt write no whitespace between elements, so the text can be compared
    // exactly. The null host id still yields an empty HostId element.
    EXPECT_EQ(document.toString(-1), QStringLiteral("<Info><ActionType>WantToUpload</ActionType><UserName>a@b</UserName>"
                                                    "<UserPassword>p</UserPassword><HostId></HostId></Info>"));
}

TEST(OnlineBookTest, BookListNeedsItsCountAndFillsMissingTexts)
{
    // The attribute says 2 but three items follow, so the whole list is refused rather than cut to
    // two.
    const auto wrong = OnlineBook::bookListWithXml(parse(QStringLiteral(
        "<R><HostItems Count=\"2\"><Item/><Item/><Item/></HostItems></R>")).documentElement());
    EXPECT_FALSE(wrong);
    // A count of 0 without items is a valid answer: the list is present and empty. This differs
    // from a missing HostItems element, which gives no list at all.
    const auto empty = OnlineBook::bookListWithXml(
        parse(QStringLiteral("<R><HostItems Count=\"0\"/></R>")).documentElement());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(OnlineBook::bookListWithXml(parse(QStringLiteral("<R/>")).documentElement()));
    const auto books = OnlineBook::bookListWithXml(parse(QStringLiteral(
        "<R><HostItems Count=\"1\"><Item><HostId>5</HostId><HostName>b5</HostName><Status>-1</Status></Item>"
        "</HostItems></R>")).documentElement());
    ASSERT_TRUE(books);
    ASSERT_EQ(books->size(), 1);
    const OnlineBook &book = books->first();
    EXPECT_EQ(book.value(OnlineBook::BookID), QStringLiteral("5"));
    // The reply has no title, description or access text. Comparing with QString() succeeds only
    // if the optional holds a value, so these fields are filled with empty text, while the missing
    // price stays unset.
    EXPECT_EQ(book.value(OnlineBook::BookTitle), QString());
    EXPECT_EQ(book.value(OnlineBook::BookDescription), QString());
    EXPECT_EQ(book.value(OnlineBook::BookAccess), QString());
    EXPECT_FALSE(book.value(OnlineBook::BookPrice));
    OnlineBook selected = book;
    // Selection is part of the fingerprint, so selecting a copy makes it differ from the otherwise
    // equal original.
    selected.setBookSelected(1);
    EXPECT_NE(OnlineBook::fingerprintOfBook(selected), OnlineBook::fingerprintOfBook(book));
}

TEST(OnlineBookTest, GroupListNeedsItsCount)
{
    // Groups follow the same rule as books: three announced and one delivered means no list.
    EXPECT_FALSE(BookGroup::groupListWithXml(
        parse(QStringLiteral("<R><Items Count=\"3\"><Item/></Items></R>")).documentElement()));
    const auto groups = BookGroup::groupListWithXml(parse(QStringLiteral(
        "<R><Items Count=\"1\"><Item><Id>3</Id><Name>Art</Name><Description>d</Description></Item></Items></R>"))
                                                        .documentElement());
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 1);
    EXPECT_EQ(groups->first().GroupName, QStringLiteral("Art"));
    // A group read from this list has no books attached yet.
    EXPECT_FALSE(groups->first().GroupBooks);
}

TEST(UploadFileTest, ServiceListReadsEitherNamesInAnyCase)
{
    // Here the attribute is a lower-case "count", unlike the "Count" of books and groups. Two
    // announced against three children is refused.
    EXPECT_FALSE(UploadFile::fileListWithXml(
        parse(QStringLiteral("<R><Items count=\"2\"><a/><b/><c/></Items></R>")).documentElement()));
    // An empty file list counts as no list, the opposite of the book list, where a count of 0 is
    // accepted.
    EXPECT_FALSE(UploadFile::fileListWithXml(parse(QStringLiteral("<R><Items count=\"0\"/></R>")).documentElement()));
    // The three items cover a path and hash under PATH and MD5, the same pair under Key and Value
    // with parts, and Key and Value without parts.
    const auto files = UploadFile::fileListWithXml(parse(QStringLiteral(
        "<R><Items count=\"3\">"
        "<Item><PATH>a.jpg</PATH><MD5>m1</MD5></Item>"
        "<Item><Key>big.bin</Key><Value>m2</Value><Parts><Part index=\"2\"><Key>big.bin.part2</Key><Value>p2</Value>"
        "</Part><Part index=\"3\"><Key>x</Key></Part></Parts></Item>"
        "<Item><Key>two.bin</Key><Value>m3</Value></Item>"
        "</Items></R>")).documentElement());
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 3);
    EXPECT_EQ(files->at(0).filePath, QStringLiteral("a.jpg"));
    EXPECT_EQ(files->at(0).fileMD5, QStringLiteral("m1"));
    // Without a Parts element the field stays unset, which callers can tell apart from a list of
    // parts.
    EXPECT_FALSE(files->at(0).fileParts);
    ASSERT_TRUE(files->at(1).fileParts);
    ASSERT_EQ(files->at(1).fileParts->size(), 1); // the part with one child is skipped
    // The index comes from the attribute, not from the position: the only part kept is first in
    // the list yet has index 2.
    EXPECT_EQ(files->at(1).fileParts->first().index, 2);
    EXPECT_EQ(files->at(1).fileParts->first().filePath, QStringLiteral("big.bin.part2"));
    EXPECT_FALSE(files->at(2).fileParts);
}

TEST(UploadListTest, FilesLongerThanOnePartAreListedInParts)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
    const QByteArray tiny(10, 't');
    // Exactly one part long, the largest size still sent whole. The next file is one byte longer
    // and needs two parts.
    const QByteArray exact(UploadList::partSize, 'e');
    const QByteArray over = QByteArray(UploadList::partSize, 'o') + 'z';
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/tiny.txt"), tiny));
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/exact.bin"), exact));
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/sub/over.bin"), over));
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/empty.txt"), QByteArray()));
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/.DS_Store"), "junk"));

    // The count rounds up: 0 bytes give 0 parts, 1 byte up to partSize gives 1, and partSize + 1
    // gives 2.
    EXPECT_EQ(UploadList::partCount(0), 0);
    EXPECT_EQ(UploadList::partCount(1), 1);
    EXPECT_EQ(UploadList::partCount(UploadList::partSize), 1);
    EXPECT_EQ(UploadList::partCount(UploadList::partSize + 1), 2);

    const std::optional<QString> check =
        UploadList::checkRequest(QStringLiteral("a@b"), QStringLiteral("p"), QStringLiteral("5"), folder);
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->contains(QLatin1Char('\n')));
    const QDomDocument request = parse(*check);
    EXPECT_EQ(request.documentElement().tagName(), QStringLiteral("ToupLoad"));
    // The login details must come before the items, as the first child of the root.
    EXPECT_EQ(request.documentElement().firstChildElement().tagName(), QStringLiteral("Info"));
    // Items are keyed by path so that the checks do not depend on the order in which the folder is
    // read.
    std::map<QString, QDomElement> items;
    const QDomElement list = request.documentElement().firstChildElement(QStringLiteral("Items"));
    for (QDomElement item = list.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
        items[item.firstChildElement(QStringLiteral("Key")).text()] = item;
    // Five files were written and .DS_Store is left out. The size is checked before the lookups
    // because indexing the map with a missing path inserts a null element, which would pass the
    // checks for absent parts.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(items.count(QStringLiteral(".DS_Store")));
    for (const QString &whole : {QStringLiteral("tiny.txt"), QStringLiteral("exact.bin"), QStringLiteral("empty.txt")}) {
        EXPECT_FALSE(items[whole].hasAttribute(QStringLiteral("part"))) << whole.toStdString();
        EXPECT_TRUE(items[whole].firstChildElement(QStringLiteral("Parts")).isNull()) << whole.toStdString();
    }
    // An empty file is still listed, with the hash of zero bytes, although its part count is 0.
    EXPECT_EQ(items[QStringLiteral("empty.txt")].firstChildElement(QStringLiteral("Value")).text(), TestFiles::md5Hex({}));
    // The key is the path relative to the folder, with the subfolder and a forward slash.
    const QDomElement split = items[QStringLiteral("sub/over.bin")];
    EXPECT_EQ(split.attribute(QStringLiteral("part")), QStringLiteral("True"));
    // A split file still carries the hash of its whole content; each part adds its own.
    EXPECT_EQ(split.firstChildElement(QStringLiteral("Value")).text(), TestFiles::md5Hex(over));
    const QDomElement parts = split.firstChildElement(QStringLiteral("Parts"));
    EXPECT_EQ(parts.attribute(QStringLiteral("count")), QStringLiteral("2"));
    // Parts are numbered from 1, so the last of two has index 2 and the suffix ".part2". The first
    // takes partSize bytes, which leaves the single byte "z" for this one to hash.
    const QDomElement second = parts.lastChildElement();
    EXPECT_EQ(second.attribute(QStringLiteral("index")), QStringLiteral("2"));
    EXPECT_EQ(second.firstChildElement(QStringLiteral("Key")).text(), QStringLiteral("sub/over.bin.part2"));
    EXPECT_EQ(second.firstChildElement(QStringLiteral("Value")).text(), TestFiles::md5Hex("z"));

    // A file that cannot be read stops the list instead of being listed empty.
    QFile::setPermissions(folder + QStringLiteral("/tiny.txt"), QFileDevice::Permissions());
    // Some accounts, such as root, can read a file whatever its permissions. The check runs only
    // where opening really fails.
    if (!QFile(folder + QStringLiteral("/tiny.txt")).open(QIODevice::ReadOnly)) {
        QString error;
        EXPECT_FALSE(UploadList::checkRequest(QStringLiteral("a@b"), QStringLiteral("p"), QStringLiteral("5"), folder,
                                              &error));
        // The error text names the file that stopped the list, so a user can find it.
        EXPECT_TRUE(error.contains(QLatin1String("tiny.txt")));
    }
}
