// The report after a publish: what its buttons ask of the desktop.
#include "ui/output/OutputReport.h"

#include "book/ConvertParament.h"
#include "support/RecordingDesktop.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(OutputReport, ViewBookOpensPagesAndApplicationsAndShowsOtherOutputsInTheirFolder)
{
    // The kind alone does not decide: HtmlFolder stands here once with a page, which is opened,
    // and once with an archive, which is shown in its folder.
    const struct
    {
        QString path;
        int kind;
        bool opens; // else shown in its folder
    } cases[] = {
        {QStringLiteral("/books/manual/Index.html"), ConvertParament::HtmlFolder, true},
        {QStringLiteral("/books/Manual.app"), ConvertParament::MacApplication, true},
        {QStringLiteral("/books/Manual.zip"), ConvertParament::HtmlFolder, false},
        {QStringLiteral("/books/Manual.zip"), ConvertParament::WordPressPackage, false},
    };
    for (const auto &c : cases) {
        // A desktop and a report of its own for each case, so the recorded lists hold this case's
        // clicks and no others.
        RecordingDesktop desktop;
        OutputReport report(c.path, nullptr, &desktop);
        report.setOutputType(c.kind);
        ASSERT_TRUE(report.viewBookButton()->isEnabled());
        QTest::mouseClick(report.viewBookButton(), Qt::LeftButton);
        EXPECT_EQ(desktop.opened, c.opens ? QStringList{c.path} : QStringList()) << c.path.toStdString();
        EXPECT_EQ(desktop.shown, c.opens ? QStringList() : QStringList{c.path}) << c.path.toStdString();

        // View book has filled one of the lists, so both are emptied before the folder button is
        // tried.
        desktop.opened.clear();
        desktop.shown.clear();
        QTest::mouseClick(report.openFolderButton(), Qt::LeftButton);
        EXPECT_EQ(desktop.shown, QStringList{c.path});
        EXPECT_TRUE(desktop.opened.isEmpty());
        EXPECT_EQ(report.openPanelNumber(), OutputReport::NoFollowUp);
    }
}

TEST(OutputReport, TheExecutableCannotBeViewedHere)
{
    RecordingDesktop desktop;
    OutputReport report(QStringLiteral("/books/Manual.exe"), nullptr, &desktop);
    report.setOutputType(ConvertParament::WindowsExecutable);
    EXPECT_FALSE(report.viewBookButton()->isEnabled());
    // The same report changes its kind, which shows that setOutputType() sets the button both ways
    // and does not just switch it off.
    report.setOutputType(ConvertParament::HtmlFolder);
    EXPECT_TRUE(report.viewBookButton()->isEnabled());
}

TEST(OutputReport, TheUploadButtonsKeepTheChoiceAndClosingKeepsNone)
{
    const struct
    {
        // A pointer to the getter, since the button itself exists only once the loop has built its
        // report.
        QPushButton *(OutputReport::*button)() const;
        int followUp;
    } cases[] = {
        {&OutputReport::uploadOnlineButton, OutputReport::OnlineUpload},
        {&OutputReport::ftpUploadButton, OutputReport::FtpUpload},
        {&OutputReport::closeButton, OutputReport::NoFollowUp},
    };
    for (const auto &c : cases) {
        RecordingDesktop desktop;
        OutputReport report(QStringLiteral("/books/Index.html"), nullptr, &desktop);
        // Comes before show(), because without it the two upload buttons stay hidden, as the end
        // of this test checks.
        report.setUploadsAvailable(true);
        report.show();
        QTest::mouseClick((report.*c.button)(), Qt::LeftButton);
        EXPECT_FALSE(report.isVisible());
        EXPECT_EQ(report.openPanelNumber(), c.followUp);
    }
    // Until the upload workflows exist their buttons are not offered.
    OutputReport report(QStringLiteral("/books/Index.html"));
    // The report has to be on screen first: children of a hidden window count as not visible, and
    // the two checks below would pass for the wrong reason.
    report.show();
    EXPECT_FALSE(report.uploadOnlineButton()->isVisible());
    EXPECT_FALSE(report.ftpUploadButton()->isVisible());
    report.close();
    EXPECT_EQ(report.openPanelNumber(), OutputReport::NoFollowUp);
}
