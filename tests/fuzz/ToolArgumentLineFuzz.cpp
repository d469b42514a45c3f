// The argument lines our tools read from their standard input: the line
// parser and both tools' request readers, raw and behind a valid encoding.
#include "FuzzEnvironment.h"

#include "Ervantix/ErvantixRequest.h"
#include "Tollvane/TollvaneRequest.h"
#include "core/ToolArgumentLine.h"
#include "platform/security/SecurityBridge.h"

#include <QHash>
#include <QSet>

namespace {
const QByteArray &keyText()
{
    static const QByteArray key = [] {
        FuzzEnvironment::prepare();
        loadSvSecurityDylib();
        const std::optional<QByteArray> text = securityGetKeyText();
        FUZZ_CHECK(text.has_value(), "the security library gave no key text");
        return *text;
    }();
    return key;
}

void readAsTools(const QByteArray &input)
{
    QString error;
    for (const QString &flag : {QStringLiteral("-w"), QStringLiteral("-r"), QStringLiteral("-x")}) {
        const std::optional<TollvaneRequest> request = TollvaneRequest::read(flag, input, &error);
        if (request) {
            FUZZ_CHECK(request->box >= 1 && request->box <= TollvaneRequest::kLargestBox, input.left(200));
            FUZZ_CHECK(!request->input.isEmpty() && !request->output.isEmpty(), input.left(200));
        }
    }
    const std::optional<ErvantixRequest> request = ErvantixRequest::read(QStringLiteral("-w"), input, &error);
    if (request)
        FUZZ_CHECK(request->pages.size() <= ErvantixRequest::kMostPages, input.left(200));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzEnvironment::bytes(data, size);
    const QString line = QString::fromUtf8(input);

    const QSet<QString> keys{QStringLiteral("i"), QStringLiteral("o"), QStringLiteral("r"), QStringLiteral("p")};
    QString error;
    if (const auto items = ToolArgumentLine::parse(line, keys, &error)) {
        for (auto it = items->cbegin(); it != items->cend(); ++it)
            FUZZ_CHECK(keys.contains(it.key()), line.toUtf8().left(200));
    }
    // Escaping keeps any value apart from the line's own marks, and reads back exactly.
    const QString escaped = ToolArgumentLine::escapeValue(line);
    FUZZ_CHECK(!escaped.contains(QLatin1Char('|')) && !escaped.contains(QLatin1Char('=')), input.left(200));
    FUZZ_CHECK(ToolArgumentLine::unescapeValue(escaped) == line, input.left(200));

    // Raw bytes as the tools receive them, then the line behind a valid encoding.
    readAsTools(input);
    const std::optional<QByteArray> encoded = encodeToolArguments(line, keyText());
    FUZZ_CHECK(encoded.has_value(), input.left(200));
    FUZZ_CHECK(decodeToolArguments(*encoded, keyText()) == line, input.left(200));
    readAsTools(keyText() + '\n' + *encoded + '\n');
    return 0;
}
