// The template and theme picker over the shipped templates and a template and
// theme of the user's: which row and themes it shows, when OK and the remove
// buttons may be used, what it answers, and that removal spares shipped folders.
#include "ui/design/SelectTemplateWindowDelegate.h"

#include "core/AppUtility.h"
#include "core/TmplStyleItemModel.h"
#include "platform/AppPaths.h"
#include "support/NamedControl.h"
#include "support/TestFiles.h"
#include "ui/controls/LogAlert.h"

#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {
// A path below the user's resource folder (which is made; the path is not).
QString userFolder(const QString &sub)
{
    return AppUtility::userAppResourcePath() + QLatin1Char('/') + sub;
}

// Each test starts and ends with the user's resource folder gone and no prepared alert answers.
// Both are shared by the whole process, so a theme or an answer left by one test would otherwise
// change the next.
class SelectTemplateWindowDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared here as well as in TearDown, because a run that was killed midway leaves its
        // folder on disk.
        QDir(AppUtility::userAppResourcePath()).removeRecursively();
        LogAlert::clearTestAnswers();
    }
    void TearDown() override
    {
        LogAlert::clearTestAnswers();
        QDir(AppUtility::userAppResourcePath()).removeRecursively();
    }

    // A template "Zest" of the user's (a copy of Neat's description) with the
    // theme "Own", and a theme "Mine" of the user's for the shipped Neat.
    static void installUserTemplateAndThemes()
    {
        // An ASSERT leaves only this helper, not the test that called it: the test goes on and
        // fails again where it looks for "Zest" or "Mine".
        const QByteArray xml = TestFiles::read(AppPaths::resourcePath(QStringLiteral("AppFiles/Templates/Neat/flashTemplate.xml")));
        ASSERT_FALSE(xml.isEmpty());
        ASSERT_TRUE(TestFiles::write(userFolder(QStringLiteral("Templates/Zest/flashTemplate.xml")), xml));
        // A theme lies at Styles/<template>/<theme>, and the folder's name is the name the picker
        // lists. "Own" belongs to Zest this way, and "Mine" below joins the shipped themes of
        // Neat.
        ASSERT_TRUE(TestFiles::write(userFolder(QStringLiteral("Styles/Zest/Own/tmplSetting.txt")), "\n\rmainColor=0x123456"));
        ASSERT_TRUE(TestFiles::write(userFolder(QStringLiteral("Styles/Neat/Mine/tmplSetting.txt")), "\n\rmainColor=0x654321"));
    }

    // Reads the names in the order the list shows them, so a position in the result is also the
    // row in the view. selectTheme relies on that.
    static QStringList themeNames(SelectTemplateWindowDelegate &picker)
    {
        auto *view = control<QListView>(picker, "iImgBrowserView");
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            names << view->model()->index(row, 0).data().toString();
        return names;
    }

    // Gives the text of the first selected cell, or an empty string when no row is selected, which
    // is how the "Absent" case is recognised.
    static QString selectedRowName(SelectTemplateWindowDelegate &picker)
    {
        const QList<QTableWidgetItem *> rows = control<QTableWidget>(picker, "iTableViewTmpls")->selectedItems();
        return rows.isEmpty() ? QString() : rows.first()->text();
    }

    // Selects through the view's selection model, so the picker is told of the change as it would
    // be after a click. ClearAndSelect drops the earlier theme, leaving one selected. An unknown
    // name gives row -1 and ends the helper before anything is selected.
    static void selectTheme(SelectTemplateWindowDelegate &picker, const QString &name)
    {
        auto *view = control<QListView>(picker, "iImgBrowserView");
        const int row = int(themeNames(picker).indexOf(name));
        ASSERT_GE(row, 0) << qPrintable(name);
        view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
};
} // namespace

TEST_F(SelectTemplateWindowDelegateTest, PreselectsTheNamedTemplateInAnyLetterCaseWithItsThemes)
{
    const struct
    {
        // The name handed to the picker, in a letter case that may differ from the folder's. The
        // themes below are written in sorted order, to match the sorted list they are compared
        // with.
        QString asked;
        QString selectedRow;
        QStringList themes;
    } cases[] = {
        {QStringLiteral("neat"), QStringLiteral("Neat"), {QStringLiteral("Black"), QStringLiteral("Blue"), QStringLiteral("White")}},
        {QStringLiteral("AIRY"), QStringLiteral("Airy"), {QStringLiteral("Mist"), QStringLiteral("Night"), QStringLiteral("Paper")}},
        {QStringLiteral("Shelf"), QStringLiteral("Shelf"), {QStringLiteral("Forest"), QStringLiteral("Linen"), QStringLiteral("Walnut")}},
        {QStringLiteral("Absent"), QString(), {}},
    };
    for (const auto &c : cases) {
        SelectTemplateWindowDelegate picker(nullptr, c.asked);
        picker.loadWindow();
        EXPECT_EQ(selectedRowName(picker), c.selectedRow) << qPrintable(c.asked);
        QStringList themes = themeNames(picker);
        // Sorted first, so the test does not depend on the order in which the picker lists the
        // themes.
        themes.sort();
        EXPECT_EQ(themes, c.themes) << qPrintable(c.asked);
        // Nothing is chosen yet, so OK waits.
        EXPECT_FALSE(control<QPushButton>(picker, "btnSelect")->isEnabled()) << qPrintable(c.asked);
    }
    // Without a name the picker falls back on Neat; this holds before loadWindow() is called.
    SelectTemplateWindowDelegate unnamed;
    EXPECT_EQ(unnamed.defaultTmplateName(), QStringLiteral("Neat"));
}

TEST_F(SelectTemplateWindowDelegateTest, OkNeedsAThemeAndShippedOnesCannotBeRemoved)
{
    // The folders must be on disk before the picker loads, so that it can find them.
    installUserTemplateAndThemes();
    SelectTemplateWindowDelegate picker(nullptr, QStringLiteral("Neat"));
    picker.loadWindow();
    auto *ok = control<QPushButton>(picker, "btnSelect");
    auto *removeTemplate = control<QPushButton>(picker, "btnRemoveTemplate");
    auto *removeTheme = control<QPushButton>(picker, "btnRemoveTheme");
    EXPECT_FALSE(removeTemplate->isEnabled()) << "Neat is shipped";

    selectTheme(picker, QStringLiteral("Blue"));
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(removeTheme->isEnabled()) << "Blue is shipped";
    selectTheme(picker, QStringLiteral("Mine"));
    EXPECT_TRUE(removeTheme->isEnabled()) << "Mine is the user's";
    // Taking the selection away must switch both buttons off again, not just leave them as "Mine"
    // set them.
    control<QListView>(picker, "iImgBrowserView")->clearSelection();
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(removeTheme->isEnabled());

    // Changes the template in the loaded window, again in another letter case. The themes are
    // replaced rather than added to: only "Own" is left, and none of Neat's.
    picker.prepairToTmpl(QStringLiteral("zest"));
    EXPECT_EQ(selectedRowName(picker), QStringLiteral("Zest"));
    EXPECT_TRUE(removeTemplate->isEnabled()) << "Zest is the user's";
    EXPECT_EQ(themeNames(picker), QStringList{QStringLiteral("Own")});
}

TEST_F(SelectTemplateWindowDelegateTest, AnswersTheChosenThemesPicturePath)
{
    SelectTemplateWindowDelegate picker(nullptr, QStringLiteral("Airy"));
    picker.loadWindow();
    const QString shipped = AppPaths::resourcePath(QStringLiteral("AppFiles/Styles/Airy/"));
    // Nothing is selected yet, so this is the picture of the first theme. Which theme comes first
    // is not fixed here; only the folder and the file name are checked, and the path is kept for
    // the comparison below.
    const QString first = picker.selectedStyle();
    EXPECT_TRUE(first.startsWith(shipped)) << qPrintable(first);
    EXPECT_TRUE(first.endsWith(QStringLiteral("/shot.jpg"))) << qPrintable(first);

    selectTheme(picker, QStringLiteral("Night"));
    picker.onOK();
    EXPECT_EQ(picker.result(), 1);
    EXPECT_EQ(picker.selectedStyle(), QDir(shipped).filePath(QStringLiteral("Night/shot.jpg")));

    // OK without a theme: the first one stands.
    control<QListView>(picker, "iImgBrowserView")->clearSelection();
    // The order of the next checks matters. onOK() leaves the index at -1; it is selectedStyle()
    // that falls back on the first theme and moves the index to 0. Asking for the style first
    // would hide that step.
    picker.onOK();
    EXPECT_EQ(picker.selectedItemIndex(), -1);
    EXPECT_EQ(picker.selectedStyle(), first);
    EXPECT_EQ(picker.selectedItemIndex(), 0);

    // Cancelling overrides the result of 1 that the earlier OK left.
    picker.onCancel();
    EXPECT_EQ(picker.result(), 0);
    EXPECT_EQ(picker.minimumSize(), QSize(500, 300));
}

TEST_F(SelectTemplateWindowDelegateTest, RemovingAsksFirstAndDeletesOnlyTheUsersFolders)
{
    installUserTemplateAndThemes();
    SelectTemplateWindowDelegate picker(nullptr, QStringLiteral("Neat"));
    picker.loadWindow();
    const QString mine = userFolder(QStringLiteral("Styles/Neat/Mine"));

    selectTheme(picker, QStringLiteral("Mine"));
    // The answer has to be in place before the call, since onRemoveTheme() asks its question while
    // it runs. False stands for Cancel, true for consent.
    LogAlert::setTestAnswers({false});
    picker.onRemoveTheme();
    EXPECT_TRUE(QFileInfo::exists(mine)) << "Cancel keeps it";
    LogAlert::setTestAnswers({true});
    picker.onRemoveTheme();
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_FALSE(themeNames(picker).contains(QStringLiteral("Mine")));
    // A shipped theme of the same template must outlive the removal of the user's.
    EXPECT_TRUE(QFileInfo::exists(AppPaths::resourcePath(QStringLiteral("AppFiles/Styles/Neat/Black"))));

    // The user's template is the last row: removing it selects the new last row.
    picker.prepairToTmpl(QStringLiteral("Zest"));
    // Serves as Zest's row and, later, as the number of folders left: with 4 folders Zest would be
    // row 3, and 3 would remain once it is gone.
    const int zestRow = int(picker.templateFolders().size()) - 1;
    ASSERT_EQ(selectedRowName(picker), QStringLiteral("Zest"));
    // cleanPath() drops a closing slash; with one, fileName() would be empty.
    ASSERT_EQ(QFileInfo(QDir::cleanPath(picker.templateFolders().at(zestRow))).fileName(), QStringLiteral("Zest"));
    LogAlert::setTestAnswers({true});
    picker.onRemoveTemplate();
    EXPECT_FALSE(QFileInfo::exists(userFolder(QStringLiteral("Templates/Zest"))));
    // Removing a template takes the user's themes for it along, though they lie in another folder
    // tree.
    EXPECT_FALSE(QFileInfo::exists(userFolder(QStringLiteral("Styles/Zest/Own"))));
    EXPECT_EQ(picker.templateFolders().size(), zestRow);
    EXPECT_EQ(selectedRowName(picker), QFileInfo(QDir::cleanPath(picker.templateFolders().last())).fileName());
    EXPECT_FALSE(themeNames(picker).isEmpty());
}
