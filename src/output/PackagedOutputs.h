#pragma once

#include <memory>

class FlashBookOutput;
class FlashPageSource;
class FlashTemplate;
class QString;

// The writer of an output kind: the Mac application, Windows executable and
// content-management package writers for theirs, the book writer otherwise.
namespace PackagedOutputs {

std::unique_ptr<FlashBookOutput> makeWriter(int kind, const FlashPageSource &pageSource,
                                            const FlashTemplate &flashTemplate, const QString &folder,
                                            const QString &name);

} // namespace PackagedOutputs
