#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QWidget>

class ButtonRowNavigator;
class CellButton;
class MainTabView;

// The header of the main window's tab view: one button per visible item,
// all as wide as the widest label, in rows of at most five from the top
// left. A click selects the item's page. The buttons are made again when the
// items change and on resetLayout, and placed again when the header's size
// or a button's text changes.
// The row of buttons is one stop in the Tab chain (see ButtonRowNavigator).
class MainTabHeaderView : public QWidget
{
    Q_OBJECT
public:
    explicit MainTabHeaderView(QWidget *parent = nullptr);

    MainTabView *tabView() const { return m_tabView; }
    void setTabView(MainTabView *tabView);
    // The size the buttons were last laid out for; empty before that.
    QSize tabSize() const { return m_tabSize; }
    // Lays the buttons out again now.
    void resetLayout();

    // The header's buttons in layout order.
    QList<CellButton *> buttons() const;
    // The index of the item that `button` selects, -1 for another button.
    int itemIndexOf(const CellButton *button) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct HeaderButton
    {
        CellButton *button;
        int itemIndex;
    };

    void makeButtons();
    // Places the buttons when the header's size or their width has changed.
    void placeButtons();
    qreal labelWidth() const;
    bool hasFocusInside() const;
    void focusCurrentButton();
    QList<bool> hiddenFlags() const;
    void onClick(int itemIndex);
    void markSelection();

    QPointer<MainTabView> m_tabView;
    QSize m_tabSize;
    qreal m_placedLabelWidth = 0;
    // One button per item, hidden items' too; index = item index.
    QList<CellButton *> m_itemButtons;
    // The buttons placed, in layout order.
    QList<HeaderButton> m_buttons;
    ButtonRowNavigator *m_navigator;
};

struct TabHeaderButtonPlace
{
    int itemIndex;
    QRectF frame;
};

// Where the header buttons go in a header of `size` (top-left origin), each
// `labelWidth` wide and 22 high: rows 21 apart from y = 1, buttons from
// x = 1; a row takes at most five, and a button that would stick out past
// the right edge (less a one-point margin) starts a new row. Hidden
// items get no place. The layout stops at the first button that would not
// fit above the bottom edge.
QList<TabHeaderButtonPlace> tabHeaderLayout(const QSizeF &size, qreal labelWidth, const QList<bool> &hidden);
