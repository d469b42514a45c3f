// The advanced settings sheet: the number filter of the window size, the
// custom size choice, the icon types per kind, and the values it stores.
#include "ui/output/BatchAdvancedSetting.h"

#include "book/ConvertParament.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

TEST(AdvancedSetting, WindowSizeFieldsHoldWholeNumbersWithoutSign)
{
    const struct
    {
        const char *typed;
        const char *kept;
    } cases[] = {{"-12", "12"}, {"abc", "0"}, {"12px", "12"}, {"800", "800"}, {"", "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(AdvancedSetting::CheckInputNumber(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept)) << c.typed;

    ConvertParament para;
    BatchAdvancedSetting sheet(para);
    sheet.setOutputType(ConvertParament::MacApplication);
    sheet.loadFromParament();
    sheet.show();
    sheet.windowSizeItems()->button(AdvancedSetting::CustomSize)->click();
    ASSERT_TRUE(sheet.txtWindowWidth()->isEnabled());
    ASSERT_TRUE(sheet.txtWindowHeight()->isEnabled());
    sheet.txtWindowWidth()->clear();
    QTest::keyClicks(sheet.txtWindowWidth(), QStringLiteral("-12"));
    EXPECT_EQ(sheet.txtWindowWidth()->text(), QStringLiteral("12"));
    sheet.windowSizeItems()->button(AdvancedSetting::FullScreen)->click();
    EXPECT_FALSE(sheet.txtWindowWidth()->isEnabled());
    EXPECT_FALSE(sheet.txtWindowHeight()->isEnabled());
}

TEST(AdvancedSetting, IconTypesAndPanesFollowTheKind)
{
    ConvertParament para;
    BatchAdvancedSetting sheet(para);
    sheet.setOutputType(ConvertParament::WindowsExecutable);
    EXPECT_EQ(sheet.iconFileTypes(), (QStringList{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                  QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("ico")}));
    sheet.setOutputType(ConvertParament::MacApplication);
    EXPECT_EQ(sheet.iconFileTypes(), QStringList{QStringLiteral("icns")});
    sheet.loadFromParament();
    EXPECT_EQ(sheet.tabAdvanced()->count(), 2);
    sheet.setOutputType(ConvertParament::HtmlFolder);
    EXPECT_TRUE(sheet.iconFileTypes().isEmpty());
    sheet.loadFromParament();
    ASSERT_EQ(sheet.tabAdvanced()->count(), 1);
    EXPECT_EQ(sheet.tabAdvanced()->widget(0), sheet.htmlView());
}

TEST(AdvancedSetting, OKStoresTheIndexPageSettingsAndCancelLeavesThem)
{
    ConvertParament para;
    para.setStrTitle(QStringLiteral("Old title"));
    para.setStrKeywords(QStringLiteral("old"));
    {
        BatchAdvancedSetting sheet(para);
        sheet.loadFromParament();
        EXPECT_EQ(sheet.txtPageTitle()->text(), QStringLiteral("Old title"));
        sheet.txtPageTitle()->setText(QStringLiteral("Changed"));
        sheet.onCancel();
        EXPECT_EQ(sheet.closeMode(), 0);
    }
    EXPECT_EQ(para.strTitle(), QStringLiteral("Old title"));
    BatchAdvancedSetting sheet(para);
    sheet.loadFromParament();
    sheet.txtPageTitle()->setText(QStringLiteral("New title"));
    sheet.txtPageWords()->setText(QStringLiteral("flip, book"));
    sheet.txtPageDescription()->setText(QStringLiteral("A manual"));
    sheet.txtScriptInput()->setPlainText(QStringLiteral("<!-- counter -->"));
    sheet.onOK();
    EXPECT_EQ(sheet.closeMode(), 1);
    EXPECT_EQ(para.strTitle(), QStringLiteral("New title"));
    EXPECT_EQ(para.strKeywords(), QStringLiteral("flip, book"));
    EXPECT_EQ(para.strDecription(), QStringLiteral("A manual"));
    EXPECT_EQ(para.strScripts(), QStringLiteral("<!-- counter -->"));
}
