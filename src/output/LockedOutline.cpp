/*
 * Copies the outline recursively, blanking the captions of entries on locked pages and collecting
 * them as numbered JSON members, then writes the copy as the open script and seals the members.
 * The numbers come from one counter shared by all levels, so the order of the walk is part of the
 * format. The source outline is only read, and is held by reference, so it must outlive the
 * LockedOutline.
 */
#include "output/LockedOutline.h"

#include "book/FlashOutline.h"
#include "book/FlashOutlineItem.h"
#include "book/LockedData.h"
#include "core/ScriptEscape.h"
#include "output/BookConfigDocument.h"

#include <QStringList>

namespace {
// Copies the items, emptying the captions of those on locked pages, which
// `captions` collects as JSON members keyed by their number in outline order.
class OutlineSplit
{
public:
    explicit OutlineSplit(const BookSecurity *security)
        : m_security(security)
    {
    }

    QList<FlashOutlineItemRef> copy(const QList<FlashOutlineItemRef> &items, const FlashOutlineItemRef &parent)
    {
        QList<FlashOutlineItemRef> copies;
        for (const FlashOutlineItemRef &item : items) {
            if (!item)
                continue;
            // Numbered before its children are visited: an entry with one child, followed by a
            // second top entry, gives 0, 1 and 2. Null items are skipped without using up a
            // number.
            const int number = m_count++;
            auto entry = std::make_shared<FlashOutlineItem>(*item);
            entry->setParent(parent);
            // Page indexes count from 1, list positions from 0.
            if (BookConfigDocument::isProtectedPosition(m_security, item->pageIndex() - 1)) {
                m_captions.append(QStringLiteral("\"%1\":%2").arg(number).arg(jsonStringForScript(item->caption())));
                entry->setCaption(QString());
            }
            // Replaces the child list with copies whose parent is the new entry, so blanking a
            // caption further down does not reach the source.
            entry->childItems() = copy(item->childItems(), entry);
            copies.append(entry);
        }
        return copies;
    }

    const QStringList &captions() const { return m_captions; }

private:
    const BookSecurity *m_security;
    int m_count = 0;
    QStringList m_captions;
};
} // namespace

LockedOutline::LockedOutline(const FlashOutline &outline, const BookSecurity *security)
    : m_outline(outline)
    , m_security(security)
{
}

std::optional<QString> LockedOutline::script() const
{
    OutlineSplit split(m_security);
    FlashOutline open;
    open.items() = split.copy(m_outline.items(), nullptr);
    QString script = FlashOutline::scriptFromOutline(&open);
    // No caption was collected, so no entry is on a locked page and m_security is not needed.
    if (split.captions().isEmpty())
        return script;
    const QString plain = QStringLiteral("{\"captions\":{%1}}").arg(split.captions().join(QLatin1Char(',')));
    const auto sealed = LockedData::seal(plain.toUtf8(), *m_security);
    if (!sealed)
        return std::nullopt;
    return script + QStringLiteral("\nsvLockedOutline(%1);\n").arg(sealed->scriptArguments());
}
