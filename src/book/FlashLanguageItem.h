#pragma once

#include <QString>

// One text of the book viewer's interface: its key, this language's text, and
// the title and description that the language editor shows beside it.
class FlashLanguageItem
{
public:
    QString key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // Whether the key, value, title or description contains `search`, without
    // regard to case; an empty search text matches nothing.
    bool isContainting(const QString &search) const;

private:
    QString m_key;
    QString m_value;
    QString m_description;
    QString m_title;
};
