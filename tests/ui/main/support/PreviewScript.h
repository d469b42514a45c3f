#pragma once

#include "ui/main/PreviewPane.h"
#include "ui/main/PreviewWebPage.h"
#include "support/PageScript.h"

#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

// Runs a script in the page the preview pane shows and waits for its result
// (at most 10 s; an invalid value then, and a test failure).
inline QVariant evaluateInPreview(PreviewPane &pane, const QString &script)
{
    const std::optional<QVariant> result = PageScript::evaluate(*pane.page(), script);
    EXPECT_TRUE(result.has_value()) << qPrintable(script);
    return result.value_or(QVariant());
}
