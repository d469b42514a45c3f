/*
 * Builds a checkable row for each language and carries out a choice in chooseRow. A choice touches
 * two things: the stored code, which is written at once, and the code of this process, which
 * changes only for the restart and is put back when the restart does not happen. The check marks
 * follow the process and not the stored code.
 */
#include "ui/main/LanguageMenu.h"

#include "core/AppLanguage.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "core/LanguageTable.h"
#include "platform/AppPaths.h"
#include "ui/controls/LogAlert.h"

#include <QActionGroup>
#include <QIcon>

LanguageMenu::LanguageMenu(Restart restart, QWidget *parent)
    : QMenu(loadAppString(QStringLiteral("SorvaneAppD-Language"), QStringLiteral("&Language")), parent)
    , m_restart(std::move(restart))
{
    setObjectName(QStringLiteral("languageMenu"));
    // The group makes the rows exclusive, so a click moves the check to the clicked row before
    // chooseRow runs.
    auto *rows = new QActionGroup(this);
    const QString current = AppLanguage::languageCodeOrEnglish();
    for (int row = 0; row < LanguageTable::rowCount; ++row) {
        const QString flag = AppPaths::resourcePath(
            QStringLiteral("AppFiles/lang/value/National flag/%1.png").arg(LanguageTable::appNationalFlagNames(row)));
        // The names are written in their own language as well: no table translates them.
        QAction *action = addAction(QIcon(flag), LanguageTable::appLanguageFullName(row));
        action->setObjectName(QStringLiteral("language_") + LanguageTable::appLanguageCodeInMAC(row));
        action->setData(row);
        action->setCheckable(true);
        action->setChecked(LanguageTable::appLanguageCodeInMAC(row) == current);
        rows->addAction(action);
    }
    // One connection serves all rows; the row number comes back from the action's data.
    connect(this, &QMenu::triggered, this, [this](QAction *action) { chooseRow(action->data().toInt()); });
}

void LanguageMenu::chooseRow(int row)
{
    const QString code = LanguageTable::appLanguageCodeInMAC(row);
    // A row without a code changes nothing, neither the stored language nor the running one.
    if (code.isEmpty())
        return;
    // Stored before the question, so a user who declines the restart still keeps the choice.
    AppUtility::saveLanguageCode(code);
    const bool restartNow = LogAlert::showOKCancelAlert(
        loadAppString(QStringLiteral("SorvaneAppD-Reset application ?"), QStringLiteral("Reset application ?")),
        loadAppString(QStringLiteral("SorvaneAppD-The application language will take effect after reseting. Would you "
                                     "like to restart this application right now?"),
                      QStringLiteral("The application language will take effect after reseting. Would you like to "
                                     "restart this application right now?")));
    // Has to be read before setDefaultLanguageCode below, as it is the value to return to.
    const QString spoken = AppLanguage::languageCodeOrEnglish();
    if (restartNow) {
        AppLanguage::setDefaultLanguageCode(code);
        // The process's code must be the new one by the time the restart runs. On true the process
        // is ending, so the check marks are left as they are.
        if (m_restart())
            return;
        AppLanguage::setDefaultLanguageCode(spoken);
    }
    // The check stays on the language this process speaks.
    for (QAction *action : actions())
        action->setChecked(LanguageTable::appLanguageCodeInMAC(action->data().toInt()) == spoken);
}
