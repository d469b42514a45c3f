#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

// Keyboard handling for a row of buttons that counts as one stop in the Tab
// chain: only the current button takes Tab focus, the arrow keys move focus
// along the row (Left and Up back, Right and Down on), Return and Enter
// click the focused button as Space does. A button that gets focus by other
// means (a click) becomes the current one. The buttons follow their row in
// the Tab chain however late they were made.
class ButtonRowNavigator : public QObject
{
    Q_OBJECT
public:
    // `row` is the widget holding the buttons.
    explicit ButtonRowNavigator(QWidget *row);

    // The buttons in row order, and which of them is the Tab stop.
    void setButtons(const QList<QAbstractButton *> &buttons, int current);
    int current() const { return m_current; }
    // Moves the Tab stop; focus follows when the row holds it.
    void setCurrent(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int indexOf(QObject *button) const;

    QWidget *m_row;
    QList<QPointer<QAbstractButton>> m_buttons;
    int m_current = -1;
};
