#include "online/OnlineBook.h"

#include "core/AppUtility.h"
#include "core/Xml2Dict.h"
#include "online/ServiceXml.h"

namespace {
QList<QDomElement> childElements(const QDomElement &parent, const QString &name)
{
    QList<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name))
        children.append(child);
    return children;
}
} // namespace

const std::array<QString, OnlineBook::FieldCount> &OnlineBook::xmlNames()
{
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
    const QDomElement list = reply.firstChildElement(QStringLiteral("HostItems"));
    if (list.isNull())
        return std::nullopt;
    const QList<QDomElement> items = childElements(list, QStringLiteral("Item"));
    if (ServiceXml::intValue(list.attribute(QStringLiteral("Count"))) != items.size())
        return std::nullopt;
    QList<OnlineBook> books;
    for (const QDomElement &item : items) {
        OnlineBook book;
        const QVariantMap values = xml2dict(item);
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.value().typeId() == QMetaType::QString)
                book.setValueByXmlName(it.value().toString(), it.key());
        }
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
    if (!value)
        return;
    const auto &names = xmlNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            m_values[i] = value;
            return;
        }
    }
}

QString OnlineBook::fingerprintOfBook(const OnlineBook &book)
{
    QString all = QString::number(book.m_selected);
    for (const auto &value : book.m_values)
        all += value.value_or(QStringLiteral("(null)"));
    return AppUtility::MD5StringOfString(all);
}

std::optional<QList<BookGroup>> BookGroup::groupListWithXml(const QDomElement &reply)
{
    const QDomElement list = reply.firstChildElement(QStringLiteral("Items"));
    if (list.isNull())
        return std::nullopt;
    const QList<QDomElement> items = childElements(list, QStringLiteral("Item"));
    if (ServiceXml::intValue(list.attribute(QStringLiteral("Count"))) != items.size())
        return std::nullopt;
    QList<BookGroup> groups;
    for (const QDomElement &item : items) {
        BookGroup group;
        group.GroupID = ServiceXml::childText(item, QStringLiteral("Id"));
        group.GroupName = ServiceXml::childText(item, QStringLiteral("Name"));
        group.GroupDecription = ServiceXml::childText(item, QStringLiteral("Description"));
        group.GroupBooks = ServiceXml::childText(item, QStringLiteral("Books"));
        groups.append(group);
    }
    return groups;
}
