/*
 * Supplies the fixed text of the exception that ends a cancelled run.
 */
#include "output/CancelPublish.h"

const char *CancelPublish::what() const noexcept
{
    return "Cancel publish!";
}
