/*
 * Exercises the folder-level operations on a small tree: path lookup without regard to case,
 * wildcard listing, deleting, copying, renaming, linking and file times. The functions take paths
 * in any case and with either separator, so tests ask with one spelling and check the real one on
 * disk. Some tests open a file by number first, because an open file blocks deleting, copying,
 * renaming and being replaced. Failures are compared as error numbers, and the tests check that a
 * refused operation changed nothing.
 */
#include "platform/vbrt/dates.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "tests/platform/vbrt/vb_test_support.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using vbtest::ErrorOf;

// A small game-system tree:
//   System/VexmorSystemMain.MSF, System/DEFAULT.VXI, System/readme
//   System/Vexmor/VEXMORItems.VXD, System/Vexmor/VEXMORSpells.VXD, System/Vexmor/.hidden
//   System/Vexmor/Backup/ (empty), System/Vexmor/Resource/
class FoldersTest : public testing::Test {
  protected:
    // The names mix upper and lower case so that a lookup by exact spelling would fail. The dot
    // file is there to be left out of plain listings.
    void SetUp() override {
        vbtest::WriteFile(dir_ / "System" / "VexmorSystemMain.MSF", "main");
        vbtest::WriteFile(dir_ / "System" / "DEFAULT.VXI", "vxi");
        vbtest::WriteFile(dir_ / "System" / "readme", "text");
        vbtest::WriteFile(dir_ / "System" / "Vexmor" / "VEXMORItems.VXD", "items");
        vbtest::WriteFile(dir_ / "System" / "Vexmor" / "VEXMORSpells.VXD", "spells");
        vbtest::WriteFile(dir_ / "System" / "Vexmor" / ".hidden", "h");
        std::filesystem::create_directories(dir_ / "System" / "Vexmor" / "Backup");
        std::filesystem::create_directories(dir_ / "System" / "Vexmor" / "Resource");
    }
    // Several tests leave a file open to provoke a refusal; without this the number would still be
    // taken in the next test.
    void TearDown() override { vb::CloseAllFiles(); }

    std::string Root() const { return dir_.path().string(); }
    // Joins with a forward slash and does not touch the case, so the text in a test is what the
    // function receives.
    std::string P(const std::string& relative) const { return Root() + "/" + relative; }

    vxtest::TempDir dir_;
};

TEST_F(FoldersTest, ResolvePathFindsEveryComponentWithoutRegardToCase) {
    const std::string root = Root();
    EXPECT_EQ(vb::ResolvePath(P("System/Vexmor/VEXMORItems.VXD")), P("System/Vexmor/VEXMORItems.VXD"));
    EXPECT_EQ(vb::ResolvePath(P("system/VEXMOR/vexmoritems.vxd")), P("System/Vexmor/VEXMORItems.VXD"));
    EXPECT_EQ(vb::ResolvePath(root + "\\SYSTEM\\vexmor\\VexmorItems.Vxd"),
              P("System/Vexmor/VEXMORItems.VXD"));
    // Runs of separators of either kind collapse into one forward slash, and a trailing one is
    // kept, marking the path as a folder.
    EXPECT_EQ(vb::ResolvePath(root + "\\\\System\\\\Vexmor//backup\\"), P("System/Vexmor/Backup/"));
    // From the first missing component on the path stays as written.
    EXPECT_EQ(vb::ResolvePath(P("system/NewWorld/Sub/File.VXD")), P("System/NewWorld/Sub/File.VXD"));
    // The folders exist and take their spelling from disk; only the missing last name stays as
    // asked.
    EXPECT_EQ(vb::ResolvePath(P("SYSTEM/vexmor/New.vxd")), P("System/Vexmor/New.vxd"));
    EXPECT_EQ(vb::ResolvePath(""), "");
}

struct PatternCase {
    std::string name;
    std::string file;
    std::string pattern;
    bool matches;
};

// Matching works on two strings alone, so these cases need no files.
class PatternTest : public testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, MatchesAsTheOldWildcardsDid) {
    const auto& c = GetParam();
    EXPECT_EQ(vb::MatchesPattern(c.file, c.pattern), c.matches);
}

// "*.*" and "Sketches.*" also match names without a dot. For "abcbc" against "a*bc" the star first
// tries to match nothing, finds "bc" with text left over, and has to grow to "bc" before the end
// fits. The accented letters are single bytes, 0xC9 and 0xE9, which case folding of plain ASCII
// would keep apart.
INSTANTIATE_TEST_SUITE_P(Wildcards, PatternTest,
                         testing::ValuesIn(std::vector<PatternCase>{
                             {"StarDotStarWithExtension", "a.b", "*.*", true},
                             {"StarDotStarWithoutExtension", "README", "*.*", true},
                             {"ExtensionIgnoresCase", "main.msf", "*.MSF", true},
                             {"LongerExtensionDoesNotMatch", "x.msfx", "*.MSF", false},
                             {"QuestionIsOneCharacter", "a.txt", "?.txt", true},
                             {"QuestionIsNotTwo", "ab.txt", "?.txt", false},
                             {"QuestionIsNotNone", ".txt", "?.txt", false},
                             {"PrefixAndExtension", "VEXMORItems.VXD", "vexmor*.vxd", true},
                             {"StarNeedsBacktracking", "abcbc", "a*bc", true},
                             {"StarsInTheMiddle", "a-x-b-y-c", "a*b*c", true},
                             {"NoWildcardIsEquality", "Name.VXD", "NAME.vxd", true},
                             {"NoWildcardDiffers", "Name.VXD", "Nam.vxd", false},
                             {"NameDotStarMatchesBareName", "Sketches", "Sketches.*", true},
                             {"NameDotStarNeedsTheName", "Other", "Sketches.*", false},
                             {"AccentedLettersIgnoreCase", "\xC9T\xC9.txt", "\xE9t\xE9.TXT", true},
                         }),
                         vxtest::ParamName());

TEST_F(FoldersTest, DirListsNormalFilesSortedByDefault) {
    // The order ignores case: by byte value "VexmorSystemMain.MSF" would come before "readme". The
    // folder Vexmor matches the pattern but is left out.
    EXPECT_THAT(vb::Dir(P("System/*.*")), ElementsAre("DEFAULT.VXI", "readme", "VexmorSystemMain.MSF"));
    EXPECT_THAT(vb::Dir(P("system\\*.msf")), ElementsAre("VexmorSystemMain.MSF"));
    EXPECT_THAT(vb::Dir(P("SYSTEM/VEXMOR/*")), ElementsAre("VEXMORItems.VXD", "VEXMORSpells.VXD"));
    // A path ending in a separator lists the folder as if "*" followed.
    EXPECT_THAT(vb::Dir(P("System/Vexmor/")), ElementsAre("VEXMORItems.VXD", "VEXMORSpells.VXD"));
}

TEST_F(FoldersTest, DirAttributesAddFoldersAndHiddenFiles) {
    // The attribute adds folders to the normal files instead of selecting folders alone, and the
    // entries are sorted together.
    EXPECT_THAT(vb::Dir(P("System/Vexmor/*"), vb::DirDirectory),
                ElementsAre("Backup", "Resource", "VEXMORItems.VXD", "VEXMORSpells.VXD"));
    // A leading dot is what makes a file hidden; the folders stay out because only the hidden flag
    // is given.
    EXPECT_THAT(vb::Dir(P("System/Vexmor/*"), vb::DirHidden),
                ElementsAre(".hidden", "VEXMORItems.VXD", "VEXMORSpells.VXD"));
    EXPECT_THAT(vb::Dir(P("System/*"), vb::DirDirectory),
                ElementsAre("DEFAULT.VXI", "readme", "Vexmor", "VexmorSystemMain.MSF"));
}

TEST_F(FoldersTest, DirOfOneNameGivesItsSpellingOnDisk) {
    EXPECT_THAT(vb::Dir(P("system/vexmor/vexmoritems.vxd")), ElementsAre("VEXMORItems.VXD"));
    // A plain name follows the same attribute rules as a pattern, so an existing folder is not
    // found until folders are asked for.
    EXPECT_THAT(vb::Dir(P("System/Vexmor/Backup")), IsEmpty());
    EXPECT_THAT(vb::Dir(P("System/Vexmor/Backup"), vb::DirDirectory), ElementsAre("Backup"));
    EXPECT_THAT(vb::Dir(P("System/Vexmor/Missing.VXD")), IsEmpty());
    // A missing folder gives an empty list here, while Kill raises an error for the same path.
    EXPECT_THAT(vb::Dir(P("Nowhere/*.*")), IsEmpty());
    EXPECT_THAT(vb::Dir(""), IsEmpty());
}

TEST_F(FoldersTest, FileExistsAnswersForNormalFilesOnly) {
    EXPECT_TRUE(vb::FileExists(P("SYSTEM/default.vxi")));
    // A pattern is allowed and is true when at least one normal file matches.
    EXPECT_TRUE(vb::FileExists(P("System/*.VXI")));
    EXPECT_FALSE(vb::FileExists(P("System/*.TXT")));
    EXPECT_FALSE(vb::FileExists(P("System/Vexmor")));
    // Hidden files count as absent, as in a plain listing, so a false result does not prove the
    // name is free.
    EXPECT_FALSE(vb::FileExists(P("System/Vexmor/.hidden")));
    EXPECT_FALSE(vb::FileExists(P("Nowhere/x")));
    EXPECT_TRUE(vb::FolderExists(P("system/vexmor/BACKUP")));
    EXPECT_FALSE(vb::FolderExists(P("System/DEFAULT.VXI")));
    EXPECT_FALSE(vb::FolderExists(P("System/Gone")));
}

TEST_F(FoldersTest, KillDeletesTheMatchingFilesOnly) {
    vb::Kill(P("system/vexmor/*.vxd"));
    // Listing with both flags shows that everything not matching the pattern is still there.
    EXPECT_THAT(vb::Dir(P("System/Vexmor/*"), vb::DirHidden | vb::DirDirectory),
                ElementsAre(".hidden", "Backup", "Resource"));
    vb::Kill(P("System/readme"));
    EXPECT_FALSE(vb::FileExists(P("System/readme")));
}

TEST_F(FoldersTest, KillReportsWhatStopsIt) {
    EXPECT_EQ(ErrorOf([&] { vb::Kill(P("System/*.TXT")); }), vb::ErrFileNotFound);
    EXPECT_EQ(ErrorOf([&] { vb::Kill(P("Nowhere/*.*")); }), vb::ErrPathNotFound);
    // Kill looks for files only, so a folder of that name counts as no match and not as a refused
    // access.
    EXPECT_EQ(ErrorOf([&] { vb::Kill(P("System/Vexmor")); }), vb::ErrFileNotFound);
    vb::OpenBinary(1, P("System/Vexmor/VEXMORSpells.VXD"));
    // Both .VXD files match but only the second in order is open. The open check has to cover all
    // matches before the first deletion, or VEXMORItems.VXD would already be gone.
    EXPECT_EQ(ErrorOf([&] { vb::Kill(P("System/Vexmor/*.VXD")); }), vb::ErrPathFileAccess);
    EXPECT_TRUE(vb::FileExists(P("System/Vexmor/VEXMORItems.VXD"))); // nothing went
}

TEST_F(FoldersTest, MkDirAndRmDir) {
    // The parent is found in any case, while the new folder takes its name as written.
    vb::MkDir(P("system/vexmor/AutoBackup"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "System" / "Vexmor" / "AutoBackup"));
    // A folder that differs only in case counts as existing, although a case-sensitive file system
    // would allow a second one.
    EXPECT_EQ(ErrorOf([&] { vb::MkDir(P("System/Vexmor/autobackup")); }), vb::ErrPathFileAccess);
    EXPECT_EQ(ErrorOf([&] { vb::MkDir(P("System/Gone/Sub")); }), vb::ErrPathNotFound);
    vb::RmDir(P("SYSTEM/VEXMOR/AUTOBACKUP\\"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "System" / "Vexmor" / "AutoBackup"));
    // Only empty folders are removed; this one still holds files and subfolders.
    EXPECT_EQ(ErrorOf([&] { vb::RmDir(P("System/Vexmor")); }), vb::ErrPathFileAccess); // not empty
    EXPECT_EQ(ErrorOf([&] { vb::RmDir(P("System/Gone")); }), vb::ErrPathNotFound);
}

TEST_F(FoldersTest, FileCopyReplacesTheDestinationAndKeepsTheTime) {
    const auto source = dir_ / "System" / "Vexmor" / "VEXMORItems.VXD";
    // Access and modification time, both set far in the past so that a copy stamped with the
    // current time could not match.
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, source.c_str(), times, 0);
    // Longer than the source on purpose: overwriting without cutting the file would leave the rest
    // of this text after "items".
    vbtest::WriteFile(dir_ / "System" / "Vexmor" / "Backup" / "VEXMORItems.BAK", "an older, longer copy");

    vb::FileCopy(P("system/vexmor/vexmoritems.vxd"), P("System/Vexmor/backup/vexmoritems.bak"));
    const auto copy = dir_ / "System" / "Vexmor" / "Backup" / "VEXMORItems.BAK";
    EXPECT_EQ(vbtest::ReadFile(copy), "items");
    struct stat st {};
    ::stat(copy.c_str(), &st);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    // With hidden files included, this would show a leftover working copy as well as a second file
    // under the lower-case name.
    EXPECT_THAT(vb::Dir(P("System/Vexmor/Backup/*"), vb::DirHidden), ElementsAre("VEXMORItems.BAK"));

    vb::FileCopy(P("System/DEFAULT.VXI"), P("System/Vexmor/Backup/New.VXI"));
    EXPECT_EQ(vbtest::ReadFile(dir_ / "System" / "Vexmor" / "Backup" / "New.VXI"), "vxi");
}

TEST_F(FoldersTest, FileCopyReportsWhatStopsIt) {
    EXPECT_EQ(ErrorOf([&] { vb::FileCopy(P("System/none.vxd"), P("System/x")); }), vb::ErrFileNotFound);
    // A missing file and a missing folder are told apart: the error names the first thing that
    // cannot be found.
    EXPECT_EQ(ErrorOf([&] { vb::FileCopy(P("Gone/none.vxd"), P("System/x")); }), vb::ErrPathNotFound);
    EXPECT_EQ(ErrorOf([&] { vb::FileCopy(P("System/readme"), P("Gone/x")); }), vb::ErrPathNotFound);
    EXPECT_EQ(ErrorOf([&] { vb::FileCopy(P("System/readme"), P("System/Vexmor")); }), vb::ErrPathFileAccess);
    vb::OpenBinary(1, P("System/readme"));
    // An open source gives a different error here than in Name, so callers cannot treat the two
    // alike.
    EXPECT_EQ(ErrorOf([&] { vb::FileCopy(P("System/readme"), P("System/copy")); }), vb::ErrPermissionDenied);
    // The refusal comes before the destination is created.
    EXPECT_FALSE(vb::FileExists(P("System/copy")));
}

TEST_F(FoldersTest, NameRenamesAndMoves) {
    vb::Name(P("system/readme"), P("System/Vexmor/ReadMe.txt"));
    EXPECT_EQ(vbtest::ReadFile(dir_ / "System" / "Vexmor" / "ReadMe.txt"), "text");
    // Looked up without regard to case, the new name finds the source itself. That must not count
    // as a name already taken.
    vb::Name(P("System/Vexmor/readme.TXT"), P("System/Vexmor/README.TXT")); // a change of case only
    EXPECT_THAT(vb::Dir(P("System/Vexmor/*.txt")), ElementsAre("README.TXT"));
    // Folders are renamed the same way as files.
    vb::Name(P("System/Vexmor/Backup"), P("System/Vexmor/OldBackup"));
    EXPECT_TRUE(vb::FolderExists(P("System/Vexmor/OldBackup")));
}

TEST_F(FoldersTest, NameReplacingPutsTheFileOverTheOneOfThatNameInAnyCase) {
    // The target is resolved to its spelling on disk first, so the old file is overwritten and
    // keeps its name.
    vb::NameReplacing(P("System/readme"), P("system/vexmor/vexmoritems.vxd"));
    EXPECT_EQ(vbtest::ReadFile(dir_ / "System" / "Vexmor" / "VEXMORItems.VXD"), "text")
        << "the file of that name in another case is replaced, not joined by a second one";
    EXPECT_FALSE(vb::FileExists(P("System/readme")));
    // With nothing to replace this is a plain move, and the new name is used as written.
    vb::NameReplacing(P("System/DEFAULT.VXI"), P("System/Vexmor/Resource/New.VXR"));
    EXPECT_EQ(vbtest::ReadFile(dir_ / "System" / "Vexmor" / "Resource" / "New.VXR"), "vxi");
}

TEST_F(FoldersTest, NameReplacingReportsWhatStopsIt) {
    EXPECT_EQ(ErrorOf([&] { vb::NameReplacing(P("System/none"), P("System/x")); }), vb::ErrFileNotFound);
    // Only files are replaced; an existing folder in the target's place is refused.
    EXPECT_EQ(ErrorOf([&] { vb::NameReplacing(P("System/readme"), P("System/Vexmor/Backup")); }),
              vb::ErrPathFileAccess);
    // Here the target is open, not the source: its number would go on using a file no longer
    // reachable by that name.
    vb::OpenBinary(1, P("System/DEFAULT.VXI"));
    EXPECT_EQ(ErrorOf([&] { vb::NameReplacing(P("System/readme"), P("System/default.vxi")); }),
              vb::ErrPathFileAccess);
    EXPECT_EQ(vbtest::ReadFile(dir_ / "System" / "DEFAULT.VXI"), "vxi") << "an open file is never replaced";
}

TEST_F(FoldersTest, LinkFileGivesASecondNameToTheSameContent) {
    vb::LinkFile(P("system/default.vxi"), P("System/0123.VXI"));
    EXPECT_EQ(vbtest::ReadFile(dir_ / "System" / "0123.VXI"), "vxi");
    // Deleting the second name leaves the content reachable under the first.
    vb::Kill(P("System/0123.VXI"));
    EXPECT_EQ(vbtest::ReadFile(dir_ / "System" / "DEFAULT.VXI"), "vxi") << "the file keeps its own name";
    // Unlike NameReplacing, a link never takes the place of an existing file, even one spelled in
    // another case.
    EXPECT_EQ(ErrorOf([&] { vb::LinkFile(P("System/readme"), P("System/default.vxi")); }), vb::ErrFileExists);
    EXPECT_EQ(ErrorOf([&] { vb::LinkFile(P("System/none"), P("System/x")); }), vb::ErrFileNotFound);
}

TEST_F(FoldersTest, FlushToDiskTakesFilesAndFoldersAndReportsAMissingOne) {
    // No result to compare: these two calls pass by not raising an error.
    vb::FlushToDisk(P("system/vexmor/vexmoritems.vxd"));
    vb::FlushToDisk(P("System/Vexmor/"));
    EXPECT_EQ(ErrorOf([&] { vb::FlushToDisk(P("System/none")); }), vb::ErrFileNotFound);
}

TEST_F(FoldersTest, NameReportsWhatStopsIt) {
    EXPECT_EQ(ErrorOf([&] { vb::Name(P("System/none"), P("System/x")); }), vb::ErrFileNotFound);
    // Name refuses a target that exists, where NameReplacing would overwrite it; the caller picks
    // the behaviour by picking the function.
    EXPECT_EQ(ErrorOf([&] { vb::Name(P("System/readme"), P("System/default.vxi")); }), vb::ErrFileExists);
    EXPECT_EQ(ErrorOf([&] { vb::Name(P("System/readme"), P("Gone/x")); }), vb::ErrPathNotFound);
    vb::OpenBinary(1, P("System/readme"));
    EXPECT_EQ(ErrorOf([&] { vb::Name(P("System/readme"), P("System/x")); }), vb::ErrPathFileAccess);
    // After three refusals the source still stands under its old name.
    EXPECT_TRUE(vb::FileExists(P("System/readme")));
}

TEST_F(FoldersTest, FileDateTimeIsTheLocalTimeOfTheLastChange) {
    std::tm local{};
    local.tm_year = 2021 - 1900;
    // Months count from 0 in std::tm, so 6 is July and matches the 7 given to DateSerial below;
    // years count from 1900.
    local.tm_mon = 6;
    local.tm_mday = 14;
    local.tm_hour = 15;
    local.tm_min = 4;
    local.tm_sec = 5;
    // Lets mktime work out whether daylight saving applies; a fixed value could shift the time by
    // an hour in some zones.
    local.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ::utimensat(AT_FDCWD, (dir_ / "System" / "readme").c_str(), times, 0);
    const vb::Date d = vb::FileDateTime(P("SYSTEM/README"));
    // The expected value is built from the same local parts, so the test holds in any time zone.
    EXPECT_DOUBLE_EQ(d, vb::DateSerial(2021, 7, 14) + vb::TimeSerial(15, 4, 5));
    EXPECT_EQ(ErrorOf([&] { vb::FileDateTime(P("System/none")); }), vb::ErrFileNotFound);
}

TEST_F(FoldersTest, FreeDiskSpaceOfAnExistingFolder) {
    // The amount depends on the machine, so only its being positive can be checked.
    EXPECT_GT(vb::FreeDiskSpace(P("system")), 0);
    EXPECT_EQ(ErrorOf([&] { vb::FreeDiskSpace(P("Gone/x")); }), vb::ErrPathNotFound);
}

} // namespace
