#pragma once

#include "calc/Errors.h"

#include <exception>
#include <gtest/gtest.h>
#include <source_location>
#include <string>

namespace kelvara::test {

// Runs `action` and fails the test, at the caller's line, unless it raises a
// KelvaraError whose whole message (NUL characters included) is `text`.
template <class Action>
void expectError(Action&& action, const std::string& text,
                 const std::source_location where = std::source_location::current())
{
    try {
        action();
    } catch (const KelvaraError& error) {
        if (error.message() != text)
            ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
                << "raised \"" << error.message() << "\"\n  expected \"" << text << "\"";
        return;
    } catch (const std::exception& other) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "raised another exception: " << other.what() << "\n  expected \"" << text << "\"";
        return;
    }
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "raised nothing\n  expected \"" << text << "\"";
}

} // namespace kelvara::test
