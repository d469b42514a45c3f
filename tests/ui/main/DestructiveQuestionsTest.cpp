// The questions whose YES replaces or deletes the user's files, reached the
// way the user reaches them: Escape answers NO to each and nothing of the
// user's is touched. Other questions keep YES on Escape and NO on Return.
#include "StandInSamples.h"
#include "book/FlashLanguageSettings.h"
#include "online/BookGroupTreeModel.h"
#include "online/BookManagement.h"
#include "online/OnlineBookListModel.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "output/ScenePackage.h"
#include "platform/ZipArchive.h"
#include "ui/controls/BackgroundSettingView.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/LogAlert.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"
#include "ui/features/FlashLanguageListModel.h"
#include "ui/features/FlashLanguageTextModel.h"
#include "ui/features/FlashLanguageWindowController.h"
#include "ui/main/DesignArea.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreferencesDelegate.h"
#include "ui/main/PublishCommand.h"
#include "ui/main/ScenesTab.h"
#include "ui/online/OnlineBookManagement.h"
#include "ui/output/OutputReport.h"
#include "ui/output/PublishBookWindowDelegate.h"

#include "online/support/StandInServiceFixture.h"
#include "support/NamedControl.h"
#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"
#include "support/StartedDelegate.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/WhenShown.h"
#include "ui/design/support/OutlineCells.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Every file below `folder` with the digest of its bytes: equal lists saw
// the same files byte for byte.
QStringList filesOf(const QString &folder)
{
    QStringList files;
    // The map is sorted by key, so two lists of an untouched folder are equal without further
    // sorting. A file added, removed, renamed or changed alters at least one line.
    const QMap<QString, QByteArray> contents = TestFiles::contents(folder);
    for (auto it = contents.begin(); it != contents.end(); ++it)
        files.append(it.key() + QLatin1Char(' ') + TestFiles::md5Hex(it.value()));
    return files;
}

// The row of the language `name` in the language window's list.
int languageRow(const FlashLanguageWindowController &window, const QString &name)
{
    const QList<FlashLanguageCheckItem> items = window.languages()->items();
    for (int row = 0; row < int(items.size()); ++row) {
        if (items.at(row).languageName == name)
            return row;
    }
    // A missing language is recorded as a failure without ending the test, as a function that
    // returns a value cannot use ASSERT. The caller gets -1 in place of a row.
    ADD_FAILURE() << "no language " << name.toStdString();
    return -1;
}

// The program started and shown, and a stand-in service holding the user's
// books online.
class DestructiveQuestions : public StandInServiceFixture
{
protected:
    void SetUp() override
    {
        StandInServiceFixture::SetUp();
        ProgramHome::makeFresh();
        LogAlert::setTestAnswers({});
        // The program is held by pointer so that it is created only now, after the fresh home and
        // the alert answers are in place, and can be destroyed at a chosen moment in TearDown.
        m_program = std::make_unique<StartedDelegate>();
        delegate().mainWindow()->setGeometry(0, 0, 1280, 800);
        delegate().mainWindow()->show();
    }
    void TearDown() override
    {
        // Goes back in the reverse order of the setup: the manager window, the program, the alert
        // answers and the account, and last the base fixture. Resetting the manager does nothing
        // in tests that never opened it.
        m_manager.reset();
        m_program.reset();
        LogAlert::clearTestAnswers();
        OnlineAccount::current().forget();
        StandInServiceFixture::TearDown();
    }

    SorvaneAppDelegate &delegate() { return m_program->delegate; }

    // Publishes from the main window into `folder` under `name` with the
    // title `title`, as the user fills in the dialog; a publish that does not
    // start is closed with Cancel.
    void publishInto(const QString &folder, const QString &name, const QString &title)
    {
        // Watches from before the dialog opens, so the end of the publish is seen however early it
        // comes.
        QSignalSpy ended(delegate().publishCommand(), &PublishCommand::publishSheetEnded);
        delegate().mainWindow()->publishAction()->trigger();
        PublishBookWindowDelegate *dialog = delegate().publishCommand()->outputWindowDelegate();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        // Clears the field first, because the typed text would otherwise be added to whatever the
        // dialog filled in.
        const auto retype = [](QLineEdit *field, const QString &text) {
            field->clear();
            QTest::keyClicks(field, text);
        };
        retype(dialog->txtOutputFolder(), folder);
        retype(dialog->txtOutputName(), name);
        retype(dialog->txtTitle(), title);
        // The report of a finished publish is closed at once.
        dialog->setReportRunner([](OutputReport &) {});
        QTest::mouseClick(dialog->btnPublic(), Qt::LeftButton);
        // A question raised by the publish click is answered during the click, so isStart() is
        // already settled here. After a NO the dialog is still open, and Cancel ends it; the wait
        // below therefore finishes both for a publish that ran and for one that was refused.
        if (!dialog->isStart())
            QTest::mouseClick(dialog->btnCancel(), Qt::LeftButton);
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return !ended.isEmpty(); }, 120000));
    }

    // Opens the book's language window from its design row and does `act`
    // in it; the window then closes with Cancel.
    void inLanguageWindow(const std::function<void(FlashLanguageWindowController &)> &act)
    {
        FlashTemplateOutlineDelegate *outline = delegate().designArea()->outline()->outlineDelegate();
        bool ran = false;
        // Takes the place of running the window modally. The cast to a reference throws if the row
        // opens some other dialog, and `ran` shows that a window was opened at all; without it
        // `act` could be left out unnoticed.
        outline->runner().setRun([&](QDialog &window) {
            ran = true;
            act(dynamic_cast<FlashLanguageWindowController &>(window));
            window.reject();
            return 0;
        });
        const QModelIndex row
            = OutlineCells::valueOf(*delegate().designArea()->outline()->model(), QStringLiteral("languageSetting"));
        ASSERT_TRUE(row.isValid());
        outline->openEditor(row);
        ASSERT_TRUE(ran);
    }

    // The book manager on the signed-in account's five books, showing the
    // books of `group`.
    void manageBooks(BookGroupTreeModel::Row group)
    {
        // The library is filled before signing in and refreshing, so the first refresh already
        // finds the books.
        StandInSamples::addLibrary(*service, email);
        OnlineAccount &account = signIn();
        account.record->setValue(OnlineUserInf::UserName, QStringLiteral("ann"));
        account.record->setValue(OnlineUserInf::UserEmail, email);
        m_manager = std::make_unique<OnlineBookManagement>();
        m_manager->management().setCoverFolder(TestEnvironment::makeScratchFolder(QStringLiteral("covers")));
        m_manager->show();
        m_manager->management().refresh();
        ASSERT_TRUE(managerSettled());
        BookGroupTreeModel &groups = *m_manager->management().groups();
        m_manager->groupTree()->setCurrentIndex(groups.index(group, 0));
        // Choosing a group can start work of its own, so the manager has to settle a second time
        // before its rows are used.
        ASSERT_TRUE(managerSettled());
        // Forgets the requests made so far. The count in the case that removes a book then starts
        // at zero, and any request sent after the question shows up in it.
        service->clearLog();
    }
    bool managerSettled()
    {
        BookManagement &management = m_manager->management();
        // Loading the list and loading the covers are separate pieces of work, so both must be
        // over. False means they were not within 30 seconds.
        return QTest::qWaitFor([&] { return !management.isBusy() && !management.isCoverPassRunning(); }, 30000);
    }
    QToolButton *bookRowButton(int row, const char *name)
    {
        // The buttons are a widget laid over the row's Operate cell and are found there by object
        // name. The result is null if the row has no such widget or the widget no such button, so
        // callers check it.
        const QModelIndex cell = m_manager->management().books()->index(row, OnlineBookListModel::Operate);
        QWidget *buttons = m_manager->bookList()->indexWidget(cell);
        return buttons ? buttons->findChild<QToolButton *>(QLatin1String(name)) : nullptr;
    }

    std::unique_ptr<StartedDelegate> m_program;
    // Declared after the program, so it is also destroyed before it if the fixture goes away
    // without TearDown having reset them.
    std::unique_ptr<OnlineBookManagement> m_manager;
};

// One question that replaces or deletes: what the user has, the user's
// step that asks it, and a print of what must survive a NO.
struct Question
{
    // Names the case in the trace of a failure.
    const char *name;
    // The whole text the alert must show, compared for equality.
    QString message;
    // Brings about the state in which the question arises. It must not raise a question itself.
    std::function<void()> arrange;
    // Does the step again, or the step that deletes, and must raise exactly one question.
    std::function<void()> ask;
    // Called once before and once after the question. It must not be empty the first time, since
    // two empty lists would be equal whatever happened.
    std::function<QStringList()> usersThings;
};

} // namespace

TEST_F(DestructiveQuestions, EscapeAnswersNoAndLeavesTheUsersFilesAlone)
{
    // The publishing cases get a folder each, so the book left by the first cannot raise a
    // question in the second.
    const QString shelf = TestEnvironment::makeScratchFolder(QStringLiteral("shelf"));
    const QString sharedFolder = TestEnvironment::makeScratchFolder(QStringLiteral("shared"));
    const QString sceneFile = TestEnvironment::makeScratchFolder(QStringLiteral("scene-files")) + QStringLiteral("/Garden.scp");
    // Looks the scene up anew on each call, as adding or removing scenes changes the list.
    const auto sceneRow = [this] {
        return FlashScenes::indexInScenes(delegate().scenesTab()->model()->flashScenesList(), QStringLiteral("Garden"));
    };

    const Question questions[] = {
        {"publishing over a book of the same name", QStringLiteral("\"manual.html\" already exists. Do you want to replace it?"),
         [&] {
             publishInto(shelf, QStringLiteral("manual"), QStringLiteral("First edition"));
             ASSERT_TRUE(QFileInfo::exists(shelf + QStringLiteral("/manual.html")));
             // A file that belongs to no book. It would reveal a replacement that cleared the
             // whole folder, not just the book's own files.
             ASSERT_TRUE(TestFiles::write(shelf + QStringLiteral("/notes.txt"), "the user's own notes"));
         },
         [&] { publishInto(shelf, QStringLiteral("manual"), QStringLiteral("Second edition")); },
         [&] { return filesOf(shelf); }},
        {"publishing into a folder that holds another book",
         QStringLiteral("\"files\" folder already exists in the folder \"%1\". Do you want to replace it?")
             .arg(QDir(sharedFolder).dirName()),
         [&] {
             // The earlier book has another name, so no manual.html is in the way when "manual" is
             // published. What the two books share is the "files" folder, and the question is
             // about that.
             publishInto(sharedFolder, QStringLiteral("earlier"), QStringLiteral("First edition"));
             ASSERT_TRUE(QFileInfo::exists(sharedFolder + QStringLiteral("/files")));
         },
         [&] { publishInto(sharedFolder, QStringLiteral("manual"), QStringLiteral("Second edition")); },
         [&] { return filesOf(sharedFolder); }},
        {"removing a scene of the user's", QStringLiteral("Remove selection"),
         [&] {
             // Writes a small scene package by hand, with a description and the one picture it
             // refers to. Its title is "G" while the test looks for "Garden", the base name of the
             // file.
             ASSERT_TRUE(ZipArchive::writeEntries(
                 {{QStringLiteral("Meta.xml"),
                   "<Meta><Info><Title>G</Title><Desc/></Info><Scenes><Ground><Background><Item position=\"Scale to "
                   "Fit\"><URL>a.svg</URL></Item></Background></Ground></Scenes></Meta>"},
                  {QStringLiteral("Resources/a.svg"), "<svg/>"}},
                 sceneFile));
             ScenesTab *tab = delegate().scenesTab();
             // Gives the path straight away, so the click on New adds the scene without a file
             // dialog that would wait for a user.
             tab->setFileChooser([&] { return sceneFile; });
             QTest::mouseClick(tab->view()->btnNew(), Qt::LeftButton);
             ASSERT_GT(sceneRow(), 0);
         },
         [&] {
             QListView *view = delegate().scenesTab()->view()->imageView();
             view->setCurrentIndex(view->model()->index(sceneRow(), 0));
             // A disabled button ignores the click, and the case would then fail only later for
             // want of a question. This check points at the cause.
             ASSERT_TRUE(delegate().scenesTab()->view()->btnRemove()->isEnabled());
             QTest::mouseClick(delegate().scenesTab()->view()->btnRemove(), Qt::LeftButton);
         },
         [&] {
             // Covers both places a scene lives in: its files on disk and its row in the list. A
             // NO that kept the files but dropped the row would still be noticed.
             return filesOf(ScenePackage::userScenesFolder()) << QStringLiteral("row %1").arg(sceneRow());
         }},
        {"deleting a language the user edited",
         QStringLiteral("Are you sure you would like to delete the selected language:French?"),
         [&] {
             inLanguageWindow([](FlashLanguageWindowController &window) {
                 // Changes the first text of French, so the language to be deleted holds something
                 // the user typed.
                 window.listEditing()->selectRows({languageRow(window, QStringLiteral("French"))});
                 EXPECT_TRUE(window.texts()->setData(window.texts()->index(0, FlashLanguageTextModel::LabeledColumn),
                                                     QStringLiteral("Début du livre")));
             });
         },
         [&] {
             inLanguageWindow([](FlashLanguageWindowController &window) {
                 // This is a newly opened window, so the language has to be selected again before
                 // Delete is clicked.
                 window.listEditing()->selectRows({languageRow(window, QStringLiteral("French"))});
                 QTest::mouseClick(window.btnDelete(), Qt::LeftButton);
             });
         },
         [&] { return filesOf(FlashLanguageSettings::languageValuesPoolFolder()); }},
        {"removing a book from the server",
         QStringLiteral("Remove the book"), [&] { manageBooks(BookGroupTreeModel::Public); },
         [&] {
             QToolButton *remove = bookRowButton(0, "btnDelete");
             ASSERT_NE(remove, nullptr);
             QTest::mouseClick(remove, Qt::LeftButton);
             // Waits for any request the click has set off, so a removal sent in spite of the NO
             // is in the log before the print is taken again.
             ASSERT_TRUE(managerSettled());
         },
         [&] {
             // The list of books alone would miss a request that failed to remove anything. With
             // the number of requests in the print, NO has to mean that the server was not even
             // contacted.
             return service->bookIDs(email) << QStringLiteral("%1 requests").arg(service->requests().size());
         }},
    };

    for (const Question &question : questions) {
        SCOPED_TRACE(question.name);
        // Gives no answers while the case is arranged; the check after it makes sure none was
        // needed, so the one question counted later comes from `ask`.
        LogAlert::setTestAnswers({});
        ASSERT_NO_FATAL_FAILURE(question.arrange());
        ASSERT_TRUE(LogAlert::askedAlerts().isEmpty());
        const QStringList before = question.usersThings();
        ASSERT_FALSE(before.isEmpty());

        LogAlert::setTestKeyAnswers({Qt::Key_Escape});
        ASSERT_NO_FATAL_FAILURE(question.ask());
        const QList<LogAlert::Request> asked = LogAlert::askedAlerts();
        // Only an EXPECT, so a wrong number of questions does not hide whether the user's files
        // survived. The check for an empty list below guards the access to the first entry.
        EXPECT_EQ(asked.size(), 1);
        if (!asked.isEmpty()) {
            EXPECT_EQ(asked.first().kind, LogAlert::Kind::YesNo);
            EXPECT_EQ(asked.first().message, question.message);
            EXPECT_TRUE(asked.first().destructive);
        }
        EXPECT_EQ(question.usersThings(), before);
    }
}

TEST_F(DestructiveQuestions, AQuestionThatTouchesNoFilesKeepsYesOnEscapeAndNoOnReturn)
{
    // Restore Defaults only fills the preferences window; nothing is stored before OK.
    struct Case
    {
        Qt::Key key;
        QString title;
    };
    // The two keys lead to different titles: Escape answers YES, so the typed title gives way to
    // the default "Demo"; Return answers NO, so the typed "Moorland Birds" stays.
    for (const Case &c : {Case{Qt::Key_Escape, QStringLiteral("Demo")}, Case{Qt::Key_Return, QStringLiteral("Moorland Birds")}}) {
        SCOPED_TRACE(int(c.key));
        QString shown;
        // Has to be set up before the action is triggered, as the steps are carried out once the
        // window is up. `shown` carries the title out of the window for the check at the end.
        whenShown<PreferencesDelegate>([&](PreferencesDelegate &window) {
            auto *title = control<QLineEdit>(window, "txtTitle");
            title->selectAll();
            QTest::keyClicks(title, QStringLiteral("Moorland Birds"));
            LogAlert::setTestKeyAnswers({c.key});
            QTest::mouseClick(control<QPushButton>(window, "btnRestoreDefaults"), Qt::LeftButton);
            shown = title->text();
            // Leaves by Cancel so that neither the typed title nor the restored defaults are
            // stored, and the second pass starts from the same preferences as the first.
            QTest::mouseClick(control<QPushButton>(window, "btnCancel"), Qt::LeftButton);
        });
        delegate().mainWindow()->preferencesAction()->trigger();
        const QList<LogAlert::Request> asked = LogAlert::askedAlerts();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().message, QStringLiteral("Would you want to Reset the preferences to defaults ?"));
        EXPECT_FALSE(asked.first().destructive);
        EXPECT_EQ(shown, c.title);
    }
}
