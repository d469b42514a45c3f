/*
 * Opens the editors for the parts of a batch row through the shared runner and writes accepted
 * choices back. The pickers for scene, languages and template work on the one object handed in;
 * the output and import edits fill a dialog with the row's parameters, run it, and copy them back.
 * copyFrom() is called on the source here and takes the target as its argument, so the direction
 * reads opposite to its name.
 */
#include "ui/batch/BatchRowDialogs.h"

#include "batch/ItemForBatchView.h"
#include "book/ConvertParament.h"
#include "book/FlashLanguage.h"
#include "book/FlashTemplate.h"
#include "book/ImportParament.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "ui/batch/BatchFlashTemplateSettings.h"
#include "ui/batch/BatchScenesSettings.h"
#include "ui/batch/ConvertSettings.h"
#include "ui/batch/ImportSettings.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/FlashLanguageWindowController.h"

#include <QFileInfo>

bool BatchRowDialogs::chooseScene(FlashScenesDelegate &scenes) const
{
    BatchScenesSettings chooser(m_runner.owner());
    const QList<FlashScenes> &list = scenes.flashScenesList();
    const int current = scenes.selectedItemIndex();
    // Preselects by name: the current scene, else the first of the list, else an empty name.
    chooser.setSelectedSceneName(current >= 0 && current < list.size() ? list.at(current).sceneName()
                                 : list.isEmpty()                        ? QString()
                                                                         : list.first().sceneName());
    if (m_runner.run(chooser) != 1 || chooser.closeMode() != 1)
        return false;
    scenes.setSelectedItemIndex(chooser.selectedIndex());
    return true;
}

bool BatchRowDialogs::chooseLanguages(FlashLanguage &language) const
{
    FlashLanguageWindowController editor(language.languageName().isEmpty() ? QStringLiteral("English")
                                                                            : language.languageName(),
                                         m_runner.owner());
    const int result = m_runner.run(editor);
    // The order of the languages is saved even after a cancel; the book's languages change only on
    // OK.
    editor.saveLanguageOrder();
    if (result != 1)
        return false;
    language.setLanguageName(editor.checkedLanguageValue());
    return true;
}

bool BatchRowDialogs::chooseTemplate(FlashTemplate &flashTemplate) const
{
    if (flashTemplate.tmplName().isEmpty())
        flashTemplate.setTmplName(QStringLiteral("Neat"));
    BatchFlashTemplateSettings picker(m_runner.owner());
    picker.setDefaultTmplateName(flashTemplate.tmplName());
    if (m_runner.run(picker) != 1)
        return false;
    const QString style = picker.selectedStyle();
    if (style.isEmpty())
        return false;
    // The answer is that of the load, so OK alone does not make it true.
    return flashTemplate.loadTemplate(BatchFlashTemplateSettings::templateNameOfStyle(style),
                                      BatchFlashTemplateSettings::styleFolderOfStyle(style));
}

void BatchRowDialogs::fillOutput(ItemForBatchView &row, ConvertSettings &dialog)
{
    const QString pdf = row.inputFile();
    ConvertParament &para = row.convertPara();
    // The macros are expanded in the row itself before the copy, so the expanded text stays in the
    // row even if the dialog is cancelled.
    para.setStrOutputFolder(ItemForBatchView::replaceMacroString(para.strOutputFolder(), pdf));
    para.setStrOutputName(ItemForBatchView::replaceMacroString(para.strOutputName(), pdf));
    para.setStrTitle(ItemForBatchView::replaceMacroString(para.strTitle(), pdf));
    para.copyFrom(dialog.convertPara());
    // These override the copy in the dialog only. For /in/a.b.pdf they give the folder /in and the
    // name a.b.
    if (row.iToSourceFolder())
        dialog.convertPara().setStrOutputFolder(QFileInfo(pdf).absolutePath());
    if (row.iNameFromPDF())
        dialog.convertPara().setStrOutputName(QFileInfo(pdf).completeBaseName());
    dialog.loadSettings();
}

bool BatchRowDialogs::editOutput(ItemForBatchView &row) const
{
    ConvertSettings dialog(m_runner.owner());
    fillOutput(row, dialog);
    ConvertParament &para = row.convertPara();
    if (m_runner.run(dialog) != 1 || dialog.closeMode() != 1)
        return false;
    dialog.convertPara().copyFrom(para);
    // Left set, these would make the next fillOutput() show the PDF's folder and name in place of
    // the edited ones.
    row.setIToSourceFolder(0);
    row.setINameFromPDF(0);
    // The mobile template holds these three as properties of its own, so they are repeated there.
    row.mobileTemplate().setValueOfProperty(QStringLiteral("mainColor"), para.strMobileBGColor());
    row.mobileTemplate().setValueOfProperty(QStringLiteral("FlipStyle"), para.strFlipStyle());
    row.mobileTemplate().setValueOfProperty(QStringLiteral("showDoublePage"), para.strDoublePageSlide());
    return true;
}

void BatchRowDialogs::fillImport(const ItemForBatchView &row, ImportSettings &dialog)
{
    row.importPara().copyFrom(dialog.importPara());
    dialog.importPara().setStrImportFile(row.inputFile());
    // Empty or ALL in any case gives type 0 with no range; 3-5 gives type 1 with 3-5. editImport()
    // turns type 0 back into ALL.
    const bool all = row.pageRange().isEmpty() || row.pageRange().compare(QLatin1String("ALL"), Qt::CaseInsensitive) == 0;
    dialog.importPara().setIPageRangeType(all ? 0 : 1);
    dialog.importPara().setStrPageRange(all ? QString() : row.pageRange());
    dialog.loadSettings();
}

bool BatchRowDialogs::editImport(ItemForBatchView &row) const
{
    ImportSettings dialog(m_runner.owner());
    fillImport(row, dialog);
    if (m_runner.run(dialog) != 1 || dialog.closeMode() != 1)
        return false;
    dialog.importPara().copyFrom(row.importPara());
    row.setPageRange(row.importPara().iPageRangeType() != 0 ? row.importPara().strPageRange() : QStringLiteral("ALL"));
    return true;
}
