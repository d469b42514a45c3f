#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in a row as long as they fit and wraps the rest onto
// further rows, so a row of buttons keeps every button at its size hint in a
// narrow pane or in a language with long words. A spacer item is a gap
// between groups: it is left out where it would open or close a row.
// Follows the layout direction: right to left starts at the right edge.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr);
    ~FlowLayout() override;

    // Adds a gap of `width` between the items before and after it.
    void addSpacing(int width);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` when `place` is set; returns the height used.
    int arrange(const QRect &rect, bool place) const;
    int horizontalGap() const;
    int verticalGap() const;

    QList<QLayoutItem *> m_items;
};
