/*
 * Checks the item model that shows a FlashTemplate's properties as a tree with a title and a value
 * column. Edits go in through setData, are checked by the property's kind, and must reach the
 * template, the model's own signals and the value-changed notification together. The fixture
 * attaches the model to its template and counts the announcements, and cells are looked up by
 * property key, since a filter or a new template moves the rows. Changes made directly on the
 * template are made known to the model with refreshValues or reload.
 */
#include "book/BackgroundItem.h"
#include "book/FlashTemplate.h"
#include "book/TemplatePropertyEdit.h"
#include "book/TemplatePropertyModel.h"
#include "platform/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// The index of the property `key` in the model, searched through the tree.
QModelIndex templatePropertyModelFind(const TemplatePropertyModel &model, const QString &key, int column,
                 const QModelIndex &parent = QModelIndex())
{
    // The search goes depth first in row order, so the first row with the key wins. The key is
    // read from the title column, and children are looked for under that cell too, whichever
    // column the caller wants back.
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex title = model.index(row, TemplatePropertyModel::TitleColumn, parent);
        if (title.data(TemplatePropertyModel::PropertyKeyRole).toString() == key)
            return model.index(row, column, parent);
        // The title cell becomes the parent for the next level; a valid result from below ends the
        // search at once.
        if (const QModelIndex found = templatePropertyModelFind(model, key, column, title); found.isValid())
            return found;
    }
    // An invalid index means that the key is not in the tree as it is shown now. Tests rely on
    // this to tell that a setting has gone.
    return {};
}

class TemplatePropertyModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The model keeps working on the fixture's own template, so tests can change a value on
        // either side and look at the other.
        model.setFlashTemplate(&flashTemplate);
        token = NotificationCenter::defaultCenter().addObserver(FlashTmplProValueChangedNotification, nullptr,
                                                                [this](const Notification &) { ++announced; });
    }
    // The callback counts into this fixture, so it has to be taken off the shared centre before
    // the fixture goes.
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(token); }

    // The cell is looked up afresh on each call, because a plain QModelIndex must not be kept
    // across a change of the model's structure.
    QModelIndex value(const QString &key) { return templatePropertyModelFind(model, key, TemplatePropertyModel::ValueColumn); }

    // The order of these members matters: they are destroyed in reverse, so the tester goes before
    // the model it watches, and the model before the template it reads.
    FlashTemplate flashTemplate;
    TemplatePropertyModel model;
    // The tester follows the model's signals through each test and aborts the run as soon as the
    // model breaks Qt's rules for indexes, parents or row changes.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    int announced = 0;
    NotificationCenter::Token token = 0;
};
} // namespace

TEST_F(TemplatePropertyModelTest, ShowsTheTemplateTreeWithTitlesAndValues)
{
    ASSERT_EQ(model.rowCount(), static_cast<int>(flashTemplate.properties().size()));
    const QModelIndex book = model.index(0, TemplatePropertyModel::TitleColumn);
    EXPECT_EQ(book.data().toString(), QStringLiteral("Book"));
    EXPECT_EQ(model.rowCount(book), flashTemplate.properties().front()->childCount());
    // A group has no value, so its value cell gives an invalid QVariant and not just an empty
    // text.
    EXPECT_FALSE(model.index(0, TemplatePropertyModel::ValueColumn).data().isValid());

    const QModelIndex flip = value(QStringLiteral("FlipStyle"));
    ASSERT_TRUE(flip.isValid());
    EXPECT_EQ(flip.parent(), book);
    EXPECT_EQ(flip.data().toString(), QStringLiteral("Curl")); // the label of "Flip"
    // The display role gives the label and the edit role the stored value, so an editor works on
    // "Flip" while the user reads "Curl".
    EXPECT_EQ(flip.data(Qt::EditRole).toString(), QStringLiteral("Flip"));
    EXPECT_EQ(flip.data(TemplatePropertyModel::ChoiceLabelsRole).toStringList(),
              (QStringList{QStringLiteral("Curl"), QStringLiteral("Slide")}));
    EXPECT_FALSE(flip.data(Qt::ToolTipRole).toString().isEmpty());

    const QModelIndex color = value(QStringLiteral("mainColor"));
    // The stored colour starts with "0x"; mid(2) drops that and the rest is read as hexadecimal.
    EXPECT_EQ(color.data(Qt::DecorationRole).value<QColor>(),
              QColor::fromRgb(flashTemplate.valueOfProperty(QStringLiteral("mainColor")).mid(2).toUInt(nullptr, 16)));
    EXPECT_EQ(value(QStringLiteral("showDoublePage")).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
}

TEST_F(TemplatePropertyModelTest, EditableKindsChangeTheTemplateAndAreAnnounced)
{
    const QModelIndex flip = value(QStringLiteral("FlipStyle"));
    ASSERT_TRUE(model.flags(flip) & Qt::ItemIsEditable);
    // The spy is set up before the edit, as it records only what is emitted after its creation.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(flip, QStringLiteral("Slide")));
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("FlipStyle")), QStringLiteral("Slide"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(announced, 1);

    // The same value again: nothing changes, nothing is announced.
    EXPECT_FALSE(model.setData(flip, QStringLiteral("Slide")));
    EXPECT_EQ(announced, 1);

    const QModelIndex spreads = value(QStringLiteral("showDoublePage"));
    // A switch is checkable but not editable, so it is changed through the check state role and
    // opens no text editor.
    ASSERT_TRUE(model.flags(spreads) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(spreads) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(spreads, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("showDoublePage")), QStringLiteral("NO"));
    // The box keeps its title; its tick tells the state.
    EXPECT_EQ(spreads.data().toString(), QStringLiteral("On"));
    EXPECT_EQ(spreads.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    // One announcement for the list and one for the switch; the repeated "Slide" in between added
    // none.
    EXPECT_EQ(announced, 2);
}

TEST_F(TemplatePropertyModelTest, ASwitchIsTickedByWhatItsValueSaysInEitherOrderAndStoresYesOrNo)
{
    const struct
    {
        const char *values;
        const char *labels;
        const char *value;
        Qt::CheckState shown;
        const char *title;
    } cases[] = {
        {"NO,YES", "", "YES", Qt::Checked, "YES"},
        {"NO,YES", "", "NO", Qt::Unchecked, "YES"},
        {"YES,NO", "", "YES", Qt::Checked, "YES"},
        {"YES,NO", "", "NO", Qt::Unchecked, "YES"},
        {"NO,YES", "Hidden,Shown", "YES", Qt::Checked, "Shown"},
        {"Show,Hide", "", "Hide", Qt::Unchecked, "Show"},
    };
    // The property is changed directly, past the model, to give the same setting a different list,
    // labels and value in each row.
    FlashTemplateProperty *print = flashTemplate.propertyByKey(QStringLiteral("enablePrint"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.values) + " " + c.value);
        print->setValueSource(QLatin1String(c.values));
        print->setValueLableSource(QLatin1String(c.labels));
        // All three fields are set anew in each row, because the click at the end of the previous
        // one left a plain "YES" or "NO" behind.
        print->setValue(QLatin1String(c.value));
        const QModelIndex cell = value(QStringLiteral("enablePrint"));
        EXPECT_EQ(cell.data(Qt::CheckStateRole).value<Qt::CheckState>(), c.shown);
        EXPECT_EQ(cell.data().toString(), QLatin1String(c.title));
        // A click turns it round and stores the plain word, whatever the list says.
        const bool on = c.shown == Qt::Unchecked;
        // The click asks for the opposite of the state shown. In the row "Show,Hide" with "Hide"
        // the box is unticked, so the click ticks it and stores "YES", a word the list does not
        // hold.
        EXPECT_TRUE(model.setData(cell, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("enablePrint")), on ? QStringLiteral("YES") : QStringLiteral("NO"));
        // The stored word has to be read back as the state just set, also where the list uses
        // other words.
        EXPECT_EQ(cell.data(Qt::CheckStateRole).value<Qt::CheckState>(), on ? Qt::Checked : Qt::Unchecked);
    }
}

TEST_F(TemplatePropertyModelTest, ASettingWithoutTitleIsUntitled)
{
    // The title is emptied behind the model's back, so the model has to be reloaded before the
    // cell is looked up.
    flashTemplate.propertyByKey(QStringLiteral("enablePrint"))->setTitle(QString());
    model.reload();
    const QModelIndex title = templatePropertyModelFind(model, QStringLiteral("enablePrint"), TemplatePropertyModel::TitleColumn);
    EXPECT_EQ(title.data().toString(), QStringLiteral("(Untitled)"));
}

TEST_F(TemplatePropertyModelTest, ASearchListsEachSettingOnceAndSaysWhereALiftedOneBelongs)
{
    // Two settings share the title: one for wide screens, one for small ones.
    model.setFilter(QStringLiteral("centre"));
    QStringList texts;
    QStringList keys;
    // Walking the top level is enough: neither match has a matching group above it, so both are
    // lifted there.
    for (int row = 0; row < model.rowCount(); ++row) {
        texts.append(model.index(row, 0).data().toString());
        keys.append(model.index(row, 0).data(TemplatePropertyModel::PropertyKeyRole).toString());
    }
    // The keys come in the order of the tree. The search text is lower case while the titles begin
    // with "Centre", so case does not matter.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("moveZideZidoToCenter"), QStringLiteral("retainBookCenter")}));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Centre the closed book (in Book)"),
                                  QStringLiteral("Centre the closed book (in Small screens)")}));

    // A setting under a matching group stays there under its own title.
    model.setFilter(QStringLiteral("book"));
    // The group "Book" matches this search itself, so the setting stays under it. The place is
    // then plain from the tree, and the title goes without the "(in Book)" it had when lifted.
    const QModelIndex kept = templatePropertyModelFind(model, QStringLiteral("moveZideZidoToCenter"), TemplatePropertyModel::TitleColumn);
    ASSERT_TRUE(kept.parent().isValid());
    EXPECT_EQ(kept.data().toString(), QStringLiteral("Centre the closed book"));
}

TEST_F(TemplatePropertyModelTest, EveryKindShowsItsValueAndTakesACheckedOne)
{
    const QString folder = TestEnvironment::makeScratchFolder();
    const QString picture = QDir(folder).filePath(QStringLiteral("cover.png"));
    const QString note = QDir(folder).filePath(QStringLiteral("note.txt"));
    TestFiles::write(picture, "x");
    TestFiles::write(note, "x");
    // Both settings are emptied so that the table can show what stands for an empty value: "No
    // Security" and "English". These direct changes are not announced, which is why the count
    // below can start from zero.
    flashTemplate.setValueOfProperty(QStringLiteral("securitySetting"), QString());
    flashTemplate.setValueOfProperty(QStringLiteral("languageSetting"), QString());
    const struct
    {
        const char *key;
        const char *shown;      // the value cell's text before the edit
        // No flag here does not mean that the cell is fixed. A picture, for instance, is not typed
        // in place, yet setData still takes its path, as an editor outside the cell would hand it
        // over.
        Qt::ItemFlags inPlace;  // how the cell is edited in place
        QString input;          // handed in as the edit role
        // Without a value here, setData must return false and the template must keep what it had.
        std::optional<QString> stored; // the value afterwards; none when refused
    } cases[] = {
        {"pageWidth", "600", Qt::ItemIsEditable, QStringLiteral("612,5"), QStringLiteral("612.5")},
        {"pageHeight", "800", Qt::ItemIsEditable, QStringLiteral("tall"), std::nullopt},
        {"FlipStyle", "Curl", Qt::ItemIsEditable, QStringLiteral("slide"), QStringLiteral("Slide")},
        {"linkOpenedWindow", "A new window", Qt::ItemIsEditable, QStringLiteral("_top"), std::nullopt},
        {"mainColor", "0x2B2B2B", Qt::ItemIsEditable, QStringLiteral("#a1b2c3"), QStringLiteral("0xA1B2C3")},
        {"barColor", "0x151515", Qt::ItemIsEditable, QStringLiteral("blue"), std::nullopt},
        {"btnHomeURL", "", Qt::ItemIsEditable, QStringLiteral("example.org"), QStringLiteral("http://example.org")},
        {"mainbgImgUrl", "", {}, picture, picture},
        {"appLogoIcon", "", {}, note, std::nullopt},
        {"tmplPreloader", "Default", {}, QStringLiteral("Spinner"), QStringLiteral("Spinner")},
        {"shareLinksIcon", "", {}, QStringLiteral("<r/>"), QStringLiteral("<r/>")},
        {"languageSetting", "English", {}, QStringLiteral("English;Deutsch"), QStringLiteral("English;Deutsch")},
        {"securitySetting", "No Security", {}, QStringLiteral("Single Password"), QStringLiteral("Single Password")},
        {"showDoublePage", "On", Qt::ItemIsUserCheckable, QStringLiteral("No"), std::nullopt},
        {"bookGroup", "", {}, QStringLiteral("x"), std::nullopt},
    };
    // A running total: each accepted edit adds one announcement and a refused one adds none, so a
    // surplus or missing one shows in the row that caused it.
    int expected = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QModelIndex cell = value(QLatin1String(c.key));
        ASSERT_TRUE(cell.isValid());
        EXPECT_EQ(cell.data().toString(), QLatin1String(c.shown));
        // The mask leaves out the other flags, such as enabled or selectable, which this table
        // does not judge.
        EXPECT_EQ(model.flags(cell) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable), c.inPlace);
        // Taken before the edit, so that a refused row can be compared with its old value.
        const QString before = flashTemplate.valueOfProperty(QLatin1String(c.key));
        // No role is given, so this is the edit role. The switch row hands in the text "No" this
        // way and is refused, as is the group.
        const bool taken = model.setData(cell, c.input);
        EXPECT_EQ(taken, c.stored.has_value());
        EXPECT_EQ(flashTemplate.valueOfProperty(QLatin1String(c.key)), c.stored.value_or(before));
        expected += taken ? 1 : 0;
        EXPECT_EQ(announced, expected);
    }
    // The same value again is no change.
    EXPECT_FALSE(model.setData(value(QStringLiteral("mainbgImgUrl")), picture));
    // Setting the same picture again was refused, so the total has not moved.
    EXPECT_EQ(announced, expected);
    // Titles never change.
    EXPECT_FALSE(model.setData(templatePropertyModelFind(model, QStringLiteral("mainColor"), TemplatePropertyModel::TitleColumn), QStringLiteral("x")));
    // The address handed in next is well formed and differs from the stored one, so only the
    // read-only flag can be the reason for the refusal.
    flashTemplate.propertyByKey(QStringLiteral("btnHomeURL"))->setReadOnly(true);
    EXPECT_FALSE(model.setData(value(QStringLiteral("btnHomeURL")), QStringLiteral("https://example.org")));
}

TEST_F(TemplatePropertyModelTest, SearchingLiftsMatchesAndEditsReachTheTemplate)
{
    // The search text is in upper case to show that case is ignored.
    model.setFilter(QStringLiteral("STRENGTH"));
    // Only matches are shown, lifted to the top: the groups above them do not match.
    QStringList keys;
    for (int row = 0; row < model.rowCount(); ++row) {
        keys.append(model.index(row, 0).data(TemplatePropertyModel::PropertyKeyRole).toString());
        // A lifted match stands alone: no rows may hang below it.
        EXPECT_EQ(model.rowCount(model.index(row, 0)), 0);
    }
    EXPECT_EQ(keys, (QStringList{QStringLiteral("pageShadowAlpha"), QStringLiteral("linkOverColorAlpha"),
                                 QStringLiteral("LinkAlpha"), QStringLiteral("LeftShadowAlpha"),
                                 QStringLiteral("RightShadowAlpha")}));

    const QModelIndex alpha = value(QStringLiteral("linkOverColorAlpha"));
    ASSERT_TRUE(alpha.isValid());
    // The row is at the top level now, but the edit still has to reach the same property of the
    // template.
    EXPECT_TRUE(model.setData(alpha, QStringLiteral("0.75")));
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("linkOverColorAlpha")), QStringLiteral("0.75"));
    EXPECT_EQ(announced, 1);

    // A matching group keeps its matching settings under it.
    model.setFilter(QStringLiteral("sound"));
    // Here the group's own title matches, so it becomes a top-level row and is not skipped as the
    // groups above were.
    const QModelIndex sound = templatePropertyModelFind(model, QStringLiteral("soundGroup"), TemplatePropertyModel::TitleColumn);
    ASSERT_TRUE(sound.isValid());
    EXPECT_FALSE(sound.parent().isValid());
    // Just the matching settings are counted, so two rows are expected whatever else the group
    // holds.
    EXPECT_EQ(model.rowCount(sound), 2);

    // "*" and the empty text both end the search: filter() reads back empty and the full top level
    // returns.
    for (const QString &all : {QStringLiteral("*"), QString()}) {
        model.setFilter(all);
        EXPECT_TRUE(model.filter().isEmpty());
        EXPECT_EQ(model.rowCount(), static_cast<int>(flashTemplate.properties().size()));
    }
    model.setFilter(QStringLiteral("no such setting"));
    // A search without a match leaves an empty model, not the full tree.
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(TemplatePropertyModelTest, FollowsValuesChangedOutsideAndNewTrees)
{
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // This goes straight to the template, so refreshValues has to be called for the views to hear
    // of it.
    flashTemplate.setValueOfProperty(QStringLiteral("FlipStyle"), QStringLiteral("Slide"));
    model.refreshValues();
    const QModelIndex flip = value(QStringLiteral("FlipStyle"));
    // The model may report one cell or a larger block, so the test asks only that some signal
    // covers the changed cell.
    bool covered = false;
    for (const QList<QVariant> &signal : changed) {
        // The first two arguments of dataChanged are the top left and bottom right corners of the
        // changed block.
        const QModelIndex from = signal.at(0).toModelIndex();
        const QModelIndex to = signal.at(1).toModelIndex();
        // Rows and columns only compare within one parent, so the parent is checked first. The
        // cell is covered when its row and its column both lie between the corners, ends included.
        covered |= from.parent() == flip.parent() && from.row() <= flip.row() && to.row() >= flip.row()
            && from.column() <= flip.column() && to.column() >= flip.column();
    }
    EXPECT_TRUE(covered);
    EXPECT_EQ(flip.data().toString(), QStringLiteral("Slide"));

    FlashTemplate mobile;
    // The load is asserted because the checks below would mean nothing with a template that had
    // failed to load.
    ASSERT_TRUE(mobile.loadTemplateXmlFile(BackgroundItem::mobileTemplateFile()));
    model.setFlashTemplate(&mobile);
    EXPECT_EQ(model.rowCount(), static_cast<int>(mobile.properties().size()));
    // A key found only in the new tree and one found only in the old show that the rows were
    // really replaced.
    EXPECT_TRUE(value(QStringLiteral("toolbarColor")).isValid());
    EXPECT_FALSE(value(QStringLiteral("barColor")).isValid());
    // Besides checking that no template means no rows, this detaches the model from the local
    // template, which is destroyed at the end of this test while the model lives on in the
    // fixture.
    model.setFlashTemplate(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}
