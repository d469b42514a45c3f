#include "ui/widgets/PlacementEditor.h"

#include "output/PluginPlacement.h"
#include "ui/widgets/PlacementView.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

PlacementEditor::PlacementEditor(const QString &workingFolder, const QString &defaultsFile, QWidget *parent)
    : QDialog(parent)
    , m_settingsFile(workingFolder + QStringLiteral("/settings.dat"))
{
    setWindowTitle(tr("Widget Placement"));
    PluginPlacement placement;
    placement.alpha = 1;
    if (const auto saved = PluginPlacement::fromSettingsFile(m_settingsFile))
        placement = *saved;
    else if (const auto defaults = PluginPlacement::fromSettingsFile(defaultsFile))
        placement = *defaults;

    m_view = new PlacementView(this);
    m_view->setPlacement(placement);
    m_alpha = new QDoubleSpinBox(this);
    m_alpha->setRange(0, 1);
    m_alpha->setSingleStep(0.1);
    m_alpha->setDecimals(1);
    m_alpha->setValue(placement.alpha);
    m_layer = new QComboBox(this);
    m_layer->addItem(tr("In front of the book"));
    m_layer->addItem(tr("Behind the book"));
    m_layer->setCurrentIndex(placement.background ? 1 : 0);

    auto *form = new QFormLayout;
    form->addRow(tr("&Transparency:"), m_alpha);
    form->addRow(tr("&Layer:"), m_layer);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(tr("Drag the rectangle to move the widget, drag its edges to resize it. "
                               "Arrow keys move it; with Shift they resize it."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addWidget(m_view, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);
    m_view->setFocus();
}

void PlacementEditor::setPageImage(const QImage &image)
{
    m_view->setPageImage(image);
}

bool PlacementEditor::save()
{
    PluginPlacement placement = m_view->placement();
    placement.alpha = m_alpha->value();
    placement.background = m_layer->currentIndex() == 1;
    if (placement.writeSettingsFile(m_settingsFile))
        return true;
    QMessageBox::warning(this, windowTitle(), tr("The placement could not be saved in %1.").arg(m_settingsFile));
    return false;
}
