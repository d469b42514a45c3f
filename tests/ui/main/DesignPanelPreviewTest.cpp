// The design panel of a real book, as the program runs it: settings of five
// kinds changed in the template-settings outline each reach the live preview.
#include "ui/main/SorvaneAppDelegate.h"

#include "book/FlashTemplate.h"
#include "ui/controls/CellButton.h"
#include "ui/design/ChooseFileDelegate.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"
#include "ui/design/support/OutlineCells.h"
#include "ui/main/DesignArea.h"
#include "ui/main/DesignTopView.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/PreviewWebPage.h"
#include "ui/main/SimpleModeView.h"
#include "ui/main/TemplatePropertyEditor.h"
#include "ui/main/TemplatePropertyGroup.h"
#include "ui/main/ProjectCommands.h"

#include "support/PreviewScript.h"
#include "support/ConvertedBook.h"
#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {
// Each test runs on its own started program with a four-page book open and already shown in the
// preview. A test changes settings through the panel, calls rebuildAndLoad(), then reads the page
// with evaluate(), so what it checks has gone all the way from the outline to the rendered book.
class DesignPanelPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ProgramHome::makeFresh();
        // A skip here leaves SetUp at once, and the test body is not run.
        if (ConvertedBook::manualPath().isEmpty())
            GTEST_SKIP() << "the sample PDF is not installed";
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("design-book"));
        QString log;
        // The range limits the book to four pages, which the test of the five settings relies on
        // when it expects "of 4". An empty result means the conversion failed, and the log then
        // explains why.
        ASSERT_FALSE(ConvertedBook::convert(folder, {QStringLiteral("--range"), QStringLiteral("1-4")}, &log).isEmpty())
            << qPrintable(log);
        ASSERT_TRUE(m_delegate.startUp());
        MainWindow *window = m_delegate.mainWindow();
        window->showNormal();
        window->setGeometry(0, 0, 1280, 800);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The spy is connected before the open call, so an end signal sent during that call is
        // counted as well as a later one.
        QSignalSpy opened(m_delegate.projectCommands(), &ProjectCommands::projectOpenEnded);
        m_delegate.projectCommands()->openProjectAtPath(folder, ProjectCommands::Origin::User);
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return !opened.isEmpty(); }, 60000));
        ASSERT_TRUE(opened.last().at(1).toBool());
        // An ASSERT inside a helper only returns from that helper. This wrapper makes SetUp stop
        // too.
        ASSERT_NO_FATAL_FAILURE(rebuildAndLoad());
    }
    // Google Test also calls this after a skipped or failed SetUp, so shutDown() can run on a
    // delegate whose startUp() was never reached.
    void TearDown() override { m_delegate.shutDown(); }

    TemplateSettingsOutline &outline() { return *m_delegate.designArea()->outline(); }
    QModelIndex value(const QString &key) { return OutlineCells::valueOf(*outline().model(), key); }

    // Apply, as the toolbar's button does, then wait for the new book in the pane.
    void rebuildAndLoad()
    {
        QSignalSpy built(&m_delegate.previewBuild(), &PreviewBuild::built);
        m_delegate.onApplyChange();
        m_delegate.onRefreshTimer();
        // Both conditions are needed: the signal shows that a build has ended since the spy was
        // made, and isRunning() that no further one is still under way.
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return !built.isEmpty() && !m_delegate.previewBuild().isRunning(); },
                                           60000));
        ASSERT_NE(m_delegate.previewPane(), nullptr);
        QSignalSpy loaded(m_delegate.previewPane(), &PreviewPane::loadFinished);
        ASSERT_TRUE(loaded.wait(30000));
        // A finished load does not yet mean the pages are drawn, because the page's own scripts
        // may add them later. The page is therefore asked again and again until an image stands
        // inside a page element.
        ASSERT_TRUE(QTest::qWaitFor([&] { return evaluate("document.querySelector('.sv-page img') !== null").toBool(); },
                                    20000));
    }

    QVariant evaluate(const char *script)
    {
        return evaluateInPreview(*m_delegate.previewPane(), QString::fromLatin1(script));
    }

    // Selects the row of `key`, which puts its value into editing, and hands
    // the editor to `edit`; Return ends the edit.
    template<typename Editor>
    void editInPlace(const QString &key, const std::function<void(Editor &)> &edit)
    {
        // The editor widget exists only while the cell is being edited, so the row is scrolled to
        // and opened before indexWidget() is asked for it. The cast gives null when the cell's
        // editor is of another kind than `Editor`, and the key is then printed with the failure.
        QTreeView *view = outline().view();
        const QModelIndex cell = value(key);
        view->scrollTo(cell);
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto *editor = qobject_cast<Editor *>(view->indexWidget(cell));
        ASSERT_NE(editor, nullptr) << qPrintable(key);
        edit(*editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // Runs events the Return key may have queued, such as the commit of the edited value, so
        // the caller finds the new value in the book.
        QCoreApplication::processEvents();
    }

    SorvaneAppDelegate m_delegate;
};
} // namespace

TEST_F(DesignPanelPreviewTest, FiveKindsOfSettingsChangedInThePanelReachThePreview)
{
    DesignArea *area = m_delegate.designArea();
    // The button toggles between the two modes, so it is clicked only when the panel is in the
    // simple one. A click without this check could leave the outline instead of reaching it.
    if (area->isSimpleMode())
        area->topView()->button()->click();
    ASSERT_FALSE(area->isSimpleMode());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(outline().view()));
    const QString picture = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("back"))).filePath(QStringLiteral("back.png"));
    QImage backdrop(40, 40, QImage::Format_RGB32);
    backdrop.fill(QColor(0x20, 0x60, 0xa0));
    ASSERT_TRUE(backdrop.save(picture));

    // Stands in for running the dialogs modally, which would wait for a user. The function fills
    // in the dialog and returns its result code; a dialog of an unexpected kind is rejected, so
    // its setting stays as it was and the checks below fail.
    outline().outlineDelegate()->runner().setRun([&](QDialog &dialog) {
        if (auto *colors = qobject_cast<QColorDialog *>(&dialog)) {
            colors->setCurrentColor(QColor(0x5a, 0x10, 0x30));
            return int(QDialog::Accepted);
        }
        if (auto *chooser = qobject_cast<ChooseFileDelegate *>(&dialog)) {
            // Hands the chooser the path as if the file had been browsed for, then presses OK. The
            // result code is the chooser's own, so a picture it refuses is not reported as
            // accepted.
            chooser->browsePDFFileFinished(picture);
            chooser->onOK();
            return chooser->result();
        }
        return int(QDialog::Rejected);
    });
    // A colour from its swatch, a picture from the file chooser, a list and a
    // text edited in place, a switch toggled from the keyboard.
    OutlineCells::clickButtonOf(outline(), QStringLiteral("mainColor"));
    OutlineCells::clickButtonOf(outline(), QStringLiteral("mainbgImgUrl"));
    // The entry is found by its stored data, not by the text the list shows. The same stored word
    // is expected in the book below.
    editInPlace<QComboBox>(QStringLiteral("FlipStyle"), [](QComboBox &list) { list.setCurrentIndex(list.findData(QStringLiteral("Slide"))); });
    editInPlace<QLineEdit>(QStringLiteral("totalPageNumberCaptionStr"), [](QLineEdit &field) { field.setText(QStringLiteral("of {total}")); });
    // Here Space goes to the view and not to an editor, and toggles the switch of the current row.
    // This edit has to stay the last of the five, since the undo check below expects it to be the
    // first one taken back.
    outline().view()->setCurrentIndex(value(QStringLiteral("showDoublePage")));
    QTest::keyClick(outline().view(), Qt::Key_Space);

    FlashTemplate &book = *m_delegate.flashTemplate();
    // The chosen colour can be followed through the test: 0x5a, 0x10, 0x30 is stored as "0x5A1030"
    // and is computed by the page as rgb(90, 16, 48), the same three numbers in decimal.
    EXPECT_EQ(book.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x5A1030"));
    EXPECT_EQ(book.valueOfProperty(QStringLiteral("mainbgImgUrl")), picture);
    EXPECT_EQ(book.valueOfProperty(QStringLiteral("FlipStyle")), QStringLiteral("Slide"));
    EXPECT_EQ(book.valueOfProperty(QStringLiteral("totalPageNumberCaptionStr")), QStringLiteral("of {total}"));
    EXPECT_EQ(book.valueOfProperty(QStringLiteral("showDoublePage")), QStringLiteral("NO"));
    // The changes wait for Apply.
    EXPECT_TRUE(m_delegate.isApplyPending());
    ASSERT_NO_FATAL_FAILURE(rebuildAndLoad());

    EXPECT_EQ(evaluate("getComputedStyle(document.getElementById('sv-app')).backgroundColor").toString(),
              QStringLiteral("rgb(90, 16, 48)"));
    EXPECT_TRUE(evaluate("getComputedStyle(document.getElementById('sv-app')).backgroundImage").toString().contains(
        QLatin1String("url(")));
    EXPECT_TRUE(evaluate("document.querySelector('.sv-book').classList.contains('sv-style-slide')").toBool());
    // The stored text keeps its placeholder; only the page fills it in, so "of {total}" reads "of
    // 4" for the four converted pages.
    EXPECT_EQ(evaluate("document.querySelector('.sv-page-total').textContent").toString(), QStringLiteral("of 4"));
    EXPECT_EQ(evaluate("document.querySelectorAll('.sv-single').length").toInt(), 1);

    // Each change is a step of the undo history: UnDo takes the last one back
    // and the panel shows it.
    QAction *undo = nullptr;
    for (QAction *action : m_delegate.mainWindow()->findChildren<QAction *>()) {
        // The undo action is recognised by its Ctrl+Z shortcut, so the search does not depend on
        // its text or object name.
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_Z))
            undo = action;
    }
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(book.valueOfProperty(QStringLiteral("showDoublePage")), QStringLiteral("Yes"));
    EXPECT_EQ(value(QStringLiteral("showDoublePage")).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // One undo takes back one step only: the switch returns to "Yes", while the text edited just
    // before it keeps its new value.
    EXPECT_EQ(book.valueOfProperty(QStringLiteral("totalPageNumberCaptionStr")), QStringLiteral("of {total}"));
}

TEST_F(DesignPanelPreviewTest, ThePrintTickOfTheSimpleModeGivesTheBookItsPrintButton)
{
    const char *printButton = "document.querySelector('[data-action=\"print\"]') !== null";
    // The button must be missing at first, or finding it at the end would not show that the tick
    // put it there.
    ASSERT_FALSE(evaluate(printButton).toBool());
    DesignArea *area = m_delegate.designArea();
    if (!area->isSimpleMode())
        area->topView()->button()->click();
    QCheckBox *print = nullptr;
    // The setting may sit in any of the groups; editorOf() gives null for a group without it. The
    // check box stays null if no group has the setting or its control is of another kind.
    for (TemplatePropertyGroup *group : area->groups()) {
        if (TemplatePropertyEditor *editor = group->editorOf(QStringLiteral("enablePrint")))
            print = qobject_cast<QCheckBox *>(editor->control());
    }
    ASSERT_NE(print, nullptr);
    area->simpleModeView()->collectView()->ensureWidgetVisible(print);
    // isVisible() is also true for a widget scrolled out of sight, so the visible region is
    // checked as well before the mouse is used on it.
    ASSERT_TRUE(QTest::qWaitFor([print] { return print->isVisible() && !print->visibleRegion().isEmpty(); }));
    ASSERT_FALSE(print->isChecked());
    // A check box can be wider than the part that reacts to the mouse, so the centre of the widget
    // might miss it. The style is asked for the clickable rectangle, which depends on the label;
    // initFrom() does not copy the text, so it is set by hand.
    QStyleOptionButton option;
    option.initFrom(print);
    option.text = print->text();
    QTest::mouseClick(print, Qt::LeftButton, {}, print->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, print).center());
    ASSERT_TRUE(print->isChecked());
    ASSERT_NO_FATAL_FAILURE(rebuildAndLoad());
    EXPECT_TRUE(evaluate(printButton).toBool());
}
