/*
 * Maps a step number to its English text through a fixed table, then to the interface language by
 * using that text as the lookup key.
 */
#include "output/ConvertBookInfo.h"

#include "core/AppStrings.h"

#include <array>

namespace {
// Spelt as the translation tables know them.
constexpr std::array<const char *, ConvertBookInfo::lastType + 1> kStepTexts{
    "Ready to pulish...",
    "Preparing normal page...",
    "Preparing zoom page...",
    "Preparing thumbnail page...",
    "Preparing extand files...",
    "Preparing annotation files...",
    "Preparing search files...",
    "Preparing book cover...",
    "Preparing mobile pages...",
    "Preparing Assistant Resource..",
    "Preparing home page of book...",
    "Preparing book settings...",
    "Copying scene files...",
    "Copying book.swf...",
    "Preparing home page for mobile version...",
    "Preparing basic web pages...",
    "Publish the book completely!",
};
} // namespace

QString ConvertBookInfo::stepText(int type)
{
    // The range check comes before the indexing: 16 reads the last entry, while 17 or -1 gives an
    // empty string.
    return isStepType(type) ? QString::fromLatin1(kStepTexts[std::size_t(type)]) : QString();
}

QString ConvertBookInfo::localizedStepText(int type)
{
    // Text from an unknown type is returned as it is, without a lookup.
    const QString text = stepText(type);
    return text.isEmpty() ? text : loadAppString(text, text);
}
