#pragma once

#include "book/FlashOutlineItem.h"
#include "ui/controls/DragDeleteTreeView.h"

#include <QWidget>

#include <memory>

class FlashOutline;
class FlashOutlineDelegate;
class QButtonGroup;
class QLineEdit;
class QPushButton;

// The bookmarks tab of the main window: the book's outline as a tree (rename
// in place, drag to move, drag out of the tree to delete) with buttons to add an item or a child, move it
// among its siblings, delete it, import and export a bookmark file; below
// them the selected item's title, page or web address, each stored with its
// own save button or Return. outlineChanged() follows every change.
class BookmarkOutlinePanel : public QWidget
{
    Q_OBJECT
public:
    explicit BookmarkOutlinePanel(QWidget *parent = nullptr);

    // The outline edited; the panel makes one when an item is added or a
    // file imported while there is none (outlineReplaced() tells).
    std::shared_ptr<FlashOutline> flashOutline() const;
    void setFlashOutline(std::shared_ptr<FlashOutline> outline);
    DragDeleteTreeView *outlineView() const { return m_view; }
    FlashOutlineDelegate *model() const { return m_model; }
    FlashOutlineItemRef selectedItem() const;
    void selectItem(const FlashOutlineItemRef &item);

    void onAddNode();
    void onAddChild();
    void onMoveUpItem();
    void onMoveDownItem();
    void onDeleteBookmark();
    void onSaveBookmarkTitlePage();
    // Reads a bookmark file; a file without an outline changes nothing.
    bool importBookmarkFromFile(const QString &path);
    // Writes the bookmark file; tells the user when the folder cannot take it.
    bool exportBookmarkToFile(const QString &path);

signals:
    void outlineChanged();
    void outlineReplaced(std::shared_ptr<FlashOutline> outline);

private:
    void buildLayout();
    FlashOutline &ensureOutline();
    void onSelectionChanged();
    void onBookmarkTypeChange();
    void enableBookmarkButtons(bool enabled);
    void showSaveButton(QPushButton *button, bool shown);
    void changed(const FlashOutlineItemRef &select);
    // Takes `item` with its children out; the next sibling is selected.
    void deleteItem(const FlashOutlineItemRef &item);
    void onImportBookmark();
    void onExportBookmark();

    FlashOutlineDelegate *m_model;
    DragDeleteTreeView *m_view;
    QPushButton *m_btnAddNode;
    QPushButton *m_btnAddChild;
    QPushButton *m_btnMoveUp;
    QPushButton *m_btnMoveDown;
    QPushButton *m_btnDelete;
    QPushButton *m_btnImport;
    QPushButton *m_btnExport;
    QLineEdit *m_textTitle;
    QLineEdit *m_textPage;
    QLineEdit *m_textUrl;
    QPushButton *m_saveTitle;
    QPushButton *m_savePage;
    QPushButton *m_saveUrl;
    QButtonGroup *m_actionType;
};
