#pragma once

#include <gtest/gtest.h>
#include <string>

namespace kelvara::test {

// Names each row of a parameterised test after the `name` member of its case.
struct RowName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case>& row) const
    {
        return row.param.name;
    }
};

} // namespace kelvara::test
