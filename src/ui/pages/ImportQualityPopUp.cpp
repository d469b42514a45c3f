/*
 * Fills a combo box with the five import quality names in level order, so a row's index is the
 * level; names and kLevelCount must stay in step.
 */
#include "ui/pages/ImportQualityPopUp.h"

#include "core/AppStrings.h"

ImportQualityPopUp::ImportQualityPopUp(QWidget *parent)
    : QComboBox(parent)
{
    for (const char *name : {"Highest", "High", "Medium", "Low", "Lowest"}) {
        const QString english = QString::fromLatin1(name);
        addItem(loadAppString(QStringLiteral("ImportQualityP-") + english, english));
    }
    setAccessibleName(loadAppString(QStringLiteral("ImportQualityP-Quality"), QStringLiteral("Quality")));
}

void ImportQualityPopUp::setLevel(int level)
{
    setCurrentIndex(level >= 0 && level < kLevelCount ? level : 0);
}
