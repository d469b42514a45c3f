/*
 * Checks how a batch row expands brace macros into text and how it takes over shared settings. Two
 * tests write small PDFs with chosen document information, pass a pattern to the static
 * replaceMacroString and compare the whole result; the last builds rows from a defaults object and
 * reads the settings back. The expected values rest on the fixtures' file names and page counts,
 * so they have to change together.
 */
#include "support/TestEnvironment.h"
#include "batch/ItemForBatchView.h"
#include "book/ConvertParament.h"
#include "book/ImportParament.h"
#include "support/BatchFixtures.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

TEST(ItemForBatchView, MacrosExpandFromThePdfAndItsFolders)
{
    // Author and ModificationDate are absent here, so the cases can show that a macro without a
    // value stays in the text as written.
    const QString pdf = BatchFixtures::writePdfWithInfo({{QStringLiteral("Title"), QStringLiteral("Annual Report")},
                                                         {QStringLiteral("Subject"), QStringLiteral("Figures")},
                                                         {QStringLiteral("Keywords"), QStringLiteral("a,b")},
                                                         {QStringLiteral("CreationDate"), QStringLiteral("D:20240102030405Z")}});
    ASSERT_FALSE(pdf.isEmpty());
    const QString documents = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // {File Name} gives "info" because the fixture saves info.pdf and the extension is dropped.
    // The date D:20240102030405Z comes out as 2024-01-02 030405, with no colons, which Windows
    // file names can't hold.
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("{Documents}/Tamberlo/"), documents + QStringLiteral("/Tamberlo/")},
        {QStringLiteral("{File Name}"), QStringLiteral("info")},
        {QStringLiteral("{PDF Title}-{PDF Author}"), QStringLiteral("Annual Report-{PDF Author}")},
        {QStringLiteral("{PDF Subject} {PDF Keywords}"), QStringLiteral("Figures a,b")},
        {QStringLiteral("{PDF CreationDate}"), QStringLiteral("2024-01-02 030405")},
        {QStringLiteral("{PDF ModificationDate}"), QStringLiteral("{PDF ModificationDate}")},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ItemForBatchView::replaceMacroString(text, pdf), expected) << text.toStdString();
}

TEST(ItemForBatchView, ValuesFromThePdfNeverAddOrClimbPathComponents)
{
    // Each separator becomes one underscore, so ../../etc turns into the single name .._.._etc. A
    // title of nothing but dots is replaced dot by dot, since "." or ".." alone would still be a
    // path step.
    const QList<std::pair<QString, QString>> titles = {
        {QStringLiteral("../../etc"), QStringLiteral(".._.._etc")},
        {QStringLiteral(".."), QStringLiteral("__")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QStringLiteral("a\\b"), QStringLiteral("a_b")},
        {QStringLiteral("/abs"), QStringLiteral("_abs")},
    };
    for (const auto &[title, expected] : titles) {
        const QString pdf = BatchFixtures::writePdfWithInfo({{QStringLiteral("Title"), title}});
        const QString expanded = ItemForBatchView::replaceMacroString(QStringLiteral("out/{PDF Title}/x"), pdf);
        EXPECT_EQ(expanded, QStringLiteral("out/") + expected + QStringLiteral("/x")) << title.toStdString();
        // cleanPath resolves dot steps, so three parts remain only if the title stayed one
        // ordinary component; a raw ".." would leave just "x".
        EXPECT_EQ(QDir::cleanPath(expanded).split(QLatin1Char('/')).size(), 3) << title.toStdString();
    }
    // Without a readable PDF only the folders and the file name are expanded.
    EXPECT_EQ(ItemForBatchView::replaceMacroString(QStringLiteral("{File Name}:{PDF Title}"),
                                                   QStringLiteral("/nowhere/report.pdf")),
              QStringLiteral("report:{PDF Title}"));
}

TEST(ItemForBatchView, ANewRowTakesTheSettingsButKeepsItsOwnPdf)
{
    ItemForBatchView defaults;
    EXPECT_EQ(defaults.convertPara().strOutputFolder(), QStringLiteral("{Documents}/Tamberlo/"));
    EXPECT_EQ(defaults.convertPara().strOutputName(), QStringLiteral("index"));
    defaults.convertPara().setStrTitle(QStringLiteral("{PDF Title}"));
    defaults.setINameFromPDF(1);

    const QString pdf = BatchFixtures::writePdf(3, QStringLiteral("row.pdf"));
    // "ALL" and an empty range both give type 0 with no range text, while "2-3" gives type 1 and
    // is passed on. pageRange() still returns the text as given.
    const QList<std::tuple<QString, int, QString>> ranges = {
        {QStringLiteral("ALL"), 0, QString()}, {QString(), 0, QString()}, {QStringLiteral("2-3"), 1, QStringLiteral("2-3")}};
    for (const auto &[range, type, importRange] : ranges) {
        ItemForBatchView row(pdf, 4, range, &defaults);
        EXPECT_EQ(row.inputFile(), pdf);
        EXPECT_EQ(row.index(), 4);
        EXPECT_EQ(row.totalPages(), 3);
        EXPECT_EQ(row.pageRange(), range);
        EXPECT_TRUE(row.identifer().endsWith(QStringLiteral("_4")));
        EXPECT_EQ(row.importPara().iPageRangeType(), type) << range.toStdString();
        EXPECT_EQ(row.importPara().strPageRange(), importRange) << range.toStdString();
        EXPECT_EQ(row.importPara().strImportFile(), pdf);
        EXPECT_EQ(row.convertPara().strTitle(), QStringLiteral("{PDF Title}"));
        EXPECT_EQ(row.iNameFromPDF(), 1);
    }
}
