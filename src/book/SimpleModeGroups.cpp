/*
 * Defines the groups of the simple mode as rows of interchangeable setting keys and resolves them
 * against a given template. propertiesOf picks what to show from a group, and changesFor works out
 * which other keys must change along with a shown one. Both read the same rows, so adding a key to
 * a row affects display and propagation together. Neither changes the template: changesFor returns
 * pairs that the caller has to apply.
 */
#include "book/SimpleModeGroups.h"

#include "book/FlashTemplate.h"
#include "book/StringUtil.h"
#include "book/TemplatePropertyChoices.h"
#include "book/TemplatePropertyInput.h"
#include "core/AppStrings.h"

namespace SimpleModeGroups {

bool isSimpleKind(qint32 propertyType)
{
    // Files are added by hand because the shared test for editable kinds is used as it stands and
    // the simple mode wants them too.
    return TemplatePropertyChoices::isEditableKind(propertyType) || propertyType == FlashTemplateProperty::pt_file;
}

namespace {
// The English text doubles as the lookup key behind the prefix, so changing the wording here also
// changes which string is looked up.
QString simpleModeText(const char *english)
{
    return loadAppText("SimpleModeV-", english);
}
} // namespace

// Order matters at each level: groups and rows appear as listed, and within a row the earlier key
// is preferred. The list is built anew on every call, and the alias labels are looked up then.
QList<SimpleModeGroup> groups()
{
    using L = QStringList;
    const auto group = [](const char *title, const QList<QStringList> &rows, int style,
                          const QHash<QString, QString> &aliases) {
        // The title is not localised here; "Book" yields the key "SimpleModeV-Book" plus the
        // English text, and the lookup is left to the user of the group. Alias labels, in
        // contrast, arrive already looked up.
        const QString english = QString::fromLatin1(title);
        return SimpleModeGroup{QStringLiteral("SimpleModeV-") + english, english, rows, style, aliases};
    };
    return {
        group("Book",
              {L{QStringLiteral("FlipStyle")}, L{QStringLiteral("showDoublePage")},
               L{QStringLiteral("isHardCover"), QStringLiteral("HardPageEnable")},
               L{QStringLiteral("isRightToLeft"), QStringLiteral("RightToLeft")},
               L{QStringLiteral("enableFlipSound"), QStringLiteral("FlipSound")}},
              1,
              {{QStringLiteral("Flip,Slide"), simpleModeText("Curl,Slide")},
               {QStringLiteral("Two-page spreads"), simpleModeText("Spreads:")},
               {QStringLiteral("Page-turn sound"), simpleModeText("Sound:")}}),
        group("Colours",
              {L{QStringLiteral("mainColor")}, L{QStringLiteral("mainbgImgUrl"), QStringLiteral("backGroundImgURL")},
               L{QStringLiteral("barColor"), QStringLiteral("toolbarColor")},
               L{QStringLiteral("linkOverColor"), QStringLiteral("LinkDownColor")},
               L{QStringLiteral("linkOverColorAlpha"), QStringLiteral("LinkAlpha")}},
              0, {}),
        // The toolbar's buttons are named by what they do.
        group("Toolbar",
              {L{QStringLiteral("homeButtonVisible"), QStringLiteral("HomeButtonVisible")},
               L{QStringLiteral("btnHomeURL"), QStringLiteral("HomeURL")},
               L{QStringLiteral("searchButtonVisible"), QStringLiteral("SearchButtonVisible")},
               L{QStringLiteral("enableThumbnail"), QStringLiteral("ThumbnailsButtonVisible")},
               L{QStringLiteral("enableZoomIn"), QStringLiteral("ZoomButtonVisible")},
               L{QStringLiteral("socialShareButtonVisible"), QStringLiteral("ShareButtonVisible")},
               L{QStringLiteral("enablePrint"), QStringLiteral("PrintButtonVisible")},
               L{QStringLiteral("enableAutoPlay"), QStringLiteral("AutoPlayButtonVisible")}},
              0,
              {{QStringLiteral("Home button"), simpleModeText("Home:")},
               {QStringLiteral("Search button"), simpleModeText("Search:")},
               {QStringLiteral("Thumbnails button"), simpleModeText("Thumbnails:")},
               {QStringLiteral("Zoom button"), simpleModeText("Zoom:")},
               {QStringLiteral("Share button"), simpleModeText("Share:")},
               {QStringLiteral("Print button"), simpleModeText("Print:")},
               {QStringLiteral("Auto-play button"), simpleModeText("Auto-play:")}}),
        group("Reading",
              {L{QStringLiteral("linkOpenedWindow"), QStringLiteral("OpenWindow")},
               L{QStringLiteral("totalPageNumberCaptionStr")}, L{QStringLiteral("pageShadowAlpha")}},
              1, {{QStringLiteral("_blank,_self"), simpleModeText("New window,Same window")}}),
    };
}

// Returns the pointers the template handed out, not copies, with at most one per row.
QList<FlashTemplateProperty *> propertiesOf(const SimpleModeGroup &group, const FlashTemplate &flashTemplate)
{
    QList<FlashTemplateProperty *> properties;
    for (const QStringList &keys : group.rows) {
        for (const QString &key : keys) {
            FlashTemplateProperty *property = flashTemplate.propertyByKey(key);
            // Only a missing key moves on to the next one in the row.
            if (!property)
                continue;
            // A key the template has settles the row even when it is read-only or of another kind.
            // If "isHardCover" is read-only, the row is left out and "HardPageEnable" is not
            // offered in its place.
            if (isSimpleKind(property->propertyType()) && !property->readOnly())
                properties.append(property);
            break;
        }
    }
    return properties;
}

// Any key of a row can be the shown one: a change of "HardPageEnable" also reaches "isHardCover"
// when the template has it. The result is never empty, as the pair passed in comes first.
QList<std::pair<QString, QString>> changesFor(const SimpleModeGroup &group, const FlashTemplate &flashTemplate,
                                              const QString &key, const QString &value)
{
    // This pair carries the value exactly as given, while the followers below get the checked
    // form.
    QList<std::pair<QString, QString>> changes{{key, value}};
    const FlashTemplateProperty *shown = flashTemplate.propertyByKey(key);
    // Without the shown property there is no kind to compare and no rule to check the value by, so
    // nothing follows.
    if (!shown)
        return changes;
    // The followers take the value as the shown setting keeps it (a home
    // address with its scheme); a value it refuses changes none of them.
    const std::optional<QString> kept = TemplatePropertyInput::checkedValue(*shown, value);
    if (!kept)
        return changes;
    // The kind of the shown setting decides how a value can be carried over, because switches may
    // use different words for on and off.
    const bool isSwitch = shown->propertyType() == FlashTemplateProperty::pt_bool;
    for (const QStringList &keys : group.rows) {
        if (!keys.contains(key))
            continue;
        for (const QString &other : keys) {
            // The shown key maps to null here, so it is skipped like a key the template lacks and
            // is not listed twice.
            const FlashTemplateProperty *follower = other == key ? nullptr : flashTemplate.propertyByKey(other);
            if (!follower || follower->readOnly())
                continue;
            const bool followerIsSwitch = follower->propertyType() == FlashTemplateProperty::pt_bool;
            // Two switches exchange a meaning, not a word: the kept text is read as a bool and
            // then written in the follower's own vocabulary. Two settings that are not switches
            // share the text itself. When just one of them is a switch, neither branch applies and
            // the follower keeps its value, since a colour or address has no on or off to pass on.
            if (isSwitch && followerIsSwitch)
                changes.append({other, TemplatePropertyChoices::switchWordFor(*follower, StringUtil::valueAsBool(*kept))});
            else if (isSwitch == followerIsSwitch)
                changes.append({other, *kept});
        }
    }
    return changes;
}

} // namespace SimpleModeGroups
