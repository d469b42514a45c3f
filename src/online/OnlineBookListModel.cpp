/*
 * Presents the hosted books as a table that can be filtered, ticked and reordered by dragging.
 * m_books holds the full list in service order, and m_shown holds the positions in it that pass
 * the filter, so a view row always goes through m_shown to reach its book. Whatever changes the
 * list, its order or the filter must rebuild m_shown within a model reset, or rows would point at
 * the wrong books. Ticks live in the books themselves, and scaled covers are cached by path until
 * something clears them.
 */
#include "online/OnlineBookListModel.h"

#include "core/AppStrings.h"
#include "online/BookFilter.h"
#include "online/ServicePath.h"

#include <QColor>
#include <QDataStream>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>

const QString OnlineBookListModel::dragType = QStringLiteral("application/x-sorvane-online-book-rows");

namespace {
QString bookListText(const char *english)
{
    return loadAppText("OnlineBookM-", english);
}

constexpr int coverHeight = 44;
}

OnlineBookListModel::OnlineBookListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int OnlineBookListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int OnlineBookListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Maps a view row to its book, or gives nullptr when the row is out of range. The pointer leads
// into m_books and holds only until that list is next changed.
const OnlineBook *OnlineBookListModel::bookAt(int row) const
{
    return row >= 0 && row < m_shown.size() ? &m_books.at(m_shown.at(row)) : nullptr;
}

QVariant OnlineBookListModel::data(const QModelIndex &index, int role) const
{
    const OnlineBook *book = index.isValid() ? bookAt(index.row()) : nullptr;
    if (!book)
        return {};
    // The two custom roles are answered before the column is looked at, so they work on any cell
    // of the row.
    if (role == BookIDRole)
        return book->text(OnlineBook::BookID);
    if (role == BookStatusRole)
        return book->text(OnlineBook::BookStatus);
    const QString status = book->text(OnlineBook::BookStatus);
    switch (index.column()) {
    case Check:
        if (role == Qt::CheckStateRole)
            return book->BookSelected() ? Qt::Checked : Qt::Unchecked;
        break;
    case Cover:
        if (role == Qt::DecorationRole) {
            const std::optional<QString> path = coverPath(*book);
            const QString key = path.value_or(QString());
            // Views ask for decorations again and again while painting, so each image is loaded
            // and scaled once. A missing or unreadable file caches the default cover under its
            // path, and a file that appears later is not seen until the cache is cleared. Books
            // without a usable path share one entry.
            if (!m_covers.contains(key)) {
                QImage image = path && QFileInfo(*path).isFile() ? QImage(*path) : QImage();
                if (image.isNull())
                    image = defaultCover();
                // Width follows in proportion: the 36 x 48 default cover becomes 33 x 44.
                m_covers.insert(key, image.scaledToHeight(coverHeight, Qt::SmoothTransformation));
            }
            return m_covers.value(key);
        }
        if (role == Qt::ToolTipRole)
            return book->text(OnlineBook::BookName);
        break;
    case Title:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return book->text(OnlineBook::BookTitle);
        if (role == Qt::ForegroundRole) {
            const QString type = book->text(OnlineBook::BookType);
            return type == QLatin1String("1") ? QColor(Qt::darkGreen) : type == QLatin1String("2") ? QColor(Qt::red)
                                                                                               : QColor(Qt::black);
        }
        break;
    case Pages:
        if (role == Qt::DisplayRole)
            return book->text(OnlineBook::BookTotalPage);
        break;
    case Size:
        if (role == Qt::DisplayRole)
            return book->text(OnlineBook::BookUserSpace);
        break;
    case Time:
        if (role == Qt::DisplayRole)
            return book->text(OnlineBook::BookCreateTime);
        break;
    case Status:
        if (role == Qt::DisplayRole)
            return BookFilter::statusWord(status);
        if (role == Qt::ForegroundRole)
            return status == QLatin1String("0") || status == QLatin1String("2") ? QColor(Qt::gray)
                   : status == QLatin1String("1")                               ? QColor(0, 0, 255)
                                                                                : QColor(Qt::black);
        break;
    case Url:
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return book->text(OnlineBook::BookURL);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::blue);
        break;
    // Columns without a case, such as Operate, have a header but no cell data of their own.
    default:
        break;
    }
    return {};
}

// Accepts nothing but a tick in the Check column. Any state other than Qt::Checked, a partial one
// included, is stored as 0. The row is translated to its place in m_books, so the tick survives
// later filtering.
bool OnlineBookListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Check || role != Qt::CheckStateRole || !bookAt(index.row()))
        return false;
    m_books[m_shown.at(index.row())].setBookSelected(value.toInt() == Qt::Checked ? 1 : 0);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit checksChanged();
    return true;
}

QVariant OnlineBookListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Check:
        return bookListText("    Check All");
    case Cover:
        return bookListText("Cover");
    case Title:
        return bookListText("Title");
    case Pages:
        return bookListText("Pages");
    case Size:
        return bookListText("Size");
    case Time:
        return bookListText("Created");
    case Status:
        return bookListText("Status");
    case Operate:
        return bookListText("Operate");
    case Url:
        return bookListText("Address");
    default:
        return {};
    }
}

Qt::ItemFlags OnlineBookListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the gaps between rows and the space below them. Only there is
    // dropping enabled, so books themselves are no drop targets, and under a filter nothing is.
    if (!index.isValid())
        return isFiltered() ? Qt::NoItemFlags : Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Check)
        flags |= Qt::ItemIsUserCheckable;
    // Reordering works on the full list only: a filtered row is no position in it.
    if (!isFiltered())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

// Packs the dragged books as positions in m_books, the form dropMimeData() reads back. They are
// sorted because the order of the selection is arbitrary and the drop uses the last, which is thus
// the book furthest down.
QMimeData *OnlineBookListModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> positions;
    for (const QModelIndex &index : indexes) {
        // A selected row delivers one index per column; taking column 0 alone records each book
        // once.
        if (index.isValid() && index.column() == 0 && bookAt(index.row()))
            positions.append(m_shown.at(index.row()));
    }
    std::sort(positions.begin(), positions.end());
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream << positions;
    auto *data = new QMimeData;
    data->setData(dragType, encoded);
    return data;
}

bool OnlineBookListModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                          const QModelIndex &parent) const
{
    // Qt passes row -1 with an invalid parent for a drop in the empty space below the rows, and
    // row -1 with a valid parent for one onto a book; the latter is refused.
    return data && data->hasFormat(dragType) && action == Qt::MoveAction && !isFiltered()
           && (row >= 0 || !parent.isValid());
}

// Carries out a reorder inside the model. With no filter in force the drop row can serve as a
// position in the full list, and a drop below the last row is passed on as the list size, which
// moveBook() takes as the end. orderMoved is emitted only if the order really changed.
bool OnlineBookListModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                       const QModelIndex &parent)
{
    // A drop onto a row (not between rows) is refused.
    if (!canDropMimeData(data, action, row, column, parent) || parent.isValid())
        return false;
    QList<int> positions;
    QDataStream stream(data->data(dragType));
    stream >> positions;
    if (positions.isEmpty())
        return false;
    // Only the last dragged book moves.
    const int newRow = moveBook(positions.last(), row < 0 ? int(m_books.size()) : row);
    if (newRow >= 0)
        emit orderMoved(newRow);
    // The view must not remove the dragged rows itself: the move is done.
    return false;
}

// Replaces the whole list but keeps the current filter and groups. Ticks come with the new books,
// hence the closing checksChanged.
void OnlineBookListModel::setBooks(const QList<OnlineBook> &books)
{
    beginResetModel();
    m_books = books;
    m_covers.clear();
    m_shown = BookFilter::select(m_books, m_groups, m_filter);
    endResetModel();
    emit checksChanged();
}

// Gives the row in the view, unlike fullIndexOf(), which gives the position in m_books. With
// m_shown = {1, 3}, the book at position 3 has row 1, and the book at position 0 has no row, so
// the result is -1.
int OnlineBookListModel::rowOfBook(const QString &bookID) const
{
    for (int row = 0; row < m_shown.size(); ++row) {
        if (m_books.at(m_shown.at(row)).text(OnlineBook::BookID) == bookID)
            return row;
    }
    return -1;
}

int OnlineBookListModel::fullIndexOf(const QString &bookID) const
{
    for (int index = 0; index < m_books.size(); ++index) {
        if (m_books.at(index).text(OnlineBook::BookID) == bookID)
            return index;
    }
    return -1;
}

QList<OnlineBook> OnlineBookListModel::shownBooks() const
{
    QList<OnlineBook> shown;
    for (int index : m_shown)
        shown.append(m_books.at(index));
    return shown;
}

void OnlineBookListModel::setFilter(const QString &filter, const QList<BookGroup> &userGroups)
{
    // Every filter that shows all books is stored as empty text, which is what isFiltered() tests
    // to allow or forbid reordering.
    m_filter = BookFilter::showsAll(filter) ? QString() : filter;
    m_groups = userGroups;
    refilter();
}

bool OnlineBookListModel::isFiltered() const
{
    return !m_filter.isEmpty();
}

// The reset makes views drop their selection and current row, so callers that need them must
// restore them. checksChanged follows because checkedBooks() counts only shown books, and those
// may have changed.
void OnlineBookListModel::refilter()
{
    beginResetModel();
    m_shown = BookFilter::select(m_books, m_groups, m_filter);
    endResetModel();
    emit checksChanged();
}

// Changes the shown books alone; ticks on books hidden by the filter stay as they were.
void OnlineBookListModel::setAllChecked(bool checked)
{
    for (int index : std::as_const(m_shown))
        m_books[index].setBookSelected(checked ? 1 : 0);
    // With no rows the last row would be -1 and give an invalid index, so the signal is skipped.
    if (!m_shown.isEmpty())
        emit dataChanged(this->index(0, Check), this->index(int(m_shown.size()) - 1, Check), {Qt::CheckStateRole});
    emit checksChanged();
}

// Returns the ticked books in row order. A ticked book that the filter hides is left out, so an
// action on the result touches only what the user can see.
QList<OnlineBook> OnlineBookListModel::checkedBooks() const
{
    QList<OnlineBook> checked;
    for (int index : m_shown) {
        if (m_books.at(index).BookSelected())
            checked.append(m_books.at(index));
    }
    return checked;
}

QStringList OnlineBookListModel::checkedIDs() const
{
    QStringList ids;
    for (const OnlineBook &book : checkedBooks())
        ids.append(book.text(OnlineBook::BookID));
    return ids;
}

void OnlineBookListModel::modifyBook(const OnlineBook &book)
{
    const int index = fullIndexOf(book.text(OnlineBook::BookID));
    if (index < 0)
        return;
    // The incoming book may carry another selection state; the tick set in the table wins.
    const int selected = m_books.at(index).BookSelected();
    m_books[index] = book;
    m_books[index].setBookSelected(selected);
    m_covers.clear();
    refilter();
}

void OnlineBookListModel::removeBook(const QString &bookID)
{
    const int index = fullIndexOf(bookID);
    if (index < 0)
        return;
    m_books.removeAt(index);
    // Positions behind the removed book move up by one, so m_shown has to be rebuilt: after
    // removing position 1, what was 3 is now 2.
    refilter();
}

void OnlineBookListModel::setAccess(const QString &bookID, const QString &access, const QString &isPublic)
{
    const int index = fullIndexOf(bookID);
    if (index < 0)
        return;
    m_books[index].setValue(OnlineBook::BookAccess, access);
    m_books[index].setValue(OnlineBook::BookPublic, isPublic);
    refilter();
}

// Covers the full list, hidden books included, in the ";" form that resortListByIDs() accepts.
QString OnlineBookListModel::combineAllBookIDs() const
{
    QStringList ids;
    for (const OnlineBook &book : m_books)
        ids.append(book.text(OnlineBook::BookID));
    return ids.join(QLatin1Char(';'));
}

// Applies a stored order only if it names exactly the books in the list; otherwise it returns
// false and leaves the list untouched. For books A, B, C the text "C;A;B" is applied, while "C;A"
// fails the first size check.
bool OnlineBookListModel::resortListByIDs(const QString &ids)
{
    if (ids.isEmpty())
        return false;
    const QStringList pieces = ids.split(QLatin1Char(';'));
    QHash<QString, int> byID;
    for (int index = 0; index < m_books.size(); ++index)
        byID.insert(m_books.at(index).text(OnlineBook::BookID), index);
    if (byID.size() != pieces.size())
        return false;
    QList<OnlineBook> ordered;
    for (const QString &id : pieces) {
        // take() removes the id, so a repeated one matches once: "C;A;A" passes the first size
        // check but collects two books and is refused below.
        if (byID.contains(id))
            ordered.append(m_books.at(byID.take(id)));
    }
    if (ordered.size() != m_books.size())
        return false;
    beginResetModel();
    m_books = ordered;
    m_shown = BookFilter::select(m_books, m_groups, m_filter);
    endResetModel();
    return true;
}

// Moves a book to the gap before position target and returns its new position, or -1 if nothing
// moved. Both arguments are positions in the full list, not view rows, and a target at or beyond
// the list size means the end.
int OnlineBookListModel::moveBook(int source, int target)
{
    const int count = int(m_books.size());
    if (source < 0 || source >= count || target < 0)
        return -1;
    int position = -1;
    if (target < count) {
        if (target == source)
            return -1;
        // Taking the book out shifts those behind it up by one. Of five books, source 1 with
        // target 4 lands at 3, just before the book that was at 4; source 3 with target 1 lands at
        // 1; source 1 with target 2 would stay in place and gives -1.
        position = source < target ? target - 1 : target;
        if (position == source)
            return -1;
    } else {
        if (source == count - 1)
            return -1;
        position = count - 1;
    }
    beginResetModel();
    m_books.move(source, position);
    m_shown = BookFilter::select(m_books, m_groups, m_filter);
    endResetModel();
    return position;
}

// Swaps two positions of the full list, not two view rows. Equal or out-of-range positions return
// false without a reset.
bool OnlineBookListModel::exchange(int first, int second)
{
    if (first == second || first < 0 || second < 0 || first >= m_books.size() || second >= m_books.size())
        return false;
    beginResetModel();
    m_books.swapItemsAt(first, second);
    m_shown = BookFilter::select(m_books, m_groups, m_filter);
    endResetModel();
    return true;
}

void OnlineBookListModel::setCoverFolder(const QString &folder)
{
    m_coverFolder = folder;
    coversChanged();
}

// Builds the cover's path by adding ".png" to the whole book name, so "guide" is looked up as
// "guide.png". Without a value here, data() shows the default cover.
std::optional<QString> OnlineBookListModel::coverPath(const OnlineBook &book) const
{
    const QString name = book.text(OnlineBook::BookName);
    // A name from the service is one plain file name, never a path.
    if (m_coverFolder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    return ServicePath::confined(m_coverFolder, name + QStringLiteral(".png"));
}

// Needs calling once cover files have been added or replaced, because the cache also remembers
// files that were missing.
void OnlineBookListModel::coversChanged()
{
    m_covers.clear();
    if (!m_shown.isEmpty())
        emit dataChanged(index(0, Cover), index(int(m_shown.size()) - 1, Cover), {Qt::DecorationRole});
}

QImage OnlineBookListModel::defaultCover()
{
    // A plain page with a folded corner, drawn once.
    static const QImage cover = [] {
        QImage image(36, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPolygonF page({{1, 1}, {26, 1}, {35, 10}, {35, 47}, {1, 47}});
        painter.setPen(QPen(QColor(150, 150, 150), 1));
        painter.setBrush(QColor(245, 245, 245));
        painter.drawPolygon(page);
        painter.drawPolyline(QPolygonF({{26, 1}, {26, 10}, {35, 10}}));
        painter.setPen(QPen(QColor(200, 200, 200), 2));
        // Draws four lines of mock text, at y = 18, 24, 30 and 36.
        for (int y = 18; y < 42; y += 6)
            painter.drawLine(7, y, 29, y);
        return image;
    }();
    return cover;
}
