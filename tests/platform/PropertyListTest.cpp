/*
 * Checks the conversion between QVariant values and property lists: values to XML and back, binary
 * lists to values, and the refusal of broken input or of values the format cannot hold.
 * roundTrip() carries the XML cases, while kBinary serves the reading test whole and the malformed
 * cases cut or altered. Both tests that compare dates first set a foreign time zone and keep it to
 * their end. The last test works on files and compares their bytes before and after a failed
 * write.
 */
#include "platform/PropertyList.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

namespace {
// {blob: <00 01 ff>, count: 42, list: [1, "two", {k: false}], name: "Book",
//  neg: -7, on: true, ratio: 0.5, when: 2020-05-17T08:30:15.250Z}
// as another property-list writer stores it in binary form.
const QByteArray kBinary("\x62\x70\x6c\x69\x73\x74\x30\x30\xd8\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x11\x12\x13\x14\x15\x54\x62\x6c\x6f\x62\x55\x63"
                         "\x6f\x75\x6e\x74\x54\x6c\x69\x73\x74\x54\x6e\x61\x6d\x65\x53\x6e\x65\x67\x52\x6f\x6e\x55\x72\x61\x74\x69\x6f\x54\x77\x68\x65\x6e"
                         "\x43\x00\x01\xff\x10\x2a\xa3\x0c\x0d\x0e\x10\x01\x53\x74\x77\x6f\xd1\x0f\x10\x51\x6b\x08\x54\x42\x6f\x6f\x6b\x13\xff\xff\xff\xff"
                         "\xff\xff\xff\xf9\x09\x23\x3f\xe0\x00\x00\x00\x00\x00\x00\x33\x41\xc2\x38\x96\xcb\xa0\x00\x00\x08\x19\x1e\x24\x29\x2e\x32\x35\x3b"
                         "\x40\x44\x46\x4a\x4c\x50\x53\x55\x56\x5b\x64\x65\x6e\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x16\x00\x00\x00"
                         "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x77",
                         173);

// Built with Qt::UTC, so the expected dates stay the same whatever TZ a test has set.
QDateTime utc(int year, int month, int day, int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC);
}

// Dates must not move with the machine's time zone.
class ForeignTimeZone
{
public:
    // The old value has to be read before TZ is overwritten. Kolkata lies 5:30 ahead of UTC, so a
    // conversion that took 08:30:15 UTC for local time would come out as 03:00:15 and fail the
    // comparison.
    ForeignTimeZone()
        : m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", "Asia/Kolkata");
        // The C library keeps its zone data until told to read TZ again; without this call its
        // local time functions could go on using the earlier zone.
        tzset();
    }
    ~ForeignTimeZone()
    {
        // A null array means TZ was not set at all. It is then unset again rather than set to an
        // empty text, which the C library would treat as a zone of its own.
        if (m_saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        tzset();
    }

private:
    // Null when TZ was unset, which the destructor tells apart from an empty value.
    QByteArray m_saved;
};

// Uses EXPECT checks because GoogleTest's ASSERT macros need a function that returns void. After a
// failure the code therefore runs on, and an invalid value goes back to the caller, whose own
// comparison fails too. The XML is printed when it cannot be read back.
QVariant roundTrip(const QVariant &value)
{
    QString error;
    const QByteArray xml = PropertyList::toXmlData(value, &error);
    EXPECT_FALSE(xml.isEmpty()) << error.toStdString();
    const QVariant back = PropertyList::fromData(xml, &error);
    EXPECT_TRUE(back.isValid()) << error.toStdString() << "\n" << xml.toStdString();
    return back;
}
} // namespace

// Each case names the value written and the value expected back, since the two differ in type for
// some: an int returns as qint64, a QStringList as QVariantList, and a QDate as a date and time at
// midnight UTC.
TEST(PropertyList, EveryTypeSurvivesAnXmlRoundTrip)
{
    ForeignTimeZone zone;
    struct Case
    {
        const char *what;
        QVariant written;
        QVariant read;
    };
    const QVariantMap nested{{QStringLiteral("pages"), QVariantList{1, 2}}, {QStringLiteral("empty"), QVariantMap()}};
    // The strings carry markup characters and "]]>", which would break the XML if written
    // unescaped. The qint64 limits would lose digits on a way through double. The data case gives
    // its length, 6, because its first byte is NUL and a plain C string would end there.
    const Case cases[] = {
        {"string", QStringLiteral("Café <&> \"q\" ']]>'"), QStringLiteral("Café <&> \"q\" ']]>'")},
        {"empty string", QString(""), QString("")},
        {"integer", 42, qint64(42)},
        {"negative integer", -7, qint64(-7)},
        {"largest integer", std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()},
        {"smallest integer", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min()},
        {"real", 0.5, 0.5},
        {"tiny negative real", -1.25e-300, -1.25e-300},
        {"true", true, true},
        {"false", false, false},
        {"date", utc(2020, 5, 17, 8, 30, 15), utc(2020, 5, 17, 8, 30, 15)},
        {"date before 2001", utc(1970, 1, 1, 0, 0, 1), utc(1970, 1, 1, 0, 0, 1)},
        {"day", QDate(2024, 2, 29), utc(2024, 2, 29, 0, 0, 0)},
        {"data", QByteArray("\x00\x01\xff<&>", 6), QByteArray("\x00\x01\xff<&>", 6)},
        {"empty data", QByteArray(""), QByteArray("")},
        {"array", QVariantList{QStringLiteral("a"), QVariantList{}, true}, QVariantList{QStringLiteral("a"), QVariantList{}, true}},
        {"string list", QStringList{QStringLiteral("x"), QStringLiteral("y")}, QVariantList{QStringLiteral("x"), QStringLiteral("y")}},
        {"dictionary", QVariantMap{{QStringLiteral("name"), QStringLiteral("Neat")}, {QStringLiteral("size"), nested}},
         QVariantMap{{QStringLiteral("name"), QStringLiteral("Neat")},
                     {QStringLiteral("size"),
                      QVariantMap{{QStringLiteral("pages"), QVariantList{qint64(1), qint64(2)}}, {QStringLiteral("empty"), QVariantMap()}}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant back = roundTrip(c.written);
        // Compared apart from the value because QVariant treats numbers of different types as
        // equal: an int 42 would pass for qint64 42 in the next check.
        EXPECT_EQ(back.typeId(), c.read.typeId()) << back.typeName();
        EXPECT_EQ(back, c.read);
    }
}

// Reads kBinary and checks all eight entries by key, so the order in which the dictionary stores
// them does not matter.
TEST(PropertyList, ReadsBinaryListsFromOtherWriters)
{
    ForeignTimeZone zone;
    QString error;
    // When reading fails, toMap() of the invalid value is an empty map, so the size check below
    // stops the test and prints the reason.
    const QVariantMap map = PropertyList::fromData(kBinary, &error).toMap();
    ASSERT_EQ(map.size(), 8) << error.toStdString();
    EXPECT_EQ(map.value(QStringLiteral("blob")), QVariant(QByteArray("\x00\x01\xff", 3)));
    EXPECT_EQ(map.value(QStringLiteral("count")), QVariant(qint64(42)));
    EXPECT_EQ(map.value(QStringLiteral("neg")), QVariant(qint64(-7)));
    EXPECT_EQ(map.value(QStringLiteral("name")), QVariant(QStringLiteral("Book")));
    EXPECT_EQ(map.value(QStringLiteral("on")), QVariant(true));
    EXPECT_EQ(map.value(QStringLiteral("ratio")), QVariant(0.5));
    // The 250 milliseconds show that the fraction of a second is kept as well.
    EXPECT_EQ(map.value(QStringLiteral("when")).toDateTime(), utc(2020, 5, 17, 8, 30, 15, 250));
    const QVariantList list = map.value(QStringLiteral("list")).toList();
    // Has to stop the test on a wrong size, as the lines below index the list directly.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], QVariant(qint64(1)));
    EXPECT_EQ(list[1], QVariant(QStringLiteral("two")));
    EXPECT_EQ(list[2].toMap().value(QStringLiteral("k")), QVariant(false));
}

// Covers both forms: text that is no list, XML that ends early, closes the wrong element or holds
// an unknown one, and binary data cut short or with one byte changed. Each must give an invalid
// value together with a message.
TEST(PropertyList, MalformedInputFailsWithAReason)
{
    // Stops after a key, with its value outstanding and both the dictionary and the list open.
    // Used alone it is a truncated file; the next two cases append an ending with one mistake
    // each.
    const QByteArray xmlHead = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>";
    // The altered cases work on a copy, because replace() changes the array it is called on and
    // kBinary is shared by the tests.
    const QByteArray cases[] = {
        QByteArray(),
        "not a property list",
        xmlHead,
        xmlHead + "<integer>1</integer></array></plist>",
        xmlHead + "<wrong>1</wrong></dict></plist>",
        kBinary.left(100),
        kBinary.left(8),
        QByteArray(kBinary).replace(kBinary.size() - 9, 1, "\x70"), // offset table out of range
        QByteArray(kBinary).replace(8, 1, "\xdf"),                   // dictionary claims more items
    };
    for (const QByteArray &data : cases) {
        // Shown as hex, since the binary cases hold bytes that cannot be printed.
        SCOPED_TRACE(data.toHex().toStdString());
        QString error;
        EXPECT_FALSE(PropertyList::fromData(data, &error).isValid());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PropertyList, BinaryTextsHoldingNulAreRefusedAndOthersRead)
{
    // UTF-16 texts of binary lists (a key, a value) with U+0000: libplist
    // itself would abort on them.
    const QByteArray nulInKey = QByteArray::fromHex(
        "62706c6973743030d101026300e90000006b5176080b12000000000000010100000000000000030000000000000000000000000000"
        "0014");
    const QByteArray nulInValue = QByteArray::fromHex(
        "62706c6973743030d10102516b6300e900000076080b0d000000000000010100000000000000030000000000000000000000000000"
        "0014");
    // The same texts with their length written as a sixteen-byte number,
    // which libplist reads too.
    const QByteArray wideCountValue = QByteArray::fromHex(
        "62706c6973743030d10102516b6f140000000000000000000000000000000300e900000076080b0d000000000000010100000000"
        "0000000300000000000000000000000000000025");
    const QByteArray wideCountKey = QByteArray::fromHex(
        "62706c6973743030d101026f140000000000000000000000000000000300e900000076516b080b23000000000000010100000000"
        "0000000300000000000000000000000000000025");
    // In the XML form a NUL byte is never valid.
    const QByteArray nulInXml("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key>"
                              "<string>a &amp; b\0\0c</string></dict></plist>", 104);
    // The exact message is compared, not just that there is one, so that a sample refused for some
    // other defect does not pass as a detected NUL.
    for (const QByteArray &data : {nulInKey, nulInValue, wideCountValue, wideCountKey, nulInXml}) {
        QString error;
        EXPECT_FALSE(PropertyList::fromData(data, &error).isValid());
        EXPECT_EQ(error, QStringLiteral("the property list holds a text with a NUL character"));
    }
    // The counterpart that must be read: in UTF-16 the letter U+00E9 is stored as the bytes 00 E9.
    // A check that looked for any zero byte, instead of a whole zero unit, would refuse it.
    const QByteArray accented = QByteArray::fromHex(
        "62706c6973743030d10102516b6200e90076080b0d000000000000010100000000000000030000000000000000000000000000"
        "0012");
    EXPECT_EQ(PropertyList::fromData(accented).toMap().value(QStringLiteral("k")), QVariant(QStringLiteral("\u00e9v")));
}

// Covers an invalid QVariant, a type with no counterpart in the format, an invalid date and a date
// in 2100. In the map, one invalid value deep inside a list makes the whole conversion fail,
// although the entry "ok" could be written.
TEST(PropertyList, ValuesThatHaveNoPropertyListFormAreRefused)
{
    const QVariant cases[] = {
        QVariant(),
        QVariant::fromValue(QUrl(QStringLiteral("https://example.org"))),
        QVariantMap{{QStringLiteral("ok"), 1}, {QStringLiteral("bad"), QVariantList{QVariant()}}},
        QDateTime(),
        utc(2100, 1, 1, 0, 0, 0),
    };
    for (const QVariant &value : cases) {
        QString error;
        // An empty result is the sign of failure here; no partial XML may come back.
        EXPECT_TRUE(PropertyList::toXmlData(value, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PropertyList, FilesAreWrittenWholeOrNotAtAll)
{
    const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("plist")) + QStringLiteral("/.pluginSettings.plist");
    const QVariantMap settings{{QStringLiteral("name"), QStringLiteral("book")}, {QStringLiteral("width"), 800}};
    QString error;
    ASSERT_TRUE(PropertyList::writeXmlFile(settings, path, &error)) << error.toStdString();
    EXPECT_EQ(PropertyList::fromFile(path).toMap().value(QStringLiteral("width")), QVariant(qint64(800)));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept as raw bytes, so that the later comparison notices any rewriting of the file, even one
    // that would read back as the same values.
    const QByteArray before = file.readAll();
    file.close();
    EXPECT_TRUE(before.startsWith("<?xml"));
    // The value cannot be converted, so the write must fail with the existing file left as it was.
    EXPECT_FALSE(PropertyList::writeXmlFile(QVariantMap{{QStringLiteral("bad"), QVariant()}}, path, &error));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);

    // The path runs through a regular file, so the folders it names cannot exist or be created.
    EXPECT_FALSE(PropertyList::writeXmlFile(settings, path + QStringLiteral("/no/such/folder/x.plist"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(PropertyList::fromFile(path + QStringLiteral(".missing"), &error).isValid());
    // The same error string has served the earlier failures, so the wording is checked to tie the
    // message to the file that could not be opened.
    EXPECT_TRUE(error.contains(QStringLiteral("cannot open")));
}
