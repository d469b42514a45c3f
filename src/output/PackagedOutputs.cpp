/*
 * Maps an output kind to a newly made writer, which the caller owns through the common base type.
 * The three content-management packages share one class and differ only in the platform passed to
 * it.
 */
#include "output/PackagedOutputs.h"

#include "book/ConvertParament.h"
#include "output/FlashBookOutputApp.h"
#include "output/FlashBookOutputExe.h"
#include "output/FlashBookOutputPlugin.h"

// The class chosen here matters later: OutputOperation::configureWriter() recognises it by dynamic
// cast to decide which settings to apply.
std::unique_ptr<FlashBookOutput> PackagedOutputs::makeWriter(int kind, const FlashPageSource &pageSource,
                                                             const FlashTemplate &flashTemplate,
                                                             const QString &folder, const QString &name)
{
    if (kind == ConvertParament::MacApplication)
        return std::make_unique<FlashBookOutputApp>(pageSource, flashTemplate, folder, name);
    if (kind == ConvertParament::WordPressPackage)
        return std::make_unique<FlashBookOutputPlugin>(pageSource, flashTemplate, folder, name, PublishPlugin::WordPress);
    if (kind == ConvertParament::JoomlaPackage)
        return std::make_unique<FlashBookOutputPlugin>(pageSource, flashTemplate, folder, name, PublishPlugin::Joomla);
    if (kind == ConvertParament::DrupalPackage)
        return std::make_unique<FlashBookOutputPlugin>(pageSource, flashTemplate, folder, name, PublishPlugin::Drupal);
    if (kind == ConvertParament::WindowsExecutable)
        return std::make_unique<FlashBookOutputExe>(pageSource, flashTemplate, folder, name);
    // The folder kind ends here, but so does an unknown kind; refusing those is left to
    // OutputOperation::main().
    return std::make_unique<FlashBookOutput>(pageSource, flashTemplate, folder, name);
}
