/*
 * Builds one checkable button per title and keeps exactly the one at the selected index marked, if
 * there is one. New titles discard the old buttons and rebuild the row, while a click or a new
 * index only changes the marks. Titles, values and buttons are matched by position alone, so the
 * owner keeps the lists in the same order and length. Geometry comes from a free function that
 * needs no widget, and is applied after a rebuild and on each resize.
 */
#include "ui/controls/ListGropButtonView.h"

#include "ui/controls/ButtonRowNavigator.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/ListSelectCell.h"
#include "ui/controls/PixelSnap.h"

#include <algorithm>

namespace {
constexpr qreal kGap = 6;
constexpr qreal kMaxWidth = 150;
constexpr qreal kButtonHeight = 36;
constexpr qreal kBottomMargin = 2;

// Each set holds two colours to match the two locations; a shorter set could not fill the
// gradient. Pressed and hover look the same whether or not the button is selected.
std::unique_ptr<ListSelectCell> choiceCell()
{
    auto cell = std::make_unique<ListSelectCell>();
    const QColor text(115, 115, 115);
    const QList<QColor> pressed{QColor(199, 199, 199), QColor(234, 234, 234)};
    const QList<QColor> hover{QColor(255, 255, 255), QColor(218, 226, 236)};
    cell->setTextColor(text);
    cell->setTextSelectedColor(text);
    cell->setBgColors({QColor(244, 244, 244), QColor(193, 193, 193)});
    cell->setBgSelectedColors({QColor(199, 199, 199), QColor(186, 186, 186)});
    cell->setBgHLightColors(pressed);
    cell->setBgHLightSelectedColors(pressed);
    cell->setBgHitColors(hover);
    cell->setBgHitSelectedColors(hover);
    cell->setBgLocations({0, 1});
    cell->setTitleAlignment(Qt::AlignCenter);
    return cell;
}
} // namespace

QList<QRectF> listGroupButtonFrames(const QSizeF &bounds, int count)
{
    QList<QRectF> frames;
    if (count <= 0)
        return frames;
    // Three buttons in a width of 400 get (400 - 4 * 6) / 3, about 125.3 each; in 800 the share of
    // 258 is cut to 150. The lower bound keeps the width from going negative when the gaps alone
    // fill the view.
    const qreal width = std::clamp((bounds.width() - (count + 1) * kGap) / count, qreal(0), kMaxWidth);
    // Centres the buttons with the gaps between them: three of 150 in 800 start at (800 - 450 -
    // 12) / 2 = 169.
    qreal x = (bounds.width() - count * width - (count - 1) * kGap) / 2;
    for (int i = 0; i < count; ++i) {
        frames.append(QRectF(x, bounds.height() - kBottomMargin - kButtonHeight, width, kButtonHeight));
        x += width + kGap;
    }
    return frames;
}

ListGropButtonView::ListGropButtonView(QWidget *parent)
    : QWidget(parent)
    , m_navigator(new ButtonRowNavigator(this))
{
}

void ListGropButtonView::setTitles(const QStringList &titles)
{
    // The selected index and the values are kept, so the same position is marked again in the new
    // row.
    m_titles = titles;
    displayItems();
}

void ListGropButtonView::setSelectedIndex(int index)
{
    // Stored without a range check: an index with no button leaves the row unmarked. The signal is
    // not emitted here, only on a click.
    m_selectedIndex = index;
    markSelection();
    m_navigator->setCurrent(index);
}

QVariant ListGropButtonView::selectedValue() const
{
    // Checked against the values, not the buttons, as the two lists are set separately and may
    // differ in length.
    if (m_selectedIndex < 0 || m_selectedIndex >= m_values.size())
        return {};
    return m_values.at(m_selectedIndex);
}

void ListGropButtonView::displayItems()
{
    for (CellButton *button : std::as_const(m_buttons)) {
        // Deleted later: the click that led here may still be running in it.
        button->hide();
        button->deleteLater();
    }
    // The old buttons remain children until their deferred deletion, so they must leave the list
    // before anything marks or places its entries.
    m_buttons.clear();
    for (int i = 0; i < m_titles.size(); ++i) {
        auto *button = new CellButton(choiceCell(), this);
        button->setText(m_titles.at(i));
        button->setAccessibleName(m_titles.at(i));
        button->setCheckable(true);
        connect(button, &CellButton::clicked, this, [this, i] { onBtnClicked(i); });
        m_buttons.append(button);
        // A child added to a parent that is already visible stays hidden until shown.
        button->show();
    }
    m_navigator->setButtons({m_buttons.cbegin(), m_buttons.cend()}, m_selectedIndex);
    markSelection();
    // A rebuild causes no resize event by itself, so the new buttons are placed here.
    placeButtons();
}

QSize ListGropButtonView::sizeHint() const
{
    const int count = int(m_titles.size());
    // Room for full-width buttons: three titles give 3 * 150 + 4 * 6 = 474 by 40.
    return {int(count * kMaxWidth + (count + 1) * kGap), int(kButtonHeight + 2 * kBottomMargin)};
}

void ListGropButtonView::onBtnClicked(int index)
{
    // The buttons stay (only their marks change), so keyboard focus stays too.
    m_selectedIndex = index;
    // Marks go before the signal, so a slot sees the row in its new state.
    markSelection();
    emit onListGroupSelected(this);
}

void ListGropButtonView::placeButtons()
{
    const QList<QRectF> frames = listGroupButtonFrames(size(), int(m_buttons.size()));
    for (qsizetype i = 0; i < frames.size(); ++i)
        m_buttons.at(i)->setGeometry(pixelSnapped(frames.at(i)));
}

void ListGropButtonView::markSelection()
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(i == m_selectedIndex);
}

void ListGropButtonView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}
