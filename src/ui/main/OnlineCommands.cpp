/*
 * Builds the online menu and carries out its commands: log in and out, upload to the service,
 * upload by FTP and manage books. Both uploads of the open book meet in prepareBookForUpload(),
 * which gathers the settings and a copy of the book into a Run; writeBookForUpload() runs it at
 * once for the upload window, while startUploadConversion() leaves it to an UploadConversion tied
 * to the FTP window. While a book is being written the delegate is told so. The account is shared
 * through OnlineAccount::current(), so refreshTitles() has to follow a change to it.
 */
#include "ui/main/OnlineCommands.h"

#include "book/BookSecurity.h"
#include "book/ConvertParament.h"
#include "book/FlashTemplate.h"
#include "core/AppLog.h"
#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "online/OnlineAccount.h"
#include "online/OnlineLogin.h"
#include "online/OnlineSettings.h"
#include "output/FlashBookOutput.h"
#include "output/HTMLConfigInfo.h"
#include "output/OutputOperation.h"
#include "pages/ConvertFailure.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/main/ProjectCommands.h"
#include "ui/main/PublishCommand.h"
#include "ui/main/UserInfoPanelPresenter.h"
#include "ui/online/FTPSettings.h"
#include "ui/online/LoginWindow.h"
#include "ui/online/OnlineBookManagement.h"
#include "ui/online/UploadBookWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>

namespace {
QString onlineCommandsText(const char *english)
{
    return loadAppText("SorvaneAppD-", english);
}
} // namespace

OnlineCommands::OnlineCommands(SorvaneAppDelegate &delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
{
    MainWindow *window = m_delegate.mainWindow();
    m_loginAction = new QAction(onlineCommandsText("Log In..."), this);
    m_loginAction->setObjectName(QStringLiteral("onlineLoginAction"));
    m_logoutAction = new QAction(onlineCommandsText("Log Out"), this);
    m_logoutAction->setObjectName(QStringLiteral("onlineLogoutAction"));
    m_uploadAction = new QAction(
        loadAppString(QStringLiteral("SorvaneAppD-Upload Online"), QStringLiteral("Upload Online...")), this);
    m_uploadAction->setObjectName(QStringLiteral("uploadOnlineAction"));
    m_uploadAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U));
    connect(m_loginAction, &QAction::triggered, this, &OnlineCommands::onLogin);
    connect(m_uploadAction, &QAction::triggered, this, &OnlineCommands::onUploadOnline);
    m_uploadFtpAction = new QAction(
        loadAppString(QStringLiteral("SorvaneAppD-Upload FTP"), QStringLiteral("Upload by FTP...")), this);
    m_uploadFtpAction->setObjectName(QStringLiteral("uploadFtpAction"));
    connect(m_uploadFtpAction, &QAction::triggered, this, &OnlineCommands::onUploadFtp);
    m_manageAction = new QAction(
        loadAppString(QStringLiteral("SorvaneAppD-Book Managemant"), QStringLiteral("Manage Books Online...")), this);
    m_manageAction->setObjectName(QStringLiteral("manageBooksOnlineAction"));
    connect(m_manageAction, &QAction::triggered, this, &OnlineCommands::onManageBooks);
    m_userInfoPanel = new UserInfoPanelPresenter(window);
    // The account is forgotten and the cleared status saved before the titles are refreshed, since
    // refreshTitles() reads the account.
    connect(m_logoutAction, &QAction::triggered, this, [this] {
        m_userInfoPanel->rollUp();
        OnlineAccount::current().forget();
        AppSettings::shareInstance().setOnlineStatus(0);
        AppSettings::shareInstance().saveSettings();
        refreshTitles();
    });
    auto *menu = new QMenu(loadAppString(QStringLiteral("SorvaneAppD-Online"), QStringLiteral("&Online")), window);
    menu->setObjectName(QStringLiteral("onlineMenu"));
    menu->addAction(m_loginAction);
    menu->addAction(m_logoutAction);
    menu->addSeparator();
    menu->addAction(m_uploadAction);
    menu->addAction(m_uploadFtpAction);
    menu->addAction(m_manageAction);
    menu->addSeparator();
    menu->addAction(m_userInfoPanel->showAction());
    window->addToolBarActions({m_userInfoPanel->showAction()});
    window->menuBar()->insertMenu(window->helpMenu()->menuAction(), menu);
    refreshTitles();

    // Without a service address no automatic login is tried; the menu is still there, and
    // hasService() explains the lack when a command needs the service.
    if (!OnlineSettings::serviceAddress().isEmpty()) {
        m_autoLogin = new OnlineLogin(this);
        connect(m_autoLogin, &OnlineLogin::loggedIn, this, &OnlineCommands::refreshTitles);
        // The remembered account was refused: said once, the user logs in
        // from the menu when he wants to.
        connect(m_autoLogin, &OnlineLogin::refused, this, [] {
            LogAlert::showOKAlert(loadAppText("UploadBookD-", "Failed to login online server!"), QString());
        });
        // Called last, so that both outcomes already have their slots.
        m_autoLogin->logInWithRemembered();
    }
}

void OnlineCommands::refreshTitles()
{
    const OnlineAccount &account = OnlineAccount::current();
    m_loginAction->setText(account.isLoggedIn() ? onlineCommandsText("Logged in as %1 (change...)").arg(account.email)
                                                : onlineCommandsText("Log In..."));
    m_logoutAction->setEnabled(account.isLoggedIn());
}

bool OnlineCommands::hasService()
{
    // A false return has already told the user why, so callers just leave.
    if (!OnlineSettings::serviceAddress().isEmpty())
        return true;
    LogAlert::showOKAlert(onlineCommandsText("No online service is set up."),
                          onlineCommandsText("Give the service address in the settings (online/serviceAddress)."));
    return false;
}

void OnlineCommands::onLogin()
{
    if (!hasService())
        return;
    LoginWindow login(m_delegate.mainWindow());
    login.exec();
    refreshTitles();
}

bool OnlineCommands::hasPages() const
{
    // The order matters: the pointers are tested before pages() is reached. The upload code relies
    // on this check and uses both pointers untested.
    return m_delegate.flashTemplate() && m_delegate.flashPageSource() && !m_delegate.flashPageSource()->pages().isEmpty();
}

// Belongs on the main thread and changes state of the open book (protection, phone pages);
// hasPages() must hold. Gives nullopt when the phone pages cannot be drawn. An empty shotFile or
// bookUrl is allowed, and is what the FTP upload passes.
std::optional<UploadConversion::Run> OnlineCommands::prepareBookForUpload(const QString &folder,
                                                                         const QString &shotFile,
                                                                         const QString &bookUrl)
{
    // A book the template does not protect carries no protection left over
    // from an earlier one.
    const QString noSecurity = QStringLiteral("No Security");
    if (m_delegate.flashTemplate()->valueOfProperty(QStringLiteral("securitySetting"), noSecurity) == noSecurity) {
        if (const std::shared_ptr<BookSecurity> security = BookSecurity::shareInstance())
            security->setSecurityType(BookSecurity::NoSecurity);
    }
    // The upload is the book a publish as a web folder named "index" makes,
    // with the choices of the last publish and the upload window's mobile box.
    ConvertParament para = PublishCommand::paramentFromSettings();
    para.setIOutputType(ConvertParament::HtmlFolder);
    para.setStrOutputFolder(folder);
    para.setStrOutputName(QStringLiteral("index"));
    para.setCompressToZip(0);
    // Its start page offers the plain pages to readers without the mobile version.
    para.setIsConvertBasicHtml(1);
    // A non-zero outputMobileVersion() selects both versions, zero only the first; the phone pages
    // below are needed just in the former case.
    para.setLoadType(AppSettings::shareInstance().outputMobileVersion() != 0 ? OutputOperation::FlashThenHtml5
                                                                            : OutputOperation::FlashOnly);
    if (para.loadType() != OutputOperation::FlashOnly) {
        // The mobile version shows the phone pages: a book that lacks some
        // has them drawn before the writer takes the book's pages.
        try {
            m_delegate.flashPageSource()->generatePhonePages();
        } catch (const ConvertFailure &failure) {
            logSave(QStringLiteral("Upload: the phone pages could not be drawn: %1")
                        .arg(QString::fromUtf8(failure.what())));
            return std::nullopt;
        }
    }
    auto operation = std::make_shared<OutputOperation>(para);
    // The writer copies the book here, on the main thread: what goes up is
    // the book as it was when the conversion began.
    std::shared_ptr<FlashBookOutput> writer =
        m_delegate.makePublishWriter(folder, para.strOutputName(), para.iOutputType());
    operation->configureWriter(*writer, writer->flashTemplate().otherScript());
    if (!bookUrl.isEmpty() && OnlineAccount::current().isLoggedIn()) {
        // The writer's config is copied and the copy put back, so another holder of the original
        // does not get this upload's address in it. The key is left out without an address, as for
        // FTP, or when nobody is logged in.
        auto config = std::make_shared<HTMLConfigInfo>(*writer->HTMLConfig());
        config->extendKeyDict().insert(QStringLiteral("meta.videoUrl"), bookUrl);
        writer->setHTMLConfig(std::move(config));
    }
    writer->setShotFile(shotFile);
    // Both functions hold the operation by shared pointer, so it lives as long as the Run, and
    // cancelling still works after this method has returned.
    return UploadConversion::Run{[operation, writer] {
                                     // A page that cannot be drawn fails the conversion, not the program.
                                     try {
                                         return operation->main(*writer);
                                     } catch (const std::exception &failure) {
                                         logSave(QStringLiteral("Upload: the book could not be written: %1")
                                                     .arg(QString::fromUtf8(failure.what())));
                                         return false;
                                     }
                                 },
                                 [operation] { operation->cancel(); }};
}

// Writes the book before returning, so the caller waits. The scope guard resets the writing flag
// on each way out, a failed preparation and an exception included.
bool OnlineCommands::writeBookForUpload(const QString &folder, const QString &shotFile, const QString &bookUrl)
{
    m_delegate.setIsWritingBook(true);
    const auto done = qScopeGuard([this] { m_delegate.setIsWritingBook(false); });
    const std::optional<UploadConversion::Run> run = prepareBookForUpload(folder, shotFile, bookUrl);
    return run && run->write();
}

// Starts writing the open book into the FTP work folder and returns without waiting for the
// result, which the returned conversion reports.
UploadConversion *OnlineCommands::startUploadConversion(QObject *owner)
{
    auto *conversion = new UploadConversion(
        FTPDelegate::workFolder(),
        [this](const QString &folder) { return prepareBookForUpload(folder, QString(), QString()); }, owner);
    // While it writes, quitting asks first and stops it.
    connect(conversion, &UploadConversion::runningChanged, this, [this, conversion](bool running) {
        // The stop handler holds a bare pointer to the conversion, and is replaced with an empty
        // function as soon as running ends.
        m_delegate.setIsWritingBook(running);
        m_delegate.setStopBookWritingHandler(
            running ? std::function<void()>([conversion] { conversion->stopAndWait(); }) : std::function<void()>());
    });
    // Started after the connection is made, so the first change to running is not missed.
    conversion->start();
    return conversion;
}

void OnlineCommands::onUploadOnline()
{
    // A recorded window or a book without pages ends the command silently; just the missing
    // service is reported.
    if (m_uploadWindow || !hasPages())
        return;
    if (!hasService())
        return;
    auto *window = new UploadBookWindow(m_delegate.mainWindow());
    m_uploadWindow = window;
    // open() returns at once, so the dialog must outlive this function and deletes itself when
    // closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setPageCount(int(m_delegate.flashPageSource()->pages().size()));
    // The first page's thumbnail is the cover shot until the user picks another.
    const FlashPageList &thumbs = m_delegate.flashPageSource()->thumbPages();
    if (!thumbs.isEmpty() && thumbs.first())
        window->setShotFile(thumbs.first()->pageFilePath());
    // The shot file and address are asked for when the conversion runs, not now, so a cover picked
    // later in the window counts.
    window->setConverter([this, window](const QString &folder) {
        return writeBookForUpload(folder, window->shotFile(), window->sequence().bookUrl());
    });
    connect(window, &QDialog::finished, this, &OnlineCommands::refreshTitles);
    window->setWindowModality(Qt::WindowModal);
    window->open();
}

void OnlineCommands::onUploadFtp()
{
    uploadByFtpFromFolder(QString());
}

// With an empty path the open book is converted and sent; otherwise the folder at path is handed
// to the window together with entries. A cancelled settings dialog ends the command before a
// window is made.
void OnlineCommands::uploadByFtpFromFolder(const QString &path, const QStringList &entries)
{
    if (m_ftpWindow || !hasPages())
        return;
    FTPSettings settings(m_delegate.mainWindow());
    if (settings.exec() != QDialog::Accepted)
        return;
    auto *window = new FTPDelegate(m_delegate.mainWindow());
    m_ftpWindow = window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (path.isEmpty())
        // The open book is written while the window opens and connects.
        window->setUploadConversion(startUploadConversion(window));
    else
        window->setProjectPath(path, entries);
    // Connection data and automatic login are set before the window opens, while settings is still
    // alive to copy from.
    window->ftpConnector().ftpInfo().copyFromInfo(settings.ftpInfo());
    window->ftpConnector().setSecurity(settings.security());
    window->setIsAutoLogin(true);
    window->setWindowModality(Qt::WindowModal);
    window->open();
    window->refreshWindow();
}

void OnlineCommands::onManageBooks()
{
    if (!hasService())
        return;
    if (!OnlineAccount::current().isLoggedIn()) {
        LoginWindow login(m_delegate.mainWindow());
        // Managing needs an account, so a cancelled login ends the command here.
        if (login.exec() != QDialog::Accepted)
            return;
        refreshTitles();
    }
    OnlineBookManagement manager(m_delegate.mainWindow());
    // start() comes first because exec() does not return until the window closes.
    manager.start();
    manager.exec();
    // Asked for after the dialog has closed; an empty path, or one that does not exist on disk,
    // opens nothing.
    const QString package = manager.openProjectPath();
    if (!package.isEmpty() && QFileInfo::exists(package))
        m_delegate.projectCommands()->openProjectAtPath(package, ProjectCommands::Origin::User);
}
