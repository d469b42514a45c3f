/*
 * Corrects a number field as it is typed into: a text with an acceptable ending comes back
 * unchanged, any other loses its last character. Earlier characters are not judged again.
 */
#include "output/SpeechOptionInput.h"

QString SpeechOptionInput::checkFloatInput(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QChar last = text.back();
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // With a dot, the digit must directly follow it: "1.5" has its dot at 1 = 3 - 2 and stays,
    // "1.25" is cut to "1.2".
    if (last.isDigit() && (dot < 0 || dot == text.size() - 2))
        return text;
    if (last == QLatin1Char('.') && dot == text.size() - 1)
        return text;
    return text.chopped(1);
}

QString SpeechOptionInput::checkVolumeInput(const QString &text)
{
    const QString cleaned = checkFloatInput(text);
    if (cleaned.isEmpty())
        return cleaned;
    const double value = cleaned.toDouble();
    if (value > 1.0)
        return QStringLiteral("1.0");
    if (value < 0.0)
        return QStringLiteral("0.0");
    return cleaned;
}

QString SpeechOptionInput::checkStringFrom(const QString &text)
{
    if (text.isEmpty())
        return text;
    const QChar last = text.back();
    if (last.isDigit())
        return text;
    if (last == QLatin1Char('.') && text.indexOf(QLatin1Char('.')) == text.size() - 1)
        return text;
    return text.chopped(1);
}

int SpeechOptionInput::millisecondsFromSeconds(const QString &text)
{
    // "1.5" gives 1500; a text that is no number converts to 0.
    return int(text.toFloat() * 1000.0f);
}

QString SpeechOptionInput::secondsText(int milliseconds)
{
    return QString::number(milliseconds / 1000.0, 'f', 3);
}
