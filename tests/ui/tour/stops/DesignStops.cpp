// The design area on its own, with the "Neat" template in its "Black" style:
// once in the simple mode, once in the advanced mode. With SV_TOUR_FULL_SCREEN
// set the area fills the screen, to check it at large sizes too.
#include "TourStop.h"

#include "TourSamples.h"
#include "TourSamples.h"
#include "book/BookSecurity.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "core/AppStrings.h"
#include "book/TemplatePropertyInput.h"
#include "support/TestEnvironment.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/design/ChooseFileDelegate.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/PropertySearchField.h"
#include "ui/design/support/OutlineCells.h"
#include "ui/main/DesignArea.h"
#include "ui/main/DesignTopView.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/features/BookSecurityDelegate.h"
#include "ui/features/BookmarkOutlinePanel.h"
#include "ui/features/PGSettings.h"
#include "ui/features/UsersListSecurity.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

namespace {
std::unique_ptr<QWidget> designArea(bool simpleMode)
{
    auto *flashTemplate = new FlashTemplate;
    flashTemplate->loadTemplate(QStringLiteral("Neat"),
                                FlashTemplate::stylePathOfTemplate(QStringLiteral("Neat"), QStringLiteral("Black")));
    auto area = std::make_unique<DesignArea>();
    // The area's children are gone by the time it reports its end.
    QObject::connect(area.get(), &QObject::destroyed, [flashTemplate] { delete flashTemplate; });
    area->setFlashTemplate(flashTemplate);
    area->setWindowTitle(flashTemplate->tmplName());
    if (qEnvironmentVariableIsSet("SV_TOUR_FULL_SCREEN"))
        area->resize(QGuiApplication::primaryScreen()->availableSize());
    else
        area->resize(420, 760);
    area->move(0, 0);
    area->show();
    if (simpleMode)
        area->topView()->button()->click();
    return area;
}

const TourStopRegistration simpleMode(QStringLiteral("design-simple-mode"), [] { return designArea(true); });
const TourStopRegistration advancedMode(QStringLiteral("design-advanced-mode"), [] { return designArea(false); });
} // namespace

// The design tab of the program with a book written from the manual and its
// live preview, in the
// advanced mode: the whole outline expanded, then searched, then with each
// kind of editor open over it.
namespace {
struct DesignPanel
{
    std::unique_ptr<QObject> program;
    SorvaneAppDelegate *delegate = nullptr;
    TemplateSettingsOutline *outline = nullptr;
};

DesignPanel openDesignPanel()
{
    DesignPanel panel;
    panel.program = TourSamples::openProgramWithPreview();
    panel.delegate = static_cast<SorvaneAppDelegate *>(panel.program.get());
    DesignArea *area = panel.delegate->designArea();
    if (area->isSimpleMode())
        area->topView()->button()->click();
    panel.delegate->mainWindow()->tabView()->selectItem(0);
    panel.outline = area->outline();
    panel.outline->view()->expandAll();
    return panel;
}

// Chooses the row of `key`, as a click on it does.
void selectRow(TemplateSettingsOutline &outline, const QString &key)
{
    const QModelIndex cell = OutlineCells::valueOf(*outline.model(), key);
    outline.view()->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    outline.view()->setCurrentIndex(cell.siblingAtColumn(TemplatePropertyModel::TitleColumn));
}

const TourStopRegistration designPanel(QStringLiteral("design-panel-outline"), [] {
    DesignPanel panel = openDesignPanel();
    selectRow(*panel.outline, QStringLiteral("mainbgImgUrl"));
    return std::move(panel.program);
});

const TourStopRegistration designPanelSearched(QStringLiteral("design-panel-searched"), [] {
    DesignPanel panel = openDesignPanel();
    QTest::keyClicks(panel.outline->searchField(), QStringLiteral("colour"));
    return std::move(panel.program);
});

// A text setting being typed, with the list of a list setting open below it.
const TourStopRegistration designPanelInPlace(QStringLiteral("design-panel-in-place-editors"), [] {
    DesignPanel panel = openDesignPanel();
    selectRow(*panel.outline, QStringLiteral("btnHomeURL"));
    if (auto *field = qobject_cast<QLineEdit *>(
            panel.outline->view()->indexWidget(OutlineCells::valueOf(*panel.outline->model(), QStringLiteral("btnHomeURL")))))
        field->setText(QStringLiteral("example.org/books"));
    return std::move(panel.program);
});

const TourStopRegistration designPanelNumber(QStringLiteral("design-panel-number-editor"), [] {
    DesignPanel panel = openDesignPanel();
    selectRow(*panel.outline, QStringLiteral("pageShadowAlpha"));
    return std::move(panel.program);
});

const TourStopRegistration designPanelList(QStringLiteral("design-panel-list-editor"), [] {
    DesignPanel panel = openDesignPanel();
    const QModelIndex flip = OutlineCells::valueOf(*panel.outline->model(), QStringLiteral("FlipStyle"));
    panel.outline->view()->setCurrentIndex(flip);
    panel.outline->view()->edit(flip);
    if (auto *list = qobject_cast<QComboBox *>(panel.outline->view()->indexWidget(flip)))
        QTimer::singleShot(0, list, &QComboBox::showPopup);
    return std::move(panel.program);
});

// The colour dialog of the background colour; the swatch already shows the
// colour being chosen.
const TourStopRegistration designPanelColour(QStringLiteral("design-panel-colour-dialog"), [] {
    DesignPanel panel = openDesignPanel();
    selectRow(*panel.outline, QStringLiteral("mainColor"));
    const QModelIndex color = OutlineCells::valueOf(*panel.outline->model(), QStringLiteral("mainColor"));
    auto *dialog = new QColorDialog(QColor(0x2b, 0x2b, 0x2b), panel.delegate->mainWindow());
    QObject::connect(dialog, &QColorDialog::currentColorChanged, panel.outline,
                     [cells = panel.outline->cells(), color](const QColor &chosen) { cells->setLiveColor(color, chosen); });
    dialog->setCurrentColor(QColor(0x3c, 0x6e, 0x9a));
    // Titled as the design panel titles it.
    dialog->setWindowTitle(loadAppString(QStringLiteral("ColorPanelD-Colors"), QStringLiteral("Colors")));
    panel.outline->outlineDelegate()->runner().place(*dialog);
    dialog->show();
    return std::move(panel.program);
});

// The file or address chooser of the background picture, with a picture chosen.
const TourStopRegistration designPanelFile(QStringLiteral("design-panel-file-chooser"), [] {
    DesignPanel panel = openDesignPanel();
    selectRow(*panel.outline, QStringLiteral("mainbgImgUrl"));
    const QString picture = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("tour-backdrop")))
                                .filePath(QStringLiteral("backdrop.jpg"));
    const QList<QImage> pages = TourSamples::manualPages(1, 300);
    if (!pages.isEmpty())
        pages.first().save(picture);
    const FlashTemplateProperty *property = panel.delegate->flashTemplate()->propertyByKey(QStringLiteral("mainbgImgUrl"));
    auto *chooser = new ChooseFileDelegate(panel.delegate->mainWindow());
    chooser->setFilters(TemplatePropertyInput::fileFilters(property->valueSource()));
    chooser->setFileName(picture);
    panel.outline->outlineDelegate()->runner().place(*chooser);
    chooser->show();
    return std::move(panel.program);
});

// The book protection window opened from the protection row: one password,
// generated, with the first two pages open.
BookSecurityDelegate *openProtection(DesignPanel &panel, int mode)
{
    selectRow(*panel.outline, QStringLiteral("securitySetting"));
    BookSecurity &security = *BookSecurity::shareInstance();
    security.setSecurityType(mode);
    security.setPageProtectType(BookSecurity::ExceptFrontPages);
    security.setExceptPages(QStringLiteral("2"));
    auto *window = new BookSecurityDelegate(security, panel.outline->outlineDelegate()->runner(),
                                            panel.delegate->mainWindow());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->onGenerateSinglePassword();
    panel.outline->outlineDelegate()->runner().place(*window);
    window->show();
    return window;
}

const TourStopRegistration protectionWindow(QStringLiteral("protection-window"), [] {
    DesignPanel panel = openDesignPanel();
    openProtection(panel, BookSecurity::SinglePassword);
    return std::move(panel.program);
});

const TourStopRegistration protectionGenerator(QStringLiteral("protection-generator-settings"), [] {
    DesignPanel panel = openDesignPanel();
    BookSecurityDelegate *window = openProtection(panel, BookSecurity::SinglePassword);
    auto *sheet = new PGSettings(window->passwordGenerator(), window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    panel.outline->outlineDelegate()->runner().place(*sheet);
    sheet->show();
    return std::move(panel.program);
});

// The readers of the book, after four were added (the last one selected), one renamed.
const TourStopRegistration protectionUserList(QStringLiteral("protection-user-list"), [] {
    DesignPanel panel = openDesignPanel();
    BookSecurityDelegate *window = openProtection(panel, BookSecurity::UsersList);
    auto *users = new UsersListSecurity(*BookSecurity::shareInstance(), panel.outline->outlineDelegate()->runner(), window);
    users->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < 4; ++i)
        users->onAdd();
    auto *table = users->findChild<QTableWidget *>(QStringLiteral("tableView"));
    table->item(1, 0)->setText(QStringLiteral("maria.keller"));
    panel.outline->outlineDelegate()->runner().place(*users);
    users->show();
    return std::move(panel.program);
});

// The bookmarks tab with an outline of the manual's chapters, an entry chosen
// and its title being changed.
const TourStopRegistration bookmarksPanel(QStringLiteral("bookmarks-panel"), [] {
    auto program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    MainTabView *tabs = delegate->mainWindow()->tabView();
    for (int i = 0; i < tabs->itemCount(); ++i) {
        if (tabs->item(i)->identifier() == QLatin1String("bookmarks"))
            tabs->selectItem(i);
    }
    BookmarkOutlinePanel *panel = delegate->bookmarksPanel();
    // The manual's first chapters, as the user enters them with the buttons.
    auto *title = panel->findChild<QLineEdit *>(QStringLiteral("TextBookmarkTitle"));
    auto *page = panel->findChild<QLineEdit *>(QStringLiteral("TextBookmarkPage"));
    const struct
    {
        const char *caption;
        int page;
        bool child;
    } entries[] = {{"Introduction", 5, false}, {"ASN.1 structure handling", 7, false}, {"Naming", 7, true},
                   {"Simple parsing", 9, false}, {"Library Notes", 11, false}, {"Future developments", 12, true}};
    for (const auto &entry : entries) {
        if (entry.child) {
            panel->onAddChild();
        } else {
            // A new chapter goes after the last one, not after its sections.
            if (panel->flashOutline())
                panel->selectItem(panel->flashOutline()->items().last());
            panel->onAddNode();
        }
        title->setText(QLatin1String(entry.caption));
        page->setText(QString::number(entry.page));
        panel->onSaveBookmarkTitlePage();
    }
    panel->selectItem(panel->flashOutline()->items().at(1)->childItems().first());
    title->setFocus();
    title->end(false);
    QTest::keyClicks(title, QStringLiteral(" of objects"));
    return program;
});
} // namespace
