/*
 * Translates the settings of one batch row into a flat list of code and value pairs, which
 * BatchRun copies onto the engine's operation. Macros in folder, name and title are resolved
 * against the row's PDF on the way, and optional settings that are empty produce no command at
 * all. The folder names are worked out beforehand for the whole list, because a clash can only be
 * seen across rows.
 */
#include "batch/BatchRowCommands.h"

#include "batch/Batch.h"
#include "batch/ItemForBatchView.h"
#include "book/ConvertParament.h"
#include "book/FlashLanguage.h"
#include "book/FlashTemplate.h"
#include "book/ImportParament.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"

#include <QFileInfo>
#include <QHash>

namespace {
// Doubles as the probe in pdfTitle: a macro that comes back unreplaced means the PDF gave no
// title.
const QString kPdfTitle = QStringLiteral("{PDF Title}");

QString batchRowCommandsYesNo(int flag)
{
    return flag ? QStringLiteral("Y") : QStringLiteral("N");
}
} // namespace

QStringList BatchRowCommands::distinctFolderNames(const QStringList &pdfPaths)
{
    QStringList names;
    // Used as a set; the stored 1 is never read.
    QHash<QString, int> taken; // case folded: two names differing in case only clash on some disks
    for (const QString &path : pdfPaths) {
        const QString base = QFileInfo(path).completeBaseName();
        QString name = base;
        // Generated names are checked too, not only base names. For x/a.pdf, y/a.pdf and "z/a
        // (2).pdf" the result is "a", "a (2)" and "a (2) (2)", since the third file's own name was
        // already given to the second.
        for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
            name = QStringLiteral("%1 (%2)").arg(base).arg(n);
        taken.insert(name.toCaseFolded(), 1);
        names.append(name);
    }
    return names;
}

QString BatchRowCommands::kindKeyword(int kind)
{
    static const QStringList keywords = {QStringLiteral("HTML"), QStringLiteral("APP"),   QStringLiteral("ZIP"),
                                         QStringLiteral("EXE"),  QStringLiteral("HTML5"), QStringLiteral("SDAPP")};
    // The kind is the position in the list, so the order of the keywords must not change. value()
    // also covers negative and too large kinds.
    return keywords.value(kind, keywords.first());
}

QString BatchRowCommands::pdfTitle(const QString &pdfPath)
{
    const QString title = ItemForBatchView::replaceMacroString(kPdfTitle, pdfPath);
    // simplified() trims and collapses white space, so a title of blanks alone comes out empty and
    // the caller falls back to the configured one.
    return title == kPdfTitle ? QString() : title.simplified();
}

QList<BatchOperation::Parament> BatchRowCommands::commandsFor(const ItemForBatchView &row,
                                                               const QString &bookFolderName, bool mergerRun)
{
    const QString pdf = row.inputFile();
    const ImportParament &import = row.importPara();
    const ConvertParament &output = row.convertPara();
    // An unknown kind is turned into 0 before anything depends on it, so that the keyword and the
    // kind-specific branches below work from the same value.
    const int kind = output.iOutputType() >= 0 && output.iOutputType() <= 5 ? output.iOutputType() : 0;
    QList<BatchOperation::Parament> commands;
    auto add = [&commands](int code, const QString &value) { commands.append({code, value}); };

    add(Batch::InputFile, pdf);
    // In a merger run the output folder is the work folder BatchRun has set; following the PDF's
    // folder here would put the book where the merger does not look for it.
    QString folder = row.iToSourceFolder() && !mergerRun
                         ? QFileInfo(pdf).absolutePath()
                         : ItemForBatchView::replaceMacroString(output.strOutputFolder(), pdf);
    // Only these two kinds get a folder per book: "/out" and "/out/" both give "/out/a" for the
    // book folder "a". The other kinds are written straight into the output folder.
    if (kind == Batch::OutputHTML || kind == Batch::OutputHTML5)
        folder = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + bookFolderName;
    add(Batch::OutputFolder, folder);
    add(Batch::OutputName, row.iNameFromPDF() ? QFileInfo(pdf).completeBaseName()
                                              : ItemForBatchView::replaceMacroString(output.strOutputName(), pdf));
    add(Batch::OutputKind, kindKeyword(kind));
    QString title = ItemForBatchView::replaceMacroString(output.strTitle(), pdf);
    if (row.iTitleFromPDF()) {
        // The PDF's own title wins only when there is one; otherwise the title from the settings
        // stands.
        if (const QString own = pdfTitle(pdf); !own.isEmpty())
            title = own;
    }
    add(Batch::Title, title);
    const FlashTemplate &flashTemplate = row.flashTemplate();
    if (!flashTemplate.tmplName().isEmpty())
        add(Batch::TemplateStyle, flashTemplate.tmplName() + QLatin1Char('#') + flashTemplate.styleName());
    add(Batch::PageRange, import.iPageRangeType() != 0 ? import.strPageRange() : QStringLiteral("ALL"));
    // The index counts down from the best quality: index 0 is sent as 5 and index 4 as 1, which
    // matches the range 1 to 5 named by result code 24.
    add(Batch::Quality, QString::number(5 - import.iQualityIndex()));
    add(Batch::Engine, import.iPageFormatIndex() == 0 ? QStringLiteral("SWF") : QStringLiteral("IMAGE"));
    add(Batch::ImportBookmark, batchRowCommandsYesNo(import.isImportBookMark()));
    add(Batch::ImportLink, batchRowCommandsYesNo(import.isImportLinks()));
    add(Batch::ImportSearch, batchRowCommandsYesNo(import.isImportSearch()));
    add(Batch::WidePages, QString::number(import.detectWidePage()));
    if (!output.strKeywords().isEmpty())
        add(Batch::Keywords, output.strKeywords());
    if (!output.strDecription().isEmpty())
        add(Batch::Description, output.strDecription());
    if (!output.strScripts().isEmpty())
        add(Batch::Script, output.strScripts());
    if (kind == Batch::OutputAPP) {
        if (!output.strAppIconFile().isEmpty())
            add(Batch::IconFile, output.strAppIconFile());
        if (!output.strAppSize().isEmpty())
            add(Batch::WindowSize, output.strAppSize());
        if (!output.strAppVersion().isEmpty())
            add(Batch::AppVersion, output.strAppVersion());
        if (!output.strAppIdentifier().isEmpty())
            add(Batch::AppIdentifier, output.strAppIdentifier());
        // Quit mode 2 alone switches hiding off; any other value sends "Y".
        add(Batch::WindowHideMode, output.iAppQuitMode() == 2 ? QStringLiteral("N") : QStringLiteral("Y"));
    } else if (kind == Batch::OutputEXE) {
        if (!output.strExeIconFile().isEmpty())
            add(Batch::IconFile, output.strExeIconFile());
        if (!output.strExeSize().isEmpty())
            add(Batch::WindowSize, output.strExeSize());
    }
    if (output.iMobileVersion() != 0) {
        add(Batch::MobileVersion, QStringLiteral("Y"));
        add(Batch::MobileTemplate, output.strMobileTemplateName());
    }
    const FlashScenesDelegate &scenes = row.flashScenesDelegate();
    const int scene = scenes.selectedItemIndex();
    // Index 0 sends no scene command, and neither does an index outside the list. With three
    // scenes, only 1 and 2 are sent.
    if (scene > 0 && scene < scenes.flashScenesList().size())
        add(Batch::Scene, scenes.flashScenesList().at(scene).sceneName());
    const QString languages = row.flashLanguage().languageName();
    if (!languages.isEmpty())
        add(Batch::Languages, languages);
    if (!output.sdappPassword().isEmpty())
        add(Batch::PackagePassword, output.sdappPassword());
    return commands;
}
