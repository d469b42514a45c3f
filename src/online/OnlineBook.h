#pragma once

#include <QDomElement>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// One book hosted on the service, as the book list describes it or as a
// dialog fills it before a command; every text is missing until set.
class OnlineBook
{
public:
    enum Field {
        BookID, BookOwer, BookName, BookTitle, BookDescription, BookTotalPage, BookUserSpace, BookPublic,
        BookAccess, BookURL, BookType, BookStatus, BookCreateTime, BookPrice, BookIsPreview, BookPreviewPages,
        BookBuyUrl, BookIsBuy, BookIsOutside, BookIsShowQuenlow,
        FieldCount
    };
    // The book list item's element name of each field ("HostId", "UserName", ...).
    static const std::array<QString, FieldCount> &xmlNames();

    // The books of a book-list reply ("HostItems" with a matching "Count"),
    // or nothing when the list is missing or its count is wrong.
    static std::optional<QList<OnlineBook>> bookListWithXml(const QDomElement &reply);
    void setValueByXmlName(const std::optional<QString> &value, const QString &name);

    std::optional<QString> value(Field field) const { return m_values[field]; }
    QString text(Field field) const { return m_values[field].value_or(QString()); }
    void setValue(Field field, const std::optional<QString> &value) { m_values[field] = value; }
    int BookSelected() const { return m_selected; }
    void setBookSelected(int selected) { m_selected = selected; }

    // MD5 of every field in order (BookSelected first, "(null)" for a missing text).
    static QString fingerprintOfBook(const OnlineBook &book);

private:
    int m_selected = 0;
    std::array<std::optional<QString>, FieldCount> m_values;
};

// A user-defined group of hosted books.
struct BookGroup
{
    std::optional<QString> GroupID;
    std::optional<QString> GroupName;
    std::optional<QString> GroupDecription;
    std::optional<QString> GroupBooks; // book ids joined by ";"
    QList<BookGroup> subGroups;

    // The groups of a group-list reply ("Items" with a matching "Count"), or nothing.
    static std::optional<QList<BookGroup>> groupListWithXml(const QDomElement &reply);
};

// The request of a share e-mail.
struct ShareEmail
{
    QString MailFrom;
    QString MailTo;
    QString MailUrl;
    QString MailTitle;
    QString MailSubject;
    QString MailMessage;
};
