#pragma once

#include <QObject>
#include <QRect>

class AccountPanel;
class QAction;
class QWidget;

// The main window's side of the account panel: the command that shows it
// under the toolbar at the window's top right corner, and rolling it up
// when the window moves or changes size, or the user logs out.
class UserInfoPanelPresenter : public QObject
{
    Q_OBJECT
public:
    enum State { Hidden = 0, Shown = 1, RolledUp = 2 };
    static constexpr int panelWidth = 500;
    static constexpr int panelHeight = 229;
    static constexpr int belowTop = 78;

    explicit UserInfoPanelPresenter(QWidget *mainWindow);

    QAction *showAction() const { return m_showAction; }
    AccountPanel *panel() const { return m_panel; }
    State state() const { return m_state; }

    // The panel's place: its right edge at the window's, its top 78 below
    // the window's top, and neither beyond the screen's right or top.
    static QRect panelFrame(const QRect &windowFrame, const QRect &screen);
    // Shows or refreshes the panel; says so when nobody is logged in.
    void showUserInfo();
    void rollUp();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;

    QWidget *m_window;
    AccountPanel *m_panel;
    QAction *m_showAction;
    State m_state = Hidden;
};
