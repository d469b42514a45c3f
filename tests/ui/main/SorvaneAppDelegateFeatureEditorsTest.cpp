// The feature editors the main window offers: the protection window from the
// design outline's protection row, the extra buttons and toolbar pictures from
// theirs, and the bookmarks tab on the book's outline.
#include "ui/main/SorvaneAppDelegate.h"

#include "book/BookSecurity.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "book/TemplatePropertyEditorKind.h"
#include "core/AppUtility.h"
#include "output/BookPasswordPrompt.h"
#include "output/BookProject.h"
#include "output/OpenBook.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"
#include "ui/features/BookmarkOutlinePanel.h"
#include "ui/features/ChangeIconFileDelegate.h"
#include "ui/features/OtherIconsDelegate.h"
#include "ui/main/DesignArea.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectCommands.h"

#include "support/BookProtection.h"
#include "support/NamedControl.h"
#include "support/TestEnvironment.h"
#include "ui/design/support/OutlineCells.h"
#include "support/StartedDelegate.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

TEST(SorvaneAppDelegateFeatureEditorsTest, ProtectionRowOpensTheWindowOnTheBooksProtection)
{
    StartedDelegate started;
    SorvaneAppDelegate &delegate = started.delegate;
    FlashTemplateOutlineDelegate *outline = delegate.designArea()->outline()->outlineDelegate();
    ASSERT_TRUE(outline->hasLauncher(TemplatePropertyEditorKind::Security));
    // Replaces the modal run: the function works the controls by object name, accepts the window
    // and returns 1, the value of QDialog::Accepted, so no event loop is needed.
    outline->runner().setRun([](QDialog &window) {
        control<QRadioButton>(window, "securitySingle")->click();
        control<QLineEdit>(window, "txtSinglePassword")->setText(QStringLiteral("from-the-window"));
        window.accept();
        return 1;
    });
    // The window works on the shared instance. The test puts its own object there before opening
    // the editor and keeps a pointer to it, so it can read what the window stored.
    auto shared = std::make_shared<BookSecurity>();
    BookSecurity::setShareInstance(shared);
    // Opened as the outline opens it, from the protection row.
    const QModelIndex row = OutlineCells::valueOf(*delegate.designArea()->outline()->model(),
                                                  QStringLiteral("securitySetting"));
    ASSERT_TRUE(row.isValid());
    ASSERT_TRUE(outline->openEditor(row));
    EXPECT_EQ(shared->securityType(), BookSecurity::SinglePassword);
    EXPECT_EQ(shared->password(), QStringLiteral("from-the-window"));
    // The row shows the kind of protection as text, while the password itself is kept only in the
    // shared object checked above.
    EXPECT_EQ(delegate.flashTemplate()->valueOfProperty(QStringLiteral("securitySetting"), QString()),
              QStringLiteral("Single Password"));
    // The instance is shared by the whole process, so it is taken out again to keep this password
    // from reaching the tests that follow.
    BookSecurity::setShareInstance(nullptr);
}

namespace {
// Answers a book's password question with `password` and counts the questions.
class CountingPrompt : public BookPasswordPrompt
{
public:
    explicit CountingPrompt(QString password)
        : m_password(std::move(password))
    {
    }
    std::optional<QString> askPassword(const QString &) override
    {
        ++asked;
        return m_password;
    }
    // A login question is counted too but gets no answer, so a book protected in the other way
    // would show up in the count as well.
    std::optional<UserLogin> askUserLogin(const QString &, const BookSecurity &) override
    {
        ++asked;
        return std::nullopt;
    }
    void passwordRejected(const QString &, const QString &) override {}
    int asked = 0;

private:
    QString m_password;
};

// The Edit menu's action of that text.
QAction *editAction(SorvaneAppDelegate &delegate, const QString &text)
{
    // Compares the whole text of the action, so it depends on the spelling used in the menu.
    // Without a match the result is null, which callers must check before triggering.
    for (QAction *action : delegate.mainWindow()->editMenu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The starting values of -1 cannot be mistaken for a real count of 0 questions.
struct WrittenProtection
{
    int asked = -1;
    int securityType = -1;
};

// Saves the open book as a project, then reads the written book back as the
// program reads a book: whether it asks for the password, and the protection
// it comes with.
WrittenProtection writtenProtection(SorvaneAppDelegate &delegate, const QString &password, const QString &name)
{
    const QString folder = TestEnvironment::makeScratchFolder(name);
    // Only the EXPECT forms can be used here: the fatal ones return without a value, which a
    // function with a result does not allow. A failed save is therefore recorded and the steps
    // after it still run.
    EXPECT_EQ(delegate.projectCommands()->saveProjectZip(name + QStringLiteral(".zip"), folder), QString());
    const QString book = folder + QStringLiteral("/book");
    EXPECT_TRUE(AppUtility::unzipArchive(folder + QStringLiteral("/") + name + QStringLiteral(".zip"), book));
    CountingPrompt prompt(password);
    BookProject project;
    // The project is given only a pointer. The prompt is declared before it and so is destroyed
    // after it, which keeps the pointer valid for the project's whole life; keep that order.
    project.setPasswordPrompt(&prompt);
    EXPECT_TRUE(project.loadBookFromFolder(book)) << qPrintable(project.errorString());
    const std::shared_ptr<BookSecurity> security = project.bookSecurity();
    // A book that comes with no security object counts as unprotected, so callers need to compare
    // only one value.
    return {prompt.asked, security ? security->securityType() : int(BookSecurity::NoSecurity)};
}
} // namespace

// UnDo of a protection takes the whole of it back, not only the row's text:
// the book written next opens without a password. ReDo protects it again.
TEST(SorvaneAppDelegateFeatureEditorsTest, UndoAndRedoOfTheProtectionReachTheWrittenBook)
{
    StartedDelegate started;
    SorvaneAppDelegate &delegate = started.delegate;
    const QString password = QStringLiteral("nur-fuer-leser");
    // Sets up the protected state through a helper, which leaves a step in the history for UnDo to
    // take back.
    protectWithPassword(delegate, password);
    QAction *undo = editAction(delegate, QStringLiteral("UnDo"));
    QAction *redo = editAction(delegate, QStringLiteral("ReDo"));
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);

    undo->trigger();
    EXPECT_EQ(delegate.flashTemplate()->valueOfProperty(QStringLiteral("securitySetting"), QString()),
              QStringLiteral("No Security"));
    // The shared object is checked apart from the row's text because the two are stored
    // separately, and undoing just the text would leave the book locked.
    EXPECT_EQ(BookSecurity::shareInstance()->securityType(), int(BookSecurity::NoSecurity));
    EXPECT_TRUE(BookSecurity::shareInstance()->password().isEmpty()) << "the window would show it again";
    // The prompt has the right password here too. A count of 0 therefore means that the book never
    // asked, and not that an answer was missing.
    const WrittenProtection open = writtenProtection(delegate, password, QStringLiteral("undone"));
    EXPECT_EQ(open.asked, 0);
    EXPECT_EQ(open.securityType, int(BookSecurity::NoSecurity));

    redo->trigger();
    EXPECT_EQ(BookSecurity::shareInstance()->password(), password);
    const WrittenProtection locked = writtenProtection(delegate, password, QStringLiteral("redone"));
    // Exactly one question means that the password was accepted at the first try, so ReDo brought
    // back the same password and not just the kind of protection.
    EXPECT_EQ(locked.asked, 1);
    EXPECT_EQ(locked.securityType, int(BookSecurity::SinglePassword));
    BookSecurity::setShareInstance(nullptr);
}

TEST(SorvaneAppDelegateFeatureEditorsTest, BookmarksTabEditsTheOpenBooksOutline)
{
    StartedDelegate started;
    SorvaneAppDelegate &delegate = started.delegate;
    ASSERT_NE(delegate.mainWindow()->tabView()->itemWithIdentifier(QStringLiteral("bookmarks")), nullptr);
    BookmarkOutlinePanel *panel = delegate.bookmarksPanel();
    // The tab has to hold the very panel the delegate hands out, or the node added below would go
    // into a panel the user never sees.
    ASSERT_EQ(delegate.mainWindow()->tabView()->itemWithIdentifier(QStringLiteral("bookmarks"))->view(), panel);
    panel->onAddNode();
    // A book without an outline gets the one the tab made.
    ASSERT_NE(panel->flashOutline(), nullptr);
    // The same object is expected, not an equal copy, so that later edits in the panel reach the
    // book without another step.
    EXPECT_EQ(delegate.openBook().flashOutline(), panel->flashOutline());
    EXPECT_EQ(delegate.openBook().flashOutline()->items().size(), 1);
}

TEST(SorvaneAppDelegateFeatureEditorsTest, ExtraButtonsAndToolbarPicturesRowsOpenTheirEditors)
{
    StartedDelegate started;
    SorvaneAppDelegate &delegate = started.delegate;
    FlashTemplateOutlineDelegate *outline = delegate.designArea()->outline()->outlineDelegate();
    // Each entry joins a row's property key, the kind of editor that must have a launcher, and the
    // object name of the window expected to open.
    const struct {
        const char *key;
        TemplatePropertyEditorKind kind;
        const char *window;
    } rows[] = {{"otherIconsConfig", TemplatePropertyEditorKind::ExtraIcons, "OtherIconsDelegate"},
        {"iconSwfResource", TemplatePropertyEditorKind::IconSet, "ChangeIconFileDelegate"}};
    for (const auto &row : rows) {
        ASSERT_TRUE(outline->hasLauncher(row.kind)) << row.key;
        QString opened;
        // Set again in each pass because it writes into that pass's own variable. For a window of
        // neither type both casts give null, nothing is pressed and the result stays at rejected.
        outline->runner().setRun([&opened](QDialog &window) {
            opened = window.objectName();
            // OK with nothing changed: an empty icon list, no toolbar zip.
            if (auto *icons = qobject_cast<OtherIconsDelegate *>(&window))
                icons->onOK();
            else if (auto *pictures = qobject_cast<ChangeIconFileDelegate *>(&window))
                pictures->onOK();
            // Hands back what onOK itself decided. A fixed 1 would hide an editor that refused to
            // close.
            return window.result();
        });
        const QModelIndex cell
            = OutlineCells::valueOf(*delegate.designArea()->outline()->model(), QString::fromLatin1(row.key));
        ASSERT_TRUE(cell.isValid()) << row.key;
        ASSERT_TRUE(outline->openEditor(cell)) << row.key;
        EXPECT_EQ(opened, QString::fromLatin1(row.window));
    }
    const QString list = delegate.flashTemplate()->valueOfProperty(QStringLiteral("otherIconsConfig"), QString());
    EXPECT_TRUE(list.endsWith(QStringLiteral("/iconsList"))) << qPrintable(list);
    EXPECT_EQ(delegate.flashTemplate()->valueOfProperty(QStringLiteral("iconSwfResource"), QStringLiteral("unset")),
              QString(""));
}

// Every editor a design row opens is a dialog of the main window, modal while
// it runs, and Esc closes it without changing the row's value.
TEST(SorvaneAppDelegateFeatureEditorsTest, EditorsStandOverTheMainWindowAndEscClosesThemUnchanged)
{
    StartedDelegate started;
    SorvaneAppDelegate &delegate = started.delegate;
    delegate.mainWindow()->setGeometry(0, 0, 1280, 800);
    delegate.mainWindow()->show();
    // The comparison of transient parents below needs the main window's native handle, which
    // exists once the window has been shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate.mainWindow()));
    FlashTemplateOutlineDelegate *outline = delegate.designArea()->outline()->outlineDelegate();
    const char *keys[] = {"securitySetting", "otherIconsConfig", "iconSwfResource", "flashMenu", "shareLinksIcon",
                          "languageSetting", "downloadConfig", "tmplPreloader"};
    for (const char *key : keys) {
        SCOPED_TRACE(key);
        const QModelIndex cell = OutlineCells::valueOf(*delegate.designArea()->outline()->model(), QString::fromLatin1(key));
        ASSERT_TRUE(cell.isValid());
        // The same fallback text is used before and after, so a property that has no value yet
        // still compares as unchanged.
        const QString before = delegate.flashTemplate()->valueOfProperty(QString::fromLatin1(key), QStringLiteral("unset"));
        // Most starting values would fail the checks below if the timer never fired. stayOnTop is
        // the exception, since false is the wanted answer, and that is why run is asserted first.
        struct Seen
        {
            bool run = false;
            QWidget *ownerWindow = nullptr;
            Qt::WindowType type = Qt::Widget;
            Qt::WindowModality modality = Qt::NonModal;
            bool stayOnTop = false;
            QWindow *transientParent = nullptr;
            bool visible = false;
            bool closedByEsc = false;
        } seen;
        outline->runner().setRun([&](QDialog &window) {
            // The zero timer is set before exec and fires once the dialog's own event loop is
            // running, when the window is shown and modal. Naming the window as context drops the
            // call if the window is gone by then.
            QTimer::singleShot(0, &window, [&] {
                seen.run = true;
                seen.ownerWindow = window.parentWidget() ? window.parentWidget()->window() : nullptr;
                seen.type = window.windowType();
                seen.modality = window.windowModality();
                seen.stayOnTop = window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                // The handle is null until the window has a native counterpart, so it is tested
                // before its parent is asked for.
                seen.transientParent = window.windowHandle() ? window.windowHandle()->transientParent() : nullptr;
                seen.visible = window.isVisible();
                // The key goes to the focused control, as real typing would, because a control may
                // swallow Esc before the dialog gets it. If the focus lies in another window, the
                // dialog itself receives the key.
                QWidget *focus = QApplication::focusWidget() && QApplication::focusWidget()->window() == &window
                    ? QApplication::focusWidget()
                    : &window;
                QTest::keyClick(focus, Qt::Key_Escape);
                seen.closedByEsc = !window.isVisible();
                // An editor Esc did not close must not hang the test.
                QTimer::singleShot(2000, &window, [&window] {
                    // The outcome of Esc was recorded before this timer was set, so closing here
                    // only lets exec return and the check for closedByEsc still fails.
                    if (window.isVisible())
                        window.done(-1);
                });
            });
            // Unlike the tests above, this one runs the real dialog, because modality and the Esc
            // key mean something only within its event loop.
            return window.exec();
        });
        // True is expected although the editor was cancelled: the result tells that an editor was
        // opened, not that a value changed.
        ASSERT_TRUE(outline->openEditor(cell));
        ASSERT_TRUE(seen.run);
        EXPECT_EQ(seen.ownerWindow, delegate.mainWindow());
        EXPECT_EQ(seen.type, Qt::Dialog);
        EXPECT_NE(seen.modality, Qt::NonModal);
        EXPECT_FALSE(seen.stayOnTop);
        // The owner in the widget tree and the transient parent of the native window are checked
        // apart, since the window system uses the second one to keep the dialog above the main
        // window.
        EXPECT_EQ(seen.transientParent, delegate.mainWindow()->windowHandle());
        EXPECT_TRUE(seen.visible);
        EXPECT_TRUE(seen.closedByEsc);
        EXPECT_EQ(delegate.flashTemplate()->valueOfProperty(QString::fromLatin1(key), QStringLiteral("unset")), before);
    }
}
