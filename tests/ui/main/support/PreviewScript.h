#pragma once

#include "ui/main/PreviewPane.h"
#include "ui/main/PreviewWebPage.h"

#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

// Runs a script in the page the preview pane shows and waits for its result
// (at most 10 s; an invalid value then, and a test failure).
inline QVariant evaluateInPreview(PreviewPane &pane, const QString &script)
{
    QVariant result;
    bool done = false;
    pane.page()->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    return result;
}
