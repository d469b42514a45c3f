#pragma once

class FlashLanguage;
class FlashScenesDelegate;
class FlashTemplate;
class ItemForBatchView;
class ConvertSettings;
class ImportSettings;
class PropertyEditorRunner;

// The dialogs that edit one part of a batch row (or of the default row):
// its scene, book languages, template and theme, output and import settings.
// Each runs through the window's runner and changes the row only on OK;
// each answers whether it did.
class BatchRowDialogs
{
public:
    explicit BatchRowDialogs(PropertyEditorRunner &runner) : m_runner(runner) {}

    bool chooseScene(FlashScenesDelegate &scenes) const;
    bool chooseLanguages(FlashLanguage &language) const;
    bool chooseTemplate(FlashTemplate &flashTemplate) const;
    // The row's folder and name are shown expanded from its PDF; after OK the
    // row no longer takes its folder and name from the PDF.
    bool editOutput(ItemForBatchView &row) const;
    bool editImport(ItemForBatchView &row) const;

    // Fill the dialogs with the row's values as the edits above show them.
    static void fillOutput(ItemForBatchView &row, ConvertSettings &dialog);
    static void fillImport(const ItemForBatchView &row, ImportSettings &dialog);

private:
    PropertyEditorRunner &m_runner;
};
