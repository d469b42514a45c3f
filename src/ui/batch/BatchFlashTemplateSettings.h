#pragma once

#include "ui/design/SelectTemplateWindowDelegate.h"

// The template and theme picker of the batch window, its settings dialog and
// the preferences: the installed templates only, never the online gallery.
class BatchFlashTemplateSettings : public SelectTemplateWindowDelegate
{
    Q_OBJECT
public:
    explicit BatchFlashTemplateSettings(QWidget *parent = nullptr);

    // The template named by the chosen theme's picture path: the theme
    // folder's parent folder; and the theme folder itself.
    static QString templateNameOfStyle(const QString &selectedStyle);
    static QString styleFolderOfStyle(const QString &selectedStyle);
};
