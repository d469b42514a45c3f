#include "ui/controls/PropertyEditorRunner.h"

#include <QDialog>

int PropertyEditorRunner::run(QDialog &dialog) const
{
    if (m_owner) {
        dialog.adjustSize();
        const QRect over = m_owner->window()->frameGeometry();
        dialog.move(over.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
    }
    return m_run ? m_run(dialog) : dialog.exec();
}
