#pragma once

#include <QRectF>
#include <QWidget>

class CellButton;

// The bar above the design settings: one button that switches between the
// simple and the advanced mode and always offers the mode not shown. Each
// switch is reported through onDesignSettingChangeMode.
class DesignTopView : public QWidget
{
    Q_OBJECT
public:
    explicit DesignTopView(QWidget *parent = nullptr);

    // False at the start: the advanced mode is shown.
    bool isSimpleMode() const { return m_isSimpleMode; }
    // Shows the mode without reporting it (a restored choice).
    void setIsSimpleMode(bool isSimpleMode);
    CellButton *button() const { return m_btn; }

    QSize sizeHint() const override;

signals:
    void onDesignSettingChangeMode(DesignTopView *bar);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onChangeClick();
    // Re-centres the button and gives it the title of the other mode.
    void redisplay();
    void placeButton();
    void showTitle();

    CellButton *m_btn;
    bool m_isSimpleMode = false;
    // The button is a little higher once it has been redisplayed.
    bool m_redisplayed = false;
};

// Where the switch button stands in a bar of `bounds` (top-left origin):
// 150 wide, or `titleWidth` where its title and image need more, centred
// both ways, 32 high at first and 36 once the bar has been redisplayed after
// a switch.
QRectF designTopButtonFrame(const QSizeF &bounds, bool redisplayed, qreal titleWidth);
