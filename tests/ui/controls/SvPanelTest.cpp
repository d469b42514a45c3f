/*
 * Drives SvPanel the way a user would: a test configures a panel, opens its QFileDialog with
 * runModel, chooses a name and then confirms or rejects the dialog. The panel hands its result to
 * an end handler on a worker thread, so the handlers write to a mutex-guarded CallLog, and the
 * tests wait for the tracked threads before reading it. The fixture supplies a scratch folder with
 * one PDF and one text file, which the type, folder and cancel cases choose from. Further tests
 * read the open dialog's own settings, such as its filters, file mode and labels, and need no
 * handler.
 */
#include "ui/controls/SvPanel.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "platform/AppPaths.h"
#include "ui/controls/SvOpenPanelOwner.h"
#include "ui/controls/SvPanelFileTypes.h"
#include "ui/controls/SvSavePanelOwner.h"
#include "ui/controls/TrackedThreads.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QFileDialog>
#include <QLabel>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {
// One call of an end handler, as the handler saw it.
struct Call
{
    SvPanelResult result;
    // Starts as true, so an entry nobody filled in would fail the worker-thread checks instead of
    // passing them.
    bool onMainThread = true;
};

// What end handlers were given, written from their threads.
class CallLog
{
public:
    // Runs on the handler's own thread, which is why the current thread can be compared here with
    // the application's. A QCoreApplication must exist by then.
    void record(const SvPanelResult &result)
    {
        std::lock_guard lock(m_mutex);
        m_calls.append({result, QThread::currentThread() == QCoreApplication::instance()->thread()});
    }
    // Returns a copy made under the lock, so a test can walk through it while a late handler still
    // appends to the log.
    QList<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    // Mutable so that the const calls() can lock it too.
    mutable std::mutex m_mutex;
    QList<Call> m_calls;
};

// Takes both kinds of result and logs them apart, so a result sent to the wrong handler shows up
// as an entry in the other log.
class OpenAndSaveOwner : public QWidget, public SvOpenPanelOwner, public SvSavePanelOwner
{
public:
    void endOpenPanel(const SvPanelResult &result) override { opened.record(result); }
    void endSavePanel(const SvPanelResult &result) override { saved.record(result); }
    // The logs die with the owner, so handler threads must have ended before an owner leaves its
    // scope.
    CallLog opened;
    CallLog saved;
};

// Has no open handler: an open panel with this owner finds nothing to call, and the save log shows
// whether it wrongly used the save handler instead.
class SaveOnlyOwner : public QWidget, public SvSavePanelOwner
{
public:
    void endSavePanel(const SvPanelResult &result) override { saved.record(result); }
    CallLog saved;
};

class SvPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The canonical path has symbolic links resolved and no trailing slash, so it can be
        // compared as a string with the paths the panel reports, and "/name" can be appended to
        // it.
        folder = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("panel"))).canonicalPath();
        ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/book.pdf"), "%PDF-1.4"));
        ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/notes.txt"), "notes"));
        // The fallback cases expect a panel to start in the documents folder, so it has to exist.
        // mkpath also succeeds when it is already there.
        QDir().mkpath(AppPaths::documentsFolder());
    }
    // Runs after the test body, when the owners and logs local to that body are already destroyed.
    // It keeps threads from reaching into the next test, but a test whose handler uses its locals
    // must wait for itself.
    void TearDown() override { TrackedThreads::shared().waitForAll(); }

    // Presses the panel's confirm button as the user would.
    static void pressConfirm(QFileDialog *dialog)
    {
        // The box is an internal child of Qt's own widget dialog. A failed ASSERT leaves only this
        // helper; the calling test carries on.
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        for (QAbstractButton *button : buttons->buttons()) {
            // Looks for the role and not the text, because the button's text differs between open
            // and save panels and can be changed by setPrompt.
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                // click() does nothing on a disabled button. Checked here, that fails at its cause
                // and not later as a missing handler call.
                ASSERT_TRUE(button->isEnabled());
                button->click();
                return;
            }
        }
        FAIL() << "no confirm button";
    }

    // Types `name` into the running panel and confirms it; the handler
    // thread, if any, has finished when this returns.
    static void confirm(QFileDialog *dialog, const QString &name)
    {
        ASSERT_NE(dialog, nullptr);
        // A name without a folder is taken relative to the folder the dialog shows, so the panel's
        // directory must be set before it runs.
        dialog->selectFile(name);
        pressConfirm(dialog);
        TrackedThreads::shared().waitForAll();
    }

    QString folder;
};
} // namespace

TEST_F(SvPanelTest, AConfirmedOpenPanelGivesTheOwnerTheChosenFileOnAWorkerThread)
{
    OpenAndSaveOwner owner;
    owner.show();
    SvPanel panel;
    panel.setIsOpenPanel(true);
    panel.setTypes({QStringLiteral("pdf")});
    panel.setDirectory(folder);
    panel.setOwer(&owner);

    QFileDialog *dialog = panel.runModel();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The owner has no parent, so window() is the owner itself. Window modality then blocks that
    // window and leaves other top-level windows usable.
    EXPECT_EQ(dialog->parentWidget(), owner.window());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    confirm(dialog, QStringLiteral("book.pdf"));

    // confirm() has already waited for the handler thread, so the log is complete here.
    const QList<Call> calls = owner.opened.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_FALSE(calls.at(0).onMainThread);
    EXPECT_TRUE(calls.at(0).result.isOpenPanel);
    EXPECT_EQ(calls.at(0).result.paths, QStringList{folder + QStringLiteral("/book.pdf")});
    EXPECT_EQ(calls.at(0).result.directory, folder);
    EXPECT_TRUE(owner.saved.calls().isEmpty());
}

// isOpenPanel is left unset, which gives a save panel. The preset name "new book" has no ending
// and the only type is "pdf", so the path handed on ends in "/new book.pdf".
TEST_F(SvPanelTest, TheEndHandlerComesBeforeTheOwnersDefaultAndASavedNameGetsTheType)
{
    OpenAndSaveOwner owner;
    // Declared before the panel and captured by reference in the selector, so it must outlive the
    // handler thread; the wait further down sees to that.
    CallLog selected;
    SvPanel panel;
    panel.setTypes({QStringLiteral("pdf")});
    panel.setDirectory(folder);
    panel.setNameFieldStringValue(QStringLiteral("new book"));
    panel.setOwer(&owner);
    panel.setEndPanelSelector([&selected](const SvPanelResult &result) { selected.record(result); });

    QFileDialog *dialog = panel.runModel();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Presses the button directly, because confirm() would call selectFile and overwrite the
    // preset name this test is about.
    pressConfirm(dialog);
    TrackedThreads::shared().waitForAll();

    const QList<Call> calls = selected.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_FALSE(calls.at(0).onMainThread);
    EXPECT_FALSE(calls.at(0).result.isOpenPanel);
    EXPECT_EQ(calls.at(0).result.path(), folder + QStringLiteral("/new book.pdf"));
    // The owner does implement endSavePanel, so its empty log shows that a set selector replaces
    // the owner's handler and does not run in addition to it.
    EXPECT_TRUE(owner.saved.calls().isEmpty());
    EXPECT_TRUE(owner.opened.calls().isEmpty());
}

// Covers the ways a panel may close without a call: the user cancels, there is no owner even
// though a selector is set, or the owner lacks the handler for this kind of panel.
TEST_F(SvPanelTest, CancelNoOwnerOrAnOwnerWithoutTheHandlerCallsNothing)
{
    struct Case
    {
        const char *name;
        bool openPanel;
        bool confirmed;
        bool withOwner;
    };
    for (const Case c : {Case{"cancelled open panel", true, false, true}, Case{"cancelled save panel", false, false, true},
                         Case{"confirmed without owner", true, true, false}}) {
        SCOPED_TRACE(c.name);
        OpenAndSaveOwner owner;
        CallLog selected;
        SvPanel panel;
        panel.setIsOpenPanel(c.openPanel);
        panel.setDirectory(folder);
        panel.setOwer(c.withOwner ? &owner : nullptr);
        panel.setEndPanelSelector([&selected](const SvPanelResult &result) { selected.record(result); });
        QFileDialog *dialog = panel.runModel();
        if (c.confirmed) {
            confirm(dialog, QStringLiteral("book.pdf"));
        } else {
            // A file is chosen before rejecting, so the empty logs are due to the cancel and not
            // to an empty choice.
            dialog->selectFile(QStringLiteral("book.pdf"));
            dialog->reject();
        }
        // confirm() has waited already, but the cancelled cases have not. Without this, a handler
        // started by mistake could still be running when the logs are read.
        TrackedThreads::shared().waitForAll();
        EXPECT_TRUE(selected.calls().isEmpty());
        EXPECT_TRUE(owner.opened.calls().isEmpty());
        EXPECT_TRUE(owner.saved.calls().isEmpty());
    }

    // An open panel whose owner only takes saved names, and one whose owner
    // takes nothing at all.
    SaveOnlyOwner saveOnly;
    QWidget plain;
    // The cast gives both list elements the same type, which the braced list needs. The plain
    // widget has no log; its case checks that confirming gets through with no handler to call.
    for (QWidget *owner : {static_cast<QWidget *>(&saveOnly), &plain}) {
        SvPanel panel;
        panel.setIsOpenPanel(true);
        panel.setDirectory(folder);
        panel.setOwer(owner);
        confirm(panel.runModel(), QStringLiteral("book.pdf"));
    }
    EXPECT_TRUE(saveOnly.saved.calls().isEmpty());
}

TEST_F(SvPanelTest, APanelStartsInItsFolderOrElseInDocuments)
{
    // Cleaned so that it compares equal to the absolutePath() of the dialog's folder.
    const QString documents = QDir::cleanPath(AppPaths::documentsFolder());
    struct Case
    {
        QString directory;
        QString expected;
    };
    // An unset folder, a missing one and a path naming a file all fall back to documents. An
    // existing folder is used in its cleaned form, so "/./" at the end disappears.
    const QList<Case> cases{{QString(), documents},
                            {folder + QStringLiteral("/gone"), documents},
                            {folder + QStringLiteral("/book.pdf"), documents},
                            {folder + QStringLiteral("/./"), folder}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.directory.toStdString());
        QWidget owner;
        SvPanel panel;
        panel.setOwer(&owner);
        panel.setDirectory(c.directory);
        QFileDialog *dialog = panel.runModel();
        EXPECT_EQ(dialog->directory().absolutePath(), c.expected);
        dialog->reject();
    }
}

// Each type gives a lower-case and an upper-case pattern. In the last case "jpg", ".PNG" and "JPG"
// lose the leading dot and the repeat that differs only in case, leaving JPG and PNG with four
// patterns. Without types there is one "All files" filter, whatever allowsOther says.
TEST_F(SvPanelTest, TypesBecomeTheNameFilters)
{
    struct Case
    {
        QStringList types;
        bool allowsOther;
        QStringList filters;
    };
    const QList<Case> cases{
        {{}, false, {QStringLiteral("All files (*)")}},
        {{}, true, {QStringLiteral("All files (*)")}},
        {{QStringLiteral("pdf")}, false, {QStringLiteral("PDF files (*.pdf *.PDF)")}},
        {{QStringLiteral("pdf")}, true, {QStringLiteral("PDF files (*.pdf *.PDF)"), QStringLiteral("All files (*)")}},
        {{QStringLiteral("jpg"), QStringLiteral(".PNG"), QStringLiteral("JPG")},
         false,
         {QStringLiteral("JPG, PNG files (*.jpg *.JPG *.png *.PNG)")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.types.join(QLatin1Char(',')).toStdString() + (c.allowsOther ? " +other" : ""));
        // The filters are checked on the type class alone and again on the dialog below, so a
        // failure tells whether the rule or the panel's use of it is wrong.
        EXPECT_EQ(SvPanelFileTypes(c.types, c.allowsOther).nameFilters(), c.filters);

        QWidget owner;
        SvPanel panel;
        panel.setIsOpenPanel(true);
        panel.setOwer(&owner);
        panel.setTypes(c.types);
        panel.setAllowsOtherFileTypes(c.allowsOther);
        QFileDialog *dialog = panel.runModel();
        EXPECT_EQ(dialog->nameFilters(), c.filters);
        dialog->reject();
    }
}

// Name filters only hide files in the list, and a typed name gets past them, so the panel has to
// check the result itself. With the type "PDF", notes.txt reaches the owner only when other types
// are allowed, while book.pdf passes despite the different case.
TEST_F(SvPanelTest, AFileOfAnotherTypeTypedIntoAnOpenPanelIsNotHandedOn)
{
    struct Case
    {
        QString chosen;
        bool allowsOther;
        bool handedOn;
    };
    for (const Case &c : {Case{QStringLiteral("notes.txt"), false, false}, Case{QStringLiteral("notes.txt"), true, true},
                          Case{QStringLiteral("book.pdf"), false, true}}) {
        SCOPED_TRACE(c.chosen.toStdString() + (c.allowsOther ? " +other" : ""));
        OpenAndSaveOwner owner;
        SvPanel panel;
        panel.setIsOpenPanel(true);
        panel.setDirectory(folder);
        panel.setTypes({QStringLiteral("PDF")});
        panel.setAllowsOtherFileTypes(c.allowsOther);
        panel.setOwer(&owner);
        confirm(panel.runModel(), c.chosen);
        EXPECT_EQ(owner.opened.calls().size(), c.handedOn ? 1 : 0);
    }
    // The whole ending is compared without regard to case: A.PDF matches "pdf" but a.pdfx does
    // not. An empty type list takes any file even with other types disallowed.
    EXPECT_TRUE(SvPanelFileTypes({QStringLiteral("pdf")}, false).allows(QStringLiteral("/x/A.PDF")));
    EXPECT_FALSE(SvPanelFileTypes({QStringLiteral("pdf")}, false).allows(QStringLiteral("/x/a.pdfx")));
    EXPECT_TRUE(SvPanelFileTypes({}, false).allows(QStringLiteral("/x/a.pdfx")));
}

TEST_F(SvPanelTest, TheChoiceFlagsSetWhatTheOpenPanelLetsTheUserPick)
{
    struct Case
    {
        bool files;
        bool directories;
        bool multiple;
        QFileDialog::FileMode mode;
        bool dirsOnly;
    };
    // With neither files nor directories allowed the panel still picks a file. With both allowed
    // it uses the directory mode but leaves ShowDirsOnly off, so files stay visible in the list.
    const QList<Case> cases{
        {false, false, false, QFileDialog::ExistingFile, false},
        {true, false, true, QFileDialog::ExistingFiles, false},
        {false, true, false, QFileDialog::Directory, true},
        {true, true, false, QFileDialog::Directory, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.files << c.directories << c.multiple);
        QWidget owner;
        SvPanel panel;
        panel.setIsOpenPanel(true);
        panel.setOwer(&owner);
        panel.setCanChooseFiles(c.files);
        panel.setCanChooseDirectories(c.directories);
        panel.setAllowsMultipleSelection(c.multiple);
        QFileDialog *dialog = panel.runModel();
        EXPECT_EQ(dialog->fileMode(), c.mode);
        EXPECT_EQ(dialog->testOption(QFileDialog::ShowDirsOnly), c.dirsOnly);
        dialog->reject();
    }
}

TEST_F(SvPanelTest, AFolderPanelHandsOnTheChosenFolder)
{
    QDir(folder).mkdir(QStringLiteral("out"));
    OpenAndSaveOwner owner;
    SvPanel panel;
    panel.setIsOpenPanel(true);
    panel.setCanChooseDirectories(true);
    // The type applies to files only: the folder "out" has no pdf ending and must still be handed
    // on.
    panel.setTypes({QStringLiteral("pdf")});
    panel.setDirectory(folder);
    panel.setOwer(&owner);
    confirm(panel.runModel(), QStringLiteral("out"));
    const QList<Call> calls = owner.opened.calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).result.paths, QStringList{folder + QStringLiteral("/out")});
}

TEST_F(SvPanelTest, TextsGoWhereTheUserReadsThem)
{
    QWidget owner;
    SvPanel panel;
    panel.setOwer(&owner);
    panel.setTitle(QStringLiteral("Export theme"));
    panel.setPrompt(QStringLiteral("Export"));
    panel.setNameFieldLabel(QStringLiteral("Theme name:"));
    panel.setMessage(QStringLiteral("The theme is written as one file."));
    QFileDialog *dialog = panel.runModel();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Export theme"));
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Export"));
    EXPECT_EQ(dialog->labelText(QFileDialog::FileName), QStringLiteral("Theme name:"));
    // The dialog holds several labels, so all are searched for the message text. The label must
    // also be visible, since a hidden one would tell the user nothing.
    bool messageShown = false;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        messageShown = messageShown || (label->text() == panel.message() && label->isVisible());
    EXPECT_TRUE(messageShown);
    dialog->reject();
}

// Adding appends and removing keeps the order of the rest: pdf, png becomes pdf, png, jpg and then
// png, jpg. setTypes replaces the whole list.
TEST_F(SvPanelTest, TheTypeListIsEditedInPlace)
{
    SvPanel panel;
    EXPECT_TRUE(panel.types().isEmpty());
    panel.setTypes({QStringLiteral("pdf"), QStringLiteral("png")});
    panel.addType(QStringLiteral("jpg"));
    panel.removeType(QStringLiteral("pdf"));
    EXPECT_EQ(panel.types(), (QStringList{QStringLiteral("png"), QStringLiteral("jpg")}));
    panel.setTypes({QStringLiteral("zip")});
    EXPECT_EQ(panel.types(), QStringList{QStringLiteral("zip")});
}

TEST_F(SvPanelTest, AnOwnerCanWaitForItsHandlerBeforeItGoes)
{
    auto owner = std::make_unique<QWidget>();
    // Atomic because the handler's thread writes it while this thread reads it.
    std::atomic<bool> finished{false};
    SvPanel panel;
    panel.setIsOpenPanel(true);
    panel.setDirectory(folder);
    panel.setOwer(owner.get());
    // Slow enough that returning without waiting would be seen.
    panel.setEndPanelSelector([&finished](const SvPanelResult &) {
        QThread::msleep(100);
        finished = true;
    });
    QFileDialog *dialog = panel.runModel();
    dialog->selectFile(QStringLiteral("book.pdf"));
    // Not confirm(), which waits for all tracked threads and would hide it if waitForEndHandlers
    // returned too early.
    pressConfirm(dialog);
    SvPanel::waitForEndHandlers(owner.get());
    EXPECT_TRUE(finished);
    // The owner may go only after the wait, when no handler of its panel is running any more.
    owner.reset();
}
