#pragma once

#include "ui/controls/BackgroundSettingView.h"

// The main window's panel of widget plug-ins: the picture picker as it is,
// its pictures being the installed plug-ins.
class PluginBundleDelegate : public BackgroundSettingView
{
    Q_OBJECT
public:
    using BackgroundSettingView::BackgroundSettingView;
};
