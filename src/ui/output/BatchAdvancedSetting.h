#pragma once

#include "ui/output/AdvancedSetting.h"

class ConvertParament;

// The advanced settings sheet on one set of conversion parameters. Shown for
// one output kind (set it first): the Mac application's and the Windows
// program's window, icon and title (the application also its version,
// identifier and close mode; full screen is the program's only), the sealed
// book's password beside the index-page settings, or the index-page settings
// alone. OK writes the kind's values back into the parameters; Cancel leaves
// them as they were.
class BatchAdvancedSetting : public AdvancedSetting
{
    Q_OBJECT
public:
    explicit BatchAdvancedSetting(ConvertParament &para, QWidget *parent = nullptr);

    // Fills the controls from the parameters and arranges the kind's panes.
    // A missing index-page script is given its default at once.
    void loadFromParament();
    void onOK();
    void onCancel();

private:
    // The script block an index page starts with: its opening tag, a comment
    // line asking for the code, its closing tag.
    static QString defaultScript();
    void loadWindowSize(const QString &sizeText);
    void arrangeForKind();

    ConvertParament &m_para;
};
