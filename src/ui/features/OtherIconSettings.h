#pragma once

#include "book/OtherIconItem.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// One extra toolbar icon: its picture (a file Qt reads as an image), its
// caption and its action with the action's page, address and target, or
// script. OK is offered only with a readable picture, and refuses a link
// without an address or with one the book's viewer would not follow, and a
// page below 1.
class OtherIconSettings : public QDialog
{
    Q_OBJECT
public:
    explicit OtherIconSettings(QWidget *parent = nullptr);

    OtherIconItem iconItem() const { return m_iconItem; }
    void setIconItem(const OtherIconItem &item);
    int closeMode() const { return m_closeMode; }

    // The link targets the box offers.
    static const QStringList linkTargets;
    // The address schemes the viewer follows.
    static bool isFollowedAddress(const QString &address);

    // Takes `path` as the picture; a picture larger than 64 points asks first.
    // False when the user kept the old one.
    bool chooseFile(const QString &path);
    void onOK();
    void onBrowse();
    void onOpenFile();

    QLineEdit *txtFilePath() const { return m_txtFilePath; }
    QLabel *lblFileProblem() const { return m_lblFileProblem; }
    QButtonGroup *matType() const { return m_matType; }
    QStackedWidget *tabView() const { return m_tabView; }
    QLineEdit *txtCaption() const { return m_txtCaption; }
    QLineEdit *txtPageIndex() const { return m_txtPageIndex; }
    QLineEdit *txtUrlAddr() const { return m_txtUrlAddr; }
    QComboBox *comLinkTarget() const { return m_comLinkTarget; }
    QPlainTextEdit *txtJSCode() const { return m_txtJSCode; }
    QPushButton *btnOK() const { return m_btnOK; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadDispInfo();
    void saveInfoByType();
    void checkButtonStatus();

    OtherIconItem m_iconItem;
    int m_closeMode = 0;
    QLineEdit *m_txtFilePath;
    QLabel *m_lblFileProblem;
    QLabel *m_lblPreview;
    QPushButton *m_btnBrowse;
    QPushButton *m_btnOpenFile;
    QButtonGroup *m_matType;
    QStackedWidget *m_tabView;
    QLineEdit *m_txtCaption;
    QLineEdit *m_txtPageIndex;
    QLineEdit *m_txtUrlAddr;
    QComboBox *m_comLinkTarget;
    QPlainTextEdit *m_txtJSCode;
    QPushButton *m_btnOK;
};
