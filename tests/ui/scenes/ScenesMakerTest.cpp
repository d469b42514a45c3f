// The scene maker: items added, ordered and changed show in the preview;
// OK refuses names no user scene can take and saves the package with its
// picture; import and export exchange packages.
#include "ui/scenes/ScenesMaker.h"

#include "output/ScenePackage.h"
#include "output/SceneObject.h"
#include "platform/ZipArchive.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/ListEditing.h"
#include "ui/controls/LogAlert.h"
#include "ui/scenes/SceneItemsModel.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {
class ScenesMakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty answer list also starts the record of asked alerts afresh, which the later
        // checks for exactly one alert depend on.
        LogAlert::setTestAnswers({});
        maker.setWorkspace(workspace);
    }
    void TearDown() override { LogAlert::clearTestAnswers(); }

    // Writes a plain dark green image into the pictures folder and returns its full path; the
    // suffix of the name picks the file format. A failed save is reported with EXPECT, since
    // ASSERT cannot be used in a function that returns a value.
    QString picture(const QString &name, QSize size = {80, 60})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = pictures + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Fills the fields the way a user would and then calls the slot directly. The layer and layout
    // double as pop-up indexes, so the enumerators of SceneObject can be passed as they are.
    void add(const QString &file, int layer, int layout)
    {
        maker.txtFile()->setText(file);
        maker.popLayer()->setCurrentIndex(layer);
        maker.popLayout()->setCurrentIndex(layout);
        maker.onAddIcons();
    }
    // Only the file names, in list order, so the same check holds whether an item points into the
    // pictures folder or, after an import, into the work folder.
    QStringList names() const
    {
        QStringList result;
        for (const SceneObject &object : maker.items())
            result.append(QFileInfo(object.file()).fileName());
        return result;
    }

    // Both folders are declared before the maker, so they exist when it is built and are still
    // valid strings while it is destroyed.
    QString workspace = TestEnvironment::makeScratchFolder(QStringLiteral("maker-work"));
    QString pictures = TestEnvironment::makeScratchFolder(QStringLiteral("maker-pictures"));
    ScenesMaker maker;
};
} // namespace

TEST_F(ScenesMakerTest, ItemsAreAddedOrderedAndChangedInTheListAndThePreview)
{
    EXPECT_EQ(maker.txtCaption()->text(), QStringLiteral("My scene"));
    add(pictures + QStringLiteral("/missing.png"), 0, 0);
    // ASSERT rather than EXPECT, because first() on an empty list would be undefined behaviour.
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("The scene file not found!"));
    EXPECT_TRUE(maker.items().isEmpty());

    // Three different slots, so no picture hides another in the preview and each can be looked for
    // there.
    add(picture(QStringLiteral("sky.png")), SceneObject::Background, SceneObject::ScaleToFit);
    add(picture(QStringLiteral("sun.png")), SceneObject::Foreground, SceneObject::TopRight);
    add(picture(QStringLiteral("tree.png")), SceneObject::Background, SceneObject::BottomLeft);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("sky.png"), QStringLiteral("sun.png"), QStringLiteral("tree.png")}));
    EXPECT_TRUE(maker.previewHtml().contains(QStringLiteral("sky.png")));
    EXPECT_TRUE(maker.previewHtml().contains(QStringLiteral("sun.png")));

    // Up and Down keep the moved row selected; the ends cannot move further.
    maker.listEditing()->selectRows({0});
    // The second call moves the same row only because the selection follows it: sky, sun, tree
    // becomes sun, sky, tree and then sun, tree, sky.
    maker.listEditing()->moveDown();
    maker.listEditing()->moveDown();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("sun.png"), QStringLiteral("tree.png"), QStringLiteral("sky.png")}));
    EXPECT_EQ(maker.listEditing()->selectedRows(), QList<int>{2});

    // With a row selected the fields show it; after Edit the pop-ups change it.
    maker.listEditing()->selectRows({0});
    EXPECT_FALSE(maker.popLayer()->isEnabled());
    // Row 0 is sun.png after the moves, added as Foreground and TopRight; both are index 1 in
    // their pop-ups.
    EXPECT_EQ(maker.popLayer()->currentIndex(), 1);
    EXPECT_EQ(maker.popLayout()->currentIndex(), 1);
    maker.onEditInformation();
    ASSERT_TRUE(maker.popLayout()->isEnabled());
    maker.popLayout()->setCurrentIndex(SceneObject::BottomRight);
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the test emits it to have the change reach the item.
    emit maker.popLayout()->activated(SceneObject::BottomRight);
    EXPECT_EQ(maker.items().first().layoutIndex(), int(SceneObject::BottomRight));
    // An empty style means the slot is shown; a slot without an item carries display:none instead,
    // as the end of this test checks.
    EXPECT_TRUE(maker.previewHtml().contains(QStringLiteral("class=\"slot br front\" style=\"\"")));

    // The table's place column edits the same value.
    auto *model = static_cast<SceneItemsModel *>(maker.tableView()->model());
    // Row 1 is tree.png, which the change to row 0 must have left at the place it was added with.
    EXPECT_EQ(model->index(1, SceneItemsModel::LayoutColumn).data().toString(), QStringLiteral("Bottom Left"));
    // The column is written with the index of a place but read back as its text.
    ASSERT_TRUE(model->setData(model->index(1, SceneItemsModel::LayoutColumn), 4));
    EXPECT_EQ(model->index(1, SceneItemsModel::LayoutColumn).data().toString(), QStringLiteral("Scale to fix"));

    maker.listEditing()->clearAll();
    EXPECT_TRUE(maker.items().isEmpty());
    // The slot stays in the page when its item is gone; it is only hidden.
    EXPECT_TRUE(maker.previewHtml().contains(QStringLiteral("class=\"slot fit back\" style=\"display:none\"")));
}

TEST_F(ScenesMakerTest, OkRefusesNamesNoUserSceneCanTakeAndSavesThePackage)
{
    add(picture(QStringLiteral("sky.png")), SceneObject::Background, SceneObject::ScaleToFit);
    // The refused names include the empty one and two that would lead out of a folder if used as a
    // path.
    for (const char *refused : {"None", "Meadow", "..", "../up", ""}) {
        SCOPED_TRACE(refused);
        // Without this reset the second name would find two recorded alerts and fail the count.
        LogAlert::setTestAnswers({});
        maker.txtCaption()->setText(QString::fromUtf8(refused));
        maker.onOK();
        ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
        EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("Please rename the scene!"));
        // A refusal must leave the dialog open and happen before anything is written, so neither
        // the close mode changes nor a Meta.xml appears.
        EXPECT_EQ(maker.closeMode(), 0);
        EXPECT_FALSE(QFileInfo::exists(workspace + QStringLiteral("/Meta.xml")));
    }
    maker.txtCaption()->setText(QStringLiteral("  My garden "));
    // The same maker accepts a good name after the refusals, and the blanks around it are trimmed
    // from both the title and the saved package.
    maker.onOK();
    EXPECT_EQ(maker.closeMode(), 1);
    EXPECT_EQ(maker.title(), QStringLiteral("My garden"));
    EXPECT_EQ(SceneObject::sceneTitleFromPath(workspace), QStringLiteral("My garden"));
    // Comparing the whole set also catches a stray file: the package holds its own copy of the one
    // picture and nothing else.
    EXPECT_EQ(TestFiles::tree(workspace + QStringLiteral("/Resources")), QSet<QString>{QStringLiteral("sky.png")});
    // Without a chosen picture the preview's snapshot is the scene's picture.
    const QImage shot(workspace + QStringLiteral("/shot.jpg"));
    // An absent or unreadable file loads as a null image, and the size check below would then say
    // little about the cause.
    ASSERT_FALSE(shot.isNull());
    // The snapshot's proportions depend on the preview, so only its longer side is fixed.
    EXPECT_EQ(std::max(shot.width(), shot.height()), 180);
}

TEST_F(ScenesMakerTest, ChosenPictureImportAndExport)
{
    add(picture(QStringLiteral("sky.png")), SceneObject::Background, SceneObject::ScaleToFit);
    maker.onEndBrowseThumb(picture(QStringLiteral("wide.png"), {400, 200}));
    // The longer side becomes 180 and the ratio is kept: 400 x 200 scaled by 0.45 is 180 x 90. The
    // tall picture then replaces this one as 90 x 180.
    EXPECT_EQ(QImage(workspace + QStringLiteral("/shot.jpg")).size(), QSize(180, 90));
    maker.onEndBrowseThumb(picture(QStringLiteral("tall.png"), {200, 400}));
    EXPECT_EQ(QImage(workspace + QStringLiteral("/shot.jpg")).size(), QSize(90, 180));

    const QString archive = pictures + QStringLiteral("/Lake");
    // The path is given without a suffix; the export adds .scp itself.
    ASSERT_TRUE(maker.onEndExport(archive));
    ASSERT_TRUE(QFileInfo::exists(archive + QStringLiteral(".scp")));

    // An archive without items keeps the list; the caption takes its name.
    const QString empty = pictures + QStringLiteral("/Blank.zip");
    // A package with nothing but a Meta.xml whose Ground element is empty, so the import has no
    // item to offer.
    ASSERT_TRUE(ZipArchive::writeEntries({{QStringLiteral("Meta.xml"), "<Meta><Scenes><Ground/></Scenes></Meta>"}}, empty));
    maker.onEndImport(empty);
    EXPECT_EQ(maker.txtCaption()->text(), QStringLiteral("Blank"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("sky.png")});

    // The exported package comes back with its items, read from the work folder.
    maker.listEditing()->clearAll();
    // The list was cleared just before, so sky.png can only have come out of the archive.
    maker.onEndImport(archive + QStringLiteral(".scp"));
    EXPECT_EQ(maker.txtCaption()->text(), QStringLiteral("Lake"));
    ASSERT_EQ(names(), QStringList{QStringLiteral("sky.png")});
    EXPECT_TRUE(maker.items().first().file().startsWith(workspace + QStringLiteral("/Resources/")));
    maker.listEditing()->selectRows({0});
    // The field shows the work folder as a macro, although the item itself holds the full path.
    EXPECT_EQ(maker.txtFile()->text(), QStringLiteral("{sceneworkspace}/Resources/sky.png"));
}

TEST_F(ScenesMakerTest, RowsDraggedWithinTheListMoveAndRowsLetGoOutsideGo)
{
    // All three share one slot, so the preview can show only one of them and reveals which is last
    // in the list.
    for (const char *name : {"one.png", "two.png", "three.png"})
        add(picture(QString::fromLatin1(name)), SceneObject::Background, SceneObject::TopLeft);
    // The row rectangles and global positions used below need a window that is laid out and shown.
    maker.show();
    QTableView *table = maker.tableView();
    QWidget *viewport = table->viewport();
    maker.listEditing()->selectRows({0});
    // The runner takes the place of the drag's own loop, which would wait for a real mouse. It
    // sends the viewport an enter and a drop just above the lower edge of the last row, so the row
    // lands after it. It refers to locals of this test and must not be called once the test has
    // ended.
    maker.listEditing()->dragDelete()->setDragRunner([&](QDrag &drag) {
        const QRect last = table->visualRect(table->model()->index(2, 0));
        const QPoint at(last.center().x(), last.bottom() - 1);
        QDragEnterEvent enter(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent drop(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        // An unaccepted drop is reported as IgnoreAction, as a real drag that nobody took would
        // be.
        return DragDeleteEnd{viewport->mapToGlobal(at), drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction, false};
    });
    maker.listEditing()->dragDelete()->startDrag();
    // Row 0 went behind row 2: one, two, three became two, three, one, and the selection followed
    // to row 2.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("two.png"), QStringLiteral("three.png"), QStringLiteral("one.png")}));
    EXPECT_EQ(maker.listEditing()->selectedRows(), QList<int>{2});
    // The later item of a slot is the one the preview shows.
    EXPECT_TRUE(maker.previewHtml().contains(QStringLiteral("one.png")));
    EXPECT_FALSE(maker.previewHtml().contains(QStringLiteral("two.png")));

    // 80 pixels past the corner of the window frame in both directions, so the release point is
    // clearly outside the window.
    const QPoint outside = maker.frameGeometry().bottomRight() + QPoint(80, 80);
    maker.listEditing()->dragDelete()->setDragRunner(
        [outside](QDrag &) { return DragDeleteEnd{outside, Qt::IgnoreAction, false}; });
    // The moved row is still selected, so this drag carries one.png; let go outside with no drop
    // taken, it leaves the list, and three.png becomes the last item of the slot.
    maker.listEditing()->dragDelete()->startDrag();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("two.png"), QStringLiteral("three.png")}));
    EXPECT_TRUE(maker.previewHtml().contains(QStringLiteral("three.png")));
}
