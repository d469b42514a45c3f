#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

class ButtonRowNavigator;
class CellButton;

// A bar of toggle buttons, one per segment, for single selection (exactly
// the clicked segment is on) or multiple selection (a click toggles). Each
// button is drawn by a SelectedCell. Every click is reported by `clicked`;
// the receiver reads the segments with isSelectedForSegment. The bar is one
// stop in the Tab chain; the arrow keys walk the segments and Space, Return
// or Enter click the focused one.
class MultSegmentCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit MultSegmentCtrl(QWidget *parent = nullptr);

    // Appends a segment showing `title` and the application image
    // `imageName` (either may be empty).
    void addButtonWithTitle(const QString &title, const QString &imageName, bool isSelected);
    // The segment's own width, used while the bar does not size its
    // segments itself. Out-of-range segments are ignored.
    void setWidth(qreal width, int segment);
    // False for a segment out of range.
    bool isSelectedForSegment(int segment) const;
    // Sets one segment without reporting a click; out of range is ignored.
    void setSelected(bool flag, int segment);

    bool isSingleSelect() const { return m_singleSelect; }
    void setIsSingleSelect(bool single) { m_singleSelect = single; }
    // Auto size (the default): the segments share the bar's width equally.
    bool isAutoSize() const { return m_autoSize; }
    void setIsAutoSize(bool autoSize);

    // The segment buttons in order; index = segment.
    QList<CellButton *> btns() const { return m_buttons; }

    QSize sizeHint() const override;

signals:
    void clicked(MultSegmentCtrl *bar);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onClicked(CellButton *button);
    void layoutSegments();

    QList<CellButton *> m_buttons;
    // Each segment's own width; a negative one means as wide as the bar is high.
    QList<qreal> m_ownWidths;
    bool m_singleSelect = false;
    bool m_autoSize = true;
    ButtonRowNavigator *m_navigator;
};

// Where the segments go in a bar of `barSize` (top-left origin). Auto size:
// equal shares of the width at full height, the last one taking what is
// left so the row ends exactly at the right edge. Otherwise each segment
// keeps its own width and is two points lower than the bar, standing on its
// bottom edge. Segments follow each other from x = 0.
QList<QRectF> multSegmentFrames(const QSizeF &barSize, const QList<qreal> &ownWidths, bool autoSize);
