/*
 * Gives tests a book under single-password protection by working the template setting's own
 * editor. A function that fills in and accepts the dialog is installed first, then the setting's
 * row is found and opened, which runs that function. The assertions return only from this helper,
 * so a caller must check for fatal failures itself.
 */
#pragma once

#include "book/BookSecurity.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"
#include "ui/main/DesignArea.h"
#include "ui/main/SorvaneAppDelegate.h"

#include "support/NamedControl.h"
#include "ui/design/support/OutlineCells.h"

#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

// Protects the open book with one password through its template setting's
// window, as the author does (not yet applied).
inline void protectWithPassword(SorvaneAppDelegate &delegate, const QString &password)
{
    FlashTemplateOutlineDelegate *outline = delegate.designArea()->outline()->outlineDelegate();
    // Has to be installed before openEditor(). The password is captured by value, so the function
    // does not depend on the caller's string.
    outline->runner().setRun([password](QDialog &window) {
        control<QRadioButton>(window, "securitySingle")->click();
        control<QLineEdit>(window, "txtSinglePassword")->setText(password);
        window.accept();
        return 1;
    });
    const QModelIndex row
        = OutlineCells::valueOf(*delegate.designArea()->outline()->model(), QStringLiteral("securitySetting"));
    ASSERT_TRUE(row.isValid());
    ASSERT_TRUE(outline->openEditor(row));
    ASSERT_EQ(BookSecurity::shareInstance()->securityType(), BookSecurity::SinglePassword);
}
