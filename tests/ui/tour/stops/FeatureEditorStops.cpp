// The editors of the book's features over the program with a book written
// from the manual, each with content: the book menu with a row selected, the
// share links with two services ticked and one of the user's own added, the
// interface languages with French second and its texts searched.
#include "TourStop.h"

#include "TourSamples.h"
#include "book/FlashMenuItem.h"
#include "book/ShareLinksLibrary.h"
#include "support/TestEnvironment.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/FlashLanguageWindowController.h"
#include "ui/features/FlashMenuDelegate.h"
#include "ui/features/ShareLinks.h"
#include "ui/features/ShareLinksListModel.h"

#include <QDir>
#include <QLineEdit>
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"

namespace {
FlashMenuItem entry(const char *caption, int type, const char *content = "")
{
    FlashMenuItem item;
    item.setCaption(QString::fromUtf8(caption));
    item.setType(type);
    item.setContent(QString::fromUtf8(content));
    return item;
}

const TourStopRegistration bookMenu(QStringLiteral("feature-book-menu"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *editor = new FlashMenuDelegate(delegate->mainWindow());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setSettingXmlString(FlashMenuItem::xmlStringOf({
        entry("Share this manual", FlashMenuItem::Share),
        entry("Chapter 3: Using the library", FlashMenuItem::GoToPage, "9"),
        entry("Project home page", FlashMenuItem::Url, "https://www.gnu.org/software/libtasn1/"),
        entry("Copy book URL", FlashMenuItem::CopyBookUrl),
    }));
    editor->listEditing()->selectRows({1});
    PropertyEditorRunner runner;
    runner.setOwner(delegate->mainWindow());
    runner.place(*editor);
    editor->show();
    return program;
});

const TourStopRegistration shareLinks(QStringLiteral("feature-share-links"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    const QString library = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("tour-shares"))).filePath(QStringLiteral(".shareLinks"));
    auto *editor = new ShareLinks(library, delegate->mainWindow());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QList<ShareLinksItem> chosen = ShareLinksLibrary::shippedList().mid(0, 2);
    ShareLinksItem own;
    own.setTitle(QStringLiteral("Library news board"));
    own.setLinks(QStringLiteral("https://news.example.org/post?link=${url}&title=${title}"));
    chosen.append(own);
    editor->setSettingXmlString(ShareLinksLibrary::xmlOf(chosen));
    editor->listEditing()->selectRows({editor->model()->rowCount() - 1});
    PropertyEditorRunner runner;
    runner.setOwner(delegate->mainWindow());
    runner.place(*editor);
    editor->show();
    return program;
});

const TourStopRegistration languages(QStringLiteral("feature-interface-languages"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *editor = new FlashLanguageWindowController(QStringLiteral("English;French"), delegate->mainWindow());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->listEditing()->selectRows({1});
    editor->searchField()->setText(QStringLiteral("page"));
    editor->searchSetting(QStringLiteral("page"));
    PropertyEditorRunner runner;
    runner.setOwner(delegate->mainWindow());
    runner.place(*editor);
    editor->show();
    return program;
});
} // namespace
