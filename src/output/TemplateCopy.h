#pragma once

#include <memory>

class FlashTemplate;

// An independent copy of a template with its current values, so that a
// writer on another thread never reads the object the windows are editing.
// Make it on the thread that owns the original.
class TemplateCopy
{
public:
    // The same template file loaded afresh, with every field and property
    // value of `original`. Nothing when the template file cannot be loaded.
    static std::unique_ptr<FlashTemplate> copyOf(const FlashTemplate &original);
};
