// The template and theme picker over the program with the manual's book, the
// program's live preview after switching that book to each shipped template
// and style, the background and theme tabs and the preloader picker.
#include "TourStop.h"

#include "TourSamples.h"
#include "book/BackgroundItem.h"
#include "book/FlashTemplate.h"
#include "platform/AppPaths.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/design/AddPreloader.h"
#include "ui/design/FlashPreloaderDelegate.h"
#include "ui/main/BackgroundThemeTabs.h"
#include "ui/main/CatalogueSettingView.h"
#include "ui/design/SelectTemplateWindowDelegate.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/main/TemplateCommands.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QListView>
#include <QTimer>

namespace {
const TourStopRegistration templatePicker(QStringLiteral("template-picker"), [] {
    // The program is owned through its QObject base. The cast on the next line is unchecked and
    // relies on the helper returning a SorvaneAppDelegate.
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    // The action has to be triggered before the picker window is asked for, because the returned
    // pointer is used straight away.
    delegate->mainWindow()->selectTemplateAction()->trigger();
    SelectTemplateWindowDelegate *window = delegate->templateCommands()->selectTemplateWindow();
    window->prepairToTmpl(QStringLiteral("Shelf"));
    // The index is set after the picker was given "Shelf"; the other way round, that call could
    // undo the selection.
    window->setSelectedItemIndex(1);
    return program;
});

// Name and style are captured by value, since the stored lambda outlives this call and the loop
// variables it was called with.
void registerSwitch(const QString &name, const QString &style)
{
    // A function-local static is constructed on the first call, so it is ready even though the
    // calls come during static initialisation. It keeps the registrations alive until the program
    // exits. Growing the vector relocates its elements, so TourStopRegistration must stay movable
    // or copyable.
    static std::vector<TourStopRegistration> registrations;
    // The whole name is lowered after both parts are filled in: "Neat" and "Black" give
    // "template-preview-neat-black".
    registrations.emplace_back(QStringLiteral("template-preview-%1-%2").arg(name, style).toLower(), [name, style] {
        std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
        auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
        // The pane is tested first, so no switch is tried without a preview. Waiting makes sense
        // only after a successful switch, as otherwise no new preview is due. Both failures end in
        // the warning, and the program is still returned with the look it had.
        if (delegate->previewPane() && delegate->switchTemplate(name, FlashTemplate::stylePathOfTemplate(name, style)))
            TourSamples::waitForNewPreview(*delegate);
        else
            qWarning("The tour could not switch to %s %s.", qPrintable(name), qPrintable(style));
        return program;
    });
}

// The lambda is called on the spot, which makes the loop run during static initialisation; the
// stored value carries no information. Three templates with three styles give nine stops. A
// further look needs just an entry in this table, with names that stylePathOfTemplate can resolve.
const bool switches = [] {
    const QList<std::pair<QString, QStringList>> looks = {
        {QStringLiteral("Neat"), {QStringLiteral("Black"), QStringLiteral("Blue"), QStringLiteral("White")}},
        {QStringLiteral("Airy"), {QStringLiteral("Paper"), QStringLiteral("Mist"), QStringLiteral("Night")}},
        {QStringLiteral("Shelf"), {QStringLiteral("Walnut"), QStringLiteral("Forest"), QStringLiteral("Linen")}},
    };
    for (const auto &[name, styles] : looks) {
        for (const QString &style : styles)
            registerSwitch(name, style);
    }
    return true;
}();
} // namespace

// The background and theme tabs of the main window, one entry selected in each.
namespace {
// Opens the program on the tab with the given identifier and makes the named entry current. The
// program is returned, so a caller can go on working with that current entry, as the tip stop
// does.
std::unique_ptr<QObject> showTab(const QString &identifier, const QString &selectedName)
{
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    MainTabView *tabs = delegate->mainWindow()->tabView();
    // Tabs are matched by identifier rather than position, so reordering them does no harm.
    // Without a match the tab that was open stays.
    for (int index = 0; index < tabs->itemCount(); ++index) {
        if (tabs->item(index)->identifier() == identifier)
            tabs->selectItem(index);
    }
    BackgroundThemeTabs *pair = delegate->backgroundThemeTabs();
    // Only "theme" leads to the theme view; any other identifier gets the background view.
    CatalogueSettingView *view = identifier == QLatin1String("theme") ? pair->themeSettingView() : pair->backgroundSettingView();
    const QList<BackgroundItem> entries = view->imageList();
    // The position in the image list is used as the row in the view's model, so both must keep the
    // same order. A name that is not found leaves the current entry alone.
    for (int row = 0; row < entries.size(); ++row) {
        if (entries.at(row).bgName() == selectedName)
            view->imageView()->setCurrentIndex(view->imageView()->model()->index(row, 0));
    }
    return program;
}

const TourStopRegistration backgroundTab(QStringLiteral("background-tab"),
                                         [] { return showTab(QStringLiteral("background"), QStringLiteral("Harbour")); });
const TourStopRegistration themeTab(QStringLiteral("theme-tab"),
                                    [] { return showTab(QStringLiteral("theme"), QStringLiteral("Airy - Mist")); });

// The background tab after a double click on "Harbour", the pointer resting
// on it: its tip says it is the book's background.
const TourStopRegistration backgroundTip(QStringLiteral("background-tab-tip"), [] {
    std::unique_ptr<QObject> program = showTab(QStringLiteral("background"), QStringLiteral("Harbour"));
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    QListView *view = delegate->backgroundThemeTabs()->backgroundSettingView()->imageView();
    // Emitting the signal runs the slots a double click would reach, without faking mouse events.
    // It needs the current index that showTab has set.
    emit view->activated(view->currentIndex());
    // Once the window has painted, as the pointer would rest there.
    QTimer::singleShot(200, view, [view] {
        // The position is worked out when the timer fires, not when it is set, so it follows the
        // final layout. The view is the timer's context object: if it is destroyed first, the
        // callback is dropped and the captured pointer is not used.
        const QPoint at = view->visualRect(view->currentIndex()).center();
        // The event carries the same point twice, relative to the viewport, as visualRect gives
        // it, and on the screen, where the tip appears.
        QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        // Item views handle tips in their viewport's events, hence the viewport as receiver.
        // Delivery is synchronous, so the event may live on the stack.
        QApplication::sendEvent(view->viewport(), &event);
    });
    // The timer has not fired yet at this point. The caller must keep the program and let the
    // event loop run for the tip to show.
    return program;
});

// The preloader picker over the design panel, with its add dialog open.
const TourStopRegistration preloaderPicker(QStringLiteral("preloader-picker"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    // The local name hides the registration of the same name above within this lambda.
    auto *templatePicker = new FlashPreloaderDelegate(QStringLiteral("Default"), delegate->mainWindow());
    // No smart pointer holds the picker, so closing it is what frees it.
    templatePicker->setAttribute(Qt::WA_DeleteOnClose);
    templatePicker->show();
    return program;
});

const TourStopRegistration addPreloader(QStringLiteral("preloader-picker-add"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *templatePicker = new FlashPreloaderDelegate(QStringLiteral("Default"), delegate->mainWindow());
    templatePicker->show();
    // The add dialog comes from the picker and is not owned here. Its picture is set before it is
    // shown, so it does not appear empty first.
    AddPreloader *dialog = templatePicker->addPreloaderDelegate();
    dialog->setThumbFile(AppPaths::resourcePath(QStringLiteral("dataFiles/Preloaders/Default.png")));
    dialog->show();
    return program;
});
} // namespace
