/*
 * Wraps an ImportSettingsForm in a dialog with its own ImportParament. The caller fills
 * importPara() and calls loadSettings(); the form then holds the edits until onSaveSettings()
 * writes them back, so Cancel has nothing to undo.
 */
#include "ui/batch/ImportSettings.h"

#include "book/ImportParament.h"
#include "core/AppStrings.h"
#include "ui/batch/ImportSettingsForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString importSettingsText(const char *english)
{
    return loadAppText("ImportSettings-", english);
}
} // namespace

// The line edit and the form are created without a parent; adding them to the layouts gives them
// to the dialog, which then deletes them.
ImportSettings::ImportSettings(QWidget *parent)
    : QDialog(parent), m_importPara(std::make_unique<ImportParament>()), m_txtImportFile(new QLineEdit),
      m_form(new ImportSettingsForm)
{
    setWindowTitle(importSettingsText("Import Settings"));
    auto *layout = new QVBoxLayout(this);
    auto *file = new QFormLayout;
    m_txtImportFile->setReadOnly(true);
    m_txtImportFile->setObjectName(QStringLiteral("txtImportFile"));
    file->addRow(importSettingsText("PDF:"), m_txtImportFile);
    layout->addLayout(file);
    layout->addWidget(m_form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(importSettingsText("OK"));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ImportSettings::onSaveSettings);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        m_closeMode = 0;
        reject();
    });
}

// Needs the complete ImportParament, which the header only declares.
ImportSettings::~ImportSettings() = default;

void ImportSettings::loadSettings()
{
    m_txtImportFile->setText(m_importPara->strImportFile());
    m_form->load(*m_importPara);
}

void ImportSettings::onSaveSettings()
{
    // Saves before accept(), so the parameters and m_closeMode are both ready when the caller
    // continues.
    m_form->save(*m_importPara);
    m_closeMode = 1;
    accept();
}
