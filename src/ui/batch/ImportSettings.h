#pragma once

#include <QDialog>

#include <memory>

class ImportParament;
class ImportSettingsForm;
class QLineEdit;

// The import settings of one batch row: the PDF is shown, not changed. OK
// (closeMode 1) writes the choices into importPara(); Cancel leaves it.
class ImportSettings : public QDialog
{
    Q_OBJECT
public:
    explicit ImportSettings(QWidget *parent = nullptr);
    ~ImportSettings() override;

    ImportParament &importPara() { return *m_importPara; }
    // Shows the parameters' values; call after filling importPara().
    void loadSettings();
    void onSaveSettings();
    int closeMode() const { return m_closeMode; }
    ImportSettingsForm *form() const { return m_form; }

private:
    std::unique_ptr<ImportParament> m_importPara;
    QLineEdit *m_txtImportFile;
    ImportSettingsForm *m_form;
    int m_closeMode = 0;
};
