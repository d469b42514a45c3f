#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DragDeleteDelegate;
class DragFileImport;
class ImageFileList;
class QAbstractItemView;

// What the windows that gather images share about their list: files and
// folders added from a file dialog or dropped from the desktop (what cannot
// become a page is named in one message, the rest is kept), rows reordered
// by dragging them inside the list and removed by dragging them out of the
// window (whose controller takes them out), or removed by command.
class ImageListEditing : public QObject
{
    Q_OBJECT
public:
    // Works on `view` showing `model`; rows are dragged as `dragType`.
    ImageListEditing(ImageFileList *model, QAbstractItemView *view, const QString &dragType);

    ImageFileList *model() const { return m_model; }
    DragDeleteDelegate *dragDelete() const { return m_dragDelete; }
    // A drop target laid over the list: it stands aside while rows are
    // dragged, so that the list takes their drop.
    void setDropOverlay(DragFileImport *overlay);

    // Adds the images of `paths` (files, and the images in folders); names
    // what was refused and why. Returns how many files were added.
    int addPaths(const QStringList &paths);
    // Runs the file dialog (several images) or the folder dialog modally on
    // the list's window, starting in the Documents folder, and adds the choice.
    void chooseFiles(const QString &title);
    void chooseFolder(const QString &title);

    // The selected rows, ascending.
    QList<int> selectedRows() const;
    void selectRows(const QList<int> &rows);
    void removeSelected();
    // The selected rows as one block, in their order, before the row that
    // is now at `destination` (the end when past the last); they stay selected.
    void moveSelectedBefore(int destination);

signals:
    // Rows came, went or moved.
    void listChanged();

private:
    ImageFileList *m_model;
    QAbstractItemView *m_view;
    DragDeleteDelegate *m_dragDelete;
    QPointer<DragFileImport> m_overlay;
};
