#pragma once

#include <functional>

class FlashTemplate;
class FlashTemplateProperty;
class QXmlStreamWriter;

// The `extConfig` element of the book configuration: one `item` per template
// property, depth first, the key as `name` and the value as text. Below the
// top level, file values become the address where the writer copies the file
// ("./files/extfiles/KEY.EXT"), and download and share-link settings are
// carried as CDATA with their icons pointing into "files/extfiles/shares/".
class ExtConfigItems
{
public:
    using StopTest = std::function<bool()>;

    // False, with the element left unfinished, when `isStop` answered true
    // before a top-level property.
    static bool writeExtConfig(QXmlStreamWriter &writer, const FlashTemplate &flashTemplate, const StopTest &isStop);
    // The items of the property's children, recursively.
    static void appendExtConfigItems(QXmlStreamWriter &writer, const FlashTemplateProperty &property);

private:
    static void writeChildItem(QXmlStreamWriter &writer, const FlashTemplateProperty &property);
};
