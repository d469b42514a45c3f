#pragma once

#include "core/PreferencesSettings.h"
#include "platform/LoginStartEntry.h"

#include <QDialog>
#include <QList>

#include <array>
#include <memory>
#include <utility>

class QActionGroup;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QToolBar;
class SWFAdvancedDelegate;

namespace Ui {
class PreferencesDelegate;
}

// The preferences window: how the program starts, the defaults of new books
// (languages, template and theme), imports and outputs (with the keywords,
// scripts and program options of the advanced output dialog), and the online
// and FTP accounts, each on a pane chosen from the tool bar. It shows the preferences as the store holds them when
// the window opens and edits a copy: OK writes every item back, saves the
// store and writes or removes the login start entry; Cancel leaves the store
// and the entry as they were. Run it modally with exec(); closeMode() then
// tells OK (1) from Cancel (0).
class PreferencesDelegate : public QDialog
{
    Q_OBJECT
public:
    using Item = PreferencesSettings::Item;

    // The shared preferences store and the program's own login start entry.
    explicit PreferencesDelegate(QWidget *parent = nullptr);
    PreferencesDelegate(PreferencesSettings &preferences, const LoginStartEntry &loginStart,
                        QWidget *parent = nullptr);
    ~PreferencesDelegate() override;

    // 1 after OK, 0 after Cancel (or before the window closed).
    int closeMode() const { return m_closeMode; }

    // The panes by identifier: "General", "Import", "Output", "Online", "FTP".
    static QStringList paneIdentifiers();
    QString currentPane() const;
    // Shows the pane (an unknown identifier shows "General"); the window
    // takes the pane's title and remembers the pane in strSaveIdentifier.
    void showPane(const QString &identifier);

    // The output kinds the window offers, in the order of its list.
    static QList<int> outputKinds();
    // A language list ("English;Deutsch;...") as the window shows it: up to
    // two names whole, a longer list as its first two names and ";...".
    static QString shortLanguageName(const QString &languages);

public slots:
    void accept() override;
    void reject() override;

private:
    struct Pane
    {
        QString identifier;
        QString title;
        QWidget *page;
    };

    void buildToolBar();
    void localiseTexts();
    void fillLists();
    void connectControls();
    void applyInputRule(QLineEdit *field, QString (*rule)(const QString &));

    // Between the copy of the items and the controls.
    void loadPreferencesSettings();
    void savePreferencesSettings();
    void takeStoredValues();
    void checkOutputSetting();

    void onRestoreDefaults();
    void onReloadSettings();
    // The defaults of a new book: its interface languages, its template and
    // theme, and the output settings the advanced dialog edits.
    void onSelectLanguage();
    void onSelectTemplate();
    void onAdvanced();
    void onSelectFolder();
    void onRenderAdvanced();
    void onSelectedQualityIndex(int level);
    void storeQualityPair();
    void updateEnabling();

    QList<std::pair<QCheckBox *, Item>> checkBoxItems() const;
    QList<std::pair<QLineEdit *, Item>> numberFieldItems() const;
    QList<std::pair<QLineEdit *, Item>> textFieldItems() const;

    QVariant &value(Item item) { return m_values[static_cast<std::size_t>(item)]; }
    int number(Item item) const { return m_values[static_cast<std::size_t>(item)].toInt(); }
    QString text(Item item) const { return m_values[static_cast<std::size_t>(item)].toString(); }

    PreferencesSettings &m_preferences;
    const LoginStartEntry m_loginStart;
    std::unique_ptr<Ui::PreferencesDelegate> m_ui;
    QToolBar *m_toolBar = nullptr;
    QActionGroup *m_paneActions = nullptr;
    QList<Pane> m_panes;
    QButtonGroup *m_pageRangeType = nullptr;
    QButtonGroup *m_renderEngineType = nullptr;
    SWFAdvancedDelegate *m_swfADelegate = nullptr;
    // The items as the window edits them; the store takes them on OK.
    std::array<QVariant, PreferencesSettings::kItemCount> m_values;
    int m_closeMode = 0;
};
