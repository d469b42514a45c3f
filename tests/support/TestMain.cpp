#include "ModalWatchdog.h"
#include "TestEnvironment.h"

#include "platform/LowPriority.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    TestEnvironment::setUp();
    // Test discovery runs the program without CTest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("SORVANE_FIXTURES", SV_TEST_FIXTURES_DIR);
    // Backups and clean-ups the tests wait for run at the usual priority:
    // beside a loaded machine the lowest one would starve them for as long
    // as the load lasts. The priority's own tests turn the lowering back on.
    LowPriority::setLowering(false);
    int result = 0;
    {
        QApplication app(argc, argv);
        ModalWatchdog watchdog;
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    TestEnvironment::tearDown();
    return result;
}
