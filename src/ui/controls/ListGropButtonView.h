#pragma once

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class ButtonRowNavigator;
class CellButton;

// A centred row of choice buttons, one per title, each standing for the
// value at the same position; the chosen button's value is the row's
// result. A click (or Space, Return, Enter on the focused button) chooses a
// button and reports the row through onListGroupSelected; `identifier`
// lets one owner tell several rows apart.
class ListGropButtonView : public QWidget
{
    Q_OBJECT
public:
    explicit ListGropButtonView(QWidget *parent = nullptr);

    QStringList titles() const { return m_titles; }
    // Rebuilds the buttons.
    void setTitles(const QStringList &titles);
    QVariantList values() const { return m_values; }
    void setValues(const QVariantList &values) { m_values = values; }
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }

    // The value at the selected index; an invalid QVariant when there is none.
    QVariant selectedValue() const;

    // Removes the buttons and makes one per title.
    void displayItems();
    QList<CellButton *> buttons() const { return m_buttons; }

    QSize sizeHint() const override;

signals:
    void onListGroupSelected(ListGropButtonView *row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onBtnClicked(int index);
    void placeButtons();
    void markSelection();

    QStringList m_titles;
    QVariantList m_values;
    int m_selectedIndex = 0;
    QString m_identifier;
    QList<CellButton *> m_buttons;
    ButtonRowNavigator *m_navigator;
};

// The buttons of a row of `count` titles in a view of `bounds` (top-left
// origin): as wide as an equal share of the width with 6 points around each,
// at most 150, 36 high, two points above the bottom, the row centred.
QList<QRectF> listGroupButtonFrames(const QSizeF &bounds, int count);
