// The folder a front end is given for the include files, checked before any
// press: here where the working directory cannot be named (it was removed),
// which a relative folder needs and an absolute one does not. The other cases
// are tried through the window's command line (tests/ui/CommandLineTest.cpp).

#include "process/FolderCheck.h"
#include "tests/core/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestNames.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace kelvara {
namespace {

using test::PrintTo;

struct GoneCase {
    const char* name;
    bool absolute;       // the folder given by its absolute path
    const char* problem; // expected; "" none
};

class WorkingDirectoryGone : public testing::TestWithParam<GoneCase> {};

TEST_P(WorkingDirectoryGone, RelativeFolderIsRefusedAbsoluteOneTaken)
{
    const auto& c = GetParam();
    const test::ScratchDir dir;
    std::filesystem::create_directory("fw");
    std::filesystem::create_directory("gone");
    std::filesystem::create_directory("gone/fw");
    const std::string given = c.absolute ? dir.path() + "/fw" : "fw";
    const test::ChildResult child = test::runInChild([&] {
        if (::chdir("gone") != 0 || ::rmdir((dir.path() + "/gone/fw").c_str()) != 0 ||
            ::rmdir((dir.path() + "/gone").c_str()) != 0)
            return std::string("cannot remove the working directory");
        const FolderChoice choice = chooseIncludeFolder(given);
        return choice.folder + " | " + choice.problem;
    });
    ASSERT_TRUE(child.exitedNormally()) << child.status;
    EXPECT_EQ(child.answer, (c.absolute ? dir.path() + "/fw" : "fw") + " | " + c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, WorkingDirectoryGone,
    testing::Values(GoneCase{"Relative", false,
                             "The folder \"fw\" cannot be opened: the working directory cannot be named: No "
                             "such file or directory."},
                    GoneCase{"Absolute", true, ""}),
    test::RowName());

} // namespace
} // namespace kelvara
