#pragma once

#include "ui/output/OutputWindowDelegate.h"

#include <memory>

class ConvertParament;

// The output settings of one batch row: kind, folder, name, title, mobile
// version and its look, basic HTML pages and the advanced settings. OK
// (closeMode 1) writes them into convertPara(); the caller copies them back.
class ConvertSettings : public OutputWindowDelegate
{
    Q_OBJECT
public:
    explicit ConvertSettings(QWidget *parent = nullptr);
    ~ConvertSettings() override;

    ConvertParament &convertPara() { return *m_convertPara; }
    // Shows the parameters' values; call after filling convertPara().
    void loadSettings();
    // Follows the chosen kind: mobile controls, extension, default names.
    void CheckOutputSetting();
    void onAdvanced();
    void onSaveSettings();
    void onCancel();
    // The extension the kind's book ends in; ".html" for any other kind.
    static QString extensionOf(int kind);

private:
    std::unique_ptr<ConvertParament> m_convertPara;
};
