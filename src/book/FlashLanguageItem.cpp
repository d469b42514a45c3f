/*
 * Searches the four texts of one interface item for the language editor.
 */
#include "book/FlashLanguageItem.h"

bool FlashLanguageItem::isContainting(const QString &search) const
{
    // QString finds an empty text in every string, so without this test an empty search would
    // match each item.
    if (search.isEmpty())
        return false;
    for (const QString *text : {&m_key, &m_value, &m_title, &m_description}) {
        if (text->contains(search, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
