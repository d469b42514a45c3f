// Every shared control in one window, each with the content it is made for.
#include "TourSamples.h"
#include "TourStop.h"

#include "core/IKBTmplStyleItem.h"
#include "core/TmplStyleItemModel.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/AssistantSettingView.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/CellDelegate.h"
#include "ui/controls/ColorButtonCell.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/DrawObject.h"
#include "ui/controls/DrawSingleLine.h"
#include "ui/controls/ListGropButtonView.h"
#include "ui/controls/ListSelectCell.h"
#include "ui/controls/MainTabHeaderView.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/controls/MultSegmentCtrl.h"
#include "ui/controls/NoOutlineCell.h"
#include "ui/controls/ProgressIndicatorCell.h"
#include "ui/controls/RoundButtonCell.h"
#include "ui/controls/RoundView.h"
#include "ui/controls/SelectedCell.h"
#include "ui/controls/SimpleItemTitleBG.h"
#include "ui/controls/SvImageCell.h"
#include "ui/controls/SvImageManageView.h"
#include "ui/controls/TransitionBGView.h"
#include "ui/controls/UserInfoView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QUrl>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QHeaderView>
#include <QListView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Small builder functions each return a parentless widget with sample content; section() puts a
// titled frame round one, and the stop at the end places the frames in a grid. Ownership follows
// the layouts: adding a widget to a layout installed on a parent hands it to that parent, so
// deleting the window frees them all. The page images are fetched once and used by both the page
// list and the picker. The simulated drag comes last, after the window is shown.
QGroupBox *section(const QString &title, QWidget *content)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

// Lays the widgets side by side in the order given. The margins are zero because the holder always
// sits inside another layout that adds its own.
QWidget *row(std::initializer_list<QWidget *> widgets)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return holder;
}

// Titles and values of the choice row are matched by position, so "Small" goes with 1 and "Large"
// with 3; keep both lists the same length. The selection is made once they are in place.
QWidget *segmentBars()
{
    auto *display = new MultSegmentCtrl;
    display->setIsSingleSelect(true);
    display->addButtonWithTitle(QStringLiteral("Desktop"), QStringLiteral("computer_logo"), true);
    display->addButtonWithTitle(QStringLiteral("Phone"), QStringLiteral("mobile_logo"), false);
    display->setFixedHeight(30);
    auto *choices = new ListGropButtonView;
    choices->setTitles({QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large")});
    choices->setValues({1, 2, 3});
    choices->setSelectedIndex(1);
    choices->setFixedHeight(40);
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->addWidget(display);
    layout->addWidget(choices);
    return holder;
}

// The header is connected to a view that already has its items and its selection. It is created
// after the view but added to the layout first, which puts it on top.
QWidget *tabs()
{
    auto *holder = new QWidget;
    auto *view = new MainTabView(holder);
    const QStringList labels{QStringLiteral("Design"), QStringLiteral("Pages"),  QStringLiteral("Links"),
                             QStringLiteral("Sound"),  QStringLiteral("Widgets"), QStringLiteral("Output"),
                             QStringLiteral("Online")};
    for (const QString &label : labels) {
        auto *item = new MainTabViewItem(label, view);
        item->setLabel(label);
        auto *page = new QLabel(QStringLiteral("%1 settings").arg(label));
        page->setAlignment(Qt::AlignCenter);
        item->setView(page);
        view->addItem(item);
    }
    view->selectItem(1);
    auto *header = new MainTabHeaderView(holder);
    header->setTabView(view);
    auto *layout = new QVBoxLayout(holder);
    layout->addWidget(header);
    // The stretch factor gives spare height to the pages, leaving the header at its natural
    // height.
    layout->addWidget(view, 1);
    return holder;
}

// Takes over the cell, so a caller must finish configuring it before the call. The minimum size is
// a default that callers may lower afterwards, as cells() does for the swatches.
CellButton *cellButton(std::unique_ptr<ButtonCell> cell, const QString &title, const QString &icon, bool checked)
{
    auto *button = new CellButton(std::move(cell));
    button->setText(title);
    button->setIcon(AppIcon::named(icon));
    // Must come before setChecked(), which has no effect on a button that is not checkable.
    button->setCheckable(true);
    button->setChecked(checked);
    // A button without a title still gets an accessible name: the round swatch, with an empty
    // title, is called "round swatch", while "Flat" keeps its title.
    button->setAccessibleName(title.isEmpty() ? icon : title);
    button->setMinimumSize(92, 32);
    return button;
}

// The two colour cells are built separately because their colours have to be set while the local
// pointers still own them; after std::move those pointers are null.
QWidget *cells()
{
    auto swatch = std::make_unique<ColorButtonCell>();
    swatch->setBackgroundColor(QColor(201, 106, 26));
    auto round = std::make_unique<RoundButtonCell>();
    round->setBackgroundColor(QColor(60, 120, 200));
    auto *swatchButton = cellButton(std::move(swatch), {}, QStringLiteral("swatch"), false);
    auto *roundButton = cellButton(std::move(round), {}, QStringLiteral("round swatch"), false);
    // Replaces the 92 by 32 minimum from cellButton(), so the untitled swatches can be square.
    swatchButton->setMinimumSize(32, 32);
    roundButton->setMinimumSize(32, 32);
    return row({cellButton(ListSelectCell::textCell(), QStringLiteral("Text row"), QStringLiteral("format-text"), true),
                cellButton(std::make_unique<SelectedCell>(), QStringLiteral("Segment"), QStringLiteral("page-flip"), true),
                cellButton(std::make_unique<NoOutlineCell>(), QStringLiteral("Flat"), QStringLiteral("list-add"), false),
                swatchButton, roundButton});
}

// Progress is a fraction from 0 to 1, so 0.62 stands for 62 percent. The four rows cover a
// finished, a well advanced, a barely started and a waiting conversion.
QWidget *batchStatus()
{
    auto *table = new QTableView;
    auto *model = new QStandardItemModel(0, 2, table);
    model->setHorizontalHeaderLabels({QStringLiteral("PDF"), QStringLiteral("Status")});
    const QList<std::pair<QString, double>> rows{{QStringLiteral("libtasn1.pdf"), 1.0},
                                                  {QStringLiteral("valgrind_manual.pdf"), 0.62},
                                                  {QStringLiteral("shared-mime-info-spec.pdf"), 0.18},
                                                  {QStringLiteral("waiting.pdf"), 0.0}};
    for (const auto &[name, done] : rows) {
        auto *status = new QStandardItem;
        // The number is stored under a custom role, not as display text, and must use the same
        // role as setValueRole() below or the delegate would not find it.
        status->setData(done, Qt::UserRole + 1);
        model->appendRow({new QStandardItem(name), status});
    }
    table->setModel(model);
    // A view does not take ownership of its delegates, so the table is passed as parent to have it
    // deleted along with the table.
    auto *delegate = new CellDelegate(std::make_unique<ProgressIndicatorCell>(), table);
    delegate->setValueRole(Qt::UserRole + 1);
    table->setItemDelegateForColumn(1, delegate);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setAccessibleName(QStringLiteral("Conversions"));
    return table;
}

// Stacks the title and line above a row of boxes and icons. The boxes are empty here, so they are
// given minimum sizes to remain visible.
QWidget *backgrounds()
{
    auto *title = new SimpleItemTitleBG;
    title->setMinimumHeight(24);
    auto *line = new DrawSingleLine;
    line->setBackgroundColor(QColor(128, 128, 128));
    line->setMinimumHeight(2);
    auto *round = new RoundView;
    auto *transition = new TransitionBGView;
    auto *user = new UserInfoView;
    // The casts give the braced list a single element type, without which the loop would not
    // compile. The row() call below needs none, since its parameter type is already fixed.
    for (QWidget *box : {static_cast<QWidget *>(round), static_cast<QWidget *>(transition), static_cast<QWidget *>(user)})
        box->setMinimumSize(90, 48);
    auto *success = new QLabel;
    success->setPixmap(QPixmap::fromImage(DrawObject::drawSuccessIcon()));
    auto *failure = new QLabel;
    failure->setPixmap(QPixmap::fromImage(DrawObject::drawFailedIcon()));
    auto *holder = new QWidget;
    auto *layout = new QVBoxLayout(holder);
    layout->addWidget(title);
    layout->addWidget(line);
    layout->addWidget(row({round, transition, user, success, failure}));
    return holder;
}

// The label is what the user sees; DragFileImport is attached to it and handles the drag.
// holdFileOver() later finds that object by its type, so the gallery should contain just one.
QWidget *dropTarget()
{
    auto *area = new QLabel(QStringLiteral("Drop PDF files here to import them"));
    area->setAlignment(Qt::AlignCenter);
    area->setMinimumHeight(44);
    auto *drop = new DragFileImport(area);
    drop->setFilters({QStringLiteral("pdf")});
    return area;
}

// Holds a PDF over the drop area, so the picture shows its highlight.
void holdFileOver(QWidget *window)
{
    // The result is used unchecked, so the window must already contain the drop target.
    auto *drop = window->findChild<DragFileImport *>();
    // The event stores a pointer to this data and does not own it, so the data has to outlive the
    // delivery.
    QMimeData held;
    held.setUrls({QUrl::fromLocalFile(TourSamples::manualPdf())});
    QDragEnterEvent enter(drop->rect().center(), Qt::CopyAction, &held, Qt::LeftButton, Qt::NoModifier);
    // Delivery is synchronous, which lets the event and its data live on the stack. No leave or
    // drop event follows, so the drag stays in its entered state.
    QApplication::sendEvent(drop, &enter);
}

// Shows one row per image; an empty list of pages gives an empty view.
QWidget *pageReview(const QList<QImage> &pages)
{
    auto *list = new QListView;
    auto *model = new QStandardItemModel(list);
    list->setModel(model);
    auto *cell = new SvImageCell(list);
    for (int index = 0; index < pages.size(); ++index) {
        // The row must be appended first, because model->index() for a row that does not exist yet
        // would be invalid.
        model->appendRow(new QStandardItem);
        auto *view = new SvImageManageView;
        view->setRowIndex(index);
        view->setImage(pages[index]);
        cell->setManageView(model->index(index, 0), view);
    }
    list->setAccessibleName(QStringLiteral("Page images"));
    return list;
}

// Item numbers start at 1 while the loop starts at 0: the first page gets "1" and "Page 1". The
// items are gathered and handed to the model in one call.
QWidget *picker(const QList<QImage> &pages)
{
    auto *assistant = new AssistantSettingView;
    assistant->loadDispViewInf();
    QList<IKBTmplStyleItem> items;
    for (int index = 0; index < pages.size(); ++index)
        items.append(IKBTmplStyleItem(pages[index], QString::number(index + 1),
                                      QStringLiteral("Page %1").arg(index + 1)));
    assistant->itemModel()->setItems(items);
    return assistant;
}

// Builds the whole window before showing it, and returns it as the owner of every control.
const TourStopRegistration gallery(QStringLiteral("controls-gallery"), [] {
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Controls"));
    const QList<QImage> pages = TourSamples::manualPages(4, 180);
    auto *grid = new QGridLayout(window.get());
    grid->addWidget(section(QStringLiteral("Segment bar and choice row"), segmentBars()), 0, 0);
    grid->addWidget(section(QStringLiteral("Tab header"), tabs()), 0, 1);
    grid->addWidget(section(QStringLiteral("Button cells"), cells()), 1, 0);
    grid->addWidget(section(QStringLiteral("Backgrounds, line and status icons"), backgrounds()), 1, 1);
    grid->addWidget(section(QStringLiteral("Conversion status"), batchStatus()), 2, 0);
    grid->addWidget(section(QStringLiteral("Page images"), pageReview(pages)), 2, 1);
    grid->addWidget(section(QStringLiteral("Drop target"), dropTarget()), 3, 0, 1, 2);
    // Spans all four rows in the third column, while the drop target above spans the first two
    // columns of the last row.
    grid->addWidget(section(QStringLiteral("Assistant picker"), picker(pages)), 0, 2, 4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    window->resize(1280, 800);
    window->move(0, 0);
    window->show();
    // Needs the shown window: the event is aimed at the centre of the drop area, whose size is
    // settled by the layout when the window is shown.
    holdFileOver(window.get());
    return window;
});
} // namespace
