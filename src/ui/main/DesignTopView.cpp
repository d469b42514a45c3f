/*
 * Keeps one centred button in step with the mode of the settings below it. A click flips the mode,
 * lets redisplay renew the title and the place, and then emits the signal; setIsSimpleMode takes
 * the same path without the signal. Placing is worked out by designTopButtonFrame, a plain
 * function of sizes, and is repeated on a resize, on a new title and when the button asks for
 * another size.
 */
#include "ui/main/DesignTopView.h"

#include "core/AppStrings.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/ListSelectCell.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr qreal kButtonWidth = 150;
constexpr qreal kButtonHeight = 32;
constexpr qreal kRedisplayedButtonHeight = 36;
constexpr int kBarHeight = 40;

QColor grey(qreal level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

// A gradient cell that shows its frame only while the pointer is over it.
class SwitchCell : public ListSelectCell
{
public:
    // The outline starts off because the pointer starts outside; the two mouse handlers below
    // switch it.
    SwitchCell()
    {
        setBgColors({grey(0.957), grey(0.757)});
        setBgLocations({0, 1});
        setTextColor(grey(0.451));
        setBgHLightColors({grey(0.780), grey(0.918)});
        setBgHitColors({Qt::white, QColor::fromRgbF(0.855f, 0.886f, 0.925f)});
        setIsDrawOutline(false);
    }
    void mouseEntered() override
    {
        ListSelectCell::mouseEntered();
        setIsDrawOutline(true);
    }
    void mouseExited() override
    {
        ListSelectCell::mouseExited();
        setIsDrawOutline(false);
    }
};
} // namespace

// A bar 400 by 40 with a title width of 120 gives x 125, y 4, 150 by 32; once redisplayed it gives
// y 2 and height 36. A title width of 180 moves x to 110. In a bar narrower than the button x
// turns negative, so both sides are cut equally.
QRectF designTopButtonFrame(const QSizeF &bounds, bool redisplayed, qreal titleWidth)
{
    const qreal height = redisplayed ? kRedisplayedButtonHeight : kButtonHeight;
    const qreal width = std::max(kButtonWidth, titleWidth);
    return {(bounds.width() - width) / 2, (bounds.height() - height) / 2, width, height};
}

DesignTopView::DesignTopView(QWidget *parent)
    : QWidget(parent)
    , m_btn(new CellButton(std::make_unique<SwitchCell>(), this))
{
    m_btn->setIcon(AppIcon::named(QStringLiteral("preferences-system")));
    connect(m_btn, &CellButton::clicked, this, &DesignTopView::onChangeClick);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Not redisplay(), which would set m_redisplayed and start the button at the larger height.
    showTitle();
    placeButton();
}

void DesignTopView::setIsSimpleMode(bool isSimpleMode)
{
    m_isSimpleMode = isSimpleMode;
    redisplay();
}

QSize DesignTopView::sizeHint() const
{
    // The 16 leaves 8 pixels on each side of the button: a button that asks for 180 makes the bar
    // ask for 196.
    return {std::max(int(kButtonWidth), m_btn->sizeHint().width()) + 16, kBarHeight};
}

void DesignTopView::onChangeClick()
{
    // The mode changes before the signal goes out, so a receiver that asks isSimpleMode() gets the
    // new one.
    m_isSimpleMode = !m_isSimpleMode;
    redisplay();
    emit onDesignSettingChangeMode(this);
}

void DesignTopView::redisplay()
{
    m_redisplayed = true;
    showTitle();
    placeButton();
    update();
}

void DesignTopView::showTitle()
{
    // The button offers the mode that is not shown.
    const QString title = m_isSimpleMode
        ? loadAppString(QStringLiteral("DesignTopV-Advanced Mode"), QStringLiteral("Advanced Mode"))
        : loadAppString(QStringLiteral("DesignTopV-Simple Mode"), QStringLiteral("Simple Mode"));
    m_btn->setText(title);
    m_btn->setToolTip(title);
    m_btn->setAccessibleName(title);
}

void DesignTopView::placeButton()
{
    m_btn->setGeometry(designTopButtonFrame(size(), m_redisplayed, m_btn->sizeHint().width()).toRect());
}

bool DesignTopView::event(QEvent *event)
{
    // The button asks for another size when its title changes.
    if (event->type() == QEvent::LayoutRequest) {
        placeButton();
        // This bar's own size hint depends on the button's, so the layout around it has to ask
        // again.
        updateGeometry();
    }
    return QWidget::event(event);
}

void DesignTopView::resizeEvent(QResizeEvent *event)
{
    placeButton();
    QWidget::resizeEvent(event);
}

void DesignTopView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Half a pixel in, so the one-pixel line stays whole.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.strokePath(outline, QPen(grey(0.5), 1));
}
