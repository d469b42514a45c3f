#pragma once

#include "ProgramHome.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <gtest/gtest.h>

// Tests of the program as the user sees it: started fresh, its main window
// shown at 1280 x 800 with the start-up book open, alerts answered by the test.
class ShownProgramTest : public ::testing::Test
{
protected:
    // Call from SetUp, after any skip.
    void startShownProgram()
    {
        ProgramHome::makeFresh();
        LogAlert::setTestAnswers({});
        ASSERT_TRUE(m_delegate.startUp());
        m_delegate.mainWindow()->setGeometry(0, 0, 1280, 800);
        m_delegate.mainWindow()->show();
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return !m_delegate.isLoadProject(); }));
    }
    void TearDown() override
    {
        m_delegate.shutDown();
        LogAlert::clearTestAnswers();
    }

    SorvaneAppDelegate m_delegate;
};
