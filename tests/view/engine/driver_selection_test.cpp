// Finding and choosing graph drivers: only files beside the program, in byte order of
// their titles, loaded by absolute path; anything else is refused.
#include "tests/support/temp_dir.hpp"
#include "tests/view/engine/recorded_view.hpp"

#include <cstring>

#include <filesystem>

using namespace vxv;
using vxvtest::RecordedView;

namespace {

// The enumeration callback gets a name and no user pointer, so the names are collected in a static
// list. It outlives each test, which is why SetUp clears it.
std::vector<std::string>& Reported() {
    static std::vector<std::string> names;
    return names;
}

void Report(const char* name) {
    Reported().push_back(name);
}

class DriverFolder : public RecordedView {
  protected:
    // The path of the null driver must be taken before moduleFolder is redirected, since
    // DriverPath looks in that folder; afterwards it would search the empty temporary one.
    void SetUp() override {
        RecordedView::SetUp();
        program_ = Library().moduleFolder;
        nullDriver_ = DriverPath("GraphNull");
        // The folder is joined directly with file names, so it has to end in a slash.
        Library().moduleFolder = dir.path().string() + "/";
        Reported().clear();
    }
    void TearDown() override {
        Library().moduleFolder = program_;
        RecordedView::TearDown();
    }
    // Every driver in these tests is a copy of the one null driver, so the copies differ in file
    // name alone.
    void Copy(const std::string& file) { std::filesystem::copy_file(nullDriver_, dir.path() / file); }
    void Junk(const std::string& file) { vxvtest::WriteFileText(dir.path() / file, "not a library"); }

    vxtest::TempDir dir;

  private:
    std::string program_, nullDriver_;
};

// Capitals come before small letters in byte order, so "GraphZ" precedes "Grapha". The result 1
// means that drivers were found; it is not their number, which is 4 here.
TEST_F(DriverFolder, ListsValidDriversInByteOrderOfTheirTitles) {
    Copy("libGraphb.so");
    Copy("libGraphB.so");
    Copy("libGrapha.so");
    Copy("libGraphZ.so");
    Junk("libGraphJunk.so"); // does not load
    Copy("libOther.so");     // not a graph driver name
    Copy("GraphPlain.so");   // not a library name
    EXPECT_EQ(VXVEnumGraphicsDrivers(&Report), 1);
    EXPECT_EQ(Reported(), (std::vector<std::string>{"GraphB", "GraphZ", "Grapha", "Graphb"}));
}

TEST_F(DriverFolder, NoDriversReportsNothing) {
    EXPECT_EQ(VXVEnumGraphicsDrivers(&Report), 0);
    EXPECT_TRUE(Reported().empty());
}

// The file loads, but without the environment variable it does not validate, and it can be neither
// listed nor chosen. The variable belongs to the whole process, so it is set again at the end for
// later tests.
TEST_F(DriverFolder, ADriverThatDoesNotValidateIsNotListed) {
    Copy("libGraphNull.so");
    ::unsetenv("VEXMOR_GRAPH_NULL");
    EXPECT_EQ(VXVEnumGraphicsDrivers(&Report), 0);
    EXPECT_EQ(VXVSetGraphicsDriver("GraphNull"), 0);
    ::setenv("VEXMOR_GRAPH_NULL", "1", 1);
}

TEST_F(DriverFolder, OnlyNamesOfDriversBesideTheProgramAreAccepted) {
    Copy("libGraphTest.so");
    Junk("libGraphJunk.so");
    const std::string outside = (dir.path() / "libGraphTest.so").string();
    // The last but one entry is the absolute path of a driver that does lie in the folder: a name
    // with a path is refused even when it leads to the right file.
    for (const char* refused : {"GraphMissing", "GraphJunk", "../GraphTest", "sub/GraphTest", "C:\\GraphTest",
                                "libc.so.6", outside.c_str(), ""}) {
        EXPECT_EQ(VXVSetGraphicsDriver(refused), 0) << refused;
        // A refused name must leave the earlier choice in place.
        EXPECT_EQ(Library().driverName, "GraphNull") << refused;
    }
    EXPECT_EQ(VXVSetGraphicsDriver(nullptr), 0);
    // The "lib" prefix, the extension and the letter case are optional. DriverPath still returns
    // the name as the file on disk spells it.
    for (const char* accepted : {"GraphTest", "GraphTest.dll", "libGraphTest.so", "graphtest"})
        EXPECT_EQ(VXVSetGraphicsDriver(accepted), 1) << accepted;
    EXPECT_EQ(DriverPath("graphtest"), dir.path().string() + "/libGraphTest.so");
}

// The buffer is 128 bytes in two halves of 64, one zero-terminated name in each. Filling it with
// 'x' first shows which bytes the call writes: on failure all 128 must become zero.
TEST_F(DriverFolder, InfoHoldsBothNamesOrReportsWhatIsMissing) {
    Copy("libGraphTest.so");
    char info[128];
    std::memset(info, 'x', sizeof info);
    EXPECT_EQ(VXVGetGraphicsDriverInfo("GraphTest", info), 1);
    EXPECT_STREQ(info, "None");
    EXPECT_STREQ(info + 64, "Recording graph driver");
    std::memset(info, 'x', sizeof info);
    EXPECT_EQ(VXVGetGraphicsDriverInfo("/usr/lib/libGraphTest.so", info), 0);
    EXPECT_EQ(std::count(info, info + 128, '\0'), 128);
}

TEST_F(DriverFolder, AStartLoadsTheChosenDriverByItsPathBesideTheProgram) {
    Copy("libGraphTest.so");
    ASSERT_EQ(VXVSetGraphicsDriver("GraphTest"), 1);
    ASSERT_EQ(VXVInitHWNDContainer(0x4000), 1);
    // The path is asked of the loaded module itself, so it proves which file was opened and not
    // merely which name was chosen.
    char path[512] = {};
    GetModuleFileNameA(View().driverModule, path, sizeof path);
    EXPECT_EQ(std::string(path), dir.path().string() + "/libGraphTest.so");
}

} // namespace
