#include "book/BackgroundItem.h"
#include "book/FlashTemplate.h"
#include "book/TemplatePropertyEdit.h"
#include "book/TemplatePropertyModel.h"
#include "platform/NotificationCenter.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// The index of the property `key` in the model, searched through the tree.
QModelIndex find(const TemplatePropertyModel &model, const QString &key, int column,
                 const QModelIndex &parent = QModelIndex())
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex title = model.index(row, TemplatePropertyModel::TitleColumn, parent);
        if (title.data(TemplatePropertyModel::PropertyKeyRole).toString() == key)
            return model.index(row, column, parent);
        if (const QModelIndex found = find(model, key, column, title); found.isValid())
            return found;
    }
    return {};
}

class TemplatePropertyModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setFlashTemplate(&flashTemplate);
        token = NotificationCenter::defaultCenter().addObserver(FlashTmplProValueChangedNotification, nullptr,
                                                                [this](const Notification &) { ++announced; });
    }
    void TearDown() override { NotificationCenter::defaultCenter().removeObserver(token); }

    QModelIndex value(const QString &key) { return find(model, key, TemplatePropertyModel::ValueColumn); }

    FlashTemplate flashTemplate;
    TemplatePropertyModel model;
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
    EXPECT_FALSE(model.index(0, TemplatePropertyModel::ValueColumn).data().isValid());

    const QModelIndex flip = value(QStringLiteral("FlipStyle"));
    ASSERT_TRUE(flip.isValid());
    EXPECT_EQ(flip.parent(), book);
    EXPECT_EQ(flip.data().toString(), QStringLiteral("Curl")); // the label of "Flip"
    EXPECT_EQ(flip.data(Qt::EditRole).toString(), QStringLiteral("Flip"));
    EXPECT_EQ(flip.data(TemplatePropertyModel::ChoiceLabelsRole).toStringList(),
              (QStringList{QStringLiteral("Curl"), QStringLiteral("Slide")}));
    EXPECT_FALSE(flip.data(Qt::ToolTipRole).toString().isEmpty());

    const QModelIndex color = value(QStringLiteral("mainColor"));
    EXPECT_EQ(color.data(Qt::DecorationRole).value<QColor>(),
              QColor::fromRgb(flashTemplate.valueOfProperty(QStringLiteral("mainColor")).mid(2).toUInt(nullptr, 16)));
    EXPECT_EQ(value(QStringLiteral("showDoublePage")).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
}

TEST_F(TemplatePropertyModelTest, EditableKindsChangeTheTemplateAndAreAnnounced)
{
    const QModelIndex flip = value(QStringLiteral("FlipStyle"));
    ASSERT_TRUE(model.flags(flip) & Qt::ItemIsEditable);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(flip, QStringLiteral("Slide")));
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("FlipStyle")), QStringLiteral("Slide"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(announced, 1);

    // The same value again: nothing changes, nothing is announced.
    EXPECT_FALSE(model.setData(flip, QStringLiteral("Slide")));
    EXPECT_EQ(announced, 1);

    const QModelIndex spreads = value(QStringLiteral("showDoublePage"));
    ASSERT_TRUE(model.flags(spreads) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(spreads) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(spreads, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(flashTemplate.valueOfProperty(QStringLiteral("showDoublePage")), QStringLiteral("No"));
    EXPECT_EQ(spreads.data().toString(), QStringLiteral("Off"));
    EXPECT_EQ(announced, 2);
}

TEST_F(TemplatePropertyModelTest, OtherKindsAndTitlesCannotBeEdited)
{
    const QModelIndex cells[] = {
        value(QStringLiteral("mainbgImgUrl")),                                     // a file
        value(QStringLiteral("languageSetting")),                                  // a form of its own
        find(model, QStringLiteral("mainColor"), TemplatePropertyModel::TitleColumn), // a title
        model.index(0, TemplatePropertyModel::ValueColumn),                        // a group
    };
    for (const QModelIndex &cell : cells) {
        ASSERT_TRUE(cell.isValid());
        EXPECT_FALSE(model.flags(cell) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
        EXPECT_FALSE(model.setData(cell, QStringLiteral("x")));
    }
    flashTemplate.propertyByKey(QStringLiteral("btnHomeURL"))->setReadOnly(true);
    EXPECT_FALSE(model.setData(value(QStringLiteral("btnHomeURL")), QStringLiteral("https://example.org")));
    EXPECT_EQ(announced, 0);
}

TEST_F(TemplatePropertyModelTest, FollowsValuesChangedOutsideAndNewTrees)
{
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    flashTemplate.setValueOfProperty(QStringLiteral("FlipStyle"), QStringLiteral("Slide"));
    model.refreshValues();
    const QModelIndex flip = value(QStringLiteral("FlipStyle"));
    bool covered = false;
    for (const QList<QVariant> &signal : changed) {
        const QModelIndex from = signal.at(0).toModelIndex();
        const QModelIndex to = signal.at(1).toModelIndex();
        covered |= from.parent() == flip.parent() && from.row() <= flip.row() && to.row() >= flip.row()
            && from.column() <= flip.column() && to.column() >= flip.column();
    }
    EXPECT_TRUE(covered);
    EXPECT_EQ(flip.data().toString(), QStringLiteral("Slide"));

    FlashTemplate mobile;
    ASSERT_TRUE(mobile.loadTemplateXmlFile(BackgroundItem::mobileTemplateFile()));
    model.setFlashTemplate(&mobile);
    EXPECT_EQ(model.rowCount(), static_cast<int>(mobile.properties().size()));
    EXPECT_TRUE(value(QStringLiteral("toolbarColor")).isValid());
    EXPECT_FALSE(value(QStringLiteral("barColor")).isValid());
    model.setFlashTemplate(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}
