#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>

namespace kelvara::test {

// Names each row of a parameterised test after the `name` member of its case.
struct RowName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& row) const
    {
        return row.param.name;
    }
};

// Prints a case as its name, so that test listings (and ctest's test names)
// show the row instead of its bytes. A test file brings it into the namespace
// of its cases with `using test::PrintTo;`.
template <class Case>
requires requires(const Case& c)
{
    std::string_view(c.name);
}
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace kelvara::test
