// The widget settings window stays in front of the program's window that
// opened it: it is that window's modal dialog, comes forward when asked, and
// Esc closes it leaving the widget's settings as they were.
#include "ui/widgets/OwnerWindowLink.h"
#include "ui/widgets/PluginSettingsWindow.h"

#include "output/PluginBundle.h"
#include "output/PluginWorkspace.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
// A prepared working folder of the scrolling text widget.
struct Widget
{
    Widget()
    {
        const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
        bundle = bundles.at(PluginBundle::pluginIndexIn(bundles, QStringLiteral("Jorvale"))).bgPath();
        folder = TestEnvironment::makeScratchFolder(QStringLiteral("owner-link")) + QStringLiteral("/Jorvale");
        EXPECT_TRUE(PluginWorkspace::prepare(bundle, folder));
    }
    // Every file of the working folder with its bytes.
    QMap<QString, QByteArray> contents() const
    {
        QMap<QString, QByteArray> files;
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            files.insert(path.mid(folder.size()), TestFiles::read(path));
        }
        return files;
    }
    QString bundle;
    QString folder;
};

// The program's main window, with a button the user might press.
struct OwnerWindow
{
    OwnerWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        button = new QPushButton(QStringLiteral("Publish"), &window);
        layout->addWidget(button);
        window.resize(1000, 700);
        window.show();
    }
    QWidget window;
    QPushButton *button;
};
} // namespace

TEST(OwnerWindowLink, TheSettingsWindowIsTheModalDialogOfTheWindowThatOpenedIt)
{
    Widget widget;
    OwnerWindow owner;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner.window));
    PluginSettingsWindow editor(widget.bundle, widget.folder);
    OwnerWindowLink::standOver(editor, owner.window.windowHandle());
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    // What the window manager reads to keep it above its owner.
    ASSERT_NE(editor.windowHandle(), nullptr);
    EXPECT_EQ(editor.windowHandle()->transientParent(), owner.window.windowHandle());
    EXPECT_EQ(editor.windowModality(), Qt::WindowModal);
    EXPECT_EQ(editor.windowHandle()->modality(), Qt::WindowModal);
    // A dialog with its title and close box, not a tool or a window kept above all others.
    EXPECT_EQ(editor.windowType(), Qt::Dialog);
    EXPECT_FALSE(editor.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(editor.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(editor.isVisible());

    // The owner takes no clicks while its dialog is open.
    int presses = 0;
    QObject::connect(owner.button, &QPushButton::clicked, [&] { ++presses; });
    QTest::mouseClick(owner.window.windowHandle(), Qt::LeftButton, {},
                      owner.button->mapTo(&owner.window, owner.button->rect().center()));
    EXPECT_EQ(presses, 0);
    editor.discard();
}

TEST(OwnerWindowLink, ALineRaiseFromTheOwnerBringsTheSettingsWindowForward)
{
    Widget widget;
    int commands[2];
    ASSERT_EQ(::pipe(commands), 0);
    PluginSettingsWindow editor(widget.bundle, widget.folder);
    OwnerWindowLink link(editor, 0, commands[0]);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The user went to another window.
    QWidget other;
    other.resize(400, 300);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

    ASSERT_EQ(::write(commands[1], "ra", 2), 2); // a line may come in pieces
    ASSERT_EQ(::write(commands[1], "ise\n", 4), 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &editor; }));
    ::close(commands[1]);
    ::close(commands[0]);
    editor.discard();
}

TEST(OwnerWindowLink, EscClosesTheSettingsWindowAndLeavesTheSettingsAsTheyWere)
{
    Widget widget;
    const QMap<QString, QByteArray> before = widget.contents();
    PluginSettingsWindow editor(widget.bundle, widget.folder);
    editor.setCloseAnswer(PluginSettingsWindow::CloseAnswer::Apply); // Esc must not take the close box's way
    QSignalSpy loaded(&editor, &PluginSettingsWindow::pageLoaded);
    editor.show();
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    // What the page saves as the user edits: a new placement, a new text.
    TestFiles::write(widget.folder + QStringLiteral("/settings.dat"), "9.0\n9.0\n9.0\n9.0\n0.5\n1");
    TestFiles::write(widget.folder + QStringLiteral("/scrollerContent.xml"), "<playlist><content>edited</content></playlist>");
    TestFiles::write(widget.folder + QStringLiteral("/picked.jpg"), "jpg");

    // Esc where the user types: in the settings page.
    editor.pageView()->setFocus();
    QWidget *page = editor.pageView()->focusProxy() ? editor.pageView()->focusProxy() : editor.pageView();
    QTest::keyClick(page, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.isVisible(); }, 10000));
    EXPECT_EQ(editor.closeMode(), 0);
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_EQ(widget.contents(), before);
}
