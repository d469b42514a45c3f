/*
 * Shows the entries of a shared PDFSearch as a two-column table. Views ask data(), which takes the
 * text column from searchText(); that reads an entry's text once and keeps the excerpt by row
 * number. Whatever changes a row's text or the list itself must therefore drop the cached excerpts
 * before views are told to read again.
 */
#include "pages/SearchTextListModel.h"

#include "core/AppStrings.h"
#include "pages/PDFSearch.h"
#include "platform/WorkFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

SearchTextListModel::SearchTextListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void SearchTextListModel::setPdfSearch(std::shared_ptr<PDFSearch> search)
{
    beginResetModel();
    m_search = std::move(search);
    // The cache is keyed by row alone, so excerpts of the former list would show up under the new
    // one.
    m_textDict.clear();
    endResetModel();
}

PDFTextRef SearchTextListModel::entryAt(int row) const
{
    if (!m_search || row < 0 || row >= m_search->pdfContent().size())
        return nullptr;
    return m_search->pdfContent().at(row);
}

QString SearchTextListModel::pageText(int row) const
{
    const PDFTextRef entry = entryAt(row);
    return entry ? entry->text() : QString();
}

QString SearchTextListModel::searchText(int row) const
{
    const auto cached = m_textDict.constFind(row);
    if (cached != m_textDict.cend())
        return *cached;
    const PDFTextRef entry = entryAt(row);
    // Returns before anything is cached, so a text file that turns up later is found on the next
    // call.
    if (!entry || !QFileInfo(entry->pageTextFile()).isFile())
        return {};
    QString text = entry->text();
    // A text of 250 characters gives 203: the first 200 and the three dots.
    if (text.size() > kExcerptLength)
        text = text.left(kExcerptLength) + QStringLiteral("...");
    m_textDict.insert(row, text);
    return text;
}

bool SearchTextListModel::setPageText(int row, const QString &text)
{
    const PDFTextRef entry = entryAt(row);
    if (!entry || m_workspace.isEmpty())
        return false;
    const QString file = QDir(m_workspace).filePath(
        QStringLiteral("%1_%2_text.xml").arg(QDateTime::currentMSecsSinceEpoch()).arg(row));
    // The entry is changed only after the write succeeded, so a failure leaves its old text and
    // boxes in place.
    if (!WorkFile::write(file, text.toUtf8()))
        return false;
    entry->setPageTextFile(file);
    entry->setPageRectFile(QString());
    entry->setPageIndex(row + 1);
    // Must precede dataChanged, since views answer it by asking searchText() again.
    m_textDict.remove(row);
    emit dataChanged(index(row, IndexColumn), index(row, TextColumn));
    return true;
}

void SearchTextListModel::reloadSearchText()
{
    m_textDict.clear();
    // An empty list has no last row to name in the signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, IndexColumn), index(rowCount() - 1, TextColumn));
}

int SearchTextListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() || !m_search ? 0 : int(m_search->pdfContent().size());
}

int SearchTextListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SearchTextListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole) {
        if (index.column() == IndexColumn)
            return QString::number(index.row() + 1);
        return searchText(index.row());
    }
    if (role == Qt::ToolTipRole && index.column() == TextColumn)
        return searchText(index.row());
    return {};
}

QVariant SearchTextListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == IndexColumn ? loadAppString(QStringLiteral("PDFSearchE-Index"), QStringLiteral("Index"))
                                  : loadAppString(QStringLiteral("PDFSearchE-Text"), QStringLiteral("Text"));
}
