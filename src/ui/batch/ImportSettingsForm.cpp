/*
 * Translates between an ImportParament and a set of import controls. load() forces stored numbers
 * into the range the controls can show, and save() writes back indexes and 0 or 1 flags. The form
 * keeps no copy of the parameters, so its owner decides when to call either. checkPageRange() ties
 * the range field to the chosen radio button, both after load() and on a click.
 */
#include "ui/batch/ImportSettingsForm.h"

#include "book/ImportParament.h"
#include "core/AppStrings.h"
#include "ui/controls/DWPView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace {
// Uses the same prefix as the ImportSettings dialog, so both draw on one set of texts.
QString importSettingsFormText(const char *english)
{
    return loadAppText("ImportSettings-", english);
}
} // namespace

ImportSettingsForm::ImportSettingsForm(QWidget *parent)
    : QWidget(parent), m_pageRangeType(new QButtonGroup(this)), m_txtPageRange(new QLineEdit),
      m_importQuality(new QComboBox), m_renderEngineType(new QButtonGroup(this)),
      m_btnImportBookMark(new QCheckBox(importSettingsFormText("Import bookmarks"))),
      m_btnImportLinks(new QCheckBox(importSettingsFormText("Import links"))),
      m_btnImportSearch(new QCheckBox(importSettingsFormText("Import search text"))), m_dwpView(new DWPView)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    auto *range = new QHBoxLayout;
    auto *all = new QRadioButton(importSettingsFormText("All pages"));
    auto *typed = new QRadioButton(importSettingsFormText("Pages:"));
    // The ids 0 and 1 are the numbers load() and save() exchange with the parameters. The separate
    // button groups also keep the range and page format pairs independent, as radio buttons under
    // one parent would otherwise exclude each other.
    m_pageRangeType->addButton(all, 0);
    m_pageRangeType->addButton(typed, 1);
    m_txtPageRange->setObjectName(QStringLiteral("txtPageRange"));
    m_txtPageRange->setPlaceholderText(QStringLiteral("1-3,7"));
    range->addWidget(all);
    range->addWidget(typed);
    range->addWidget(m_txtPageRange, 1);
    form->addRow(importSettingsFormText("Range:"), range);
    m_importQuality->setObjectName(QStringLiteral("importQuality"));
    // The position in this list is what gets stored, so reordering or inserting entries changes
    // the meaning of saved settings.
    m_importQuality->addItems({importSettingsFormText("Best"), importSettingsFormText("High"),
                               importSettingsFormText("Medium"), importSettingsFormText("Low"),
                               importSettingsFormText("Lowest")});
    form->addRow(importSettingsFormText("Quality:"), m_importQuality);
    auto *engine = new QHBoxLayout;
    auto *swf = new QRadioButton(importSettingsFormText("SWF"));
    auto *image = new QRadioButton(importSettingsFormText("Image"));
    m_renderEngineType->addButton(swf, 0);
    m_renderEngineType->addButton(image, 1);
    engine->addWidget(swf);
    engine->addWidget(image);
    engine->addStretch();
    form->addRow(importSettingsFormText("Page format:"), engine);
    auto *imports = new QHBoxLayout;
    imports->addWidget(m_btnImportBookMark);
    imports->addWidget(m_btnImportLinks);
    imports->addWidget(m_btnImportSearch);
    imports->addStretch();
    form->addRow(importSettingsFormText("Take:"), imports);
    m_dwpView->setObjectName(QStringLiteral("dwpView"));
    form->addRow(importSettingsFormText("Wide pages:"), m_dwpView);
    connect(m_pageRangeType, &QButtonGroup::idClicked, this, &ImportSettingsForm::checkPageRange);
}

void ImportSettingsForm::load(const ImportParament &para)
{
    m_pageRangeType->button(para.iPageRangeType() == 0 ? 0 : 1)->setChecked(true);
    // For all pages the field is left blank, so the stored word "ALL" is not shown as if it had
    // been typed.
    m_txtPageRange->setText(para.iPageRangeType() == 0 ? QString() : para.strPageRange());
    // With five entries the index is held to 0 to 4; a stored 9 selects "Lowest".
    m_importQuality->setCurrentIndex(std::clamp(para.iQualityIndex(), 0, m_importQuality->count() - 1));
    m_renderEngineType->button(para.iPageFormatIndex() == 0 ? 0 : 1)->setChecked(true);
    m_btnImportBookMark->setChecked(para.isImportBookMark() != 0);
    m_btnImportLinks->setChecked(para.isImportLinks() != 0);
    m_btnImportSearch->setChecked(para.isImportSearch() != 0);
    m_dwpView->selectCellByTag(std::clamp(para.detectWidePage(), 0, 2));
    // setChecked() doesn't emit idClicked, so the range field has to be brought in line here.
    checkPageRange();
}

void ImportSettingsForm::save(ImportParament &para) const
{
    // checkedId() is -1 while no button is checked, as before the first load(); that counts as all
    // pages.
    const int kind = m_pageRangeType->checkedId() == 1 ? 1 : 0;
    para.setIPageRangeType(kind);
    const QString range = m_txtPageRange->text().trimmed();
    // With "Pages:" chosen, " 1-3,7 " is stored as "1-3,7", and a field of blanks as "ALL" with
    // the kind still 1.
    para.setStrPageRange(kind != 0 && !range.isEmpty() ? range : QStringLiteral("ALL"));
    para.setIQualityIndex(m_importQuality->currentIndex());
    para.setIPageFormatIndex(m_renderEngineType->checkedId() == 1 ? 1 : 0);
    para.setIsImportBookMark(m_btnImportBookMark->isChecked() ? 1 : 0);
    para.setIsImportLinks(m_btnImportLinks->isChecked() ? 1 : 0);
    para.setIsImportSearch(m_btnImportSearch->isChecked() ? 1 : 0);
    // A negative tag is stored as 0, the lowest value load() selects.
    para.setDetectWidePage(std::max(0, m_dwpView->selectedTag()));
}

void ImportSettingsForm::checkPageRange()
{
    // The text is only disabled, not cleared, so a typed range is still there when the user
    // returns to "Pages:".
    m_txtPageRange->setEnabled(m_pageRangeType->checkedId() == 1);
}
