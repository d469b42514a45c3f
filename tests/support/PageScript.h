#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>
#include <optional>

namespace PageScript {
// Runs a script in the page and waits at most `limitMs` for its value;
// nothing when none came in time. The answer may still arrive after the wait
// gave up, so it lands in state it shares with the callback, never in a local.
inline std::optional<QVariant> evaluate(QWebEnginePage &page, const QString &script, int limitMs = 30000)
{
    auto result = std::make_shared<std::optional<QVariant>>();
    page.runJavaScript(script, [result](const QVariant &value) { *result = value; });
    (void)QTest::qWaitFor([&] { return result->has_value(); }, limitMs);
    return *result;
}
} // namespace PageScript
