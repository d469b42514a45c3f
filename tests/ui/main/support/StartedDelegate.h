#pragma once

#include "ui/main/SorvaneAppDelegate.h"

// A started delegate whose start-up preview request was taken; shut down
// when it goes.
struct StartedDelegate
{
    StartedDelegate()
    {
        delegate.startUp();
        delegate.onRefreshTimer();
    }
    ~StartedDelegate() { delegate.shutDown(); }
    SorvaneAppDelegate delegate;
};
