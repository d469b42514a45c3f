/*
 * Runs a colour dialog in a nested event loop and hands an accepted colour to the swatch.
 * runPanel() blocks in exec(); the dialog's finished signal calls windowWillClose() before exec()
 * returns, so the swatch is up to date when the caller gets the result. The owner, the swatch and
 * the dialog are held by QPointer because the loop can outlive them.
 */
#include "ui/controls/ColorPanelDelegate.h"

#include "core/AppStrings.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/ColorButtonCell.h"

#include <QColorDialog>

ColorPanelDelegate::ColorPanelDelegate(QObject *parent)
    : QObject(parent)
{
}

bool ColorPanelDelegate::runPanel()
{
    m_bIsClosed = false;
    QColor start = Qt::white;
    if (m_cell) {
        if (const ColorButtonCell *swatch = m_cell->cellAs<ColorButtonCell>(); swatch && swatch->backgroundColor().isValid())
            start = swatch->backgroundColor();
    }
    // On the heap and guarded: closing the owner's window while the dialog is
    // up deletes the dialog with it (and may delete this watcher too).
    QPointer<QColorDialog> dialog = new QColorDialog(start, m_ower ? m_ower->window() : nullptr);
    dialog->setWindowTitle(loadAppString(QStringLiteral("ColorPanelD-Colors"), QStringLiteral("Colors")));
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) { windowWillClose(result, dialog->selectedColor()); });
    const QPointer<ColorPanelDelegate> self(this);
    const int result = dialog->exec();
    delete dialog;
    // Covers a dialog destroyed without emitting finished; skipped when this object went with it.
    if (self)
        m_bIsClosed = true;
    return result == QDialog::Accepted;
}

void ColorPanelDelegate::windowWillClose(int result, const QColor &chosen)
{
    m_bIsClosed = true;
    if (result != QDialog::Accepted || !chosen.isValid() || !m_cell)
        return;
    if (ColorButtonCell *swatch = m_cell->cellAs<ColorButtonCell>()) {
        swatch->setBackgroundColor(chosen);
        // The cell only stores the colour, so the button has to be told to repaint.
        m_cell->update();
    }
}
