#include "output/TemplateCopy.h"

#include "book/FlashTemplate.h"
#include "book/FlashTemplateProperty.h"

namespace {
// The node of `nodes` matching `key`: the one at the same position when its
// key agrees (the usual case, same file), else the first with that key.
FlashTemplateProperty *matchingNode(const FlashTemplateProperty::Children &nodes, size_t position,
                                    const QString &key)
{
    if (position < nodes.size() && nodes[position]->key() == key)
        return nodes[position].get();
    for (const auto &node : nodes)
        if (node->key() == key)
            return node.get();
    return nullptr;
}

// Values are copied as they stand: they were resolved when they were set.
void copyValues(const FlashTemplateProperty::Children &from, const FlashTemplateProperty::Children &to)
{
    for (size_t i = 0; i < from.size(); ++i) {
        FlashTemplateProperty *target = matchingNode(to, i, from[i]->key());
        if (!target)
            continue;
        target->setValue(from[i]->value());
        copyValues(from[i]->childProperties(), target->childProperties());
    }
}
} // namespace

std::unique_ptr<FlashTemplate> TemplateCopy::copyOf(const FlashTemplate &original)
{
    auto copy = std::make_unique<FlashTemplate>();
    // A template that is not installed under its name (the mobile template is
    // one) is read again from its own file.
    const bool installed = !original.tmplName().isEmpty()
                           && !FlashTemplate::templateXmlFilePathOfName(original.tmplName()).isNull();
    const bool loaded = installed ? copy->loadTemplateByName(original.tmplName())
                                  : copy->loadTemplateXmlFile(original.tmplFilePath());
    if (!loaded)
        return nullptr;
    copy->setTmplName(original.tmplName());
    copy->setTmplVersion(original.tmplVersion());
    copy->setTmplFilePath(original.tmplFilePath());
    copy->setSWFFilePath(original.SWFFilePath());
    copy->setHTMLFilePath(original.HTMLFilePath());
    copy->setNeedThumbs(original.needThumbs());
    copy->setMacAppFilesFolder(original.macAppFilesFolder());
    copy->setDefaultSytleName(original.defaultSytleName());
    copy->setStyleName(original.styleName());
    copy->setMobileTmplName(original.mobileTmplName());
    copy->setTmpValidCode(original.tmpValidCode());
    copy->setViewerLayout(original.viewerLayout());
    copyValues(original.properties(), copy->properties());
    return copy;
}
