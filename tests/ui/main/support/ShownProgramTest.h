#pragma once

#include "ProgramHome.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/pages/ImportWindowDelegate.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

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
    // Imports `pdf` as the user does: File > Import, the PDF chosen in the
    // import dialog, OK; returns once the new pages are the book's.
    void importThroughDialog(const QString &pdf)
    {
        const auto before = m_delegate.flashPageSource()->pages().size();
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [poll, pdf] {
            if (auto *dialog = qobject_cast<ImportWindowDelegate *>(QApplication::activeModalWidget())) {
                poll->deleteLater();
                dialog->setImportFile(pdf);
                dialog->accept();
            }
        });
        poll->start(20);
        m_delegate.mainWindow()->importPdfAction()->trigger();
        ASSERT_TRUE(ProgramHome::waitUntil(
            [&] { return m_delegate.flashPageSource()->pages().size() != before && !m_delegate.isLoadProject(); }, 300000));
    }
    void TearDown() override
    {
        m_delegate.shutDown();
        LogAlert::clearTestAnswers();
    }

    SorvaneAppDelegate m_delegate;
};
