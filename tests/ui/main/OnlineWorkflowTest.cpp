// The online workflow as a user goes through it: log in from the Online
// menu, upload the open book, read its address in the report, and fetch the
// hosted book back into a new project that opens with the same pages.
#include "ui/main/OnlineCommands.h"

#include "StandInService.h"
#include "online/BookGroupTreeModel.h"
#include "online/BookManagement.h"
#include "online/MultDownloadFiles.h"
#include "online/OnlineBookListModel.h"
#include "online/OnlineAccount.h"
#include "online/OnlineSettings.h"
#include "platform/OperationQueue.h"
#include "platform/UserDefaults.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectCommands.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/DownloadProjectDelegate.h"
#include "ui/online/LoginWindow.h"
#include "ui/online/OnlineBookManagement.h"
#include "ui/online/UploadBookWindow.h"
#include "ui/online/UploadReport.h"

#include "support/BookInBrowser.h"
#include "support/ConvertedBook.h"
#include "support/NamedControl.h"
#include "support/WhenShown.h"
#include "support/ProgramHome.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kEmail = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("s3cret pass");

// Fills and confirms the login window once it shows.
void answerLoginWindow(const QString &password)
{
    whenShown<LoginWindow>([password](LoginWindow &login) {
        login.setMode(OnlineLogin::Mode::LogIn);
        QLineEdit *email = control<QLineEdit>(login, "emailField");
        email->clear();
        QTest::keyClicks(email, kEmail);
        QLineEdit *field = control<QLineEdit>(login, "passwordField");
        field->clear();
        QTest::keyClicks(field, password);
        control<QCheckBox>(login, "rememberBox")->setChecked(true);
        QTest::mouseClick(control<QPushButton>(login, "okButton"), Qt::LeftButton);
    });
}

// Uploads the open book under `title` through the upload window, with its
// mobile version when asked; the address of the hosted book, or empty when
// the upload failed.
QString uploadOpenBook(OnlineCommands &online, const QString &title,
                       const std::function<void(UploadReport &)> &report = [](UploadReport &) {},
                       bool mobileVersion = false)
{
    online.uploadAction()->trigger();
    UploadBookWindow *window = online.uploadWindow();
    EXPECT_TRUE(window && window->isVisible());
    if (!window)
        return {};
    window->setReportRunner(report);
    QLineEdit *field = control<QLineEdit>(*window, "titleField");
    field->clear();
    QTest::keyClicks(field, title);
    QCheckBox *mobile = control<QCheckBox>(*window, "mobileBox");
    EXPECT_TRUE(mobile->isVisible() && mobile->isEnabled());
    if (mobile->isChecked() != mobileVersion)
        QTest::mouseClick(mobile, Qt::LeftButton, {}, QPoint(5, mobile->height() / 2));
    EXPECT_EQ(mobile->isChecked(), mobileVersion);
    // The mobile template is chosen only for a mobile version.
    EXPECT_EQ(control<QComboBox>(*window, "mobileTemplateBox")->isEnabled(), mobileVersion);
    QSignalSpy uploaded(window, &UploadBookWindow::uploaded);
    QTest::mouseClick(control<QPushButton>(*window, "uploadButton"), Qt::LeftButton);
    const bool ended = uploaded.wait(120000);
    EXPECT_TRUE(ended) << window->logText().toStdString();
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return !online.uploadWindow(); }));
    return ended ? uploaded.first().first().toString() : QString();
}

// The program with a book of the manual's first pages open, a stand-in
// service as the configured one and the account logged in from the menu.
class OnlineWorkflow : public ::testing::Test
{
protected:
    void open(const QString &pageRange)
    {
        if (ConvertedBook::manualPath().isEmpty())
            GTEST_SKIP() << "the sample manual is not installed";
        const QString source = TestEnvironment::makeScratchFolder(QStringLiteral("online-source"));
        QString log;
        ASSERT_FALSE(ConvertedBook::convert(source, {QStringLiteral("--range"), pageRange}, &log).isEmpty())
            << log.toStdString();
        serviceHolder = std::make_unique<StandInService>(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
        ASSERT_TRUE(serviceHolder->start());
        serviceHolder->addAccount(kEmail, kPassword, QStringLiteral("ann"));

        ProgramHome::makeFresh();
        UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, serviceHolder->address());
        OnlineSettings::resetDomain();
        delegateHolder = std::make_unique<SorvaneAppDelegate>();
        ASSERT_TRUE(delegateHolder->startUp());
        ASSERT_TRUE(ProgramHome::openProjectAndWait(*delegateHolder, source));
        delegateHolder->mainWindow()->setGeometry(0, 0, 1280, 800);
        delegateHolder->mainWindow()->show();
        online = delegateHolder->onlineCommands();

        // Log in from the Online menu.
        answerLoginWindow(kPassword);
        online->loginAction()->trigger();
        ASSERT_TRUE(OnlineAccount::current().isLoggedIn());
        EXPECT_TRUE(online->loginAction()->text().contains(kEmail));
    }
    void TearDown() override
    {
        LogAlert::clearTestAnswers();
        if (delegateHolder)
            delegateHolder->shutDown();
        OnlineAccount::current().forget();
        UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
    }

    std::unique_ptr<StandInService> serviceHolder;
    std::unique_ptr<SorvaneAppDelegate> delegateHolder;
    OnlineCommands *online = nullptr;
};

TEST_F(OnlineWorkflow, UploadTheOpenBookAndFetchItBackAsAProject)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("1-4")));
    if (IsSkipped())
        return;
    StandInService &service = *serviceHolder;
    SorvaneAppDelegate &delegate = *delegateHolder;

    QString reportedAddress;
    QString embed;
    const QString address = uploadOpenBook(*online, QStringLiteral("Tasn manual"), [&](UploadReport &report) {
        reportedAddress = report.bookAddress();
        embed = report.currentEmbedCode();
    });
    ASSERT_FALSE(address.isEmpty());
    EXPECT_EQ(reportedAddress, address);
    EXPECT_TRUE(address.startsWith(service.address())) << address.toStdString();
    EXPECT_TRUE(embed.contains(address));

    // The service holds the written book byte for byte; the project is untouched.
    const QString hostName = address.section(QLatin1Char('/'), -2, -2);
    const QString hosted = service.bookFolder(kEmail, hostName);
    const auto written = TestFiles::contents(UploadBookWindow::defaultWorkFolder());
    EXPECT_FALSE(written.isEmpty());
    EXPECT_EQ(TestFiles::contents(hosted), written);

    // Fetch it back into a new project folder, which opens with the same pages.
    const QString saveFolder = TestEnvironment::makeScratchFolder(QStringLiteral("downloaded"));
    auto download = std::make_shared<MultDownloadFiles>();
    download->setUser(kEmail);
    download->setPassword(kPassword);
    download->setBookID(hostName.mid(4));
    download->setBookURL(address);
    download->setSaveFolder(saveFolder);
    {
        OperationQueue queue;
        queue.addOperation(download);
        queue.waitUntilAllOperationsAreFinished();
    }
    ASSERT_EQ(download->status(), MultDownloadFiles::statusAllDone);
    const QString project = saveFolder + QStringLiteral("/ann/") + hostName;
    EXPECT_EQ(TestFiles::contents(project), written);
    const qsizetype pages = delegate.flashPageSource()->pages().size();
    ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, project));
    EXPECT_EQ(delegate.flashPageSource()->pages().size(), pages);
    EXPECT_EQ(pages, 4);
}

// What a reader finds at the hosted address: the book under the title given
// in the upload window, its first page in the viewer, and the mobile version
// beside it, with every key of the start pages filled in; without the mobile
// version, the plain pages.
TEST_F(OnlineWorkflow, TheUploadedBookOpensInTheBrowserUnderItsNewTitle)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("1-3")));
    if (IsSkipped())
        return;
    const QString title = QStringLiteral("Lighthouse Log 1921");
    const QString address = uploadOpenBook(*online, title, [](UploadReport &) {}, true);
    ASSERT_FALSE(address.isEmpty());
    const QString hosted = serviceHolder->bookFolder(kEmail, address.section(QLatin1Char('/'), -2, -2));
    const QByteArray startPage = TestFiles::read(hosted + QStringLiteral("/index.html"));
    EXPECT_TRUE(startPage.contains(title.toUtf8())) << startPage.constData();
    EXPECT_FALSE(startPage.contains("${")) << startPage.constData();
    ASSERT_TRUE(QFileInfo(hosted + QStringLiteral("/mobile/index.html")).isFile());

    // Without the mobile version the start page leads to the plain pages, which are there.
    const QString plainAddress = uploadOpenBook(*online, title);
    ASSERT_FALSE(plainAddress.isEmpty());
    const QString plain = serviceHolder->bookFolder(kEmail, plainAddress.section(QLatin1Char('/'), -2, -2));
    EXPECT_FALSE(QFileInfo::exists(plain + QStringLiteral("/mobile")));
    EXPECT_TRUE(
        TestFiles::read(plain + QStringLiteral("/index.html")).contains("href=\"files/basic-html/index.html\""));
    EXPECT_TRUE(TestFiles::read(plain + QStringLiteral("/files/basic-html/index.html")).contains(title.toUtf8()));

    if (!BookInBrowser::isAvailable())
        GTEST_SKIP() << "Chromium or playwright-core (npm ci) is missing: the browser check did not run";
    // Read at the address the report gives, as a reader does.
    for (const QString &page : {QString(), QStringLiteral("mobile/index.html")}) {
        SCOPED_TRACE(page.toStdString());
        QString problem;
        const QJsonObject shown = BookInBrowser::open(address + page, QString(), &problem);
        ASSERT_FALSE(shown.isEmpty()) << problem.toStdString();
        EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), title);
        EXPECT_EQ(shown.value(QStringLiteral("pages")).toArray(), QJsonArray{1});
        EXPECT_FALSE(shown.value(QStringLiteral("placeholders")).toBool());
        EXPECT_TRUE(shown.value(QStringLiteral("errors")).toArray().isEmpty())
            << QJsonDocument(shown).toJson().toStdString();
    }
}

// A book read back without its phone pages still uploads a whole mobile
// version: the pages are drawn for it, and it opens in the browser.
TEST_F(OnlineWorkflow, TheMobileVersionOfABookWithoutPhonePagesGetsThemDrawn)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("1-2")));
    if (IsSkipped())
        return;
    delegateHolder->flashPageSource()->phonePages().clear();
    const QString address = uploadOpenBook(*online, QStringLiteral("Pocket edition"), [](UploadReport &) {}, true);
    ASSERT_FALSE(address.isEmpty());
    const QString hosted = serviceHolder->bookFolder(kEmail, address.section(QLatin1Char('/'), -2, -2));
    ASSERT_TRUE(QFileInfo(hosted + QStringLiteral("/mobile/index.html")).isFile());
    for (int page = 1; page <= 2; ++page) {
        const QImage phonePage(hosted + QStringLiteral("/files/mobile/%1.jpg").arg(page));
        EXPECT_FALSE(phonePage.isNull()) << page;
    }
    EXPECT_EQ(delegateHolder->flashPageSource()->phonePages().size(), 2);

    if (!BookInBrowser::isAvailable())
        GTEST_SKIP() << "Chromium or playwright-core (npm ci) is missing: the browser check did not run";
    QString problem;
    const QJsonObject shown = BookInBrowser::open(address + QStringLiteral("mobile/index.html"), QString(), &problem);
    ASSERT_FALSE(shown.isEmpty()) << problem.toStdString();
    EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), QStringLiteral("Pocket edition"));
    EXPECT_EQ(shown.value(QStringLiteral("pages")).toArray(), QJsonArray{1});
    EXPECT_TRUE(shown.value(QStringLiteral("errors")).toArray().isEmpty()) << QJsonDocument(shown).toJson().toStdString();
}

// Two books uploaded from the window, then managed from the Online menu:
// listed with their covers, reordered, one hidden, one put into a group,
// and one downloaded back as a package that opens with the same pages.
TEST_F(OnlineWorkflow, ManageTheUploadedBooksAndOpenOneAsAProject)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("1-3")));
    if (IsSkipped())
        return;
    StandInService &service = *serviceHolder;
    SorvaneAppDelegate &delegate = *delegateHolder;
    const QString shelf = service.addGroup(QStringLiteral("Shelf"), QStringLiteral("Kept books"), {});
    ASSERT_FALSE(uploadOpenBook(*online, QStringLiteral("First upload")).isEmpty());
    ASSERT_FALSE(uploadOpenBook(*online, QStringLiteral("Second upload")).isEmpty());
    const QStringList ids = service.bookIDs(kEmail);
    ASSERT_EQ(ids.size(), 2);

    LogAlert::setTestAnswers({true});
    bool managed = false;
    // Runs inside the manager's modal loop; closes it on a failure so the test ends.
    const auto manage = [&](OnlineBookManagement *manager) {
        ASSERT_TRUE(ProgramHome::waitUntil(
            [&] {
                return manager->management().books()->rowCount() == 2 && !manager->management().isBusy()
                       && !manager->management().isCoverPassRunning();
            },
            30000));
        OnlineBookListModel &books = *manager->management().books();
        for (const OnlineBook &book : books.books()) {
            const std::optional<QString> cover = books.coverPath(book);
            EXPECT_TRUE(cover && QFileInfo::exists(*cover)) << book.text(OnlineBook::BookTitle).toStdString();
        }
        const auto idle = [manager] { return !manager->management().isBusy(); };
        // Reorder: the second book to the top.
        ASSERT_TRUE(manager->management().moveBook(1, BookManagement::Move::Top));
        ASSERT_TRUE(ProgramHome::waitUntil(idle));
        EXPECT_EQ(service.bookOrder(), ids[1] + QLatin1Char(';') + ids[0]);
        // Hide the first listed book, as its row button does.
        manager->onHideBook(*books.bookAt(0));
        ASSERT_TRUE(ProgramHome::waitUntil(idle));
        EXPECT_EQ(service.bookValue(ids[1], QStringLiteral("Status")), QStringLiteral("0"));
        // Put the other one into the group.
        books.setData(books.index(1, OnlineBookListModel::Check), Qt::Checked, Qt::CheckStateRole);
        manager->onAddBooksToMyGroup(shelf);
        ASSERT_TRUE(ProgramHome::waitUntil(idle));
        EXPECT_EQ(service.groupBooks(shelf), QStringList{ids[0]});
        // The group is shown now: download its book back and open it.
        ASSERT_EQ(books.rowCount(), 1);
        manager->onDownloadBook(*books.bookAt(0));
        DownloadProjectDelegate *sheet = manager->downloadSheet();
        ASSERT_TRUE(ProgramHome::waitUntil([sheet] { return sheet->face() != DownloadProjectDelegate::Progress; }, 60000));
        ASSERT_EQ(sheet->face(), DownloadProjectDelegate::Finished);
        managed = true;
        QTest::mouseClick(control<QPushButton>(*sheet, "btnOpenProject"), Qt::LeftButton);
    };
    QTimer::singleShot(0, [&] {
        OnlineBookManagement *manager = nullptr;
        ProgramHome::waitUntil([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<OnlineBookManagement *>(widget); found && found->isVisible())
                    manager = found;
            }
            return manager != nullptr;
        });
        if (!manager)
            return;
        manage(manager);
        if (!managed)
            manager->close();
    });
    const qsizetype pages = delegate.flashPageSource()->pages().size();
    QSignalSpy opened(delegate.projectCommands(), &ProjectCommands::projectOpenEnded);
    online->manageAction()->trigger();
    EXPECT_TRUE(managed);
    // The package opens in place of the book that was open.
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !opened.isEmpty(); }, 60000));
    EXPECT_TRUE(opened.first().at(0).toString().endsWith(QStringLiteral("ann_book%1.svapp").arg(ids[0])))
        << opened.first().at(0).toString().toStdString();
    EXPECT_TRUE(opened.first().at(1).toBool());
    EXPECT_EQ(delegate.flashPageSource()->pages().size(), pages);
    EXPECT_EQ(pages, 3);
}

} // namespace
