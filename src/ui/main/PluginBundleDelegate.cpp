/*
 * Builds the inherited panel once, then removes two of its buttons.
 */
#include "ui/main/PluginBundleDelegate.h"

void PluginBundleDelegate::loadDispViewInf()
{
    if (imageView())
        return;
    CatalogueSettingView::loadDispViewInf();
    delete btnOnline();
    delete btnNew();
}
