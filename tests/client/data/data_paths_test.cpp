/*
 * Checks how data file names become full paths, when building a path also deletes the file, and
 * how version strings, backup names and role-dependent extensions are worked out. Tables of cases
 * drive the pure text rules, while the deletion tests work on real files in a temporary folder.
 * The folders and the program role are shared by the whole process, so the tests that change them
 * put them back.
 */
#include "client/data/data_paths.hpp"

#include "client/foundation/program_role.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The cases below fill the fields by position, so a change of order here has to be made there too.
struct PathCase {
    std::string name;
    std::string currentSystemFolder;
    std::string file;
    std::string folder;
    std::string expected; // "<sys>" stands for the System folder
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

class SysGetFileNameTest : public testing::TestWithParam<PathCase> {
  protected:
    void SetUp() override { saved_ = vx::Folders(); }
    void TearDown() override { vx::Folders() = saved_; }
    vx::DataFolders saved_;
};

TEST_P(SysGetFileNameTest, BuildsThePath) {
    const auto& c = GetParam();
    vx::Folders().systemFolder = "/game/System/";
    vx::Folders().currentSystemFolder = c.currentSystemFolder;
    auto expected = c.expected;
    // The marker is five characters long, so substr(5) keeps the rest: "<sys>Vexmor/X.VXD" becomes
    // "/game/System/Vexmor/X.VXD".
    if (expected.starts_with("<sys>")) expected = "/game/System/" + expected.substr(5);
    EXPECT_EQ(vx::sysGetFileName(c.file, c.folder), expected);
}

// A separator is added after the current system folder only when it has neither a slash nor a
// backslash at its end. A folder that starts with a drive or a slash replaces the system path
// altogether and is joined as it stands, so "/saves" and "X.VXD" give "/savesX.VXD".
INSTANTIATE_TEST_SUITE_P(
    Paths, SysGetFileNameTest,
    testing::ValuesIn(std::vector<PathCase>{
        {"InTheCurrentSystem", "Vexmor/", "VEXMORItems.VXD", "", "<sys>Vexmor/VEXMORItems.VXD"},
        {"CurrentFolderWithoutSeparator", "Vexmor", "VEXMORItems.VXD", "", "<sys>Vexmor/VEXMORItems.VXD"},
        {"CurrentFolderWithBackslash", "Vexmor\\", "VEXMORItems.VXD", "", "<sys>Vexmor\\VEXMORItems.VXD"},
        {"SubFolder", "Vexmor/", "SKETCHES.VXD", "Sketches/", "<sys>Vexmor/Sketches/SKETCHES.VXD"},
        {"DriveFolderUnchanged", "Vexmor/", "VEXMORItems.VXD", "D:\\Saves\\", "D:\\Saves\\VEXMORItems.VXD"},
        {"AbsoluteFolderUnchanged", "Vexmor/", "VEXMORItems.VXD", "/saves/", "/saves/VEXMORItems.VXD"},
        {"AbsoluteFolderJoinedAsGiven", "Vexmor/", "X.VXD", "/saves", "/savesX.VXD"},
    }),
    vxtest::ParamName());

class SysGetFileNameDeleteTest : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = vx::Folders();
        vx::Folders().systemFolder = dir_.folder();
        vx::Folders().currentSystemFolder = "Vexmor/";
        std::filesystem::create_directories(dir_.path() / "Vexmor");
    }
    void TearDown() override { vx::Folders() = saved_; }
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the call under test.
    void Touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }

    vxtest::TempDir dir_;
    vx::DataFolders saved_;
};

TEST_F(SysGetFileNameDeleteTest, RemovesAnExistingFile) {
    const auto file = dir_.path() / "Vexmor" / "VEXMORItems.VXD";
    Touch(file);
    // The path comes back as usual even though the file it names has just been removed.
    EXPECT_EQ(vx::sysGetFileName("VEXMORItems.VXD", "", true), file.string());
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SysGetFileNameDeleteTest, WithoutAFileNothingHappens) {
    EXPECT_EQ(vx::sysGetFileName("NEW.VXD", "", true), (dir_.path() / "Vexmor" / "NEW.VXD").string());
}

TEST_F(SysGetFileNameDeleteTest, KeepsTheFileWithoutTheSwitch) {
    const auto file = dir_.path() / "Vexmor" / "VEXMORItems.VXD";
    Touch(file);
    // Called with the file name alone, which shows that deleting is off by default.
    vx::sysGetFileName("VEXMORItems.VXD");
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(SysGetFileNameDeleteTest, AnAbsoluteFolderIsNeverDeletedFrom) {
    const auto file = dir_.path() / "Saved.VXD";
    Touch(file);
    // The switch is on and the file exists, yet it stays: deletion applies to paths built under
    // the system folder.
    EXPECT_EQ(vx::sysGetFileName("Saved.VXD", dir_.folder(), true), file.string());
    EXPECT_TRUE(std::filesystem::exists(file));
}

// Shared by the version and backup name tests, which is why a yes-or-no result is written as the
// text "true" or "false".
struct TextCase {
    std::string name;
    std::string input;
    std::string expected;
};

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionMismatchTest : public testing::TestWithParam<TextCase> {};

TEST_P(VersionMismatchTest, ComparesTheFirstThreeCharacters) {
    EXPECT_EQ(vx::IsVersionMismatch(GetParam().input) ? "true" : "false", GetParam().expected);
}

// The first three characters have to be "1.0", and a shorter text is a mismatch. "1.00r2" and
// "1.00v3" both pass, so this check does not tell an old character file from a current one.
INSTANTIATE_TEST_SUITE_P(Versions, VersionMismatchTest,
                         testing::ValuesIn(std::vector<TextCase>{
                             {"Current", "1.00v3", "false"},
                             {"OlderCharacterFile", "1.00r2", "false"},
                             {"SameFirstThree", "1.0", "false"},
                             {"Major", "2.00", "true"},
                             {"Empty", "", "true"},
                             {"ShortPrefix", "1.", "true"},
                         }),
                         vxtest::ParamName());

TEST(FileVersions, TheCheckAlwaysPasses) {
    EXPECT_TRUE(vx::qvCheckFileVersions());
}

class BackupNameTest : public testing::TestWithParam<TextCase> {};

TEST_P(BackupNameTest, EndsInBak) {
    EXPECT_EQ(vx::QVBackupFileName(GetParam().input), GetParam().expected);
}

// The name is cut at its first full stop, not its last, so "a.b.c" gives "a.BAK" and files that
// differ only after that point share one backup name.
INSTANTIATE_TEST_SUITE_P(Names, BackupNameTest,
                         testing::ValuesIn(std::vector<TextCase>{
                             {"DataFile", "VEXMORItems.VXD", "VEXMORItems.BAK"},
                             {"NoFullStop", "README", "README.BAK"},
                             {"TwoFullStops", "a.b.c", "a.BAK"},
                             {"LeadingFullStop", ".hidden", ".BAK"},
                         }),
                         vxtest::ParamName());

TEST(DataFileName, FollowsTheProgramRole) {
    // The role is put back by hand at the end. The checks between use EXPECT, which does not leave
    // the test on a failure, so that last line is still reached.
    const auto role = vx::CurrentProgramRole();
    vx::SetProgramRole(vx::ProgramRole::Client);
    EXPECT_EQ(vx::DataFileName("VEXMORStores"), "VEXMORStores.VXD");
    EXPECT_EQ(vx::DataFileName("VEXMORStores.VXD"), "VEXMORStores.VXD");
    vx::SetProgramRole(vx::ProgramRole::Server);
    EXPECT_EQ(vx::DataFileName("VEXMORStores"), "VEXMORStores.QRN");
    // An extension already present is replaced, not added to, and is recognised in lower case as
    // well.
    EXPECT_EQ(vx::DataFileName("VEXMORStores.vxd"), "VEXMORStores.QRN");
    vx::SetProgramRole(role);
}

} // namespace
