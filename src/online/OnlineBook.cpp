/*
 * Converts book-list and group-list replies into value objects and reduces a book to a
 * fingerprint. ServiceXml finds the counted items, and each child element then lands in a field
 * through the name table in xmlNames(). A reply with a valid count of zero gives an empty list,
 * which callers must tell apart from no list at all.
 */
#include "online/OnlineBook.h"

#include "core/AppUtility.h"
#include "online/ServiceXml.h"

const std::array<QString, OnlineBook::FieldCount> &OnlineBook::xmlNames()
{
    // The order must match the Field enum, because a name's position is its field's index:
    // "Purview" at position 8 belongs to BookAccess.
    static const std::array<QString, FieldCount> names = {
        QStringLiteral("HostId"), QStringLiteral("UserName"), QStringLiteral("HostName"), QStringLiteral("Title"),
        QStringLiteral("Description"), QStringLiteral("Pages"), QStringLiteral("Space"), QStringLiteral("IsPublic"),
        QStringLiteral("Purview"), QStringLiteral("Url"), QStringLiteral("Type"), QStringLiteral("Status"),
        QStringLiteral("NewTime"), QStringLiteral("Price"), QStringLiteral("IsPreview"),
        QStringLiteral("PreviewPages"), QStringLiteral("BuyUrl"), QStringLiteral("IsBuy"),
        QStringLiteral("IsOutside"), QStringLiteral("IsShowQuenlow"),
    };
    return names;
}

std::optional<QList<OnlineBook>> OnlineBook::bookListWithXml(const QDomElement &reply)
{
    const std::optional<QList<QDomElement>> items = ServiceXml::countedItems(reply, QStringLiteral("HostItems"));
    if (!items)
        return std::nullopt;
    QList<OnlineBook> books;
    for (const QDomElement &item : *items) {
        OnlineBook book;
        for (const auto &[name, value] : ServiceXml::childTexts(item))
            book.setValueByXmlName(value, name);
        // These three become empty text when the item lacks them; other absent fields stay
        // missing, a difference the fingerprint shows.
        for (const Field field : {BookTitle, BookDescription, BookAccess}) {
            if (!book.m_values[field])
                book.m_values[field] = QString();
        }
        books.append(book);
    }
    return books;
}

void OnlineBook::setValueByXmlName(const std::optional<QString> &value, const QString &name)
{
    ServiceXml::setByName(m_values, xmlNames(), value, name);
}

QString OnlineBook::fingerprintOfBook(const OnlineBook &book)
{
    // The selection is part of the digest, so ticking a book changes its fingerprint too.
    return AppUtility::MD5StringOfString(ServiceXml::joined(book.m_values, QString::number(book.m_selected)));
}

std::optional<QList<BookGroup>> BookGroup::groupListWithXml(const QDomElement &reply)
{
    const std::optional<QList<QDomElement>> items = ServiceXml::countedItems(reply, QStringLiteral("Items"));
    if (!items)
        return std::nullopt;
    QList<BookGroup> groups;
    // Absent elements leave their member without a value, and subGroups stays empty because
    // nothing here fills it.
    for (const QDomElement &item : *items) {
        BookGroup group;
        group.GroupID = ServiceXml::childText(item, QStringLiteral("Id"));
        group.GroupName = ServiceXml::childText(item, QStringLiteral("Name"));
        group.GroupDecription = ServiceXml::childText(item, QStringLiteral("Description"));
        group.GroupBooks = ServiceXml::childText(item, QStringLiteral("Books"));
        groups.append(group);
    }
    return groups;
}
