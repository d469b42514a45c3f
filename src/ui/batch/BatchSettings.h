#pragma once

#include <QDialog>

class BatchRowDialogs;
class ImportSettingsForm;
class ItemForBatchView;
class MobileSettingView;
class OutputNameFields;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

// The default settings of the batch window: how PDFs are imported, what kind
// of book they become with which mobile look, where the books go and what
// they are called, the advanced output settings, the book languages, the
// template and theme, and the scene. Apply (closeMode 1) writes the import,
// output and naming choices into the default row; the language, template and
// scene choices change it at once. Default puts the controls back to the
// program's defaults.
class BatchSettings : public QDialog
{
    Q_OBJECT
public:
    BatchSettings(ItemForBatchView &defaultItem, const BatchRowDialogs &dialogs, QWidget *parent = nullptr);

    void loadSettings();
    void saveSettings();
    void onDefaultSettings();
    // Follows the chosen kind: the mobile controls, the extension.
    void CheckOutputSetting();
    void onAdvanced();
    void onSelectLanguage();
    void onSelectTemplate();
    void onSelectScene();
    void onApply();
    int closeMode() const { return m_closeMode; }

    // "a;b;..." for more than two names, "English" for none.
    static QString languageLabel(const QString &names);

    ImportSettingsForm *importForm() const { return m_importForm; }
    OutputNameFields *nameFields() const { return m_nameFields; }
    QButtonGroup *mOutputType() const { return m_mOutputType; }
    QCheckBox *btnMakeMobileVersion() const { return m_btnMakeMobileVersion; }
    MobileSettingView *mbSettingView() const { return m_mbSettingView; }
    QLabel *lblLanguage() const { return m_lblLanguage; }
    QLabel *lblFlashTemplate() const { return m_lblFlashTemplate; }
    QLabel *lblFlashScene() const { return m_lblFlashScene; }
    QLabel *exFileName() const { return m_exFileName; }

private:
    void showChoices();

    ItemForBatchView &m_defaultItem;
    const BatchRowDialogs &m_dialogs;
    ImportSettingsForm *m_importForm;
    QButtonGroup *m_mOutputType;
    QLabel *m_exFileName;
    QCheckBox *m_btnMakeMobileVersion;
    QCheckBox *m_btnBasicHtml;
    MobileSettingView *m_mbSettingView;
    OutputNameFields *m_nameFields;
    QLabel *m_lblLanguage;
    QLabel *m_lblFlashTemplate;
    QLabel *m_lblFlashScene;
    int m_closeMode = 0;
};
