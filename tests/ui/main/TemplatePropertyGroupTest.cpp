#include "book/BackgroundItem.h"
#include "book/BackupSettings.h"
#include "book/FlashTemplate.h"
#include "book/SimpleModeGroups.h"
#include "book/TemplatePropertyEdit.h"
#include "book/TemplateSettingsHistory.h"
#include "platform/NotificationCenter.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/ColorButtonCell.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/design/ChooseFileDelegate.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/main/TemplatePropertyEditor.h"
#include "ui/main/TemplatePropertyGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
SimpleModeGroup groupTitled(const QString &title)
{
    for (const SimpleModeGroup &group : SimpleModeGroups::groups()) {
        if (group.defaultTitle == title)
            return group;
    }
    return {};
}

// The groups of the simple mode over the "Neat" template, every edit recorded
// in an undo history as the main window does.
class TemplatePropertyGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(flashTemplate.loadTemplate(QStringLiteral("Neat"),
                                               FlashTemplate::stylePathOfTemplate(QStringLiteral("Neat"),
                                                                                  QStringLiteral("Black"))));
        for (const QString &title : {QStringLiteral("Book"), QStringLiteral("Colours"), QStringLiteral("Toolbar"),
                                     QStringLiteral("Reading")}) {
            auto *group = new TemplatePropertyGroup(groupTitled(title), &window);
            group->setFlashTemplate(&flashTemplate);
            groups.append(group);
        }
        history.setDesktopTemplate(&flashTemplate);
        history.resetHistory();
        token = NotificationCenter::defaultCenter().addObserver(FlashTmplProValueChangedNotification, nullptr,
                                                                [this](const Notification &) {
                                                                    ++announced;
                                                                    history.onTemplateSettingsChanged();
                                                                });
        connect = QObject::connect(&history, &TemplateSettingsHistory::settingsRestored, [this] {
            for (TemplatePropertyGroup *group : std::as_const(groups))
                group->refreshValues();
        });
        window.show();
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(token);
        QObject::disconnect(connect);
    }

    template<typename Control>
    Control *control(const QString &key) const
    {
        for (TemplatePropertyGroup *group : groups) {
            if (TemplatePropertyEditor *editor = group->editorOf(key))
                return qobject_cast<Control *>(editor->control());
        }
        return nullptr;
    }
    QString valueOf(const QString &key) const { return flashTemplate.valueOfProperty(key); }

    FlashTemplate flashTemplate;
    BackupSettings steps;
    TemplateSettingsHistory history{steps};
    QWidget window;
    QList<TemplatePropertyGroup *> groups;
    int announced = 0;
    NotificationCenter::Token token = 0;
    QMetaObject::Connection connect;
};
} // namespace

TEST_F(TemplatePropertyGroupTest, EachKindGetsItsEditorWithTheTemplatesValue)
{
    TemplatePropertyGroup *book = groups.first();
    EXPECT_EQ(book->itemCount(), 5);
    EXPECT_EQ(book->header()->text(), QStringLiteral("Book"));

    auto *spreads = control<QCheckBox>(QStringLiteral("showDoublePage"));
    ASSERT_NE(spreads, nullptr);
    EXPECT_EQ(spreads->text(), QStringLiteral("Two-page spreads"));
    EXPECT_EQ(spreads->isChecked(), valueOf(QStringLiteral("showDoublePage")) == QStringLiteral("Yes"));

    auto *flip = control<QComboBox>(QStringLiteral("FlipStyle"));
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->count(), 2);
    EXPECT_EQ(flip->itemText(0), QStringLiteral("Curl"));
    EXPECT_EQ(flip->currentData().toString(), valueOf(QStringLiteral("FlipStyle")));

    auto *swatch = control<CellButton>(QStringLiteral("mainColor"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->cellAs<ColorButtonCell>()->backgroundColor().name().toUpper().mid(1),
              valueOf(QStringLiteral("mainColor")).mid(2));
    EXPECT_EQ(swatch->accessibleName(), QStringLiteral("Background colour"));

    auto *strength = control<QDoubleSpinBox>(QStringLiteral("linkOverColorAlpha"));
    ASSERT_NE(strength, nullptr);
    EXPECT_DOUBLE_EQ(strength->value(), valueOf(QStringLiteral("linkOverColorAlpha")).toDouble());
    EXPECT_EQ(strength->decimals(), 2);

    auto *home = control<QLineEdit>(QStringLiteral("btnHomeURL"));
    ASSERT_NE(home, nullptr);
    // The field's label names it and leads to it.
    bool labelled = false;
    for (QLabel *label : window.findChildren<QLabel *>())
        labelled |= label->buddy() == home && label->text() == QStringLiteral("Home address:");
    EXPECT_TRUE(labelled);
}

TEST_F(TemplatePropertyGroupTest, EditsChangeTheTemplateAndAreAnnounced)
{
    control<QCheckBox>(QStringLiteral("isHardCover"))->click();
    EXPECT_EQ(valueOf(QStringLiteral("isHardCover")), QStringLiteral("Yes"));

    auto *flip = control<QComboBox>(QStringLiteral("FlipStyle"));
    flip->setFocus();
    QTest::keyClick(flip, Qt::Key_Down);
    EXPECT_EQ(valueOf(QStringLiteral("FlipStyle")), QStringLiteral("Slide"));

    auto *strength = control<QDoubleSpinBox>(QStringLiteral("linkOverColorAlpha"));
    const double before = strength->value();
    QTest::keyClick(strength, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(valueOf(QStringLiteral("linkOverColorAlpha")).toDouble(), before + 0.1);

    auto *home = control<QLineEdit>(QStringLiteral("btnHomeURL"));
    home->setFocus();
    QTest::keyClicks(home, QStringLiteral("https://example.org"));
    // Typing alone stores nothing; the finished entry does.
    EXPECT_EQ(announced, 3);
    QTest::keyClick(home, Qt::Key_Return);
    EXPECT_EQ(valueOf(QStringLiteral("btnHomeURL")), QStringLiteral("https://example.org"));
    EXPECT_EQ(announced, 4);

    // Leaving the field unchanged stores and announces nothing more.
    QTest::keyClick(home, Qt::Key_Return);
    EXPECT_EQ(announced, 4);
}

TEST_F(TemplatePropertyGroupTest, TheColourDialogSetsTheColour)
{
    auto *swatch = control<CellButton>(QStringLiteral("barColor"));
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        seen = true;
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        dialog->accept();
    });
    poll.start(10);
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(valueOf(QStringLiteral("barColor")), QStringLiteral("0x123456"));
    EXPECT_EQ(announced, 1);
}

TEST_F(TemplatePropertyGroupTest, EditorsFollowUndoAndRedo)
{
    const QString flipBefore = valueOf(QStringLiteral("FlipStyle"));
    auto *flip = control<QComboBox>(QStringLiteral("FlipStyle"));
    auto *print = control<QCheckBox>(QStringLiteral("enablePrint"));
    flip->setFocus();
    QTest::keyClick(flip, Qt::Key_Down);
    const bool printBefore = print->isChecked();
    print->click();

    history.onUnDoSetting();
    EXPECT_EQ(print->isChecked(), printBefore);
    EXPECT_EQ(flip->currentData().toString(), QStringLiteral("Slide"));
    history.onUnDoSetting();
    EXPECT_EQ(flip->currentData().toString(), flipBefore);
    history.onReDoSetting();
    history.onReDoSetting();
    EXPECT_EQ(flip->currentData().toString(), QStringLiteral("Slide"));
    EXPECT_EQ(print->isChecked(), !printBefore);
    // Following the history is no edit: nothing more was announced.
    EXPECT_EQ(announced, 2);
}

TEST_F(TemplatePropertyGroupTest, TheHeaderFoldsTheGroup)
{
    TemplatePropertyGroup *book = groups.first();
    const int expanded = book->groupHeight();
    QTest::mouseClick(book->header(), Qt::LeftButton);
    EXPECT_FALSE(book->isExpand());
    EXPECT_LT(book->groupHeight(), expanded);
    EXPECT_EQ(book->header()->arrowType(), Qt::RightArrow);
    EXPECT_EQ(book->itemCount(), 5);
    book->header()->setFocus();
    QTest::keyClick(book->header(), Qt::Key_Space);
    EXPECT_TRUE(book->isExpand());
    EXPECT_EQ(book->groupHeight(), expanded);
}

TEST_F(TemplatePropertyGroupTest, EditorsReadTheTreeTheTemplateHoldsNow)
{
    // Loading a style of the template again replaces its whole tree.
    ASSERT_TRUE(flashTemplate.loadTemplate(QStringLiteral("Neat"),
                                           FlashTemplate::stylePathOfTemplate(QStringLiteral("Neat"),
                                                                              QStringLiteral("White"))));
    for (TemplatePropertyGroup *group : std::as_const(groups))
        group->refreshValues();
    auto *swatch = control<CellButton>(QStringLiteral("mainColor"));
    EXPECT_EQ(swatch->cellAs<ColorButtonCell>()->backgroundColor(), QColor(0xF2, 0xF2, 0xF2));
    control<QCheckBox>(QStringLiteral("enablePrint"))->click();
    EXPECT_EQ(valueOf(QStringLiteral("enablePrint")), QStringLiteral("Yes"));
}

TEST_F(TemplatePropertyGroupTest, AnotherTemplateBringsItsOwnRows)
{
    FlashTemplate mobile;
    ASSERT_TRUE(mobile.loadTemplateXmlFile(BackgroundItem::mobileTemplateFile()));
    TemplatePropertyGroup *colours = groups.at(1);
    colours->setFlashTemplate(&mobile);
    EXPECT_EQ(colours->itemCount(), 5);
    EXPECT_NE(colours->editorOf(QStringLiteral("toolbarColor")), nullptr);
    EXPECT_EQ(colours->editorOf(QStringLiteral("barColor")), nullptr);
    colours->setFlashTemplate(nullptr);
    EXPECT_EQ(colours->itemCount(), 0);
    EXPECT_TRUE(colours->findChildren<TemplatePropertyEditor *>().isEmpty());
}

TEST_F(TemplatePropertyGroupTest, AFileRowChoosesThroughTheChooserAndACancelChangesNothing)
{
    PropertyEditorRunner runner;
    QString chosen;
    runner.setRun([&](QDialog &dialog) {
        auto *chooser = qobject_cast<ChooseFileDelegate *>(&dialog);
        EXPECT_NE(chooser, nullptr);
        if (chosen.isEmpty())
            return int(QDialog::Rejected);
        chooser->browsePDFFileFinished(chosen);
        chooser->onOK();
        return chooser->result();
    });
    groups.at(1)->setEditorRunner(&runner);
    groups.at(1)->setFlashTemplate(&flashTemplate);
    auto *button = control<QPushButton>(QStringLiteral("mainbgImgUrl"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("(None)"));
    EXPECT_FALSE(button->icon().isNull());

    button->click(); // cancelled
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(valueOf(QStringLiteral("mainbgImgUrl")), QString());

    chosen = QDir(TestEnvironment::makeScratchFolder()).filePath(QStringLiteral("paper.png"));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(chosen));
    button->click();
    EXPECT_EQ(valueOf(QStringLiteral("mainbgImgUrl")), chosen);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(button->text(), QStringLiteral("paper.png"));
    // The picture itself stands for an image file.
    EXPECT_EQ(button->icon().pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::darkGreen));
}
