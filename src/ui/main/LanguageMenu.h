#pragma once

#include <QMenu>

#include <functional>

// The main window's interface-language menu: one row per language of the
// language table (LanguageTable), with its flag, the row number as the
// action's data. Choosing a row stores the language's code in the user's
// application folder, asks whether to restart now and, when the user agrees,
// makes the code this process's and hands over to `restart`, which ends
// this process so that the program comes back in that language (false when
// the process goes on after all: the code is then the one it speaks again).
class LanguageMenu : public QMenu
{
    Q_OBJECT
public:
    using Restart = std::function<bool()>;

    LanguageMenu(Restart restart, QWidget *parent = nullptr);

    // What choosing the row `row` does.
    void chooseRow(int row);

private:
    Restart m_restart;
};
