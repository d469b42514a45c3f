// The content-management publish dialog: a missing value is said in place,
// a Joomla run writes the package named in the dialog.
#include "ui/output/PublishPluginDelegate.h"

#include "book/FlashTemplate.h"
#include "output/FlashBookOutput.h"
#include "output/PackagedOutputs.h"

#include "support/PictureBook.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PublishPluginDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fillWithPictures(m_source, 2));
        ASSERT_TRUE(m_template.loadTemplateByName(QStringLiteral("Neat")));
        m_dialog = std::make_unique<PublishPluginDelegate>([this](const QString &folder, const QString &name, int kind) {
            return PackagedOutputs::makeWriter(kind, m_source, m_template, folder, name);
        });
        m_out = TestEnvironment::makeScratchFolder(QStringLiteral("plugin-dialog"));
        m_dialog->txtOutputFolder()->setText(m_out);
    }

    FlashPageSource m_source;
    FlashTemplate m_template;
    std::unique_ptr<PublishPluginDelegate> m_dialog;
    QString m_out;
};

TEST_F(PublishPluginDelegateTest, AMissingValueIsSaidInPlace)
{
    m_dialog->matTypeOptions()->button(1)->click();
    m_dialog->txtID()->clear();
    m_dialog->btnPublic()->click();
    EXPECT_FALSE(m_dialog->isRunning());
    EXPECT_FALSE(m_dialog->lblMessage()->text().isEmpty());
    m_dialog->txtID()->setText(QStringLiteral("3"));
    m_dialog->txtWidth()->clear();
    m_dialog->btnPublic()->click();
    EXPECT_FALSE(m_dialog->isRunning());
    EXPECT_FALSE(m_dialog->lblMessage()->text().isEmpty());
}

TEST_F(PublishPluginDelegateTest, JoomlaRunWritesThePackage)
{
    m_dialog->matTypeOptions()->button(1)->click();
    EXPECT_FALSE(m_dialog->comVersion()->isHidden());
    m_dialog->txtOutputName()->setText(QStringLiteral("module"));
    m_dialog->txtID()->setText(QStringLiteral("3"));
    m_dialog->btnPublic()->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_dialog->isRunning(); }, 60000));
    EXPECT_EQ(m_dialog->publishedFile(), m_out + QStringLiteral("/module.zip")) << m_dialog->lblMessage()->text().toStdString();
    EXPECT_TRUE(QFileInfo(m_out + QStringLiteral("/module.zip")).isFile());
    m_dialog->matTypeOptions()->button(0)->click();
    EXPECT_TRUE(m_dialog->comVersion()->isHidden());
}

} // namespace
