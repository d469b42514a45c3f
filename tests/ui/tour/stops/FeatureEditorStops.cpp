// The editors of the book's features over the program with a book written
// from the manual, each with content: the book menu with a row selected.
#include "TourStop.h"

#include "TourSamples.h"
#include "book/FlashMenuItem.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/FlashMenuDelegate.h"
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
} // namespace
