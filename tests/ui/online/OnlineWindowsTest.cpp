#include "StandInService.h"
#include "online/OnlineAccount.h"
#include "online/OnlineSettings.h"
#include "online/UploadBook.h"
#include "platform/UserDefaults.h"
#include "core/AppSettings.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/ProgressSpinner.h"
#include "ui/online/LoginWindow.h"
#include "ui/online/OnlineBookChooser.h"
#include "ui/online/UploadReport.h"

#include "support/NamedControl.h"
#include "support/TestEnvironment.h"
#include "support/UrlCatcher.h"
#include "support/WhenShown.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Points the program at the service and signs `email` in (password
// "secret1"), as the login window leaves it.
OnlineAccount &signedInAt(const StandInService &service, const QString &email)
{
    // The address is stored before the reset, so that the domain looked up afterwards is the one
    // of this service.
    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, service.address());
    OnlineSettings::resetDomain();
    OnlineAccount &account = OnlineAccount::current();
    account.email = email;
    account.password = QStringLiteral("secret1");
    // An empty record replaces whatever an earlier login left in the shared account.
    account.record = OnlineUserInf();
    return account;
}

TEST(OnlineBookChooserStatus, WordsForEveryStatus)
{
    EXPECT_EQ(OnlineBookChooser::statusWord(QStringLiteral("0")), QStringLiteral("Disabled"));
    EXPECT_EQ(OnlineBookChooser::statusWord(QStringLiteral("1")), QStringLiteral("Enabled"));
    EXPECT_EQ(OnlineBookChooser::statusWord(QStringLiteral("2")), QStringLiteral("Suspended"));
    // A book with status "-1" and a book without a status show the same word.
    EXPECT_EQ(OnlineBookChooser::statusWord(QStringLiteral("-1")), QStringLiteral("Processing"));
    EXPECT_EQ(OnlineBookChooser::statusWord(QString()), QStringLiteral("Processing"));
}

TEST(OnlineBookChooserTest, ListsTheAccountsBooksAndReturnsTheChosenOne)
{
    StandInService service(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
    ASSERT_TRUE(service.start());
    const QString email = QStringLiteral("ann@example.org");
    // The password has to be the one signedInAt() puts into the account, or the service would
    // refuse the list.
    service.addAccount(email, QStringLiteral("secret1"), QStringLiteral("ann"));
    const QString first = service.addBook(email, QStringLiteral("trip"), QStringLiteral("Trip"),
                                          {{QStringLiteral("index.html"), "<html/>"}});
    // The service hands out the IDs; this one is what the chooser must return at the end.
    const QString second = service.addBook(email, QStringLiteral("manual"), QStringLiteral("Manual"),
                                           {{QStringLiteral("index.html"), "<html/>"}});
    OnlineAccount &account = signedInAt(service, email);

    OnlineBookChooser chooser;
    QSignalSpy shown(&chooser, &OnlineBookChooser::listShown);
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    ASSERT_TRUE(shown.wait(30000));
    auto *list = control<QTreeWidget>(chooser, "bookList");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    QStringList titles;
    // Created before the first link is clicked, because it collects the addresses opened from here
    // on.
    UrlCatcher urls;
    for (int row = 0; row < 2; ++row) {
        // Column 1 holds the title and column 3 the status word; column 4 carries the link.
        titles.append(list->topLevelItem(row)->text(1));
        EXPECT_EQ(list->topLevelItem(row)->text(3), QStringLiteral("Enabled"));
    }
    // The books appear in the order in which they were added.
    EXPECT_EQ(titles, (QStringList{"Trip", "Manual"}));
    // The account's panel on the service is a link away.
    QLabel *panel = control<QLabel>(chooser, "txtManageBook");
    ASSERT_TRUE(panel->isVisible());
    // The click lands near the left edge at half height, where the text begins. A click beside the
    // text would not hit the link.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(4, panel->height() / 2));
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened.first(), UploadBook::getOpenURLWithUser(email, QStringLiteral("secret1")));
    EXPECT_TRUE(control<QLabel>(chooser, "lblBookListTip")->text().endsWith(service.address()));
    auto *select = control<QPushButton>(chooser, "selectButton");
    // Nothing can be chosen until a row is current.
    EXPECT_FALSE(select->isEnabled());
    // Each address is a link that opens the book in the browser.
    auto *address = qobject_cast<QLabel *>(list->itemWidget(list->topLevelItem(0), 4));
    ASSERT_TRUE(address);
    ASSERT_TRUE(address->isVisible());
    EXPECT_TRUE(address->text().contains(QStringLiteral("<a href=\"") + service.address())) << address->text().toStdString();
    QTest::mouseClick(address, Qt::LeftButton, {}, QPoint(4, address->height() / 2));
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_TRUE(urls.opened.last().toString().startsWith(service.address())) << urls.opened.last().toString().toStdString();
    // The second row is taken on purpose: a chooser that just returned the first book would fail
    // the ID check.
    list->setCurrentItem(list->topLevelItem(titles.indexOf(QStringLiteral("Manual"))));
    ASSERT_TRUE(select->isEnabled());
    QTest::mouseClick(select, Qt::LeftButton);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.selectedID(), second);
    // Guards the check above, which would prove nothing if both books had the same ID.
    EXPECT_NE(first, second);
    account.forget();
    UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
}

// Not logged in, with an account stored: the chooser logs in without asking,
// its spinner turning meanwhile, and lists the account's books.
TEST(OnlineBookChooserTest, LogsInWithTheStoredAccountWithoutAsking)
{
    StandInService service(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
    ASSERT_TRUE(service.start());
    const QString email = QStringLiteral("ann@example.org");
    service.addAccount(email, QStringLiteral("secret1"), QStringLiteral("ann"));
    service.addBook(email, QStringLiteral("trip"), QStringLiteral("Trip"), {{QStringLiteral("index.html"), "<html/>"}});
    // Sets the service address but leaves nobody logged in, so the chooser has nothing but the
    // stored user and password to work with.
    signedInAt(service, email).forget();
    AppSettings &settings = AppSettings::shareInstance();
    settings.setUser(email);
    settings.setPassword(QStringLiteral("secret1"));
    // Reset here so that the 1 expected after the login is known to come from it.
    settings.setOnlineStatus(0);
    LogAlert::setTestAnswers({});

    OnlineBookChooser chooser;
    QSignalSpy shown(&chooser, &OnlineBookChooser::listShown);
    chooser.show();
    // Polled, because fetching does not have to begin inside show().
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.isFetching(); }, 5000));
    // Checked before the event loop runs again, so the answer cannot end the fetch between these
    // lines.
    EXPECT_TRUE(control<ProgressSpinner>(chooser, "prgConnect")->isVisible());
    EXPECT_FALSE(control<QPushButton>(chooser, "refreshButton")->isEnabled());
    ASSERT_TRUE(shown.wait(30000));
    EXPECT_EQ(control<QTreeWidget>(chooser, "bookList")->topLevelItemCount(), 1);
    EXPECT_FALSE(control<ProgressSpinner>(chooser, "prgConnect")->isVisible());
    EXPECT_TRUE(control<QPushButton>(chooser, "refreshButton")->isEnabled());
    // One login is enough for the whole fetch.
    EXPECT_EQ(service.requests(QStringLiteral("/userLoad/userLoad.php")).size(), 1);
    EXPECT_TRUE(OnlineAccount::current().isLoggedIn());
    EXPECT_EQ(settings.onlineStatus(), 1);
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    LogAlert::clearTestAnswers();
    OnlineAccount::current().forget();
    settings.setUser(QString());
    settings.setPassword(QString());
    UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
}

// A refused list, a service out of reach and a stored account the service
// refuses: the first two each get their alert, the last the login window.
TEST(OnlineBookChooserTest, RefusalsAndAnUnreachableServiceEachGetTheirAlert)
{
    StandInService service(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
    ASSERT_TRUE(service.start());
    const QString email = QStringLiteral("ann@example.org");
    service.addAccount(email, QStringLiteral("secret1"), QStringLiteral("ann"));
    LogAlert::setTestAnswers({});
    const auto alertMessages = [] {
        QStringList messages;
        // Joins the message and the first line of the longer text with a bar, so an alert without
        // longer text ends in the bar, as in "Illegal operation!|".
        for (const LogAlert::Request &request : LogAlert::askedAlerts())
            messages.append(request.message + QLatin1Char('|') + request.text.section(QLatin1Char('\n'), 0, 0));
        return messages;
    };
    {
        StandInService::Fault refuse;
        refuse.status = 0;
        service.setFault(QStringLiteral("hostInfo/getUserHost.php"), refuse);
        // This login also serves the next block, which tests the lost connection with the same
        // account.
        signedInAt(service, email);
        OnlineBookChooser chooser;
        chooser.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !LogAlert::askedAlerts().isEmpty(); }, 30000));
        EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("Illegal operation!|")});
        EXPECT_EQ(control<QTreeWidget>(chooser, "bookList")->topLevelItemCount(), 0);
        // After a refusal the user can try again from the same window.
        EXPECT_TRUE(control<QPushButton>(chooser, "refreshButton")->isEnabled());
        service.clearFaults();
    }
    {
        LogAlert::clearTestAnswers();
        // Begins an empty record for this block; the refusal from the block before must not
        // satisfy the wait below.
        LogAlert::setTestAnswers({});
        StandInService::Fault drop;
        // The service breaks off the request instead of answering it, which the chooser has to
        // report differently from a refusal.
        drop.drop = true;
        service.setFault(QStringLiteral("hostInfo/getUserHost.php"), drop);
        OnlineBookChooser chooser;
        chooser.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !LogAlert::askedAlerts().isEmpty(); }, 60000));
        EXPECT_EQ(alertMessages(),
                  QStringList{QStringLiteral("Connection:3|Connection Failed! Please check the network connection and "
                                             "try again!")});
        EXPECT_FALSE(control<ProgressSpinner>(chooser, "prgConnect")->isVisible());
        service.clearFaults();
    }
    {
        LogAlert::clearTestAnswers();
        LogAlert::setTestAnswers({});
        // Logged out, with a wrong password stored: the automatic login is tried and refused. The
        // service address is still set from the first block.
        OnlineAccount::current().forget();
        AppSettings::shareInstance().setUser(email);
        AppSettings::shareInstance().setPassword(QStringLiteral("not the password"));
        bool asked = false;
        // Registered before the chooser is shown. It notes that the login window appeared and
        // closes it without a login, so the test does not wait for a user.
        whenShown<LoginWindow>([&](LoginWindow &login) {
            asked = true;
            login.reject();
        });
        OnlineBookChooser chooser;
        chooser.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked; }, 30000));
        EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
        // A refused login leaves 2 here, where a successful one leaves 1.
        EXPECT_EQ(AppSettings::shareInstance().onlineStatus(), 2);
        EXPECT_EQ(control<QLabel>(chooser, "chooserState")->text(), QStringLiteral("Log in to see the books of your account."));
        AppSettings::shareInstance().setUser(QString());
        AppSettings::shareInstance().setPassword(QString());
    }
    LogAlert::clearTestAnswers();
    OnlineAccount::current().forget();
    UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
}

// Each sharing button, Help and the example link open their page in the
// browser, with the book's address in the sharing page's query.
TEST(UploadReportTest, SharingAndHelpOpenTheirPages)
{
    UrlCatcher urls;
    // The address has a query of its own. Unless it is encoded inside the sharing link, its "&x=1"
    // would be read as a parameter of the sharing page and cut off the book's address.
    const QString address = QStringLiteral("https://books.example.org/ann/book7/?from=upload&x=1");
    UploadReport report(address, QStringLiteral("Congratulations! uploaded successfully"));
    report.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
    // For each button, the page it opens and the name of the query parameter that carries the
    // book's address.
    const struct
    {
        const char *button;
        const char *host;
        const char *path;
        const char *addressKey;
    } pages[] = {
        {"btnFacebook", "www.facebook.com", "/sharer.php", "u"},
        {"btnTwitter", "twitter.com", "/intent/tweet", "text"},
        {"btnGooglePlus", "www.google.com", "/bookmarks/mark", "bkmk"},
        {"btnMore", "www.addthis.com", "/bookmark.php", "url"},
    };
    for (const auto &page : pages) {
        SCOPED_TRACE(page.button);
        QPushButton *button = control<QPushButton>(report, page.button);
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        // Emptied for each button, so that the count of one belongs to this click.
        urls.opened.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(urls.opened.size(), 1);
        const QUrl opened = urls.opened.first();
        EXPECT_EQ(opened.scheme(), QStringLiteral("https"));
        EXPECT_EQ(opened.host(), QLatin1String(page.host));
        EXPECT_EQ(opened.path(), QLatin1String(page.path));
        // Decoding the parameter must give back the full address, including its own "?" and "&".
        EXPECT_EQ(QUrlQuery(opened).queryItemValue(QLatin1String(page.addressKey), QUrl::FullyDecoded), address);
    }
    // A site moved elsewhere is a setting away.
    UserDefaults::standard().setValue(QStringLiteral("online/shareHost/facebook"),
                                      QStringLiteral("https://share.example.net/"));
    urls.opened.clear();
    QTest::mouseClick(control<QPushButton>(report, "btnFacebook"), Qt::LeftButton);
    ASSERT_EQ(urls.opened.size(), 1);
    // The report was already open when the setting changed, so the host is looked up at the click
    // and not when the window is built.
    EXPECT_EQ(urls.opened.first().host(), QStringLiteral("share.example.net"));
    UserDefaults::standard().remove(QStringLiteral("online/shareHost/facebook"));

    urls.opened.clear();
    QPushButton *help = control<QPushButton>(report, "btnHelp");
    ASSERT_TRUE(help->isVisible() && help->isEnabled());
    QTest::mouseClick(help, Qt::LeftButton);
    QLabel *example = control<QLabel>(report, "lblEmbedDemo");
    ASSERT_TRUE(example->isVisible());
    QTest::mouseClick(example, Qt::LeftButton, {}, QPoint(4, example->height() / 2));
    // One address from Help and one from the example link, and both lead to the same page.
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_EQ(urls.opened.at(0), UploadReportLinks::embedDemoAddress());
    EXPECT_EQ(urls.opened.at(1), UploadReportLinks::embedDemoAddress());
}

TEST(UploadReportTest, TheEmbedCodeFollowsTheSize)
{
    const QString address = QStringLiteral("https://books.example.org/ann/book7/");
    UploadReport report(address, QStringLiteral("Congratulations! uploaded successfully"));
    EXPECT_EQ(report.windowTitle(), QStringLiteral("Congratulations! uploaded successfully"));
    // The size the report starts with, before anything is typed.
    EXPECT_TRUE(report.currentEmbedCode().contains(QStringLiteral("width:600px;height:375px")));
    EXPECT_TRUE(report.currentEmbedCode().contains(QStringLiteral("src=\"") + address + QStringLiteral("\"")));
    auto *width = control<QSpinBox>(report, "embedWidth");
    // Selecting the old value first makes the typed digits replace it instead of joining it.
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("12a"));
    // The letter is refused by the field, so "12a" leaves 12.
    EXPECT_EQ(width->value(), 12);
    // The code follows while typing; neither Enter nor a change of focus is needed.
    EXPECT_TRUE(report.currentEmbedCode().contains(QStringLiteral("width:12px;")));
    // An address cannot break out of the attribute.
    EXPECT_TRUE(UploadReport::embedCode(QStringLiteral("https://x.org/\"><script>"), 1, 1)
                    .contains(QStringLiteral("&quot;&gt;&lt;script&gt;")));
}

// Titles coloured by the book's type, status words by the status; the
// words a book in processing shows keep the text colour.
TEST(OnlineBookChooserTest, TitlesAndStatusWordsAreColoured)
{
    StandInService service(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
    ASSERT_TRUE(service.start());
    const QString email = QStringLiteral("ann@example.org");
    service.addAccount(email, QStringLiteral("secret1"), QStringLiteral("ann"));
    // Each row gives a book's type and status as the service stores them, and the word and colours
    // expected in the list. An empty optional means that no colour is set and the view's own text
    // colour shows, as for "New" with type "0" and status "-1".
    const struct
    {
        const char *title;
        const char *type;
        const char *status;
        const char *word;
        std::optional<QColor> titleColour;
        std::optional<QColor> statusColour;
    } books[] = {
        {"Sold", "1", "1", "Enabled", OnlineBookChooser::titleColour("1"), OnlineBookChooser::statusColour("1")},
        {"Private", "2", "0", "Disabled", OnlineBookChooser::titleColour("2"), OnlineBookChooser::statusColour("0")},
        {"Stopped", "0", "2", "Suspended", std::nullopt, OnlineBookChooser::statusColour("2")},
        {"New", "0", "-1", "Processing", std::nullopt, std::nullopt},
    };
    for (const auto &book : books) {
        const QString id = service.addBook(email, QString::fromLatin1(book.title).toLower(), QLatin1String(book.title),
                                           {{QStringLiteral("index.html"), "<html/>"}});
        // Type and status are set after the book is added, under the ID the service returned.
        service.setBookValue(id, QStringLiteral("Type"), QLatin1String(book.type));
        service.setBookValue(id, QStringLiteral("Status"), QLatin1String(book.status));
    }
    // Green and red for the titles; green and grey for the words.
    EXPECT_EQ(books[0].titleColour->green() > books[0].titleColour->red(), true);
    // The table takes its colours from the chooser's own functions, so these lines check the
    // functions themselves; comparing the list with them would not notice a wrong colour.
    EXPECT_EQ(books[1].titleColour->red() > books[1].titleColour->green(), true);
    EXPECT_EQ(books[0].statusColour, books[0].titleColour);
    // Equal shares of red and green fit a grey and rule out the green used for an enabled book.
    EXPECT_EQ(books[1].statusColour->red(), books[1].statusColour->green());
    // Suspended books share the colour of disabled ones.
    EXPECT_EQ(books[2].statusColour, books[1].statusColour);
    OnlineAccount &account = signedInAt(service, email);

    OnlineBookChooser chooser;
    QSignalSpy shown(&chooser, &OnlineBookChooser::listShown);
    chooser.show();
    ASSERT_TRUE(shown.wait(30000));
    auto *list = control<QTreeWidget>(chooser, "bookList");
    ASSERT_EQ(list->topLevelItemCount(), 4);
    for (int row = 0; row < 4; ++row) {
        const auto &book = books[row];
        SCOPED_TRACE(book.title);
        const QTreeWidgetItem *item = list->topLevelItem(row);
        // Fatal, because in another order the colours below would be compared with the wrong book.
        ASSERT_EQ(item->text(1), QLatin1String(book.title));
        EXPECT_EQ(item->text(3), QLatin1String(book.word));
        // An item without a colour of its own returns a brush without a style. That becomes an
        // empty optional, to match the table, because the brush's colour would otherwise be taken
        // for a real one.
        const auto shownColour = [item](int column) -> std::optional<QColor> {
            const QBrush brush = item->foreground(column);
            return brush.style() == Qt::NoBrush ? std::nullopt : std::optional<QColor>(brush.color());
        };
        EXPECT_EQ(shownColour(1), book.titleColour);
        EXPECT_EQ(shownColour(3), book.statusColour);
    }
    account.forget();
    UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
}

} // namespace
