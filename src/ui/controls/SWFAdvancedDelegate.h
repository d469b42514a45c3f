#pragma once

#include <QDialog>

#include <memory>

class PreferencesSettings;
class QCheckBox;

namespace Ui {
class SWFAdvancedDelegate;
}

// The sheet of advanced options of the SWF page engine: a time limit per page
// in seconds and six option bits. The caller sets both values, opens the sheet
// window-modal on its window (open()) and, when it finished with 1, reads them
// back; Cancel leaves them as the caller set them.
//
// Bits of swfTryFlag: 1 remove clipping layers, 2 vector drawings to bitmaps,
// 4 text as shapes, 8 complete fonts, 16 give up after the time limit,
// 32 render a failed page as an image.
class SWFAdvancedDelegate : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kDefaultMaxTime = 60;
    static constexpr int kDefaultTryFlag = 51;

    explicit SWFAdvancedDelegate(QWidget *parent = nullptr);
    ~SWFAdvancedDelegate() override;

    int swfMaxTime() const { return m_swfMaxTime; }
    void setSwfMaxTime(int seconds);
    int swfTryFlag() const { return m_swfTryFlag; }
    void setSwfTryFlag(int flags);
    // 1 after OK, 0 after Cancel.
    int closeMode() const { return m_closeMode; }

    // The time field and the check boxes show the values.
    void updateControlsFromValues();
    // The values from the controls: the time field's whole number (1 when it is
    // not a positive number) and the sum of the ticked boxes' bits.
    void updateValuesFromControls();

    // The values from and to the preference items that keep them
    // (iSWFMaxTime, iSWFTryFlag); saving the file is the caller's.
    void loadFromPreferences(const PreferencesSettings &preferences);
    void storeInPreferences(PreferencesSettings &preferences) const;

public slots:
    void accept() override;
    void reject() override;

private:
    struct FlagBox
    {
        QCheckBox *box;
        int bit;
    };
    QList<FlagBox> flagBoxes() const;
    void localiseTexts();

    std::unique_ptr<Ui::SWFAdvancedDelegate> m_ui;
    int m_swfMaxTime = kDefaultMaxTime;
    int m_swfTryFlag = kDefaultTryFlag;
    int m_closeMode = 0;
};
