#pragma once

#include <QWidget>

class FlashTemplate;
class MobileSettingView;
class MobileThemeSettingView;

// The page of the main window's "mobile theme" tab: the phone book's
// background colour, page-turn style and spread sliding, edited in the mobile
// template like every template value (announced, so they reach the undo
// history and the preview), over the list of mobile themes.
class MobileThemeTab : public QWidget
{
    Q_OBJECT
public:
    // The template properties the settings pane edits.
    static constexpr auto colorKey = "mainColor";
    static constexpr auto flipStyleKey = "FlipStyle";
    static constexpr auto doubleSlideKey = "showDoublePage";

    explicit MobileThemeTab(QWidget *parent = nullptr);
    ~MobileThemeTab() override;

    // Not owned; set null before it goes.
    FlashTemplate *mobileTemplate() const { return m_mobileTemplate; }
    void setMobileTemplate(FlashTemplate *mobileTemplate);
    // Reads the values from the template again.
    void refreshValues();

    MobileSettingView *settingView() const { return m_settingView; }
    MobileThemeSettingView *mobileThemeSettingView() const { return m_themeView; }

private:
    void applyEditedValues();

    FlashTemplate *m_mobileTemplate = nullptr;
    MobileSettingView *m_settingView;
    MobileThemeSettingView *m_themeView;
};
