/*
 * Checks the path helpers: wildcard matching, splitting a path into parts, deciding what counts as
 * a bare file name, editing paths as text, and looking things up on disk without regard to case.
 * The first groups are tables of cases and work on strings alone. The tests near the end create
 * files in a temporary directory, because the result depends on how the names are really spelled
 * there. Slash and backslash are both accepted as separators throughout, and a path may carry a
 * drive letter.
 */
#include "view/resources/path_utils.hpp"

#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/view/view_test_support.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Shared by the two matching tests below, which feed the same kind of case to different functions.
struct MatchCase {
    std::string name;
    std::string pattern;
    std::string text;
    bool matches;
};

// Covers the plain matcher, which takes the text as one piece. A star ends the comparison with
// success: "a*z" matches "abc", as 'a' agrees and the z after the star is not looked at, but it
// fails on "bcz" at the first letter.
class WildcardMatchTest : public testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTest, Matches) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(vxv::WildcardMatch(c.pattern, c.text), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, WildcardMatchTest,
                         testing::ValuesIn(std::vector<MatchCase>{
                             {"LetterAndQuestionMarkNeedTwoCharacters", "a?", "a", false},
                             {"StarMatchesEmpty", "*", "", true},
                             {"EmptyPatternMatchesOnlyEmpty", "", "x", false},
                             {"EmptyMatchesEmpty", "", "", true},
                             {"NothingAfterTheStarIsCompared", "a*z", "abc", true},
                             {"FirstLetterMustMatch", "a*z", "bcz", false},
                             {"CaseIsIgnored", "WallTex", "walltex", true},
                             {"QuestionMarkIsOneCharacter", "t?x", "tex", true},
                             {"TextLongerThanPattern", "ab", "abc", false},
                             {"TextShorterThanPattern", "abc", "ab", false},
                         }),
                         vxtest::ParamName());

class PathMatchesTest : public testing::TestWithParam<MatchCase> {};

TEST_P(PathMatchesTest, Matches) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(vxv::PathMatches(c.pattern, c.text), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, PathMatchesTest,
                         testing::ValuesIn(std::vector<MatchCase>{
                             {"StarMatchesNamesWithoutExtension", "*", "readme", true},
                             {"StarMatchesNamesWithExtension", "*", "wall.vxt", true},
                             {"ExtensionIgnoresCase", "*.png", "SKY.PNG", true},
                             {"OtherExtension", "*.png", "sky.bmp", false},
                             {"TitleAndExtensionSeparately", "tex??.vxt", "tex01.vxt", true},
                             {"StarDotStarMatchesNoExtension", "*.*", "readme", true},
                             {"ExtensionPatternNeedsAnExtension", "*.png", "png", false},
                         }),
                         vxtest::ParamName());

// The expected parts put back together give the path again: the folder keeps its last separator
// and the extension its dot.
struct SplitCase {
    std::string name;
    std::string path;
    vxv::PathParts parts;
    // A sum of bits: 1 for a drive, 2 for a folder, 4 for a name, 8 for an extension and 16 for a
    // wildcard. The full path has the first four, so 1 + 2 + 4 + 8 = 15.
    int flags;
};

// The split is purely textual. The last dot after the last separator starts the extension, so
// "v1.2/name" has none, and ".." comes out as the name "." with the extension ".", giving 4 + 8 =
// 12.
class SplitPathTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathTest, Splits) {
    const SplitCase& c = GetParam();
    const vxv::PathParts p = vxv::SplitPath(c.path);
    EXPECT_EQ(p.drive, c.parts.drive);
    EXPECT_EQ(p.folder, c.parts.folder);
    EXPECT_EQ(p.name, c.parts.name);
    EXPECT_EQ(p.extension, c.parts.extension);
    EXPECT_EQ(vxv::PathGetPartFlags(c.path), c.flags);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitPathTest,
    testing::ValuesIn(std::vector<SplitCase>{
        {"Full", "C:\\Games\\Vexmor\\wall.VXT", {"C:", "\\Games\\Vexmor\\", "wall", ".VXT"}, 15},
        {"Slashes", "data/tex/sky.png", {"", "data/tex/", "sky", ".png"}, 14},
        {"MixedSeparators", "a\\b/c", {"", "a\\b/", "c", ""}, 6},
        {"FolderOnly", "dir/", {"", "dir/", "", ""}, 2},
        {"DotInFolderOnly", "v1.2/name", {"", "v1.2/", "name", ""}, 6},
        {"Wildcard", "*.vxt", {"", "", "*", ".vxt"}, 4 | 8 | 16},
        {"DotDot", "..", {"", "", ".", "."}, 12},
    }),
    vxtest::ParamName());

struct BareCase {
    std::string name;
    std::string text;
    bool bare;
};

// Fixes the rule for names that a folder may accept: no separator of either kind, no drive, not
// empty, and neither "." nor "..". A leading dot alone is fine. The backslash counts even where
// the system would allow it in a file name, because the path helpers read it as a separator.
class BareFileNameTest : public testing::TestWithParam<BareCase> {};

TEST_P(BareFileNameTest, Decides) {
    EXPECT_EQ(vxv::IsBareFileName(GetParam().text), GetParam().bare);
}

INSTANTIATE_TEST_SUITE_P(Cases, BareFileNameTest,
                         testing::ValuesIn(std::vector<BareCase>{
                             {"Plain", "vexmoritems.vxd", true},
                             {"NoExtension", "readme", true},
                             {"LeadingDot", ".hidden", true},
                             {"Empty", "", false},
                             {"Dot", ".", false},
                             {"DotDot", "..", false},
                             {"Slash", "sub/x.vxd", false},
                             {"Backslash", "sub\\x.vxd", false},
                             {"ParentSlash", "../x", false},
                             {"ParentBackslash", "..\\x", false},
                             {"Absolute", "/etc/passwd", false},
                             {"Drive", "c:x.vxd", false},
                         }),
                         vxtest::ParamName());

TEST(PathUtils, BackslashHelpersLeaveTheirEdgeCasesAlone) {
    // A lone separator is the root; stripping it would leave an empty, relative path.
    std::string root = "\\";
    vxv::PathRemoveBackslash(root);
    EXPECT_EQ(root, "\\");
    // Adding a separator to an empty path would turn the current folder into the root, so it stays
    // empty.
    std::string empty;
    vxv::PathAddBackslash(empty);
    EXPECT_EQ(empty, "");
    std::string folder = "data";
    vxv::PathAddBackslash(folder);
    EXPECT_EQ(folder, "data/");
    // Adding is safe to repeat: a path that already ends in a separator does not get a second one.
    vxv::PathAddBackslash(folder);
    EXPECT_EQ(folder, "data/");
    vxv::PathRemoveBackslash(folder);
    EXPECT_EQ(folder, "data");
}

TEST(PathUtils, RelativeOrNot) {
    EXPECT_TRUE(vxv::PathIsRelative(""));
    EXPECT_TRUE(vxv::PathIsRelative("Textures/wall.vxt"));
    EXPECT_FALSE(vxv::PathIsRelative("/data"));
    EXPECT_FALSE(vxv::PathIsRelative("\\data"));
    // Having a drive is enough to count as not relative, even with no separator after the colon.
    EXPECT_FALSE(vxv::PathIsRelative("C:name"));
}

TEST(PathUtils, ExtensionsAndParts) {
    std::string p = "sys/VEXMOR";
    vxv::PathDefaultExtension(p, ".VXI");
    EXPECT_EQ(p, "sys/VEXMOR.VXI");
    // A default applies only where no extension is present, so .VXI stays.
    vxv::PathDefaultExtension(p, ".VXR");
    EXPECT_EQ(p, "sys/VEXMOR.VXI");
    // Replaces the extension and supplies the dot when the caller leaves it out.
    vxv::PathSetExtension(p, "VXR");
    EXPECT_EQ(p, "sys/VEXMOR.VXR");
    EXPECT_TRUE(vxv::PathExtensionIs(p, ".vxr"));
    vxv::PathRemoveParts(p, vxv::kPathExtension);
    EXPECT_EQ(p, "sys/VEXMOR");
    vxv::PathRemoveParts(p, vxv::kPathDrive | vxv::kPathFolder);
    EXPECT_EQ(p, "VEXMOR");
    // Only the last extension comes off; "wall.tex" keeps its inner dot.
    EXPECT_EQ(vxv::PathGetTitle("a/b/wall.tex.vxt"), "wall.tex");
    EXPECT_EQ(vxv::PathGetFileName("a\\b\\wall.vxt"), "wall.vxt");
    EXPECT_EQ(vxv::PathGetExtension("a/b/wall"), "");
}

TEST(PathUtils, FullPathsResolveDotsAndBackslashes) {
    EXPECT_EQ(vxv::FullPathName("/a/b/../c/./d"), "/a/c/d");
    // Backslashes become slashes, and the separator at the end is kept, so a folder path still
    // reads as a folder.
    EXPECT_EQ(vxv::FullPathName("\\a\\b\\"), "/a/b/");
    std::string p = "x/../y";
    vxv::PathMakeFull(p);
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // A relative path is joined to the working directory, and "x/.." cancels out.
    EXPECT_EQ(p, std::string(cwd) + "/y");
    EXPECT_EQ(vxv::PathGetFolder("/a/b/name.txt"), "/a/b/");
    // A path ending in a separator is already a folder and comes back whole, not as its parent.
    EXPECT_EQ(vxv::PathGetFolder("/a/b/"), "/a/b/");
    EXPECT_EQ(vxv::PathGetFolder(""), "");
}

TEST(PathUtils, ExistingPathsAreFoundWithoutRegardToCase) {
    vxtest::TempDir dir;
    std::filesystem::create_directories(dir / "System" / "Vexmor");
    vxvtest::WriteFileText(dir / "System" / "Vexmor" / "VexmorItems.VXD", "items");
    // The folders and the file are asked for in the wrong case and with backslashes, so each level
    // has to be matched against the names on disk.
    const std::string asked = dir.folder() + "system\\VEXMOR\\vexmoritems.vxd";
    EXPECT_EQ(vxv::ResolveExistingPath(asked), (dir / "System" / "Vexmor" / "VexmorItems.VXD").string());
    EXPECT_TRUE(vxv::PathFileExists(asked));
    EXPECT_EQ(vxv::PathGetFileSize(asked), 5u);
    EXPECT_TRUE(vxv::PathDirectoryExists(dir.folder() + "SYSTEM/"));
    // The folder exists under another spelling, but a directory does not count as a file.
    EXPECT_FALSE(vxv::PathFileExists(dir.folder() + "system"));
    // A new name keeps the part that exists in its real case.
    EXPECT_EQ(vxv::ResolveExistingPath(dir.folder() + "system/new/File.txt"),
              (dir / "System").string() + "/new/File.txt");
}

TEST(PathUtils, FindFilesListsFilesOrFolders) {
    vxtest::TempDir dir;
    std::filesystem::create_directories(dir / "sub");
    vxvtest::WriteFileText(dir / "b.png", "");
    vxvtest::WriteFileText(dir / "A.PNG", "");
    vxvtest::WriteFileText(dir / "c.bmp", "");
    std::vector<std::string> files, folders;
    ASSERT_TRUE(vxv::PathFindFiles(dir.folder() + "*.png", files, false));
    EXPECT_EQ(files, (std::vector<std::string>{dir.folder() + "A.PNG", dir.folder() + "b.png"}));
    // With true as the last argument, directories are listed instead of files, including "." and
    // "..", which a caller that walks down the tree has to skip.
    ASSERT_TRUE(vxv::PathFindFiles(dir.folder() + "*", folders, true));
    EXPECT_EQ(folders,
              (std::vector<std::string>{dir.folder() + ".", dir.folder() + "..", dir.folder() + "sub"}));
    std::vector<std::string> none;
    // Finding nothing is not an error, even when the folder itself is missing: the call succeeds
    // and adds no names.
    EXPECT_TRUE(vxv::PathFindFiles(dir.folder() + "missing/*", none, false));
    EXPECT_TRUE(none.empty());
}

TEST(PathUtils, MoveRefusesATakenDestination) {
    vxtest::TempDir dir;
    vxvtest::WriteFileText(dir / "a.txt", "a");
    vxvtest::WriteFileText(dir / "B.txt", "b");
    // B.txt already holds this name in another case. On a case-sensitive disk a bare rename would
    // succeed and leave both files.
    EXPECT_FALSE(vxv::PathMoveFile(dir.folder() + "a.txt", "b.txt"));
    EXPECT_TRUE(vxv::PathMoveFile(dir.folder() + "a.txt", "c.txt")); // placed in the file's own folder
    EXPECT_EQ(vxvtest::ReadFileText(dir / "c.txt"), "a");
    EXPECT_TRUE(vxv::PathDeleteFile(dir.folder() + "C.TXT"));
    // The call before removed c.txt although it was asked for as C.TXT, so nothing is left to
    // delete and the answer is false.
    EXPECT_FALSE(vxv::PathDeleteFile(dir.folder() + "c.txt"));
}

} // namespace
