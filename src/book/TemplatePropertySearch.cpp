#include "book/TemplatePropertySearch.h"

#include "book/TemplatePropertyChoices.h"

namespace TemplatePropertySearch {

namespace {
// The matches among `properties` that stay at their level; the lifted ones go
// to `top`. `groups` are the titles of the properties above this level.
QList<Hit> searchLevel(const FlashTemplateProperty::Children &properties, const QString &text, QList<Hit> &top,
                       bool nested, const QStringList &groups)
{
    QList<Hit> kept;
    for (const std::unique_ptr<FlashTemplateProperty> &property : properties) {
        const QStringList inner = groups + QStringList{TemplatePropertyChoices::outlineTitleOf(*property)};
        QList<Hit> children = searchLevel(property->childProperties(), text, top, true, inner);
        if (matches(*property, text)) {
            Hit hit{property.get(), std::move(children), nested ? QStringList() : groups};
            (nested ? kept : top).append(std::move(hit));
        } else {
            for (Hit &child : children)
                child.groups = inner;
            top.append(children);
        }
    }
    return kept;
}
} // namespace

bool isShowAll(const QString &text)
{
    return text.isEmpty() || text == QLatin1String("*");
}

bool matches(const FlashTemplateProperty &property, const QString &text)
{
    // The title as shown (in the interface language) and as the template has it.
    return property.title().contains(text, Qt::CaseInsensitive)
        || TemplatePropertyChoices::shownTitleOf(property).contains(text, Qt::CaseInsensitive)
        || property.aTitle().contains(text, Qt::CaseInsensitive) || property.desc().contains(text, Qt::CaseInsensitive);
}

QList<Hit> search(const FlashTemplateProperty::Children &properties, const QString &text)
{
    QList<Hit> top;
    searchLevel(properties, text, top, false, {});
    return top;
}

} // namespace TemplatePropertySearch
