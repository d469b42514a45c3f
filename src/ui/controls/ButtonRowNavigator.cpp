/*
 * Makes a row of buttons a single Tab stop through their focus policies: the current button
 * accepts Tab, the others only clicks. setButtons() links and watches the buttons, and
 * setCurrent() then chooses the stop; arrow keys and incoming focus go through it too. A deleted
 * button leaves a null entry, so the other indexes stay valid.
 */
#include "ui/controls/ButtonRowNavigator.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

ButtonRowNavigator::ButtonRowNavigator(QWidget *row)
    : QObject(row)
    , m_row(row)
{
}

void ButtonRowNavigator::setButtons(const QList<QAbstractButton *> &buttons, int current)
{
    m_buttons.clear();
    // Buttons made after the row's later siblings would come after them in
    // the Tab chain. setTabOrder links only widgets that take focus, so the
    // row takes focus for the moment of linking.
    const Qt::FocusPolicy rowPolicy = m_row->focusPolicy();
    m_row->setFocusPolicy(Qt::TabFocus);
    QWidget *previous = m_row;
    for (QAbstractButton *button : buttons) {
        m_buttons.append(button);
        button->installEventFilter(this);
        button->setFocusPolicy(Qt::StrongFocus);
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    m_row->setFocusPolicy(rowPolicy);
    // The old index could lie past the end of the new list, where setCurrent() would look it up.
    m_current = -1;
    setCurrent(current);
}

void ButtonRowNavigator::setCurrent(int index)
{
    if (m_buttons.isEmpty()) {
        m_current = -1;
        return;
    }
    // With three buttons, 7 becomes 2 and -4 becomes 0. The empty list is dealt with first because
    // its upper bound would be -1.
    index = std::clamp(index, 0, int(m_buttons.size()) - 1);
    // Has to be read before m_current moves on to the new button.
    const bool rowHasFocus = m_current >= 0 && m_buttons.at(m_current) && m_buttons.at(m_current)->hasFocus();
    m_current = index;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i))
            m_buttons.at(i)->setFocusPolicy(i == m_current ? Qt::StrongFocus : Qt::ClickFocus);
    }
    if (rowHasFocus && m_buttons.at(m_current))
        m_buttons.at(m_current)->setFocus(Qt::TabFocusReason);
}

int ButtonRowNavigator::indexOf(QObject *button) const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i) == button)
            return i;
    }
    return -1;
}

bool ButtonRowNavigator::eventFilter(QObject *watched, QEvent *event)
{
    const int index = indexOf(watched);
    // A button from an earlier setButtons() call may still carry the filter; it is no longer
    // listed and is left alone.
    if (index < 0)
        return false;
    if (event->type() == QEvent::FocusIn) {
        // Focus moved by setCurrent() arrives with the index already current, so the two do not
        // call each other endlessly.
        if (index != m_current)
            setCurrent(index);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keys of the numeric pad count as plain ones; combinations with Shift, Ctrl or Alt pass on to
    // the button.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    // In a right-to-left layout the next button lies to the left, so Left steps forward. Up and
    // Down do not change.
    const bool rightToLeft = m_buttons.at(index)->layoutDirection() == Qt::RightToLeft;
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_buttons.at(index)->click();
        return true;
    case Qt::Key_Left:
        step = rightToLeft ? 1 : -1;
        break;
    case Qt::Key_Right:
        step = rightToLeft ? -1 : 1;
        break;
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        return false;
    }
    // At either end the key is taken and focus stays in the row.
    const int target = index + step;
    if (target >= 0 && target < m_buttons.size() && m_buttons.at(target)) {
        setCurrent(target);
        m_buttons.at(target)->setFocus(Qt::TabFocusReason);
    }
    return true;
}
