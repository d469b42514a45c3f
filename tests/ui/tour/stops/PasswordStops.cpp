// The prompts for a protected book: its one password, and a reader's login
// picked from the book's readers.
#include "TourStop.h"

#include "book/BookSecurity.h"
#include "core/AppStrings.h"
#include "ui/features/InputUserPassword.h"
#include "ui/pages/PDFPassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The main window reading the book, under the prompt (a stand-in showing the
// product's name).
std::unique_ptr<QWidget> readingWindow()
{
    auto owner = std::make_unique<QWidget>();
    owner->setWindowTitle(QStringLiteral("Sorvane Studio"));
    auto *layout = new QVBoxLayout(owner.get());
    auto *note = new QLabel(QStringLiteral("Sorvane Studio"), owner.get());
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    owner->resize(720, 480);
    owner->move(0, 0);
    owner->show();
    return owner;
}

const TourStopRegistration bookPassword(QStringLiteral("book-password"), [] {
    auto owner = readingWindow();
    auto *prompt = new PDFPassword(owner.get());
    prompt->setPdfName(QStringLiteral("Book"));
    prompt->findChild<QLineEdit *>(QStringLiteral("txtInput"))->setText(QStringLiteral("typed"));
    prompt->show();
    return owner;
});

const TourStopRegistration readerLogin(QStringLiteral("reader-login"), [] {
    auto owner = readingWindow();
    BookSecurity security;
    for (const char *name : {"maria.keller", "tom", "reader-with-a-longer-name"})
        security.usersList().append(
            {QLatin1String(name), BookSecurityUser::unknownPassword(), QStringLiteral("E"), {}});
    auto *login = new InputUserPassword(owner.get());
    login->setBookSecurity(&security);
    login->setTitle(loadAppText("InputUserP-", "Input Password"));
    login->show();
    return owner;
});
} // namespace
