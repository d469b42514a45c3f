#include "book/ImportParament.h"

void ImportParament::copyFrom(ImportParament &target) const
{
    target = *this;
}
