#pragma once

#include "ui/main/CatalogueSettingView.h"

// The main window's panel of widget plug-ins: the installed plug-ins as
// pictures, "none" first; a double click applies one, the remove button
// deletes the user's own. It has no online or new button.
class PluginBundleDelegate : public CatalogueSettingView
{
    Q_OBJECT
public:
    using CatalogueSettingView::CatalogueSettingView;

    void loadDispViewInf() override;
};
