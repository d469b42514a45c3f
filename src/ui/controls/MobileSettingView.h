#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class CellButton;
class QComboBox;
class QLabel;

// The three settings of a book's phone (HTML5) output: the background colour,
// the page-turn style and whether two-page spreads slide together. The host
// sets the values, calls setNeedsDisplay(true) to show them, and reads them
// back; the view itself writes nothing anywhere. Each change the user makes is
// kept in the values at once and announced by valueEdited().
class MobileSettingView : public QWidget
{
    Q_OBJECT
public:
    explicit MobileSettingView(QWidget *parent = nullptr);

    // Setting a value leaves the controls as they are until setNeedsDisplay(true).
    QColor mainColor() const { return m_mainColor; }
    void setMainColor(const QColor &color) { m_mainColor = color; }
    // Null until the host or the user sets it.
    QString mbFlipStyle() const { return m_mbFlipStyle; }
    void setMbFlipStyle(const QString &style) { m_mbFlipStyle = style; }
    QString mbDoubleSlide() const { return m_mbDoubleSlide; }
    void setMbDoubleSlide(const QString &slide) { m_mbDoubleSlide = slide; }

    // With true, brings the controls in line with the values first: a style
    // the pop-up does not offer becomes its first ("Flip"); an unknown
    // double-slide value changes nothing.
    void setNeedsDisplay(bool needsDisplay);

    CellButton *btnColor() const { return m_btnColor; }
    QComboBox *popFlipStyle() const { return m_popFlipStyle; }
    QComboBox *popDoubleSlide() const { return m_popDoubleSlide; }

signals:
    // The user changed a value.
    void valueEdited();

private:
    void setupView();
    void onChangeColor();
    void onFlipStyleChange();
    void onDoubleSlideChange();
    static QLabel *labelOne(const QString &text, QWidget *parent);
    // The values are stored ("Flip", "Yes"); the titles shown are the interface language's.
    static QComboBox *popUpWithItems(const QList<std::pair<QString, QString>> &choices, QWidget *parent);

    CellButton *m_btnColor = nullptr;
    QComboBox *m_popFlipStyle = nullptr;
    QComboBox *m_popDoubleSlide = nullptr;
    QColor m_mainColor;
    QString m_mbFlipStyle;
    QString m_mbDoubleSlide;
};
