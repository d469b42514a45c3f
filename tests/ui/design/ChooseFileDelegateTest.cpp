/*
 * Tests the file chooser dialog by setting a value, switching between its three kinds (local file,
 * web address, none) and reading back the fields and the accepted value. The text field follows
 * the chosen kind, while fileName() gives the value the dialog was set to or last accepted with
 * OK. A fresh chooser and a scratch folder with one picture are made for each test.
 */
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/controls/DragFileImport.h"
#include "ui/design/ChooseFileDelegate.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class ChooseFileDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestEnvironment::makeScratchFolder();
        // The upper-case ending lets the filter test show that "png" also takes "PNG".
        picture = QDir(folder).filePath(QStringLiteral("logo.PNG"));
        TestFiles::write(picture, "x");
    }
    QString folder;
    QString picture;
    ChooseFileDelegate chooser;
};
} // namespace

TEST_F(ChooseFileDelegateTest, TheValueGoingInChoosesTheKind)
{
    const struct
    {
        QString value;
        ChooseFileDelegate::Kind kind;
        bool editable;
    } cases[] = {
        {picture, ChooseFileDelegate::LocalFile, false},
        {QStringLiteral("https://example.org/logo.png"), ChooseFileDelegate::WebAddress, true},
        {QString(), ChooseFileDelegate::NoFile, false},
    };
    // One chooser goes through all the cases, so each value must also undo the read-only state and
    // button text left by the one before.
    for (const auto &c : cases) {
        chooser.setFileName(c.value);
        EXPECT_EQ(chooser.kind(), c.kind) << qPrintable(c.value);
        EXPECT_EQ(chooser.pathField()->text(), c.value);
        EXPECT_EQ(!chooser.pathField()->isReadOnly(), c.editable);
        EXPECT_EQ(chooser.browseButton()->text(), c.editable ? QStringLiteral("Clear") : QStringLiteral("Browse..."));
    }
}

TEST_F(ChooseFileDelegateTest, FiltersShowLastFirstAndDecideWhatIsTaken)
{
    // The empty entry is dropped. The rest keep their order in filters() but appear reversed in
    // the field, so jpg, png reads "*.png;*.jpg". The drop area must get the same list, or
    // dropping and browsing would accept different files.
    chooser.setFilters({QString(), QStringLiteral("jpg"), QStringLiteral("png")});
    EXPECT_EQ(chooser.filters(), (QStringList{QStringLiteral("jpg"), QStringLiteral("png")}));
    EXPECT_EQ(chooser.filterField()->text(), QStringLiteral("*.png;*.jpg"));
    EXPECT_EQ(chooser.dropView()->filters(), chooser.filters());

    chooser.browsePDFFileFinished(QDir(folder).filePath(QStringLiteral("notes.txt")));
    // A refused file leaves the kind and the path field as they were.
    EXPECT_EQ(chooser.kind(), ChooseFileDelegate::NoFile);
    EXPECT_TRUE(chooser.pathField()->text().isEmpty());
    chooser.browsePDFFileFinished(picture);
    EXPECT_EQ(chooser.kind(), ChooseFileDelegate::LocalFile);
    EXPECT_EQ(chooser.pathField()->text(), picture);
    chooser.onOK();
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.fileName(), picture);
}

// Switching away and back restores the text typed for that kind, so trying another kind loses
// nothing. Only Clear empties the address.
TEST_F(ChooseFileDelegateTest, EachKindRemembersItsTextAndNoneGivesNothing)
{
    chooser.setFileName(picture);
    chooser.kindButtons()->button(ChooseFileDelegate::WebAddress)->click();
    QTest::keyClicks(chooser.pathField(), QStringLiteral("https://example.org/a.png"));
    chooser.kindButtons()->button(ChooseFileDelegate::LocalFile)->click();
    EXPECT_EQ(chooser.pathField()->text(), picture);
    chooser.kindButtons()->button(ChooseFileDelegate::WebAddress)->click();
    EXPECT_EQ(chooser.pathField()->text(), QStringLiteral("https://example.org/a.png"));
    chooser.browseButton()->click(); // "Clear"
    EXPECT_TRUE(chooser.pathField()->text().isEmpty());

    chooser.kindButtons()->button(ChooseFileDelegate::NoFile)->click();
    // With the no-file kind chosen, OK gives an empty name even though a local path is still
    // remembered.
    chooser.onOK();
    EXPECT_EQ(chooser.fileName(), QString());
}

TEST_F(ChooseFileDelegateTest, CancelLeavesTheValueAndTheWindowOnlyGrowsWider)
{
    chooser.setFileName(picture);
    // Changes the kind before cancelling, so an unchanged fileName() shows that the edit was
    // dropped.
    chooser.kindButtons()->button(ChooseFileDelegate::NoFile)->click();
    chooser.reject();
    EXPECT_EQ(chooser.result(), QDialog::Rejected);
    EXPECT_EQ(chooser.fileName(), picture);

    chooser.show();
    const int height = chooser.height();
    // Asks for less than the minimum width and 80 more in height: the width stays at 300 or above
    // and the height does not move.
    chooser.resize(200, height + 80);
    EXPECT_GE(chooser.width(), 300);
    EXPECT_EQ(chooser.height(), height);
}
