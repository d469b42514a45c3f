#pragma once

#include <QString>

// Before a preview run redoes some parts of the book in place, the parts it
// redoes leave the "files" folder, so that nothing stale (a renamed page
// folder, a removed download) survives. Entries no part owns always go;
// "pageConfig" never does.
class PreviewFilesCleaning
{
public:
    // Cleans "<previewFolder>/files" for the parts in `flags`
    // (FlashBookOutput::ChangeFlag bits); `lastPageFolder` names the normal
    // page folder of the previous run.
    static void clean(const QString &previewFolder, quint32 flags, const QString &lastPageFolder);
};
