#include "support/ModalWatchdog.h"

#include <QMessageBox>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

// A question nobody answers fails the test that met it, names the question,
// and is closed so the test goes on instead of waiting for CTest to kill it.
TEST(ModalWatchdog, AnUnansweredModalWindowFailsTheTestAndIsClosed)
{
    ModalWatchdog watchdog(400);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Sorvane Studio"), QStringLiteral("Failed to preview book!"),
                    QMessageBox::Yes | QMessageBox::No);
    box.setInformativeText(QStringLiteral("Press YES to preview this book in your web browser, otherwise NO."));
    testing::TestPartResultArray failures;
    int answer = -1;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        answer = box.exec();
    }
    EXPECT_FALSE(box.isVisible());
    EXPECT_NE(answer, QMessageBox::Yes);
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_NE(message.find("Failed to preview book!"), std::string::npos) << message;
    EXPECT_NE(message.find("in your web browser"), std::string::npos) << message;
}
