/*
 * Turns one filter text into the row numbers of the matching books, and status numbers into words.
 * The selection tries its cases in a fixed order: show everything, the two access views, the group
 * views, then the text search. The rows index the list that was passed in, so they lose their
 * meaning once that list changes.
 */
#include "online/BookFilter.h"

#include "core/AppStrings.h"

#include <QSet>

// The line feed sets a view apart from a search: "Public\n" picks the public books, while "Public"
// without it is looked for in the books' texts.
const QString BookFilter::strSortPublic = QStringLiteral("Public\n");
const QString BookFilter::strSortPrivate = QStringLiteral("Private\n");
const QString BookFilter::strSortMyDefineGroups = QStringLiteral("MyDefineGroups\n");

namespace {
QString statusWordText(const char *english)
{
    return loadAppText("BookListOutlineD-", english);
}

QSet<QString> idsOf(const std::optional<QString> &text)
{
    QSet<QString> ids;
    for (const QString &id : text.value_or(QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        ids.insert(id);
    return ids;
}

bool isPrivateBook(const OnlineBook &book)
{
    // A missing flag counts as public. Text that is not a number makes toInt return 0 and so
    // counts as private.
    const QString flag = book.text(OnlineBook::BookPublic);
    return !flag.isEmpty() && flag.toInt() == 0;
}
} // namespace

bool BookFilter::showsAll(const QString &filter)
{
    return filter.isEmpty() || filter == QLatin1String("*");
}

bool BookFilter::namesUserGroup(const QString &filter)
{
    return !filter.isEmpty() && filter.endsWith(QLatin1Char('\n')) && filter != strSortPublic
           && filter != strSortPrivate && filter != strSortMyDefineGroups;
}

QString BookFilter::groupNameOf(const QString &filter)
{
    QString name = filter;
    return name.remove(QLatin1Char('\n'));
}

QString BookFilter::filterForGroup(const QString &groupName)
{
    return groupName + QLatin1Char('\n');
}

QList<int> BookFilter::select(const QList<OnlineBook> &books, const QList<BookGroup> &userGroups,
                              const QString &filter)
{
    QList<int> rows;
    // It appends to the captured rows, so it may run once per call of select; each branch returns
    // its result at once.
    const auto keep = [&](auto test) {
        for (int row = 0; row < books.size(); ++row) {
            if (test(books.at(row)))
                rows.append(row);
        }
        return rows;
    };
    if (showsAll(filter))
        return keep([](const OnlineBook &) { return true; });
    if (filter == strSortPublic)
        return keep([](const OnlineBook &book) { return !isPrivateBook(book); });
    if (filter == strSortPrivate)
        return keep(isPrivateBook);
    if (filter.endsWith(QLatin1Char('\n'))) {
        QSet<QString> ids;
        if (filter == strSortMyDefineGroups) {
            for (const BookGroup &group : userGroups)
                ids.unite(idsOf(group.GroupBooks));
        } else {
            const QString name = groupNameOf(filter);
            for (const BookGroup &group : userGroups) {
                // The first group with the name wins. If none matches, the ids stay empty and the
                // view shows no books.
                if (group.GroupName.value_or(QString()) == name) {
                    ids = idsOf(group.GroupBooks);
                    break;
                }
            }
        }
        return keep([&ids](const OnlineBook &book) { return ids.contains(book.text(OnlineBook::BookID)); });
    }
    // The status takes part as its word and not as its number, so a search for "1" does not match
    // a book merely for being enabled.
    return keep([&filter](const OnlineBook &book) {
        for (const QString &text : {book.text(OnlineBook::BookTitle), book.text(OnlineBook::BookURL),
                                    book.text(OnlineBook::BookDescription), statusWord(book.text(OnlineBook::BookStatus)),
                                    book.text(OnlineBook::BookCreateTime)}) {
            if (text.contains(filter, Qt::CaseInsensitive))
                return true;
        }
        return false;
    });
}

QString BookFilter::statusWord(const QString &status)
{
    if (status == QLatin1String("0"))
        return statusWordText("Disabled");
    if (status == QLatin1String("1"))
        return statusWordText("Enabled");
    if (status == QLatin1String("2"))
        return statusWordText("Suspended");
    if (status == QLatin1String("-1"))
        return statusWordText("Processing");
    return {};
}
