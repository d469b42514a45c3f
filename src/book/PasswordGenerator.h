#pragma once

#include <QString>

// Makes passwords for book protection from the chosen character classes, of
// the chosen length, never using an excluded symbol. Every character is drawn
// from the system's cryptographic random source: first its class, weighted by
// the class percentages, then the character within the class.
class PasswordGenerator
{
public:
    // Bits of type().
    enum CharacterClass : quint32 { UpperCase = 1, LowerCase = 2, Digits = 4, Symbols = 8 };
    static constexpr quint32 allClasses = UpperCase | LowerCase | Digits | Symbols;
    static constexpr quint32 maxLength = 1024;

    PasswordGenerator() = default;

    // The 32 ASCII punctuation characters in code order.
    static QString symbols();

    // Makes a password into result(): type 0 counts as all classes, length 0
    // as 1 and lengths above maxLength as maxLength. The result is empty when
    // no class is left to draw from (symbols only, all of them excluded; or no
    // known class bit).
    void startGenerate();
    QString result() const { return m_resultStr; }

    quint32 type() const { return m_type; }
    void setType(quint32 value) { m_type = value; }
    quint32 length() const { return m_length; }
    void setLength(quint32 value) { m_length = value; }
    QString resultStr() const { return m_resultStr; }
    void setResultStr(const QString &value) { m_resultStr = value; }
    // Class weights; when the chosen classes weigh nothing in sum, each counts the same.
    float upperCasePercent() const { return m_upperCasePercent; }
    void setUpperCasePercent(float value) { m_upperCasePercent = value; }
    float lowerCasePercent() const { return m_lowerCasePercent; }
    void setLowerCasePercent(float value) { m_lowerCasePercent = value; }
    float digitsPercent() const { return m_digitsPercent; }
    void setDigitsPercent(float value) { m_digitsPercent = value; }
    float symbolsPercent() const { return m_symbolsPercent; }
    void setSymbolsPercent(float value) { m_symbolsPercent = value; }
    // Symbols that must not be used.
    QString disableChars() const { return m_disableChars; }
    void setDisableChars(const QString &value) { m_disableChars = value; }

private:
    quint32 m_type = allClasses;
    quint32 m_length = 8;
    QString m_resultStr;
    float m_upperCasePercent = 100.0f;
    float m_lowerCasePercent = 100.0f;
    float m_digitsPercent = 100.0f;
    float m_symbolsPercent = 100.0f;
    QString m_disableChars;
};
