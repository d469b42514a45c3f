#pragma once

#include <memory>

class FlashBookOutput;
class FlashPageSource;
class FlashTemplate;
class QString;

// The writer of an output kind: the Mac application and Windows executable
// writers for theirs, the book writer for the others.
namespace PackagedOutputs {

std::unique_ptr<FlashBookOutput> makeWriter(int kind, const FlashPageSource &pageSource,
                                            const FlashTemplate &flashTemplate, const QString &folder,
                                            const QString &name);

} // namespace PackagedOutputs
