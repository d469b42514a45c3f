#pragma once

#include "output/FlashBookOutput.h"
#include "output/PublishPlugin.h"

// Writes a book as a content-management package (PublishPlugin): the book,
// its page named "book.html", packed with the chosen system's templates into
// "<name>.zip" in the output folder.
class FlashBookOutputPlugin : public FlashBookOutput
{
public:
    FlashBookOutputPlugin(const FlashPageSource &pageSource, const FlashTemplate &flashTemplate,
                          const QString &saveToFolder, const QString &saveToFileName, PublishPlugin::System system);

    bool generateBook() override;
    // The package.
    QString outputFileName() const override;

    const PublishPlugin::Options &options() const { return m_options; }
    void setOptions(const PublishPlugin::Options &options) { m_options = options; }

private:
    PublishPlugin::System m_system;
    PublishPlugin::Options m_options;
};
