// The update window: what it shows, what Update opens, what closing stores.
#include "ui/main/UpdateDelegate.h"

#include "online/UpdateManagement.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "support/UrlCatcher.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>

#include <gtest/gtest.h>

// Takes the window through one offer, from a reply held by the manager to the record file written
// on closing. Version 2.1 against 2.2 online is what makes status() true; without an update there
// would be nothing to ignore.
TEST(UpdateDelegateTest, ShowsTheNewVersionAndStoresTheIgnoreChoice)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("update"));
    UpdateManagement manager(folder);
    manager.setCurrentVersion(QStringLiteral("2.1"));
    manager.applyReply({QStringLiteral("2.2"), QStringLiteral("{appName} {appVersion} -> {onlineVersion}{/n}Faster"),
                        QString()});
    ASSERT_TRUE(manager.status());

    UpdateDelegate window;
    // The labels are collected before the manager is set and read afterwards, so the new texts
    // must land in labels the constructor has already made.
    const auto labels = window.findChildren<QLabel *>();
    window.setUpdateManagement(&manager);
    QStringList texts;
    for (const QLabel *label : labels)
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("The lastest version:2.2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("An update to Sorvane Studio is available.")));
    // The placeholders are filled from the program's name and both versions, and {/n} becomes a
    // line break.
    EXPECT_EQ(window.findChild<QTextBrowser *>()->toPlainText(), QStringLiteral("Sorvane Studio 2.1 -> 2.2\nFaster"));

    window.findChild<QCheckBox *>()->setChecked(true);
    // Rejecting the window is what stores the check box, first in the manager and then in its
    // record file.
    window.reject();
    EXPECT_TRUE(manager.isIgnore());
    QFile record(manager.recordFilePath());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_TRUE(record.readAll().contains("<ignore>1</ignore>"));
}

TEST(UpdateDelegateTest, UpdateOpensTheHomePage)
{
    // The button takes its address from this per-user value, which is shared by the whole process
    // and therefore removed again below.
    UserDefaults::standard().setValue(QStringLiteral("online/appHomePage"), QStringLiteral("https://example.org/app"));
    UrlCatcher catcher;
    UpdateManagement manager(TestEnvironment::makeScratchFolder(QStringLiteral("update")));
    manager.applyReply({QStringLiteral("9.0"), QString(), QString()});
    UpdateDelegate window;
    window.setUpdateManagement(&manager);
    window.show();
    QPushButton *update = nullptr;
    // The Update button is recognised by being the window's default button, not by its caption.
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->isDefault())
            update = button;
    }
    ASSERT_TRUE(update);
    update->click();
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl(QStringLiteral("https://example.org/app")));
    EXPECT_FALSE(window.isVisible());
    UserDefaults::standard().remove(QStringLiteral("online/appHomePage"));

    // Without a manager the window keeps its placeholder version.
    UpdateDelegate empty;
    QStringList texts;
    for (const QLabel *label : empty.findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("The lastest version:-.-.-")));
}
