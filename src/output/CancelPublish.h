#pragma once

#include <exception>

// Thrown by the book writer when its stop flag is found set: the output was
// cancelled and what is on disk is not a finished book.
class CancelPublish : public std::exception
{
public:
    // "Cancel publish!"
    const char *what() const noexcept override;
};
