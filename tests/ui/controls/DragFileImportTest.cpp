/*
 * Checks a see-through view that lies over a whole widget, takes files dropped from outside and
 * lets all other mouse use through. Its filters decide which dropped paths pass; those are kept as
 * the result and reported once, by a notification and by a signal. While an acceptable drag is
 * over it, the view shows a grey frame. As it covers the controls beneath, it has to hand them
 * presses, clicks, double clicks, wheel turns and scroll bar drags itself, and the later tests
 * follow these to the control they are meant for.
 */
#include "ui/controls/DragFileImport.h"

#include "support/DesktopDrop.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
using DesktopDrop::urlsOf;

// Counts DragReportNotification posts of one drop view.
class ReportCounter
{
public:
    explicit ReportCounter(const DragFileImport *view)
        : m_token(NotificationCenter::defaultCenter().addObserver(DragReportNotification, view,
                                                                  [this](const Notification &) { ++count; }))
    {
    }
    // Without this the notification centre would keep calling into a counter that no longer
    // exists.
    ~ReportCounter() { NotificationCenter::defaultCenter().removeObserver(m_token); }
    int count = 0;

private:
    NotificationCenter::Token m_token;
};

class DragFileImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestEnvironment::makeScratchFolder(QStringLiteral("drop"));
        // Real files, with one extension in capitals, so that whole drops can be tried with mixed
        // case.
        for (const char *name : {"a.pdf", "B.PDF", "c.png", "d.txt"})
            ASSERT_TRUE(TestFiles::write(folder + QLatin1Char('/') + QLatin1String(name), "x"));
        window.resize(300, 200);
    }
    QString path(const char *name) const { return folder + QLatin1Char('/') + QLatin1String(name); }

    static bool drop(DragFileImport &view, const QStringList &paths) { return DesktopDrop::drop(&view, paths); }

    QString folder;
    QWidget window;
};
} // namespace

TEST_F(DragFileImportTest, FiltersCompareExtensionsWithoutCaseAndLetFoldersPassOnRequest)
{
    DragFileImport view(&window);
    struct Case
    {
        QStringList filters;
        bool allowDirectory;
        QString path;
        bool passes;
    };
    const QString missing = folder + QStringLiteral("/gone");
    // Files are judged by name alone, so those under /x need not exist, whereas a folder passes
    // only if it is there and folders are allowed. The extension has to match as a whole: "pdf"
    // lets A.PDF through but neither a.pdfx nor a file named just pdf. An empty list lets no file
    // pass.
    const QList<Case> cases{
        {{QStringLiteral("pdf")}, false, QStringLiteral("/x/A.PDF"), true},
        {{QStringLiteral("pdf")}, false, QStringLiteral("/x/a.pdf"), true},
        {{QStringLiteral("PDF")}, false, QStringLiteral("/x/a.Pdf"), true},
        {{QStringLiteral("pdf")}, false, QStringLiteral("/x/a.pdfx"), false},
        {{QStringLiteral("pdf")}, false, QStringLiteral("/x/pdf"), false},
        {{QStringLiteral("png"), QStringLiteral("pdf")}, false, QStringLiteral("/x/a.pdf"), true},
        {{QStringLiteral("*")}, false, QStringLiteral("/x/anything.bin"), true},
        {{QStringLiteral("*")}, false, QStringLiteral("/x/noextension"), true},
        {{}, false, QStringLiteral("/x/a.pdf"), false},
        {{}, false, folder, false},
        {{}, true, folder, true},
        {{}, true, missing, false},
        {{QStringLiteral("pdf")}, true, folder, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filters.join(QLatin1Char(',')).toStdString() + " " + c.path.toStdString()
                     + (c.allowDirectory ? " +folders" : ""));
        // One view serves all the cases, so each call has to replace the earlier filters, not add
        // to them.
        view.setFilters(c.filters);
        view.setAllowDirectory(c.allowDirectory);
        EXPECT_EQ(view.checkFilters(c.path), c.passes);
    }
}

TEST_F(DragFileImportTest, ADropTakesOnlyThePathsThatPass)
{
    struct Case
    {
        const char *name;
        QStringList filters;
        QStringList dropped;
        QStringList taken;
    };
    // An empty `taken` stands for a refused drop, with no result, no report and no signal. The
    // paths taken keep the order of the drag, not that of the filters, and a web address is
    // refused even by "*", as it is no local file.
    const QList<Case> cases{
        {"one of three", {QStringLiteral("pdf")}, {path("c.png"), path("a.pdf"), path("d.txt")}, {path("a.pdf")}},
        {"in drag order", {QStringLiteral("PDF"), QStringLiteral("png")}, {path("c.png"), path("B.PDF"), path("a.pdf")},
         {path("c.png"), path("B.PDF"), path("a.pdf")}},
        {"none passes", {QStringLiteral("pdf")}, {path("c.png"), path("d.txt")}, {}},
        {"no filters", {}, {path("a.pdf")}, {}},
        {"remote address", {QStringLiteral("*")}, {QStringLiteral("https://example.org/a.pdf")}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DragFileImport view(&window);
        view.setFilters(c.filters);
        ReportCounter reports(&view);
        QSignalSpy dropped(&view, &DragFileImport::filesDropped);

        EXPECT_EQ(drop(view, c.dropped), !c.taken.isEmpty());
        EXPECT_EQ(view.dragResult(), c.taken);
        EXPECT_EQ(reports.count, c.taken.isEmpty() ? 0 : 1);
        ASSERT_EQ(dropped.size(), c.taken.isEmpty() ? 0 : 1);
        // A refused drop leaves the spy empty, so there is no first entry to read.
        if (!c.taken.isEmpty()) {
            EXPECT_EQ(dropped.at(0).at(0).toStringList(), c.taken);
        }
        EXPECT_FALSE(view.highlight());
    }
}

TEST_F(DragFileImportTest, ARefusedDropKeepsTheLastResult)
{
    DragFileImport view(&window);
    view.setFilters({QStringLiteral("pdf")});
    ReportCounter reports(&view);
    ASSERT_TRUE(drop(view, {path("a.pdf")}));
    EXPECT_FALSE(drop(view, {path("d.txt")}));
    // The refused file neither clears nor replaces the result, so dragResult() alone does not tell
    // whether the latest drop was taken.
    EXPECT_EQ(view.dragResult(), QStringList{path("a.pdf")});
    EXPECT_EQ(reports.count, 1);
}

TEST_F(DragFileImportTest, AnAcceptableDragIsFramedInGreyUntilItLeaves)
{
    window.show();
    DragFileImport view(&window);
    view.setFilters({QStringLiteral("pdf")});
    view.show();
    // Draws the view afresh and reads the pixel two in from the left edge at half height, well
    // inside the frame when there is one.
    const auto frameColourAtEdge = [&view] { return view.grab().toImage().pixelColor(2, view.height() / 2); };
    const QColor unframed = frameColourAtEdge();

    std::unique_ptr<QMimeData> refused = urlsOf({path("d.txt")});
    // The refused drag comes first, while no highlight from an accepted one could confuse the
    // check.
    QDragEnterEvent refusedEnter(QPoint(5, 5), Qt::CopyAction, refused.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &refusedEnter);
    EXPECT_FALSE(refusedEnter.isAccepted());
    EXPECT_FALSE(view.highlight());

    std::unique_ptr<QMimeData> data = urlsOf({path("a.pdf")});
    // The source offers both copy and move. The view has to settle on copy, as a source told of a
    // move may remove its files.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    EXPECT_TRUE(view.highlight());
    EXPECT_EQ(frameColourAtEdge(), QColor(Qt::gray));
    // 5 px wide: the sixth pixel in from the edge is no longer frame.
    EXPECT_NE(view.grab().toImage().pixelColor(5, view.height() / 2), QColor(Qt::gray));

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.highlight());
    // Compared with the colour read before any drag, whatever the style's background is.
    EXPECT_EQ(frameColourAtEdge(), unframed);
}

TEST_F(DragFileImportTest, ClicksReachTheControlsBeneath)
{
    auto *before = new QPushButton(QStringLiteral("Before"), &window);
    before->setGeometry(10, 10, 100, 30);
    DragFileImport view(&window);
    // A control added after the drop target still lies beneath it.
    auto *after = new QPushButton(QStringLiteral("After"), &window);
    after->setGeometry(10, 60, 100, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The view is the topmost child over both buttons. A child added later normally lies above its
    // older siblings, so the view has to come back on top after `after` is added.
    EXPECT_EQ(window.childAt(20, 20), &view);
    EXPECT_EQ(window.childAt(20, 70), &view);

    QSignalSpy beforeClicked(before, &QPushButton::clicked);
    QSignalSpy afterClicked(after, &QPushButton::clicked);
    // The view starts at the window's corner, so the window's coordinates hold for it too: 50,25
    // falls on "Before" and 50,75 on "After".
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 25));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 75));
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(250, 150)); // over no control
    EXPECT_EQ(beforeClicked.size(), 1);
    EXPECT_EQ(afterClicked.size(), 1);
    // Focus follows the clicks passed on, and the last click, over no control, leaves it where it
    // was.
    EXPECT_EQ(window.focusWidget(), after);
}

TEST_F(DragFileImportTest, ADoubleClickThroughItReachesTheListBeneath)
{
    auto *list = new QListWidget(&window);
    list->addItems({QStringLiteral("none"), QStringLiteral("Jorvale")});
    list->setGeometry(0, 0, 300, 200);
    DragFileImport view(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy activated(list, &QListWidget::itemActivated);
    // Mapped to the window's coordinates, because the clicks go to the native window and Qt itself
    // finds the widget and tells a double click from two single ones.
    const QPoint onRow = list->viewport()->mapTo(&window, list->visualItemRect(list->item(1)).center());
    // Mouse times as a window system gives them, a long while after it
    // started: a passed-on press that forgot its time made the next press
    // look long after it, so no double click ever came of two clicks.
    QTest::lastMouseTimestamp = std::max(QTest::lastMouseTimestamp, 20'000'000);
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, onRow);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first().first().value<QListWidgetItem *>(), list->item(1));
    // A single click only chooses.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onRow);
    EXPECT_EQ(activated.size(), 1);
    EXPECT_EQ(list->currentItem(), list->item(1));
}

TEST_F(DragFileImportTest, TheWheelAndTheScrollBarScrollAnAreaBeneath)
{
    // A scrolling list of labels, as the simple mode of the design area has.
    auto *area = new QScrollArea(&window);
    area->setGeometry(window.rect());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    for (int i = 0; i < 30; ++i)
        column->addWidget(new QLabel(QStringLiteral("Setting %1:").arg(i)));
    // The area takes ownership of the content here, which is why that was made without a parent.
    area->setWidget(content);
    DragFileImport view(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QScrollBar *bar = area->verticalScrollBar();
    // Without a range to scroll, the checks below would prove nothing.
    ASSERT_GT(bar->maximum(), 0);

    // The wheel turned over a label, which takes no wheel itself: the area
    // holding it scrolls, as it does without the drop target.
    QLabel *label = content->findChildren<QLabel *>().at(2);
    const QPoint over = label->mapTo(&window, label->rect().center());
    ASSERT_EQ(window.childAt(over), &view);
    // An angle of -120 is one notch towards the user, which scrolls down and so raises the bar's
    // value.
    QWheelEvent wheel(QPointF(over), QPointF(window.mapToGlobal(over)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_GT(bar->value(), 0);

    // The scroll bar's handle dragged to the end.
    bar->setValue(0);
    // Only the style knows where the handle is, and it works this out from the range and page step
    // given here. The position is left at its default of 0, which fits the value just set on the
    // bar.
    QStyleOptionSlider handle;
    handle.initFrom(bar);
    handle.orientation = Qt::Vertical;
    handle.minimum = bar->minimum();
    handle.maximum = bar->maximum();
    handle.pageStep = bar->pageStep();
    handle.singleStep = bar->singleStep();
    const QPoint grip = bar->mapTo(&window, bar->style()->subControlRect(QStyle::CC_ScrollBar, &handle, QStyle::SC_ScrollBarSlider, bar).center());
    // The bar's last pixel, further than the handle's middle can go, so the value has to stop at
    // the maximum.
    const QPoint end = bar->mapTo(&window, QPoint(bar->width() / 2, bar->height() - 1));
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, grip);
    // Two moves, so the view has to keep passing the drag to the same scroll bar until the
    // release.
    QTest::mouseMove(window.windowHandle(), QPoint(grip.x(), (grip.y() + end.y()) / 2));
    QTest::mouseMove(window.windowHandle(), end);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, end);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(DragFileImportTest, ItCoversItsWidgetAsThatResizes)
{
    DragFileImport view(&window);
    EXPECT_EQ(view.geometry(), window.rect());
    window.resize(420, 260);
    // Qt holds back the resize event of a hidden widget until it is shown, so the window is shown
    // before the new size is checked.
    window.show();
    EXPECT_EQ(view.geometry(), QRect(0, 0, 420, 260));
}
