#pragma once

#include <QObject>
#include <QPointer>

class CellButton;
class QWidget;

// Runs the colour dialog for an editor's colour swatch and watches it close.
// The swatch is a CellButton drawn by a ColorButtonCell (or a RoundButtonCell):
// the colour chosen in the dialog becomes the cell's background colour.
// Neither the owner nor the swatch is owned; either may go away while the
// dialog is up, and then nothing is applied to it.
class ColorPanelDelegate : public QObject
{
    Q_OBJECT
public:
    explicit ColorPanelDelegate(QObject *parent = nullptr);

    // The editor that asked for the colour; the dialog is modal over its window.
    QWidget *ower() const { return m_ower; }
    void setOwer(QWidget *ower) { m_ower = ower; }
    // The swatch whose cell takes the colour.
    CellButton *cell() const { return m_cell; }
    void setCell(CellButton *cell) { m_cell = cell; }

    // Shows the colour dialog, starting from the swatch's colour, and returns
    // once it is closed. Returns true when a colour was chosen (the dialog was
    // accepted); a cancelled dialog leaves the swatch as it was.
    bool runPanel();
    // The last dialog shown has closed.
    bool isClosed() const { return m_bIsClosed; }

private:
    // The dialog has closed with `result` (a QDialog::DialogCode).
    void windowWillClose(int result, const QColor &chosen);

    bool m_bIsClosed = false;
    QPointer<QWidget> m_ower;
    QPointer<CellButton> m_cell;
};
