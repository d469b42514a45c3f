/*
 * Drops the picker's online tab, and splits a theme picture's path into theme folder and template
 * name.
 */
#include "ui/batch/BatchFlashTemplateSettings.h"

#include <QFileInfo>
#include <QTabWidget>

BatchFlashTemplateSettings::BatchFlashTemplateSettings(QWidget *parent) : SelectTemplateWindowDelegate(parent)
{
    setIsModel(true);
    // Backwards, so a removal does not shift a tab still to be checked.
    for (int tab = tmplTabView()->count() - 1; tab >= 0; --tab) {
        if (tmplTabView()->widget(tab)->objectName() == QLatin1String("online"))
            tmplTabView()->removeTab(tab);
    }
}

QString BatchFlashTemplateSettings::styleFolderOfStyle(const QString &selectedStyle)
{
    return QFileInfo(selectedStyle).absolutePath();
}

QString BatchFlashTemplateSettings::templateNameOfStyle(const QString &selectedStyle)
{
    // /t/Neat/Blue/a.png has the theme folder /t/Neat/Blue, hence the template Neat.
    return QFileInfo(QFileInfo(styleFolderOfStyle(selectedStyle)).absolutePath()).fileName();
}
