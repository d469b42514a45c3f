/*
 * Publishes a narration with GenerateAssistant, then lets OpenBook rebuild it from the published
 * folder, and compares the two. The folder is written once and read twice, with the character's
 * name in BookProject as the one difference: a name on the list of installed characters brings
 * back the settings, spreads and text, an unknown one brings back nothing.
 */
#include "output/AssistantItem.h"
#include "output/BookProject.h"
#include "output/GenerateAssistant.h"
#include "output/OpenBook.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <gtest/gtest.h>

// A book read back brings its narration along when its character is installed.
TEST(OpenBookNarration, APublishedNarrationIsReadBackIntoTheEditor)
{
    GenerateAssistant written;
    written.setWorkSpaceFolder(TestEnvironment::makeScratchFolder(QStringLiteral("written")));
    written.setTotalPage(4);
    written.resetResourceList();
    // Four pages make three spreads, page 1, pages 2 and 3, and page 4, so index 2 is the last one
    // and three resources are read back below.
    ASSERT_TRUE(written.saveSpreadText(2, QStringLiteral("The last page")));
    written.speechOptions().setPlayMode(1);
    written.setAssistantFilePath(AssistantItem::getAssistantPath(AssistantItem::assistantList(), QStringLiteral("Pip")));
    const QString book = TestEnvironment::makeScratchFolder(QStringLiteral("book")) + QStringLiteral("/files/assistant");
    ASSERT_TRUE(written.copyAssistantToFolder(book));

    for (const char *name : {"Pip", "Nobody"}) {
        BookProject project;
        project.setAssistantName(QLatin1String(name));
        project.setAssistantFolder(book);
        OpenBook open;
        open.takePartsOf(project);
        const GenerateAssistant &read = *open.generateAssistant();
        if (QLatin1String(name) == QLatin1String("Pip")) {
            EXPECT_EQ(read.assistantFilePath(), written.assistantFilePath());
            EXPECT_EQ(read.totalPage(), 4);
            ASSERT_EQ(read.resourceList().size(), 3);
            EXPECT_EQ(TestFiles::read(read.resourceList().at(2).lrcFile()), "The last page");
            EXPECT_EQ(read.speechOptions().playMode(), 1);
        } else {
            EXPECT_TRUE(read.assistantFilePath().isEmpty()) << name;
            EXPECT_TRUE(read.resourceList().isEmpty()) << name;
        }
    }
}
