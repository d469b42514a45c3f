#include "ui/controls/MainTabHeaderView.h"

#include "ui/controls/ButtonRowNavigator.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/controls/PixelSnap.h"
#include "ui/controls/SimpleTabHeaderCell.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kMainTabHeaderViewButtonHeight = 22;
constexpr qreal kRowStep = 21;
constexpr qreal kMargin = 1;
constexpr int kButtonsPerRow = 5;
// Room around the widest label, so the title is not cut short inside the
// cell's title area.
constexpr qreal kLabelPadding = 12;
// Rows from the top: row k's top is 1 + 21 k; the row fits while its bottom
// stays within the header, leaving the one-point margin at the bottom too.
bool rowFits(qreal height, int row)
{
    return height - (kMargin + kMainTabHeaderViewButtonHeight) - row * kRowStep >= 0;
}
} // namespace

QList<TabHeaderButtonPlace> tabHeaderLayout(const QSizeF &size, qreal labelWidth, const QList<bool> &hidden)
{
    QList<TabHeaderButtonPlace> places;
    qreal x = kMargin;
    int row = 0;
    int inRow = 0;
    const auto newRow = [&] {
        x = kMargin;
        ++row;
        inRow = 0;
    };
    for (int i = 0; i < hidden.size(); ++i) {
        if (hidden.at(i))
            continue;
        if (inRow == kButtonsPerRow)
            newRow();
        // A button that would stick out past the right edge starts a new
        // row, so every label shows whole (a lone button keeps its row).
        if (inRow > 0 && x + labelWidth > size.width() - kMargin)
            newRow();
        if (!rowFits(size.height(), row))
            break;
        places.append({i, QRectF(x, kMargin + row * kRowStep, labelWidth, kMainTabHeaderViewButtonHeight)});
        x += labelWidth;
        ++inRow;
    }
    return places;
}

MainTabHeaderView::MainTabHeaderView(QWidget *parent)
    : QWidget(parent)
    , m_navigator(new ButtonRowNavigator(this))
{
    // The rows the buttons need depend on the width they get.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MainTabHeaderView::setTabView(MainTabView *tabView)
{
    if (m_tabView)
        disconnect(m_tabView, nullptr, this, nullptr);
    m_tabView = tabView;
    if (m_tabView) {
        connect(m_tabView, &MainTabView::itemsChanged, this, &MainTabHeaderView::resetLayout);
        connect(m_tabView, &MainTabView::selectionChanged, this, &MainTabHeaderView::markSelection);
    }
    resetLayout();
}

void MainTabHeaderView::resetLayout()
{
    const bool hadFocus = hasFocusInside();
    makeButtons();
    updateGeometry();
    placeButtons();
    if (hadFocus)
        focusCurrentButton();
    update();
}

bool MainTabHeaderView::hasFocusInside() const
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && isAncestorOf(focused);
}

void MainTabHeaderView::focusCurrentButton()
{
    if (!m_buttons.isEmpty())
        m_buttons.at(m_navigator->current()).button->setFocus(Qt::OtherFocusReason);
}

void MainTabHeaderView::makeButtons()
{
    for (CellButton *button : std::as_const(m_itemButtons)) {
        // Deleted later: the click that led here may still be running in it.
        button->hide();
        button->deleteLater();
    }
    m_itemButtons.clear();
    m_buttons.clear();
    m_tabSize = QSize();
    for (int itemIndex = 0; m_tabView && itemIndex < m_tabView->itemCount(); ++itemIndex) {
        auto cell = std::make_unique<SimpleTabHeaderCell>();
        cell->setButtonCSS(4);
        cell->setImagePosition(ButtonCell::ImagePosition::NoImage);
        cell->setTitleAlignment(Qt::AlignCenter);
        auto *button = new CellButton(std::move(cell), this);
        const QString label = m_tabView->item(itemIndex)->label();
        button->setText(label);
        button->setAccessibleName(label);
        button->setCheckable(true);
        button->hide();
        connect(button, &CellButton::clicked, this, [this, itemIndex] { onClick(itemIndex); });
        m_itemButtons.append(button);
    }
}

QList<CellButton *> MainTabHeaderView::buttons() const
{
    QList<CellButton *> list;
    for (const HeaderButton &entry : m_buttons)
        list.append(entry.button);
    return list;
}

int MainTabHeaderView::itemIndexOf(const CellButton *button) const
{
    for (const HeaderButton &entry : m_buttons) {
        if (entry.button == button)
            return entry.itemIndex;
    }
    return -1;
}

qreal MainTabHeaderView::labelWidth() const
{
    // Hidden items count too, so the buttons keep their width when tabs come and go.
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const CellButton *button : m_itemButtons)
        widest = std::max(widest, metrics.horizontalAdvance(button->text()));
    return widest > 0 ? std::ceil(widest + kLabelPadding) : 0;
}

QList<bool> MainTabHeaderView::hiddenFlags() const
{
    QList<bool> hidden;
    for (int i = 0; m_tabView && i < m_tabView->itemCount(); ++i)
        hidden.append(m_tabView->item(i)->isHidden());
    return hidden;
}

int MainTabHeaderView::heightForWidth(int width) const
{
    // As high as the rows that this width needs, at least one row.
    qreal bottom = kMargin + kMainTabHeaderViewButtonHeight;
    for (const TabHeaderButtonPlace &place : tabHeaderLayout(QSizeF(width, QWIDGETSIZE_MAX), labelWidth(), hiddenFlags()))
        bottom = std::max(bottom, place.frame.bottom());
    return int(std::ceil(bottom));
}

QSize MainTabHeaderView::sizeHint() const
{
    const QList<bool> hidden = hiddenFlags();
    const int visible = int(hidden.count(false));
    const int width = int(std::min(visible, kButtonsPerRow) * labelWidth() + 2 * kMargin);
    return {width, heightForWidth(width)};
}

void MainTabHeaderView::placeButtons()
{
    const qreal width = labelWidth();
    if (!m_tabView || (size() == m_tabSize && width == m_placedLabelWidth))
        return;
    m_tabSize = size();
    m_placedLabelWidth = width;
    const bool hadFocus = hasFocusInside();
    m_buttons.clear();
    QList<bool> placed(m_itemButtons.size(), false);
    for (const TabHeaderButtonPlace &place : tabHeaderLayout(size(), width, hiddenFlags())) {
        CellButton *button = m_itemButtons.at(place.itemIndex);
        button->setGeometry(pixelSnapped(place.frame));
        button->show();
        placed[place.itemIndex] = true;
        m_buttons.append({button, place.itemIndex});
    }
    for (qsizetype i = 0; i < m_itemButtons.size(); ++i) {
        if (!placed.at(i))
            m_itemButtons.at(i)->hide();
    }
    const QList<CellButton *> laidOut = buttons();
    m_navigator->setButtons({laidOut.cbegin(), laidOut.cend()}, 0);
    markSelection();
    if (hadFocus)
        focusCurrentButton();
}

void MainTabHeaderView::onClick(int itemIndex)
{
    if (m_tabView && itemIndex != m_tabView->selectedIndex())
        m_tabView->selectItem(itemIndex);
    // A click on the selected button unchecked it; the marks follow the tab view.
    markSelection();
    update();
}

void MainTabHeaderView::markSelection()
{
    // The selected tab's button is also the header's Tab stop.
    const int selected = m_tabView ? m_tabView->selectedIndex() : -1;
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool isSelected = m_buttons.at(i).itemIndex == selected;
        m_buttons.at(i).button->setChecked(isSelected);
        if (isSelected)
            m_navigator->setCurrent(i);
    }
}

bool MainTabHeaderView::event(QEvent *event)
{
    // A button whose text changed asks for room: all take the widest text's width.
    if (event->type() == QEvent::LayoutRequest && labelWidth() != m_placedLabelWidth) {
        updateGeometry();
        placeButtons();
    }
    return QWidget::event(event);
}

void MainTabHeaderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void MainTabHeaderView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        resetLayout();
    QWidget::changeEvent(event);
}
