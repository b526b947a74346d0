// Finding existing paths named with backslashes or in another case.
#include "platform/winapi/path_lookup.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Builds a small folder tree with mixed-case names and looks it up in other spellings: the answer
// has the spelling found on disk, and a path that does not exist gives an empty string.
TEST(PathLookup, FindsExistingPathsWhateverTheCaseAndSeparator) {
    vxtest::TempDir dir;
    std::filesystem::create_directories(dir / "System" / "Vexmor");
    std::ofstream(dir / "System" / "Vexmor" / "Items.VXD") << "x";
    const std::string base = dir.path().string();
    const std::string exact = base + "/System/Vexmor/Items.VXD";
    EXPECT_EQ(winapi::FindPathIgnoringCase(exact), exact);
    EXPECT_EQ(winapi::FindPathIgnoringCase(base + "\\SYSTEM\\vexmor\\items.vxd"), exact);
    EXPECT_EQ(winapi::FindPathIgnoringCase(base + "/system/VEXMOR/"), base + "/System/Vexmor");
    // Dot and dot-dot parts come back as written, so two results for the same file can differ as
    // text.
    EXPECT_EQ(winapi::FindPathIgnoringCase(base + "/System/./Vexmor/../Vexmor/Items.VXD"),
              base + "/System/./Vexmor/../Vexmor/Items.VXD");
    EXPECT_EQ(winapi::FindPathIgnoringCase(base + "/System/Missing.VXD"), "");
    EXPECT_EQ(winapi::FindPathIgnoringCase(""), "");
    EXPECT_EQ(winapi::FindPathIgnoringCase("/"), "/");
    EXPECT_EQ(winapi::FindInFolderIgnoringCase(base + "/System", "VEXMOR"), base + "/System/Vexmor");
    EXPECT_TRUE(winapi::EndsWithIgnoringCase("GraphOGL.DLL", ".dll"));
    // The suffix is four characters with its dot, so a text of three is too short to match.
    EXPECT_FALSE(winapi::EndsWithIgnoringCase("dll", ".dll"));
}

} // namespace
