#pragma once

#include "pages/PDFText.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <memory>

class PDFSearch;

// The search text of a book as a table: one row per entry of the search
// list, the page number ("Index") and a short excerpt of the page's text
// ("Text": its first 200 characters followed by "..." when longer). Text read
// from a file is cached until reloadSearchText(). setPageText() corrects a
// page's text: the new text goes into a new file in the work folder (the old
// file may be shared with a copy kept for undoing), and the character boxes,
// which no longer match, are dropped.
class SearchTextListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kExcerptLength = 200;
    enum Column { IndexColumn = 0, TextColumn = 1 };

    explicit SearchTextListModel(QObject *parent = nullptr);

    void setPdfSearch(std::shared_ptr<PDFSearch> search);
    std::shared_ptr<PDFSearch> pdfSearch() const { return m_search; }
    QString workspace() const { return m_workspace; }
    void setWorkspace(const QString &folder) { m_workspace = folder; }

    // The row's excerpt.
    QString searchText(int row) const;
    // The row's whole text.
    QString pageText(int row) const;
    // False when the row is outside the list or the file cannot be written.
    bool setPageText(int row, const QString &text);
    // Reads every row's text again (after OCR changed the files).
    void reloadSearchText();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    PDFTextRef entryAt(int row) const;

    std::shared_ptr<PDFSearch> m_search;
    QString m_workspace;
    mutable QHash<int, QString> m_textDict;
};
