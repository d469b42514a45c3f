#include "book/SimpleModeGroups.h"

#include "book/FlashTemplate.h"
#include "book/TemplatePropertyChoices.h"

namespace SimpleModeGroups {

bool isSimpleKind(qint32 propertyType)
{
    return TemplatePropertyChoices::isEditableKind(propertyType) || propertyType == FlashTemplateProperty::pt_file;
}

QList<SimpleModeGroup> groups()
{
    using L = QStringList;
    return {
        {QStringLiteral("SimpleModeV-Book"), QStringLiteral("Book"),
         {L{QStringLiteral("FlipStyle")}, L{QStringLiteral("showDoublePage")},
          L{QStringLiteral("isHardCover"), QStringLiteral("HardPageEnable")},
          L{QStringLiteral("isRightToLeft"), QStringLiteral("RightToLeft")},
          L{QStringLiteral("enableFlipSound"), QStringLiteral("FlipSound")}}},
        {QStringLiteral("SimpleModeV-Colours"), QStringLiteral("Colours"),
         {L{QStringLiteral("mainColor")}, L{QStringLiteral("mainbgImgUrl"), QStringLiteral("backGroundImgURL")},
          L{QStringLiteral("barColor"), QStringLiteral("toolbarColor")},
          L{QStringLiteral("linkOverColor"), QStringLiteral("LinkDownColor")},
          L{QStringLiteral("linkOverColorAlpha"), QStringLiteral("LinkAlpha")}}},
        {QStringLiteral("SimpleModeV-Toolbar"), QStringLiteral("Toolbar"),
         {L{QStringLiteral("homeButtonVisible"), QStringLiteral("HomeButtonVisible")},
          L{QStringLiteral("btnHomeURL"), QStringLiteral("HomeURL")},
          L{QStringLiteral("searchButtonVisible"), QStringLiteral("SearchButtonVisible")},
          L{QStringLiteral("enableThumbnail"), QStringLiteral("ThumbnailsButtonVisible")},
          L{QStringLiteral("enableZoomIn"), QStringLiteral("ZoomButtonVisible")},
          L{QStringLiteral("socialShareButtonVisible"), QStringLiteral("ShareButtonVisible")},
          L{QStringLiteral("enablePrint")}, L{QStringLiteral("enableAutoPlay")}}},
        {QStringLiteral("SimpleModeV-Reading"), QStringLiteral("Reading"),
         {L{QStringLiteral("linkOpenedWindow"), QStringLiteral("OpenWindow")},
          L{QStringLiteral("totalPageNumberCaptionStr")}, L{QStringLiteral("pageShadowAlpha")}}},
    };
}

QList<FlashTemplateProperty *> propertiesOf(const SimpleModeGroup &group, const FlashTemplate &flashTemplate)
{
    QList<FlashTemplateProperty *> properties;
    for (const QStringList &keys : group.rows) {
        for (const QString &key : keys) {
            FlashTemplateProperty *property = flashTemplate.propertyByKey(key);
            if (!property)
                continue;
            if (isSimpleKind(property->propertyType()) && !property->readOnly())
                properties.append(property);
            break;
        }
    }
    return properties;
}

} // namespace SimpleModeGroups
