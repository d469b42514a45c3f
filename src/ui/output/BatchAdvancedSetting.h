#pragma once

#include "ui/output/AdvancedSetting.h"

class ConvertParament;

// The advanced settings sheet on one set of conversion parameters: filled
// from them when shown, and OK writes the values back into them (Cancel
// leaves them as they were).
class BatchAdvancedSetting : public AdvancedSetting
{
    Q_OBJECT
public:
    explicit BatchAdvancedSetting(ConvertParament &para, QWidget *parent = nullptr);

    // Fills the controls from the parameters and shows the kind's panes.
    void loadFromParament();
    void onOK();
    void onCancel();

private:
    ConvertParament &m_para;
};
