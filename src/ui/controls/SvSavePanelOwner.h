#pragma once

#include "ui/controls/SvPanelResult.h"

// An owner of a save panel that takes the confirmed choice when no end
// handler was given to the panel. Called on a worker thread: read the result
// there and hand window work back to the main thread with a queued call.
class SvSavePanelOwner
{
public:
    virtual ~SvSavePanelOwner() = default;
    virtual void endSavePanel(const SvPanelResult &result) = 0;
};
