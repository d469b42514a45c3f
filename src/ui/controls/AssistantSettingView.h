#pragma once

#include "ui/controls/BackgroundSettingView.h"

#include <QPointer>
#include <QToolButton>

class QAction;
class QMenu;

// The main window's panel of narrating assistants: the picture picker with,
// in place of its own buttons, a "Record Settings" button and a small "more"
// button, and a menu "Assistant" to import or export an assistant. The main
// window connects the buttons' clicked() and the two actions' triggered().
class AssistantSettingView : public BackgroundSettingView
{
    Q_OBJECT
public:
    explicit AssistantSettingView(QWidget *parent = nullptr);

    void loadDispViewInf() override;

    // Null before loadDispViewInf().
    QToolButton *btnRecordManage() const { return m_btnRecordManage; }
    QToolButton *btnMore() const { return m_btnMore; }
    QMenu *PopMenu() const { return m_popMenu; }
    QAction *importAssistantAction() const { return m_importAssistant; }
    QAction *exportAssistantAction() const { return m_exportAssistant; }

private:
    QMenu *m_popMenu;
    QAction *m_importAssistant;
    QAction *m_exportAssistant;
    QPointer<QToolButton> m_btnRecordManage;
    QPointer<QToolButton> m_btnMore;
};
