#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class MobileSettingView;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The base of the windows that edit one conversion's output settings (the
// batch rows' settings derive from it): the output folder, file name and
// title, the output kind, the mobile-version options, the progress line and
// an overlay with the mobile settings pane. A subclass brings its own
// filling, checks and OK, Cancel and Advanced actions; it sets closeMode
// (1 OK, 0 Cancel) before it closes the window.
class OutputWindowDelegate : public QDialog
{
    Q_OBJECT
public:
    explicit OutputWindowDelegate(QWidget *parent = nullptr);

    // Adds the radio button of an output kind (the subclass's kinds, in order).
    void addOutputType(int kind, const QString &title);
    // Builds the dimmed overlay holding the mobile settings pane.
    void initMobileSettingView();
    // Shows the overlay with the kept mobile values; the path fields wait.
    void onOpenMBSetting();
    // Hides it and keeps the pane's values.
    void onMobileSettingViewDismiss();
    bool isMobileSettingShown() const;
    // Chooses the output folder, starting in the field's folder (else the
    // user's documents).
    void onSelectFolder();
    // The folder the chooser starts in.
    QString folderChooserStart() const;

    QColor mbBGColor() const { return m_mbBGColor; }
    void setMbBGColor(const QColor &color) { m_mbBGColor = color; }
    QString mbFlipStyle() const { return m_mbFlipStyle; }
    void setMbFlipStyle(const QString &style) { m_mbFlipStyle = style; }
    QString mbDoubleSlide() const { return m_mbDoubleSlide; }
    void setMbDoubleSlide(const QString &slide) { m_mbDoubleSlide = slide; }
    int closeMode() const { return m_closeMode; }
    void setCloseMode(int mode) { m_closeMode = mode; }

    QLineEdit *txtOutputFolder() const { return m_txtOutputFolder; }
    QLineEdit *txtOutputName() const { return m_txtOutputName; }
    QLineEdit *txtTitle() const { return m_txtTitle; }
    QButtonGroup *mOutputType() const { return m_mOutputType; }
    QGroupBox *boxType() const { return m_boxType; }
    QLabel *exFileName() const { return m_exFileName; }
    QCheckBox *btnMakeMobileVersion() const { return m_btnMakeMobileVersion; }
    QCheckBox *btnBasicHtml() const { return m_btnBasicHtml; }
    QComboBox *btnMobileTmplName() const { return m_btnMobileTmplName; }
    QProgressBar *prgBar() const { return m_prgBar; }
    QLabel *lblInfo() const { return m_lblInfo; }
    QPushButton *btnPublic() const { return m_btnPublic; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QPushButton *btnBrowse() const { return m_btnBrowse; }
    QPushButton *btnOpen() const { return m_btnOpen; }
    QPushButton *btnAdvanced() const { return m_btnAdvanced; }
    QPushButton *btnMobleSetting() const { return m_btnMobleSetting; }
    MobileSettingView *mbSettingView() const { return m_mbSettingView; }

protected:
    void done(int code) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeOverlay();

    QColor m_mbBGColor;
    QString m_mbFlipStyle;
    QString m_mbDoubleSlide;
    int m_closeMode = 0;
    QLineEdit *m_txtOutputFolder = nullptr;
    QLineEdit *m_txtOutputName = nullptr;
    QLineEdit *m_txtTitle = nullptr;
    QGroupBox *m_boxType = nullptr;
    QButtonGroup *m_mOutputType = nullptr;
    QLabel *m_exFileName = nullptr;
    QCheckBox *m_btnMakeMobileVersion = nullptr;
    QCheckBox *m_btnBasicHtml = nullptr;
    QComboBox *m_btnMobileTmplName = nullptr;
    QProgressBar *m_prgBar = nullptr;
    QLabel *m_lblInfo = nullptr;
    QPushButton *m_btnPublic = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnBrowse = nullptr;
    QPushButton *m_btnOpen = nullptr;
    QPushButton *m_btnAdvanced = nullptr;
    QPushButton *m_btnMobleSetting = nullptr;
    QPushButton *m_mobileSettingCtrl = nullptr; // the dimmed overlay
    QWidget *m_mobilePanel = nullptr;
    MobileSettingView *m_mbSettingView = nullptr;
};
