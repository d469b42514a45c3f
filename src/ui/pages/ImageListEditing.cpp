/*
 * Joins an image file list model to an item view and carries out the edits a user makes there:
 * adding, selecting, removing and moving rows. Files picked in the dialogs and whole folders take
 * the same path through addPaths, which gathers the images and reports what was refused. Changes
 * to the model's rows lead to listChanged, whichever method caused them.
 */
#include "ui/pages/ImageListEditing.h"

#include "core/AppStrings.h"
#include "pages/ImageFileList.h"
#include "pages/ImportImageFiles.h"
#include "platform/AppPaths.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/ListRowMove.h"
#include "ui/controls/LogAlert.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

namespace {
QString text(const char *english)
{
    return loadAppText("ImageListE-", english);
}

// Prefers the Documents folder in the user's home and falls back to the program's own choice when
// that does not exist.
QString startFolder()
{
    const QString documents = QDir::home().filePath(QStringLiteral("Documents"));
    return QDir(documents).exists() ? documents : AppPaths::documentsFolder();
}

QString imageFilter()
{
    QStringList patterns;
    // Each type is listed in both cases, since file name matching can be case-sensitive: "png"
    // gives "*.png *.PNG".
    for (const QString &type : ImportImageFiles::imageTypes())
        patterns << QStringLiteral("*.") + type << QStringLiteral("*.") + type.toUpper();
    return text("Images") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
} // namespace

ImageListEditing::ImageListEditing(ImageFileList *model, QAbstractItemView *view, const QString &dragType)
    : QObject(view)
    , m_model(model)
    , m_view(view)
    , m_dragDelete(new DragDeleteDelegate(dragType, view))
{
    view->setModel(model);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The overlay is hidden while rows are dragged and comes back when the drag ends. It is looked
    // up when the signal arrives, so setDropOverlay may be called after construction.
    connect(m_dragDelete, &DragDeleteDelegate::dragStarted, this, [this] {
        if (m_overlay)
            m_overlay->hide();
    });
    connect(m_dragDelete, &DragDeleteDelegate::dragEnded, this, [this] {
        if (m_overlay)
            m_overlay->show();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, &ImageListEditing::listChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ImageListEditing::listChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ImageListEditing::listChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &ImageListEditing::listChanged);
}

void ImageListEditing::setDropOverlay(DragFileImport *overlay)
{
    m_overlay = overlay;
}

int ImageListEditing::addPaths(const QStringList &paths)
{
    const ImportImageFiles::Gathered gathered = ImportImageFiles::gather(paths);
    const int before = m_model->rowCount();
    m_model->addFiles(gathered.files);
    if (!gathered.refused.isEmpty()) {
        const QString message = gathered.refused.size() == 1 ? text("This file was not added:")
                                                             : text("These files were not added:");
        LogAlert::showOKAlert(message, ImportImageFiles::describe(gathered.refused));
    }
    // Returns the growth of the list, not the number of paths given: 4 rows before and 6 after
    // give 2, even if one path was a folder.
    return m_model->rowCount() - before;
}

void ImageListEditing::chooseFiles(const QString &title)
{
    const QStringList files = QFileDialog::getOpenFileNames(m_view->window(), title, startFolder(), imageFilter());
    if (!files.isEmpty())
        addPaths(files);
}

void ImageListEditing::chooseFolder(const QString &title)
{
    const QString folder = QFileDialog::getExistingDirectory(m_view->window(), title, startFolder());
    if (!folder.isEmpty())
        addPaths({folder});
}

QList<int> ImageListEditing::selectedRows() const
{
    return ListEditing::selectedRowsOf(*m_view);
}

void ImageListEditing::selectRows(const QList<int> &rows)
{
    ListEditing::selectRowsOf(*m_view, rows);
}

void ImageListEditing::removeSelected()
{
    QList<int> rows = selectedRows();
    // Removes from the bottom up, because each removal shifts the rows below it. With rows 1 and 3
    // selected, taking 1 first would leave the old row 4 at position 3.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        m_model->removeRow(row);
}

void ImageListEditing::moveSelectedBefore(int destination)
{
    const QList<int> rows = selectedRows();
    // Persistent indexes follow their rows through the move, while plain row numbers would go
    // stale. If A B C D becomes B D A C, the indexes taken for A and C at 0 and 2 then read 2 and
    // 3, and those rows are selected again.
    QList<QPersistentModelIndex> moving;
    for (int row : rows)
        moving.append(m_model->index(row));
    moveRowsBefore(*m_model, rows, destination);
    QList<int> now;
    for (const QPersistentModelIndex &index : moving)
        now.append(index.row());
    std::sort(now.begin(), now.end());
    selectRows(now);
}
