/*
 * Runs two requests in turn, a login and then the book list, each on a transport object of its
 * own. UploadBook starts a request on the transport, waitForEnd() blocks until it is over, and
 * failed() checks that XML came back before the reply is read. Results go to standard output and
 * errors to standard error, each error ending the run with its exit code.
 */
#include "app/OnlineCommand.h"

#include "online/HttpProtocal.h"
#include "online/OnlineBook.h"
#include "online/OnlineSettings.h"
#include "online/OnlineUserInf.h"
#include "online/UploadBook.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace {
const QString kOnlineCommandName = QStringLiteral("online");

// Says why a request gave no usable reply; false when it did.
bool failed(const HttpProtocal &transport, QTextStream &err)
{
    if (transport.isXMLData())
        return false;
    err << "online: " << (transport.error().isEmpty() ? QStringLiteral("no reply") : transport.error()) << '\n';
    return true;
}
} // namespace

bool OnlineCommand::handles(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1) == kOnlineCommandName;
}

int OnlineCommand::run(const QStringList &arguments)
{
    QTextStream err(stderr);
    QTextStream out(stdout);
    QCommandLineParser parser;
    const QCommandLineOption serviceOption(QStringLiteral("service"), QStringLiteral("service address"),
                                           QStringLiteral("URL"));
    parser.addOption(serviceOption);
    // The command word is dropped but the program name kept, as the parser skips the first entry:
    // "prog online login EMAIL" leaves the two words "login" and EMAIL.
    const bool parsed = parser.parse(arguments.mid(0, 1) + arguments.mid(2));
    const QStringList words = parser.positionalArguments();
    if (!parsed || words.size() != 2 || words.first() != QLatin1String("login")) {
        err << "usage: sorvanestudio online [--service URL] login EMAIL   (password on standard input)\n";
        return 2;
    }
    // Must come before the domain check, so that an address given here counts as a configured
    // service.
    if (parser.isSet(serviceOption))
        OnlineSettings::useServiceAddressForRun(parser.value(serviceOption));
    if (OnlineSettings::domain().isEmpty()) {
        err << "online: no online service is configured (give --service URL)\n";
        return 1;
    }
    const QString email = words.at(1);
    // Read only after the arguments are accepted, so a wrong command line never waits for input.
    const QString password = QTextStream(stdin).readLine();

    HttpProtocal login;
    UploadBook(login).loginUser(email, password);
    login.waitForEnd();
    if (failed(login, err))
        return 1;
    // A reply in good XML can still be a refusal; only status 1 counts as logged in.
    if (login.replyStatus() != 1) {
        err << "online: login refused: " << login.replyText(QStringLiteral("Message")) << '\n';
        return 1;
    }
    const OnlineUserInf user =
        OnlineUserInf::userInfoWithXmlString(login.receiveXML().firstChildElement(QStringLiteral("Item")));
    out << "logged in as " << user.text(OnlineUserInf::UserEmail) << " (" << user.text(OnlineUserInf::UserName)
        << ")\n";

    HttpProtocal list;
    UploadBook(list).getBookListOfUser(email, password);
    list.waitForEnd();
    if (failed(list, err))
        return 1;
    // No value means the reply could not be read as a list, while an empty list is a valid answer
    // and prints "0 books".
    const std::optional<QList<OnlineBook>> books = OnlineBook::bookListWithXml(list.receiveXML());
    if (!books) {
        err << "online: the book list could not be read (status " << list.replyStatus() << ")\n";
        return 1;
    }
    out << books->size() << (books->size() == 1 ? " book\n" : " books\n");
    for (const OnlineBook &book : *books) {
        out << book.text(OnlineBook::BookID) << '\t' << book.text(OnlineBook::BookStatus) << '\t'
            << book.text(OnlineBook::BookTitle) << '\t' << book.text(OnlineBook::BookURL) << '\n';
    }
    return 0;
}
