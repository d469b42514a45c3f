#pragma once

#include "pages/PDFText.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What a preview build made from the book's page texts, kept for the next
// build into the same preview folder. Most changes (a template, a colour, a
// widget) leave the page texts as they were, and reading every page's text
// and boxing its words again would be most of such a build's time. Each
// output is kept with the fingerprint of what it was made from and handed out
// only for the same fingerprint. One build at a time uses it.
class PageTextReuse
{
public:
    // The viewer's search scripts (LockedPageTexts).
    struct SearchScripts
    {
        std::optional<QString> search;
        std::optional<QString> locked;
    };

    // The fingerprint of the files `pages` names, in their order: each file's
    // path, identity, size and modification time, so that a file written anew
    // or replaced counts as changed. (Not its status change time: linking
    // the file into another folder, as the project's copies do, changes it.)
    // An output's key is the fingerprint with whatever else the output is
    // made from appended.
    static QByteArray fingerprint(const QList<PDFTextRef> &pages);

    std::optional<SearchScripts> searchScripts(const QByteArray &key) const;
    void keepSearchScripts(const QByteArray &key, const SearchScripts &scripts);
    // How many word-box scripts the preview's positions folder holds, when
    // they were written under `key`.
    std::optional<int> wordBoxScripts(const QByteArray &key) const;
    void keepWordBoxScripts(const QByteArray &key, int written);
    // Forgets everything kept: the page texts or the preview folder changed.
    void clear();

private:
    template<class Value>
    struct Kept
    {
        QByteArray key;
        Value value;
    };
    template<class Value>
    static std::optional<Value> valueFor(const std::optional<Kept<Value>> &kept, const QByteArray &key)
    {
        if (kept && !key.isEmpty() && kept->key == key)
            return kept->value;
        return std::nullopt;
    }

    std::optional<Kept<SearchScripts>> m_searchScripts;
    std::optional<Kept<int>> m_wordBoxScripts;
};
