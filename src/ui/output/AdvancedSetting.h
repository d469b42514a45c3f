#pragma once

#include <QDialog>
#include <QString>

class DragFileImport;
class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

// The advanced output settings sheet: the index page's title, keywords,
// description and script; the application's icon, title, version,
// identifier, close mode and window size; the sealed book's password. The
// base gives the controls (one tab whose page holds the application, the
// password and the index-page panes), the output kind, the icon choice (file
// dialog or a file dropped on the icon, shown as the book will show it), the
// window-size choice and its number filter; a subclass fills the controls
// from its parameters, arranges the panes of the kind and stores the values
// back.
class AdvancedSetting : public QDialog
{
    Q_OBJECT
public:
    explicit AdvancedSetting(QWidget *parent = nullptr);

    int outputType() const { return m_outputType; }
    void setOutputType(int type) { m_outputType = type; }
    QString iconFileName() const { return m_iconFileName; }
    // Keeps the path and shows the icon the book of the kind will have.
    void setIconFileName(const QString &path);
    bool isClose() const { return m_isClose; }
    void setIsClose(bool closed) { m_isClose = closed; }
    int closeMode() const { return m_closeMode; }

    // The absolute value of the text's leading whole number, as text ("0"
    // when it has none).
    static QString CheckInputNumber(const QString &text);
    // Both size fields take input only for the custom size (the radio
    // buttons' ids are AppWindowSize's choices).
    void onWindowSizeItemsChange();
    // Chooses the icon with a file dialog of the kind's picture types.
    void onImageViewClick();
    // The file types an icon of the kind may have.
    QStringList iconFileTypes() const;

    // --- Controls
    QTabWidget *tabAdvanced() const { return m_tabAdvanced; }
    QWidget *advancedView() const { return m_advancedView; }
    QWidget *htmlView() const { return m_htmlView; }
    QWidget *appView() const { return m_appView; }
    QWidget *sdappView() const { return m_sdappView; }
    QLineEdit *txtPageTitle() const { return m_txtPageTitle; }
    QLineEdit *txtPageWords() const { return m_txtPageWords; }
    QLineEdit *txtPageDescription() const { return m_txtPageDescription; }
    QPlainTextEdit *txtScriptInput() const { return m_txtScriptInput; }
    QGroupBox *boxAppInfo() const { return m_boxAppInfo; }
    QToolButton *btnIcon() const { return m_btnIcon; }
    DragFileImport *dragFileImport() const { return m_dragFileImport; }
    QLineEdit *txtAppTitle() const { return m_txtAppTitle; }
    QLabel *lblVersion() const { return m_lblVersion; }
    QLineEdit *txtAppVersion() const { return m_txtAppVersion; }
    QLabel *lblIdentifier() const { return m_lblIdentifier; }
    QLineEdit *txtAppIdentifier() const { return m_txtAppIdentifier; }
    QCheckBox *btnCloseMode() const { return m_btnCloseMode; }
    QButtonGroup *windowSizeItems() const { return m_windowSizeItems; }
    QLineEdit *txtWindowWidth() const { return m_txtWindowWidth; }
    QLineEdit *txtWindowHeight() const { return m_txtWindowHeight; }
    QLineEdit *txtPassword() const { return m_txtPassword; }
    QDialogButtonBox *buttons() const { return m_buttons; }

protected:
    // The subclass ends the sheet with these; the code is kept in closeMode.
    void closeWithCode(int code);
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *makeHtmlView();
    QWidget *makeAppView();
    QWidget *makeSdappView();
    void filterSizeField(QLineEdit *field);

    int m_outputType = 0;
    QString m_iconFileName;
    bool m_isClose = false;
    int m_closeMode = 0;
    QTabWidget *m_tabAdvanced = nullptr;
    QWidget *m_advancedView = nullptr;
    QWidget *m_htmlView = nullptr;
    QWidget *m_appView = nullptr;
    QWidget *m_sdappView = nullptr;
    QLineEdit *m_txtPageTitle = nullptr;
    QLineEdit *m_txtPageWords = nullptr;
    QLineEdit *m_txtPageDescription = nullptr;
    QPlainTextEdit *m_txtScriptInput = nullptr;
    QGroupBox *m_boxAppInfo = nullptr;
    QToolButton *m_btnIcon = nullptr;
    DragFileImport *m_dragFileImport = nullptr;
    QLineEdit *m_txtAppTitle = nullptr;
    QLabel *m_lblVersion = nullptr;
    QLineEdit *m_txtAppVersion = nullptr;
    QLabel *m_lblIdentifier = nullptr;
    QLineEdit *m_txtAppIdentifier = nullptr;
    QCheckBox *m_btnCloseMode = nullptr;
    QButtonGroup *m_windowSizeItems = nullptr;
    QLineEdit *m_txtWindowWidth = nullptr;
    QLineEdit *m_txtWindowHeight = nullptr;
    QLineEdit *m_txtPassword = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
