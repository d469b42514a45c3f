#include "StandInService.h"
#include "online/OnlineAccount.h"
#include "online/OnlineSettings.h"
#include "platform/UserDefaults.h"
#include "ui/online/OnlineBookChooser.h"
#include "ui/online/UploadReport.h"

#include "support/NamedControl.h"
#include "support/TestEnvironment.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(OnlineBookChooserStatus, WordsForEveryStatus)
{
    EXPECT_EQ(OnlineBookChooser::statusWord(QStringLiteral("0")), QStringLiteral("Disabled"));
    EXPECT_EQ(OnlineBookChooser::statusWord(QStringLiteral("1")), QStringLiteral("Enabled"));
    EXPECT_EQ(OnlineBookChooser::statusWord(QStringLiteral("2")), QStringLiteral("Suspended"));
    EXPECT_EQ(OnlineBookChooser::statusWord(QStringLiteral("-1")), QStringLiteral("Processing"));
    EXPECT_EQ(OnlineBookChooser::statusWord(QString()), QStringLiteral("Processing"));
}

TEST(OnlineBookChooserTest, ListsTheAccountsBooksAndReturnsTheChosenOne)
{
    StandInService service(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
    ASSERT_TRUE(service.start());
    const QString email = QStringLiteral("ann@example.org");
    service.addAccount(email, QStringLiteral("secret1"), QStringLiteral("ann"));
    const QString first = service.addBook(email, QStringLiteral("trip"), QStringLiteral("Trip"),
                                          {{QStringLiteral("index.html"), "<html/>"}});
    const QString second = service.addBook(email, QStringLiteral("manual"), QStringLiteral("Manual"),
                                           {{QStringLiteral("index.html"), "<html/>"}});
    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, service.address());
    OnlineSettings::resetDomain();
    OnlineAccount &account = OnlineAccount::current();
    account.email = email;
    account.password = QStringLiteral("secret1");
    account.record = OnlineUserInf();

    OnlineBookChooser chooser;
    QSignalSpy shown(&chooser, &OnlineBookChooser::listShown);
    chooser.show();
    ASSERT_TRUE(shown.wait(30000));
    auto *list = control<QTreeWidget>(chooser, "bookList");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QStringList titles;
    for (int row = 0; row < 2; ++row) {
        titles.append(list->topLevelItem(row)->text(1));
        EXPECT_EQ(list->topLevelItem(row)->text(3), QStringLiteral("Enabled"));
        EXPECT_TRUE(list->topLevelItem(row)->text(4).startsWith(service.address()));
    }
    EXPECT_EQ(titles, (QStringList{"Trip", "Manual"}));
    auto *select = control<QPushButton>(chooser, "selectButton");
    EXPECT_FALSE(select->isEnabled());
    list->setCurrentItem(list->topLevelItem(titles.indexOf(QStringLiteral("Manual"))));
    ASSERT_TRUE(select->isEnabled());
    QTest::mouseClick(select, Qt::LeftButton);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.selectedID(), second);
    EXPECT_NE(first, second);
    account.forget();
    UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
}

TEST(UploadReportTest, TheEmbedCodeFollowsTheSize)
{
    const QString address = QStringLiteral("https://books.example.org/ann/book7/");
    UploadReport report(address, QStringLiteral("Congratulations! uploaded successfully"));
    EXPECT_EQ(report.windowTitle(), QStringLiteral("Congratulations! uploaded successfully"));
    EXPECT_TRUE(report.currentEmbedCode().contains(QStringLiteral("width:600px;height:375px")));
    EXPECT_TRUE(report.currentEmbedCode().contains(QStringLiteral("src=\"") + address + QStringLiteral("\"")));
    auto *width = control<QSpinBox>(report, "embedWidth");
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("12a"));
    EXPECT_EQ(width->value(), 12);
    EXPECT_TRUE(report.currentEmbedCode().contains(QStringLiteral("width:12px;")));
    // An address cannot break out of the attribute.
    EXPECT_TRUE(UploadReport::embedCode(QStringLiteral("https://x.org/\"><script>"), 1, 1)
                    .contains(QStringLiteral("&quot;&gt;&lt;script&gt;")));
}

} // namespace
