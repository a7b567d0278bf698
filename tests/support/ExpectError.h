#pragma once

#include "errors/KelvaraError.h"
#include "press/PressOutcome.h"

#include <exception>
#include <gtest/gtest.h>
#include <string>

namespace kelvara::test {

// Runs `action` and fails the test, at the caller's line, unless it raises a
// KelvaraError whose whole message (NUL characters included) is `text`. The
// caller's file and line come as default arguments take them (clang 14, which
// builds the sanitizer tree, has no std::source_location with g++ 12's
// library; both compilers have these builtins).
template <class Action>
void expectError(Action&& action, const std::string& text, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE())
{
    try {
        action();
    } catch (const KelvaraError& error) {
        if (error.message() != text)
            ADD_FAILURE_AT(file, line)
                << "raised \"" << error.message() << "\"\n  expected \"" << text << "\"";
        return;
    } catch (const std::exception& other) {
        ADD_FAILURE_AT(file, line) << "raised another exception: " << other.what() << "\n  expected \""
                                   << text << "\"";
        return;
    }
    ADD_FAILURE_AT(file, line) << "raised nothing\n  expected \"" << text << "\"";
}

// Fails the test, at the caller's line, unless the press ended with the error
// whose whole message is `text`; an empty `text`: unless it ended with none.
inline void expectPressError(const PressOutcome& outcome, const std::string& text,
                             const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (text.empty()) {
        if (outcome.error)
            ADD_FAILURE_AT(file, line)
                << "ended with \"" << outcome.error->message << "\"\n  expected no error";
    } else if (!outcome.error) {
        ADD_FAILURE_AT(file, line) << "ended with no error\n  expected \"" << text << "\"";
    } else if (outcome.error->message != text) {
        ADD_FAILURE_AT(file, line) << "ended with \"" << outcome.error->message << "\"\n  expected \"" << text
                                   << "\"";
    }
}

} // namespace kelvara::test
