/*
 * Runs the panel's modal colour dialog for real and drives it from inside its own event loop.
 * runPanel() blocks until the dialog closes, so each test first queues whenDialogShows(), whose
 * timers fire during that block and hand the dialog to the test's callback. The callback picks a
 * colour, closes the dialog or destroys widgets, and the checks follow once runPanel() has
 * returned. The `seen` flag proves that the callback ran at all.
 */
#include "ui/controls/ColorPanelDelegate.h"

#include "ui/controls/CellButton.h"
#include "ui/controls/ColorButtonCell.h"
#include "ui/controls/RoundButtonCell.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
const QColor kStart(200, 40, 90);
const QColor kPicked(10, 120, 240);

// Waits for the colour dialog to come up and hands it to `act`. Reports
// whether the dialog was seen.
void whenDialogShows(bool &seen, const std::function<void(QColorDialog &)> &act)
{
    // The poll holds itself only weakly; each pending timer holds it.
    auto poll = std::make_shared<std::function<void(int)>>();
    // A strong pointer here would make the function own itself, and it would never be freed.
    std::weak_ptr<std::function<void(int)>> self = poll;
    *poll = [&seen, act, self](int triesLeft) {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            // The running timer still holds the poll, so the lock works here; the copy handed to
            // the next timer keeps it alive after this one is gone.
            const auto again = self.lock();
            if (again && triesLeft > 0)
                QTimer::singleShot(10, [again, triesLeft] { (*again)(triesLeft - 1); });
            return;
        }
        seen = true;
        act(*dialog);
    };
    // One poll as soon as the event loop runs, then up to 300 more at 10 ms steps: about three
    // seconds before it gives up and leaves `seen` false.
    QTimer::singleShot(0, [poll] { (*poll)(300); });
}

QColor swatchColour(const CellButton &button)
{
    return button.cellAs<ColorButtonCell>()->backgroundColor();
}

class ColorPanelDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto cell = std::make_unique<RoundButtonCell>();
        cell->setBackgroundColor(kStart);
        swatch = new CellButton(std::move(cell), &editor);
        panel.setOwer(&editor);
        panel.setCell(swatch);
        editor.show();
    }

    QWidget editor;
    // Owned by `editor` as its parent, so a test may delete it early but must not use it
    // afterwards.
    CellButton *swatch = nullptr;
    ColorPanelDelegate panel;
};
} // namespace

TEST_F(ColorPanelDelegateTest, ChosenColourBecomesTheSwatchColourOnlyWhenAccepted)
{
    struct Case
    {
        const char *name;
        std::function<void(QColorDialog &)> close;
        bool accepted;
    };
    const Case cases[] = {
        {"OK button",
         [](QColorDialog &d) {
             d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
         },
         true},
        {"Escape", [](QColorDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"window closed", [](QColorDialog &d) { d.close(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The accepted case leaves kPicked behind, so every case starts again from kStart.
        swatch->cellAs<ColorButtonCell>()->setBackgroundColor(kStart);
        bool seen = false;
        QColor startShown;
        QString title;
        whenDialogShows(seen, [&](QColorDialog &dialog) {
            startShown = dialog.currentColor();
            title = dialog.windowTitle();
            EXPECT_FALSE(panel.isClosed()) << "closed before the dialog closed";
            // Picked in all the cases, so the cancelled ones show that a pick is dropped, not that
            // none was made.
            dialog.setCurrentColor(kPicked);
            c.close(dialog);
        });
        const bool result = panel.runPanel();
        ASSERT_TRUE(seen);
        EXPECT_EQ(startShown, kStart) << "the dialog starts from the swatch's colour";
        EXPECT_EQ(title, QStringLiteral("Colors"));
        EXPECT_TRUE(panel.isClosed());
        EXPECT_EQ(result, c.accepted);
        EXPECT_EQ(swatchColour(*swatch), c.accepted ? kPicked : kStart);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(ColorPanelDelegateTest, SwatchGoneWhileTheDialogIsUpIsLeftAlone)
{
    bool seen = false;
    whenDialogShows(seen, [&](QColorDialog &dialog) {
        delete swatch;
        dialog.setCurrentColor(kPicked);
        dialog.accept();
    });
    // The run still reports the accepted dialog; only the colouring is left out, and cell() reads
    // null afterwards.
    EXPECT_TRUE(panel.runPanel());
    ASSERT_TRUE(seen);
    EXPECT_EQ(panel.cell(), nullptr);
    EXPECT_TRUE(panel.isClosed());
}

TEST(ColorPanelDelegate, OwnerClosedWhileTheDialogIsUpEndsTheRun)
{
    // On the heap, because the callback deletes it while runPanel() is still running.
    auto *editor = new QWidget;
    auto *swatch = new CellButton(std::make_unique<ColorButtonCell>(), editor);
    editor->show();
    ColorPanelDelegate panel;
    panel.setOwer(editor);
    panel.setCell(swatch);
    bool seen = false;
    whenDialogShows(seen, [&](QColorDialog &dialog) {
        EXPECT_EQ(dialog.parentWidget(), editor) << "modal over the owner's window";
        delete editor; // takes the dialog and the swatch with it
    });
    EXPECT_FALSE(panel.runPanel());
    ASSERT_TRUE(seen);
    EXPECT_TRUE(panel.isClosed());
    EXPECT_EQ(panel.ower(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
