#pragma once

#include "ui/controls/DragDeleteController.h"
#include "ui/controls/PropertyEditorRunner.h"

#include <QWidget>

#include <functional>
#include <memory>

class BookMarkTabs;
class BookMarkTabsDelegate;
class ListEditing;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTableView;
class QToolButton;

// The bookmark-tabs tab of the main window: the book's tabs (caption and
// page edited in place, the colour by a click on its swatch, rows dragged to
// reorder or out of the window to delete), buttons to add, edit, recolour,
// remove and move the selected tabs as one block, the tabs' transparency and
// whether they stand on the side or on top. tabsChanged() follows every
// change the book shows.
class BookmarkTabsPanel : public QWidget, public DragDeleteController
{
    Q_OBJECT
public:
    explicit BookmarkTabsPanel(QWidget *parent = nullptr);

    std::shared_ptr<BookMarkTabs> bookmarkTabs() const;
    // Shows the book's tabs; their transparency and side become the panel's.
    void setBookmarkTabs(std::shared_ptr<BookMarkTabs> tabs);
    // The book's page count, the limit the tab editor checks.
    void setPageCount(std::function<int()> pageCount) { m_pageCount = std::move(pageCount); }
    // How the tab editor runs (tests answer it).
    PropertyEditorRunner &runner() { return m_runner; }

    void onAddBookmarkTab();
    void onEditBookmarkTab();
    void onRandomTabColors();
    void onRemoveBookmarkTabs();
    void onTabsMoveUp();
    void onTabsMoveDown();
    void onTabsAlphaChange();
    void onAlphaTyped();
    void onTabsSideChange();
    void onChooseColor(int row);
    void deleteWindowDragEnd(DragDeleteDelegate &delegate) override;

    BookMarkTabsDelegate *model() const { return m_model; }
    ListEditing *listEditing() const { return m_listEditing; }
    QTableView *outlineBookMarkTip() const { return m_list; }
    QPushButton *btnAddItem() const { return m_btnAddItem; }
    QPushButton *btnEditItem() const { return m_btnEditItem; }
    QPushButton *btnRandColor() const { return m_btnRandColor; }
    QPushButton *btnRemoveSelected() const { return m_btnRemoveSelected; }
    QToolButton *btnTabsMoveUp() const { return m_btnTabsMoveUp; }
    QToolButton *btnTabsMoveDown() const { return m_btnTabsMoveDown; }
    QSlider *slider() const { return m_slider; }
    QLineEdit *txtAlpha() const { return m_txtAlpha; }
    QCheckBox *btnTabsSide() const { return m_btnTabsSide; }

signals:
    void tabsChanged();

private:
    void buildLayout();
    void openEditor(int type, int row);
    void onBookmarkTabSelectionChange();
    void setTabsStringByState();
    void takeAlpha();

    BookMarkTabsDelegate *m_model;
    QTableView *m_list;
    ListEditing *m_listEditing;
    PropertyEditorRunner m_runner;
    std::function<int()> m_pageCount;
    QPushButton *m_btnAddItem;
    QPushButton *m_btnEditItem;
    QPushButton *m_btnRandColor;
    QPushButton *m_btnRemoveSelected;
    QToolButton *m_btnTabsMoveUp;
    QToolButton *m_btnTabsMoveDown;
    QSlider *m_slider;
    QLineEdit *m_txtAlpha;
    QCheckBox *m_btnTabsSide;
};
