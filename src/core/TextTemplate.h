#pragma once

#include <QChar>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Fills "${key}" placeholders of a text from key/value pairs. The key is
// everything up to the next "}" (blanks and dots included); there is no
// nesting and no escape; a key without a value disappears; values are not
// expanded again.
class TextTemplate
{
public:
    struct Range
    {
        qsizetype location = 0;
        qsizetype length = 0;
    };

    explicit TextTemplate(const QString &fromStr = QString());

    // Stores the value for the key, replacing an earlier one; an invalid
    // (missing) value is ignored.
    void setItem(const QString &key, const QVariant &value);
    // The filled text, also kept as outStr().
    QString parse();

    QString fromStr() const { return m_fromStr; }
    QString outStr() const { return m_outStr; }

    // From `index` on: the first `open` character and its matching `close`,
    // both included. Different characters nest; equal ones (quotes) pair up.
    // With omitFlag a closing character after a backslash does not count.
    // Location 0, length 0 when there is no complete pair.
    static Range rangeOfString(const QString &text, QChar open, QChar close, qsizetype index,
                               bool omitFlag);

private:
    QString m_fromStr;
    QVariantMap m_keyAndValues;
    QString m_outStr;
};
