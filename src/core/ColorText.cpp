#include "core/ColorText.h"

#include <limits>

namespace {

int hexDigitValue(QChar character)
{
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Each component times the largest single-precision value below 256, truncated:
// 1.0 gives 255 and 0.5 gives 127.
int byteOf(float component)
{
    return int(qBound(0.0f, component, 1.0f) * 255.99998474121094f);
}

} // namespace

QColor ColorText::colorFromHexRGB(const QString &text)
{
    qsizetype position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    if (text.mid(position, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0
        && position + 2 < text.size() && hexDigitValue(text.at(position + 2)) >= 0)
        position += 2;

    bool found = false;
    quint64 value = 0;
    for (; position < text.size(); ++position) {
        const int digit = hexDigitValue(text.at(position));
        if (digit < 0)
            break;
        found = true;
        // An overlong number saturates, as the colour texts were read before.
        value = qMin<quint64>(value * 16 + quint64(digit), std::numeric_limits<quint32>::max());
    }
    if (!found)
        return QColor(Qt::black);
    return QColor(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

QString ColorText::colorToHexRGB(const QColor &color)
{
    if (!color.isValid())
        return {};
    // Float components: a 16-bit channel would turn 0.5 into 32768/65535,
    // just above the 128 boundary.
    const QColor rgb = color.toExtendedRgb();
    const auto hexByte = [](float component) {
        return QStringLiteral("%1").arg(byteOf(component), 2, 16, QLatin1Char('0')).toUpper();
    };
    return QStringLiteral("0x") + hexByte(rgb.redF()) + hexByte(rgb.greenF()) + hexByte(rgb.blueF());
}

bool ColorText::isColorText(const QString &text)
{
    if (text.size() != 8 || !text.startsWith(QLatin1String("0x")))
        return false;
    for (qsizetype i = 2; i < text.size(); ++i) {
        if (hexDigitValue(text.at(i)) < 0)
            return false;
    }
    return true;
}
