// The widget tab: the installed plug-ins with "none" first, the settings
// editor deciding whether a plug-in becomes the book's widget, the
// selection following the book, and removal of the user's own plug-ins.
#include "ui/main/PluginTab.h"

#include "book/ConvertParament.h"
#include "core/TmplStyleItemModel.h"
#include "output/OpenBook.h"
#include "output/FlashBookOutput.h"
#include "output/PluginWorkspace.h"
#include "core/AppUtility.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PluginBundleDelegate.h"

#include "support/ShownProgramTest.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QItemSelectionModel>
#include <QListView>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A plug-in of the user's own, copied from the shipped scrolling text.
QString installUserPlugin(const QString &name)
{
    // The looked-up index goes straight into at(), so "Jorvale" must be among the shipped
    // plug-ins; a name that is not found gives -1, which at() does not accept.
    const QList<PluginBundle> shipped = PluginBundle::pluginBundlesInFolder();
    const QString source = shipped.at(PluginBundle::pluginIndexIn(shipped, QStringLiteral("Jorvale"))).bgPath();
    const QString target = AppUtility::userAppResourcePath(QStringLiteral("Plugin")) + QLatin1Char('/') + name
        + QStringLiteral(".bundle");
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros need a function that returns
    // void. A failed copy is reported here, yet the path is still returned, so callers check the
    // row themselves.
    EXPECT_TRUE(PluginBundle::copyPluginFolder(source, target));
    return target;
}

class PluginTabTest : public ::testing::Test
{
protected:
    // The tab has no widget name of its own to test against: it reads and writes the book's
    // through these two functions. Counting the writes in changes lets a test tell "not written"
    // from "written with the same value".
    PluginTabTest()
        : tab([this] { return bookWidget; }, [this](const QString &name) {
            bookWidget = name;
            ++changes;
        })
    {
        LogAlert::setTestAnswers({});
        // The runner takes the place of the settings window. It notes which plug-in was to be
        // edited and returns editorAnswer, where 1 means applied and 0 means dismissed.
        tab.setEditorRunner([this](const PluginBundle &bundle) {
            edited << bundle.bgName();
            return editorAnswer;
        });
    }
    ~PluginTabTest() override { LogAlert::clearTestAnswers(); }

    // Searches the tab's present list at each call, since rows shift when plug-ins are added or
    // removed. The result is -1 for a name not in the list, so tests compare with 0 or -1 rather
    // than with fixed positions.
    int row(const QString &name) const { return PluginBundle::pluginIndexIn(tab.pluginBundleList(), name); }
    int shownRow() const { return tab.view()->imageView()->currentIndex().row(); }
    // Selects exactly the given rows. The old selection is cleared once, then each row is added
    // with Select, so several stay selected together. The current index, which shownRow() reads,
    // is not what this sets.
    void selectRows(const QList<int> &rows)
    {
        QItemSelectionModel *selection = tab.view()->imageView()->selectionModel();
        selection->clearSelection();
        for (int r : rows)
            selection->select(tab.view()->itemModel()->index(r, 0), QItemSelectionModel::Select);
    }

    QString bookWidget;
    int changes = 0;
    int editorAnswer = 1;
    QStringList edited;
    // Declared last because members are built in order of declaration: the strings and counters
    // that the constructor's lambdas use must exist before the tab may call them.
    PluginTab tab;
};

} // namespace

TEST_F(PluginTabTest, ListsNoneFirstThenTheInstalledPluginsWithTheirPictures)
{
    const QList<PluginBundle> list = tab.pluginBundleList();
    // Three is the least that can work here: "none" and the two plug-ins looked up next.
    ASSERT_GE(list.size(), 3);
    EXPECT_EQ(list.first().bgName(), "none");
    // Greater than 0 rules out two things at once: -1 for a missing plug-in and 0, the place of
    // "none".
    EXPECT_GT(row(QStringLiteral("Arvelle")), 0);
    EXPECT_GT(row(QStringLiteral("Jorvale")), 0);
    EXPECT_EQ(tab.view()->itemModel()->rowCount(), list.size());
    const QImage picture = tab.view()->itemModel()->index(row(QStringLiteral("Arvelle")), 0)
                               .data(TmplStyleItemModel::ImageRole).value<QImage>();
    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(shownRow(), 0);
    // The user adds plug-ins here; the tab only takes them away.
    EXPECT_EQ(tab.view()->btnNew(), nullptr);
    EXPECT_EQ(tab.view()->btnOnline(), nullptr);
}

// A dismissed editor comes first, so the later checks start from a book without a widget. With
// answer 0 the editor did run, as edited shows, but the name, the count of writes and the shown
// row all stay as they were.
TEST_F(PluginTabTest, OnlyAnAppliedEditorMakesThePluginTheBooksWidget)
{
    editorAnswer = 0;
    tab.onPanelItemApply(row(QStringLiteral("Arvelle")));
    EXPECT_EQ(edited, QStringList{QStringLiteral("Arvelle")});
    EXPECT_EQ(bookWidget, QString());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(shownRow(), 0);

    editorAnswer = 1;
    tab.onPanelItemApply(row(QStringLiteral("Arvelle")));
    EXPECT_EQ(bookWidget, "Arvelle");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shownRow(), row(QStringLiteral("Arvelle")));

    // "none" takes the widget out without any editor.
    tab.onPanelItemApply(0);
    EXPECT_EQ(bookWidget, QString());
    // Two entries come from the two runs for "Arvelle"; applying row 0 added no third.
    EXPECT_EQ(edited.size(), 2);
    EXPECT_EQ(shownRow(), 0);
}

TEST_F(PluginTabTest, AWidgetNoLongerInstalledShowsNoneAndKeepsItsName)
{
    bookWidget = QStringLiteral("Vanished");
    // The test changes bookWidget behind the tab's back, so the tab has to be told to read the
    // name again before its row can be checked.
    tab.selectCurrentPlugin();
    EXPECT_EQ(shownRow(), 0);
    EXPECT_EQ(bookWidget, "Vanished");
    bookWidget = QStringLiteral("Jorvale");
    tab.selectCurrentPlugin();
    EXPECT_EQ(shownRow(), row(QStringLiteral("Jorvale")));
}

TEST_F(PluginTabTest, RemovingAMixedSelectionDeletesOnlyTheUsersPlugins)
{
    const QString mine = installUserPlugin(QStringLiteral("Mine"));
    // The folder was copied after the tab had read its list; without a reload "Mine" has no row.
    tab.reloadPlugins();
    // ASSERT, because a row of -1 would otherwise go into the selection below and the test would
    // no longer remove what it means to.
    ASSERT_GT(row(QStringLiteral("Mine")), 0);
    bookWidget = QStringLiteral("Mine");

    // A refused question deletes nothing.
    LogAlert::setTestAnswers({0});
    selectRows({0, row(QStringLiteral("Arvelle")), row(QStringLiteral("Mine"))});
    tab.onRemovePlugins();
    EXPECT_TRUE(QFileInfo::exists(mine));

    LogAlert::setTestAnswers({1});
    selectRows({0, row(QStringLiteral("Arvelle")), row(QStringLiteral("Mine"))});
    // Qt takes an empty path as the current folder. With "none" in the selection, a removal that
    // worked on an empty path could reach the working folder, so its survival is checked below.
    const QString cwd = QDir::currentPath();
    tab.onRemovePlugins();
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(cwd));
    // The test does not reload here: the removal itself has to bring the tab's list up to date.
    EXPECT_EQ(row(QStringLiteral("Mine")), -1);
    EXPECT_GT(row(QStringLiteral("Arvelle")), 0);
    EXPECT_EQ(tab.pluginBundleList().first().bgName(), "none");
    // The book keeps the name of the widget it had.
    EXPECT_EQ(bookWidget, "Mine");
    // The book still names "Mine", which is no longer installed, so the view falls back to row 0
    // just as it does for "Vanished".
    EXPECT_EQ(shownRow(), 0);
}

class PluginTabInWindow : public ShownProgramTest
{
protected:
    void SetUp() override { startShownProgram(); }
};

TEST_F(PluginTabInWindow, TheAppliedWidgetIsInTheWrittenBook)
{
    MainTabViewItem *item = m_delegate.mainWindow()->tabView()->itemWithIdentifier(QStringLiteral("plugin"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->label(), "Plugin");
    PluginTab *tab = m_delegate.pluginTab();
    // The editor host prepares the working folder and the user applies.
    tab->setEditorRunner([](const PluginBundle &bundle) {
        // A working folder that could not be prepared counts as a dismissed editor, so the book
        // would not name a plug-in whose files are not ready.
        return PluginWorkspace::prepare(bundle.bgPath(), bundle.workingFolder()) ? 1 : 0;
    });
    tab->onPanelItemApply(PluginBundle::pluginIndexIn(tab->pluginBundleList(), QStringLiteral("Jorvale")));
    EXPECT_EQ(m_delegate.openBook().pluginBundleName(), "Jorvale");

    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("plugin-tab-book"));
    std::unique_ptr<FlashBookOutput> writer = m_delegate.makePublishWriter(folder, QStringLiteral("book"),
                                                                           ConvertParament::HtmlFolder);
    writer->setIsHtml5Version(true);
    ASSERT_TRUE(writer->generateBook());
    QStringList configs;
    // The walk goes through all subfolders and looks for the assignment itself, so the test does
    // not depend on the script's name or place. The ending is tested first, so only scripts are
    // opened and read.
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        QFile f(file);
        if (file.endsWith(QStringLiteral(".js")) && f.open(QIODevice::ReadOnly) && f.readAll().contains("bookConfig.widget="))
            configs << file;
    }
    // Exactly one script may set the widget. With none, first() below would have nothing to
    // return; with two, it would be unclear which one the book obeys.
    ASSERT_EQ(configs.size(), 1) << folder.toStdString();
    QFile config(configs.first());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray text = config.readAll();
    EXPECT_TRUE(text.contains("\"name\":\"Jorvale\"")) << text.right(400).toStdString();

    // "none" takes it out of the next book.
    tab->onPanelItemApply(0);
    EXPECT_EQ(m_delegate.openBook().pluginBundleName(), QString());
}

TEST_F(PluginTabInWindow, ADoubleClickOnAWidgetOpensItsSettingsEditor)
{
    MainTabView *tabs = m_delegate.mainWindow()->tabView();
    // The tab is found by its identifier, not its position, and has to be in front: the list must
    // be visible to receive the mouse events sent through the window.
    for (int i = 0; i < tabs->itemCount(); ++i) {
        if (tabs->item(i)->identifier() == QLatin1String("plugin"))
            tabs->selectItem(i);
    }
    PluginTab *tab = m_delegate.pluginTab();
    QStringList edited;
    bool mainWindowShown = false;
    tab->setEditorRunner([&](const PluginBundle &bundle) {
        edited << bundle.bgName();
        // Noted while the editor runs, since a look at the window after the double click would not
        // tell whether it had been hidden in between.
        mainWindowShown = m_delegate.mainWindow()->isVisible();
        return 0;
    });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_delegate.mainWindow()));
    QListView *list = tab->view()->imageView();
    ASSERT_TRUE(list->isVisible());
    const QModelIndex jorvale
        = tab->view()->itemModel()->index(PluginBundle::pluginIndexIn(tab->pluginBundleList(), QStringLiteral("Jorvale")), 0);
    // Scrolling comes before the position is worked out: visualRect() is relative to the viewport,
    // and a row outside it would put the click elsewhere in the window.
    list->scrollTo(jorvale);
    // Through the main window, as the user's mouse comes: past whatever
    // covers the list (the drop target over the settings side).
    const QPoint onRow = list->viewport()->mapTo(m_delegate.mainWindow(), list->visualRect(jorvale).center());
    QTest::mouseDClick(m_delegate.mainWindow()->windowHandle(), Qt::LeftButton, {}, onRow);
    EXPECT_EQ(edited, QStringList{QStringLiteral("Jorvale")});
    EXPECT_TRUE(mainWindowShown);
    // A single click only chooses.
    QTest::mouseClick(m_delegate.mainWindow()->windowHandle(), Qt::LeftButton, {}, onRow);
    // Still the one entry from the double click.
    EXPECT_EQ(edited.size(), 1);
}
