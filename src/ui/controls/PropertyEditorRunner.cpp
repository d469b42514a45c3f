/*
 * Centres a dialog over its owner's top-level window, then runs it through the replacement
 * function when one is set, or modally otherwise.
 */
#include "ui/controls/PropertyEditorRunner.h"

#include <QDialog>

int PropertyEditorRunner::run(QDialog &dialog) const
{
    place(dialog);
    return m_run ? m_run(dialog) : dialog.exec();
}

void PropertyEditorRunner::place(QDialog &dialog) const
{
    if (!m_owner)
        return;
    dialog.adjustSize();
    const QRect over = m_owner->window()->frameGeometry();
    dialog.move(over.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}
