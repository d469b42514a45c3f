// The editors of the book's features over the program with a book written
// from the manual, each with content: the book menu with a row selected, the
// share links with two services ticked and one of the user's own added, the
// interface languages with French second and its texts searched, the extra
// toolbar icons (and the window of one icon), the toolbar pictures with two
// replaced.
#include "TourStop.h"

#include "TourSamples.h"
#include "book/FlashMenuItem.h"
#include "book/OtherIconItem.h"
#include "book/ShareLinksLibrary.h"
#include "support/TestEnvironment.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/FlashLanguageWindowController.h"
#include "ui/features/ChangeIconFileDelegate.h"
#include "ui/features/FlashMenuDelegate.h"
#include "ui/features/OtherIconSettings.h"
#include "ui/features/OtherIconsDelegate.h"
#include "ui/features/ShareLinks.h"
#include "ui/features/ShareLinksListModel.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QLineEdit>
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"

namespace {
// What the content means depends on the type: a page number as text for GoToPage ("9"), an address
// for Url. Share and CopyBookUrl entries are made without it, hence the empty default.
FlashMenuItem entry(const char *caption, int type, const char *content = "")
{
    FlashMenuItem item;
    item.setCaption(QString::fromUtf8(caption));
    item.setType(type);
    item.setContent(QString::fromUtf8(content));
    return item;
}

// A 32-pixel picture such as an author makes for an icon: a letter on a
// rounded square.
QString iconPicture(const QString &folder, const char *letter, QColor background)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be filled before painting. Transparent also
    // keeps the corners outside the rounded square clear, which the alpha channel of ARGB32 makes
    // possible.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(background);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(0, 0, 32, 32), 7, 7);
    QFont font = painter.font();
    // A size in pixels, not points, keeps the letter at 20 of the 32 pixels whatever the screen
    // resolution.
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    // The pen was switched off to draw the square without an outline; text is drawn with the pen,
    // so without this line the letter would not appear.
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QString::fromUtf8(letter));
    // Ends the painting before the image is saved, while the painter object itself lives on to the
    // end of the function.
    painter.end();
    // The letter is the file name, so "H" becomes H.png. Two pictures with the same letter in one
    // folder would overwrite each other, even with different colours.
    const QString path = folder + QLatin1Char('/') + QString::fromUtf8(letter) + QStringLiteral(".png");
    image.save(path);
    return path;
}

// As with the menu entries, the type decides how the content is read. The target is given for the
// link icons and left empty for the one that goes to a page.
OtherIconItem extraIcon(const QString &file, const char *caption, qint32 type, const char *content, const char *target = "")
{
    OtherIconItem item;
    item.setFile(file);
    item.setCaption(QString::fromUtf8(caption));
    item.setType(type);
    item.setContent(QString::fromUtf8(content));
    item.setTarget(QString::fromUtf8(target));
    return item;
}

QList<OtherIconItem> extraIcons()
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-icons"));
    // The items carry paths, not images, so iconPicture writes each file before its item is built.
    // The letters H, F and Q differ, which keeps the three files apart in the shared folder.
    return {extraIcon(iconPicture(folder, "H", QColor(0x2e, 0x7d, 0x32)), "Project home page",
                      OtherIconItem::OpenLink, "https://www.gnu.org/software/libtasn1/", "Blank"),
        extraIcon(iconPicture(folder, "F", QColor(0x15, 0x65, 0xc0)), "Reference: functions",
            OtherIconItem::GoToPage, "12"),
        extraIcon(iconPicture(folder, "Q", QColor(0xef, 0x6c, 0x00)), "Report a problem",
            OtherIconItem::OpenLink, "mailto:help-libtasn1@gnu.org", "Blank")};
}

// A template because the editors are different classes; it needs no more of them than
// setAttribute, show and being accepted by the runner's place. Fill the editor with its content
// before calling this, as the stops here do. The runner ends on return, but the editor stays open
// until it is closed, which also deletes it.
template<typename Editor>
void featureEditorShowOver(SorvaneAppDelegate *delegate, Editor *editor)
{
    editor->setAttribute(Qt::WA_DeleteOnClose);
    PropertyEditorRunner runner;
    runner.setOwner(delegate->mainWindow());
    runner.place(*editor);
    editor->show();
}

const TourStopRegistration otherIcons(QStringLiteral("feature-extra-icons"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *editor = new OtherIconsDelegate(delegate->mainWindow());
    // The icons go in as the saved setting, in the form saveIconItems returns, so the editor loads
    // them instead of having its rows filled by hand. The selection follows, since the rows must
    // exist first; row 1 is "Reference: functions".
    editor->setCustomIconsSettingFile(OtherIconItem::saveIconItems(extraIcons()));
    editor->listEditing()->selectRows({1});
    featureEditorShowOver(delegate, editor);
    return program;
});

const TourStopRegistration otherIconWindow(QStringLiteral("feature-extra-icon-window"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *editor = new OtherIconsDelegate(delegate->mainWindow());
    // Kept in a variable because it is used twice: for the list in the editor and for the single
    // icon opened over it. Both therefore show the same "Project home page" entry.
    const QList<OtherIconItem> icons = extraIcons();
    editor->setCustomIconsSettingFile(OtherIconItem::saveIconItems(icons));
    featureEditorShowOver(delegate, editor);
    auto *settings = new OtherIconSettings(editor);
    settings->setAttribute(Qt::WA_DeleteOnClose);
    settings->setIconItem(icons.first());
    PropertyEditorRunner runner;
    // The owner here is the icon list, not the main window, so the second window is placed over
    // the one it belongs to.
    runner.setOwner(editor);
    runner.place(*settings);
    settings->show();
    return program;
});

const TourStopRegistration toolbarPictures(QStringLiteral("feature-toolbar-pictures"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    const QString sources = TestEnvironment::makeScratchFolder(QStringLiteral("tour-pictures"));
    // The editor gets a work folder of its own, apart from the folder that holds the replacement
    // pictures.
    auto *editor = new ChangeIconFileDelegate(TestEnvironment::makeScratchFolder(QStringLiteral("tour-toolbar-work")),
                                              delegate->mainWindow());
    editor->setInputFile(QString());
    // changeIcon takes a picture but no row, so it works on the selected one: select before each
    // change. Looking the row up by key keeps this right if the order of the icons changes.
    editor->selectRow(editor->iconSet().rowOf(QStringLiteral("search")));
    editor->changeIcon(iconPicture(sources, "Q", QColor(0xef, 0x6c, 0x00)));
    editor->selectRow(editor->iconSet().rowOf(QStringLiteral("home")));
    editor->changeIcon(iconPicture(sources, "H", QColor(0x2e, 0x7d, 0x32)));
    featureEditorShowOver(delegate, editor);
    return program;
});

const TourStopRegistration bookMenu(QStringLiteral("feature-book-menu"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *editor = new FlashMenuDelegate(delegate->mainWindow());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // The order of this list is the order of the rows, so the selection of row 1 below falls on
    // "Chapter 3: Using the library". Moving an entry moves the selection to another one.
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
    // The library path is passed in explicitly and points into a scratch folder, so the stop does
    // not work on a list kept elsewhere.
    const QString library = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("tour-shares"))).filePath(QStringLiteral(".shareLinks"));
    auto *editor = new ShareLinks(library, delegate->mainWindow());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Takes the first two shipped services; mid returns fewer, without failing, if the list is
    // shorter.
    QList<ShareLinksItem> chosen = ShareLinksLibrary::shippedList().mid(0, 2);
    ShareLinksItem own;
    own.setTitle(QStringLiteral("Library news board"));
    // The ${url} and ${title} marks are plain text to C++ and Qt, so they reach the editor
    // unreplaced.
    own.setLinks(QStringLiteral("https://news.example.org/post?link=${url}&title=${title}"));
    chosen.append(own);
    editor->setSettingXmlString(ShareLinksLibrary::xmlOf(chosen));
    // The last row is worked out from the model, so the number of services listed before it does
    // not matter. The settings must be loaded first, or the count would be that of the old rows.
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
    // The languages are one string separated by semicolons, and their order counts: French comes
    // second, which is row 1 selected below.
    auto *editor = new FlashLanguageWindowController(QStringLiteral("English;French"), delegate->mainWindow());
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->listEditing()->selectRows({1});
    // The text is put in the field and the search is then called with the same text, because
    // setText does not emit textEdited as typing does. Keep both strings equal, or the field would
    // not match the results shown.
    editor->searchField()->setText(QStringLiteral("page"));
    editor->searchSetting(QStringLiteral("page"));
    PropertyEditorRunner runner;
    runner.setOwner(delegate->mainWindow());
    runner.place(*editor);
    editor->show();
    return program;
});
} // namespace
