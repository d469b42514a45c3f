#include "pages/PageImageTool.h"
#include "pages/SearchTextTool.h"
#include "support/RunTool.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
// The shared libraries a program names itself (its NEEDED entries).
QStringList neededLibraries(const QString &program)
{
    QString dynamicSection;
    if (runTool(QStringLiteral("readelf"), {QStringLiteral("--dynamic"), program}, &dynamicSection) != 0)
        return {};
    QStringList needed;
    static const QRegularExpression entry(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
    for (auto match = entry.globalMatch(dynamicSection); match.hasNext();)
        needed.append(match.next().captured(1));
    return needed;
}

// The C and C++ run-time, and what a sanitizer build adds to it.
bool isRunTimeLibrary(const QString &library)
{
    static const QRegularExpression runTime(
        QStringLiteral(R"(^(ld-linux.*|lib(c|m|dl|rt|pthread|resolv|gcc_s|stdc\+\+|util)\.so.*)$)"));
    return runTime.match(library).hasMatch();
}
} // namespace

// A conversion starts a page tool per worker and text tools beside them, so
// every library a tool loads is start-up time paid again and again: the
// tools load what drawing pages and reading their text needs, and nothing of
// the program's networking, keychain, archives or narration.
TEST(ToolLibraries, TheToolsLoadOnlyWhatDrawingAndReadingPagesNeeds)
{
    const QStringList allowed = {QStringLiteral("libQt6Core.so.6"), QStringLiteral("libQt6Gui.so.6"),
                                 QStringLiteral("libpoppler-qt6.so.3"), QStringLiteral("libturbojpeg.so.0")};
    for (const QString &tool : {PageImageTool::defaultToolPath(), SearchTextTool::textToolPath()}) {
        ASSERT_TRUE(QFileInfo(tool).isExecutable()) << "not built: " << tool.toStdString();
        const QStringList needed = neededLibraries(tool);
        ASSERT_FALSE(needed.isEmpty()) << "readelf read nothing of " << tool.toStdString();
        for (const QString &library : needed) {
            const bool poppler = library.startsWith(QLatin1String("libpoppler.so."));
            EXPECT_TRUE(allowed.contains(library) || poppler || isRunTimeLibrary(library))
                << QFileInfo(tool).fileName().toStdString() << " loads " << library.toStdString();
        }
    }
}

// The program's every command starts by loading what the program names: the
// speech engine and the sound libraries it brings are loaded when a book is
// narrated, not by every conversion (the narration tests speak through it).
TEST(ToolLibraries, TheProgramLoadsTheSpeechEngineOnlyWhenItNarrates)
{
    const QString program = TestEnvironment::programPath();
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "not built: " << program.toStdString();
    const QStringList needed = neededLibraries(program);
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Core.so.6"))) << "readelf read nothing of the program";
    for (const QString &library : needed)
        EXPECT_FALSE(library.startsWith(QLatin1String("libespeak"))) << "the program loads " << library.toStdString();
}
