#include "tests/differential/RandomPresses.h"

#include "projects/Projects.h"
#include "text/NumberText.h"
#include "text/TextRoutines.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelvara {
namespace {

using test::PressInputs;

constexpr InputField kNumberFields[] = {InputField::Xtal,     InputField::IF,        InputField::Expected,
                                        InputField::Observed, InputField::ExpectedU, InputField::ObservedU};

bool anyNumberField(const PressInputs& p, const std::function<bool(const std::string&)>& holds)
{
    return std::any_of(std::begin(kNumberFields), std::end(kNumberFields),
                       [&](InputField field) { return holds(p[field]); });
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The number a field text stands for; NaN for a text the press refuses as too
// long, so that no comparison holds for it.
double valueOf(const std::string& text)
{
    return characterCount(text) > 255 ? std::nan("") : parseNumber(text);
}

// Whether the reading ratio, as the press forms it in double precision, lies
// within 1e-12 of `to`.
bool ratioNear(const PressInputs& p, double to)
{
    return std::fabs(valueOf(p[InputField::Expected]) / valueOf(p[InputField::Observed]) - to) < 1e-12;
}

double crystal(const PressInputs& p)
{
    return valueOf(p[InputField::Xtal]);
}

// What the series must hold, each at least `least` times in its first presses.
struct Coverage {
    std::string name;
    std::function<bool(const PressInputs&)> holds;
    int least;
};

std::vector<Coverage> coverageTable()
{
    std::vector<Coverage> table;
    for (const auto& project : kProjects)
        table.push_back(
            {"project " + std::string(project.name),
             [kind = static_cast<int>(project.kind)](const PressInputs& p) { return p.project == kind; },
             500});
    table.push_back({"no project", [](const PressInputs& p) { return p.project == -1; }, 200});
    table.push_back({"the comma as the locale's separator",
                     [](const PressInputs& p) { return p.separator == U','; }, 1000});
    table.push_back(
        {"a comma in a number",
         [](const PressInputs& p) { return anyNumberField(p, [](auto& t) { return contains(t, ","); }); },
         200});
    table.push_back({"an exponent",
                     [](const PressInputs& p) {
                         return anyNumberField(p,
                                               [](auto& t) { return contains(t, "e") || contains(t, "E"); });
                     },
                     200});
    table.push_back({"a blank before or after a number",
                     [](const PressInputs& p) {
                         return anyNumberField(
                             p, [](auto& t) { return !t.empty() && (t.front() == ' ' || t.back() == ' '); });
                     },
                     200});
    table.push_back({"a sign",
                     [](const PressInputs& p) {
                         return anyNumberField(
                             p, [](auto& t) { return !t.empty() && (t[0] == '-' || t[0] == '+'); });
                     },
                     200});
    table.push_back(
        {"a crystal of exactly 0.5 MHz", [](const PressInputs& p) { return crystal(p) == 0.5; }, 20});
    table.push_back(
        {"a crystal of exactly 20 MHz", [](const PressInputs& p) { return crystal(p) == 20.0; }, 20});
    table.push_back({"a crystal just below 0.5 MHz",
                     [](const PressInputs& p) { return crystal(p) < 0.5 && crystal(p) > 0.49; }, 20});
    table.push_back({"a crystal just above 20 MHz",
                     [](const PressInputs& p) { return crystal(p) > 20.0 && crystal(p) <= 20.01; }, 20});
    table.push_back(
        {"a huge reading", [](const PressInputs& p) { return p[InputField::Expected].size() > 100; }, 200});
    table.push_back({"a tiny reading",
                     [](const PressInputs& p) {
                         return contains(p[InputField::Observed],
                                         "0.00000000000000000000000000000000000000000000000000");
                     },
                     200});
    table.push_back({"a ratio near 0.5", [](const PressInputs& p) { return ratioNear(p, 0.5); }, 1000});
    table.push_back({"a ratio near 2", [](const PressInputs& p) { return ratioNear(p, 2.0); }, 1000});
    for (const std::size_t length : {255, 256}) {
        table.push_back({"a number text of " + std::to_string(length) + " characters",
                         [length](const PressInputs& p) {
                             return anyNumberField(p, [&](auto& t) { return characterCount(t) == length; });
                         },
                         200});
        table.push_back(
            {"a predivider text of " + std::to_string(length) + " characters",
             [length](const PressInputs& p) { return characterCount(p[InputField::Divide]) == length; }, 20});
    }
    table.push_back(
        {"an empty crystal text", [](const PressInputs& p) { return p[InputField::Xtal].empty(); }, 5});
    return table;
}

TEST(RandomPresses, CoverWhatTheyPromise)
{
    constexpr std::uint64_t kPresses = 20000;
    const auto table = coverageTable();
    std::vector<int> counts(table.size());
    for (std::uint64_t i = 0; i < kPresses; ++i) {
        const PressInputs press = test::pressInputs(1, i);
        for (std::size_t row = 0; row < table.size(); ++row)
            counts[row] += table[row].holds(press) ? 1 : 0;
    }
    for (std::size_t row = 0; row < table.size(); ++row)
        EXPECT_GE(counts[row], table[row].least) << table[row].name;
}

TEST(RandomPresses, AreTheSameEachTimeAndDifferBySeed)
{
    int sameAcrossSeeds = 0;
    for (std::uint64_t i = test::fixedPressCount(); i < test::fixedPressCount() + 100; ++i) {
        const PressInputs once = test::pressInputs(7, i);
        const PressInputs again = test::pressInputs(7, i);
        EXPECT_EQ(once.fields, again.fields);
        EXPECT_EQ(once.project, again.project);
        EXPECT_EQ(once.separator, again.separator);
        sameAcrossSeeds += test::pressInputs(8, i).fields == once.fields ? 1 : 0;
    }
    EXPECT_LT(sameAcrossSeeds, 10);
}

// The press whose ratio rounds to just below 0.5 with the x87's precision and
// to 0.5 with a wider one leads every series.
TEST(RandomPresses, BeginWithThePressNearestTheHalfRatio)
{
    for (const std::uint64_t seed : {1, 2}) {
        const PressInputs first = test::pressInputs(seed, 0);
        EXPECT_EQ(first.project, static_cast<int>(ProjectKind::LcdN));
        EXPECT_EQ(first[InputField::Xtal], "6.5625");
        EXPECT_EQ(first[InputField::Observed], "223526767.1941");
        EXPECT_EQ(first[InputField::Expected], "111763383.5970499888236616402950000e0");
    }
}

} // namespace
} // namespace kelvara
