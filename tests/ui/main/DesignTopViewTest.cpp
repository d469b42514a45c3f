#include "ui/controls/CellButton.h"
#include "ui/main/DesignTopView.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(DesignTopView, ButtonIsCentredAndHigherOnceRedisplayed)
{
    struct Case
    {
        QSizeF bar;
        bool redisplayed;
        qreal titleWidth;
        QRectF frame;
    };
    const Case cases[] = {
        // Bottom-left y 4 for a 32-high button in a 40-high bar: top 40 - 4 - 32 = 4.
        {{400, 40}, false, 90, {125, 4, 150, 32}},
        // Bottom-left y 2 for 36 high: top 40 - 2 - 36 = 2.
        {{400, 40}, true, 90, {125, 2, 150, 36}},
        // Bottom-left y (50 - 32) / 2 = 9: top 50 - 9 - 32 = 9.
        {{300, 50}, false, 150, {75, 9, 150, 32}},
        // A bar narrower than the button leaves it centred over both edges.
        {{100, 40}, false, 90, {-25, 4, 150, 32}},
        // A longer title widens the button, still centred.
        {{400, 40}, false, 200, {100, 4, 200, 32}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(designTopButtonFrame(c.bar, c.redisplayed, c.titleWidth), c.frame)
            << c.bar.width() << "x" << c.bar.height() << " title " << c.titleWidth;
}

TEST(DesignTopView, EachSwitchOffersTheOtherModeAndIsReported)
{
    DesignTopView bar;
    bar.resize(400, 40);
    bar.show();
    QSignalSpy reported(&bar, &DesignTopView::onDesignSettingChangeMode);
    CellButton *button = bar.button();
    EXPECT_FALSE(bar.isSimpleMode());
    EXPECT_EQ(button->geometry(), QRect(125, 4, 150, 32));
    EXPECT_EQ(button->text(), QStringLiteral("Simple Mode"));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(bar.isSimpleMode());
    EXPECT_EQ(button->geometry(), QRect(125, 2, 150, 36));
    EXPECT_EQ(button->text(), QStringLiteral("Advanced Mode"));
    EXPECT_EQ(button->accessibleName(), button->text());
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.first().first().value<DesignTopView *>(), &bar);

    // The keyboard switches too: two switches bring the first mode back.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_FALSE(bar.isSimpleMode());
    EXPECT_EQ(button->text(), QStringLiteral("Simple Mode"));
    EXPECT_EQ(reported.count(), 2);

    // The bar keeps the button centred as it is resized.
    bar.resize(600, 40);
    EXPECT_EQ(button->geometry(), QRect(225, 2, 150, 36));

    // A title longer than the button widens it, so it shows whole.
    button->setText(QStringLiteral("A much longer title than the button has room for"));
    QTRY_VERIFY(button->width() >= button->sizeHint().width());
    EXPECT_NEAR(button->geometry().center().x(), bar.rect().center().x(), 1);
}

TEST(DesignTopView, SettingTheModeShowsItWithoutReportingIt)
{
    DesignTopView bar;
    QSignalSpy reported(&bar, &DesignTopView::onDesignSettingChangeMode);
    bar.setIsSimpleMode(true);
    EXPECT_TRUE(bar.isSimpleMode());
    EXPECT_EQ(bar.button()->text(), QStringLiteral("Advanced Mode"));
    EXPECT_EQ(reported.count(), 0);
}
