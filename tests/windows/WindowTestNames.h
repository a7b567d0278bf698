#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace kelvara::wintest {

// Names each row of a parameterised test after one of its text members,
// every character but letters and digits as "_".
template <auto Member> struct RowNamedBy {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row>& row) const
    {
        std::string name = std::string(row.param.*Member);
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};

} // namespace kelvara::wintest
