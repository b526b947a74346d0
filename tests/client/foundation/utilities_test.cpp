// The shared helpers: file-name parts, file and folder tests, bits, number texts and
// coordinate texts.
#include "client/foundation/error_report.hpp"
#include "client/foundation/utilities.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Pins down the edge behaviour of small helper functions, mainly through tables of inputs and
// expected results. One row type serves both path functions, while the bit, number and coordinate
// groups have their own. The file tests work on real files in a temporary folder that the fixture
// fills anew for each test, so they need no order among themselves. Failure takes two forms here:
// the bit functions throw a numbered runtime error, whereas the coordinate reader sends a text to
// the installed reporter and returns zeroes.
struct PathCase {
    std::string name;
    std::string in;
    std::string out;
};

class FileNamePart : public testing::TestWithParam<PathCase> {};

TEST_P(FileNamePart, IsThePartAfterTheLastSeparator) {
    EXPECT_EQ(vx::GetFileNamePart(GetParam().in), GetParam().out);
}

// A drive colon counts as a separator too, so "C:SAVE.DAT" gives "SAVE.DAT". A separator that is
// the first character and the last one in the text is not cut off, while a path that ends in a
// separator has an empty name part.
INSTANTIATE_TEST_SUITE_P(Paths, FileNamePart,
                         testing::ValuesIn(std::vector<PathCase>{
                             {"WindowsPath", "C:\\GAMES\\SAVE.DAT", "SAVE.DAT"},
                             {"SlashPath", "/games/save/SAVE.DAT", "SAVE.DAT"},
                             {"NameOnly", "SAVE.DAT", "SAVE.DAT"},
                             {"DriveAndName", "C:SAVE.DAT", "SAVE.DAT"},
                             {"EndsWithSeparator", "C:\\GAMES\\", ""},
                             {"OnlyLeadingSeparator", "\\SAVE.DAT", "\\SAVE.DAT"},
                             {"Empty", "", ""},
                         }),
                         vxtest::ParamName());

class AddBackslashCase : public testing::TestWithParam<PathCase> {};

TEST_P(AddBackslashCase, EndsThePathWithOneSeparator) {
    EXPECT_EQ(vx::AddBackslash(GetParam().in), GetParam().out);
}

// Either kind of slash at the end is accepted as it is, so "C:\" does not become "C:\/". An empty
// path has no separator at its end and therefore turns into "/".
INSTANTIATE_TEST_SUITE_P(Paths, AddBackslashCase,
                         testing::ValuesIn(std::vector<PathCase>{
                             {"Plain", "/games", "/games/"},
                             {"AlreadySlash", "/games/", "/games/"},
                             {"AlreadyBackslash", "C:\\", "C:\\"},
                             {"Empty", "", "/"},
                         }),
                         vxtest::ParamName());

TEST(ExtractNullString, CutsAtTheFirstNul) {
    // The length 7 (3 + 1 + 3) is needed: built from the bare literal, the string would end at the
    // NUL and the test would have nothing to cut.
    EXPECT_EQ(vx::ExtractNullString(std::string("abc\0def", 7)), "abc");
    EXPECT_EQ(vx::ExtractNullString("abc"), "abc");
    EXPECT_EQ(vx::ExtractNullString(""), "");
}

class FileTests : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "Folder");
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a test looks for it.
        std::ofstream(dir.path() / "Game.VXD") << "x";
    }
    vxtest::TempDir dir;
};

TEST_F(FileTests, FileExistsFindsNormalFilesAndWildcards) {
    // The name is kept in a variable because FileExists takes the caller's own string and may
    // shorten it, as the next test shows.
    std::string name = (dir.path() / "Game.VXD").string();
    EXPECT_TRUE(vx::FileExists(name));
    name = (dir.path() / "game.vxd").string(); // without regard to case
    EXPECT_TRUE(vx::FileExists(name));
    name = (dir.path() / "*.VXD").string();
    EXPECT_TRUE(vx::FileExists(name));
    name = (dir.path() / "*.TXT").string();
    EXPECT_FALSE(vx::FileExists(name));
    // The folder is there, but a folder does not count as a file.
    name = (dir.path() / "Folder").string();
    EXPECT_FALSE(vx::FileExists(name));
    name = "";
    EXPECT_FALSE(vx::FileExists(name));
}

TEST_F(FileTests, FileExistsTestsOnlyThePartBeforeANulAndCutsTheCallersText) {
    // The 8 covers the NUL and the seven letters after it; without it nothing would be appended.
    std::string name = (dir.path() / "Game.VXD").string() + std::string("\0garbage", 8);
    EXPECT_TRUE(vx::FileExists(name));
    EXPECT_EQ(name, (dir.path() / "Game.VXD").string());
}

TEST_F(FileTests, ChangeToDirectoryTellsWhetherTheFolderCanBeEnteredAndStaysPut) {
    // The working folder belongs to the whole process, so it is compared after a success as well
    // as after a failure: a change left behind would affect later tests.
    const fs::path before = fs::current_path();
    EXPECT_TRUE(vx::ChangeToDirectory((dir.path() / "Folder").string()));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(vx::ChangeToDirectory((dir.path() / "Missing").string()));
    EXPECT_EQ(fs::current_path(), before);
    EXPECT_FALSE(vx::ChangeToDirectory((dir.path() / "Game.VXD").string()));
}

TEST(CollectionHasKey, TrueOnlyForAnObjectThatIsThere) {
    vb::Collection<std::shared_ptr<int>> objects;
    objects.Add(std::make_shared<int>(1), "One");
    // The key is present but holds no object, and the answer is the same as for the unknown key
    // "Two".
    objects.Add(nullptr, "Nothing");
    EXPECT_TRUE(vx::CollectionHasKey(objects, "ONE"));
    EXPECT_FALSE(vx::CollectionHasKey(objects, "Nothing"));
    EXPECT_FALSE(vx::CollectionHasKey(objects, "Two"));
    vb::Collection<int> numbers;
    numbers.Add(5, "Five");
    EXPECT_FALSE(vx::CollectionHasKey(numbers, "Five")); // not an object
}

// ---- bits -------------------------------------------------------------------------------------

struct BitCase {
    std::string name;
    int bit;
    // Wider than the 32-bit results, so that flags beyond their range can be passed in, as
    // BitErrors does with 2^33.
    std::int64_t flags;
    bool isSet;
    // What SetBit returns when its last argument is -1, which turns the bit on; setOff is the
    // result for 0.
    std::int32_t setOn;
    std::int32_t setOff;
};

class Bits : public testing::TestWithParam<BitCase> {};

TEST_P(Bits, TestSetAndClearOneBit) {
    const auto& c = GetParam();
    EXPECT_EQ(vx::IsBitSet(static_cast<std::int16_t>(c.bit), c.flags), c.isSet);
    EXPECT_EQ(vx::SetBit(static_cast<std::int16_t>(c.bit), c.flags, -1), c.setOn);
    EXPECT_EQ(vx::SetBit(static_cast<std::int16_t>(c.bit), c.flags, 0), c.setOff);
}

// Bits count from 0, so bit 3 is worth 8: setting it in 7 gives 15, and clearing it there leaves
// 7. Negative flags work on the two's complement pattern: -1 without bit 1 (worth 2) is -3.
INSTANTIATE_TEST_SUITE_P(Flags, Bits,
                         testing::ValuesIn(std::vector<BitCase>{
                             {"Bit3InEight", 3, 8, true, 8, 0},
                             {"Bit3InSeven", 3, 7, false, 15, 7},
                             {"Bit3InZero", 3, 0, false, 8, 0},
                             {"Bit0", 0, 5, true, 5, 4},
                             {"Bit30", 30, 0x40000000, true, 0x40000000, 0},
                             {"NegativeFlags", 1, -1, true, -1, -3},
                         }),
                         vxtest::ParamName());

TEST(BitErrors, Bit31OverflowsAndBeyond35IsOutOfRange) {
    // The catch is written out because the error's number matters, not just its type. FAIL returns
    // from the test at once, so a missing error also skips the checks below.
    try {
        // Bit 31 would be worth 2147483648, one more than a signed 32-bit number holds.
        vx::IsBitSet(31, 0);
        FAIL() << "no error";
    } catch (const vb::RuntimeError& err) {
        EXPECT_EQ(err.number(), vb::ErrOverflow);
    }
    try {
        vx::IsBitSet(36, 0);
        FAIL() << "no error";
    } catch (const vb::RuntimeError& err) {
        EXPECT_EQ(err.number(), vb::ErrSubscript);
    }
    try {
        // Bit 2 is fine here; it is the flags value 2^33 that does not fit into 32 bits.
        vx::SetBit(2, std::int64_t{1} << 33, 1);
        FAIL() << "no error";
    } catch (const vb::RuntimeError& err) {
        EXPECT_EQ(err.number(), vb::ErrOverflow);
    }
}

// ---- numbers ----------------------------------------------------------------------------------

struct NumberCase {
    std::string name;
    std::int64_t rawAmount; // Currency, scaled by 10,000
    bool blank;
    std::string text;
};

class NumberText : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, IsAWholeNumberWithThousandsSeparators) {
    EXPECT_EQ(vx::FormatNumberText(GetParam().rawAmount, GetParam().blank), GetParam().text);
}

// The raw amounts carry four decimal places: 4000 is 0.4 and gives "0", 15000 is 1.5 and gives
// "2". With blank set, even the amount 1,234 gives an empty text.
INSTANTIATE_TEST_SUITE_P(Amounts, NumberText,
                         testing::ValuesIn(std::vector<NumberCase>{
                             {"Zero", 0, false, "0"},
                             {"Million", 1234567LL * 10000, false, "1,234,567"},
                             {"Small", 999LL * 10000, false, "999"},
                             {"RoundsToNothing", 4000, false, "0"},
                             {"Negative", -1234LL * 10000, false, "-1,234"},
                             {"Rounded", 15000, false, "2"},
                             {"Blank", 1234LL * 10000, true, ""},
                         }),
                         vxtest::ParamName());

// ---- coordinates ------------------------------------------------------------------------------

struct CoordCase {
    std::string name;
    std::string text;
    vx::MazeCoords coords;
};

class Coordinates : public testing::TestWithParam<CoordCase> {};

TEST_P(Coordinates, AreReadFieldByField) {
    EXPECT_EQ(vx::QVGetCoords(GetParam().text), GetParam().coords);
}

// A missing or unreadable field counts as 0 and does not shift the ones after it: "1,,3" gives 1,
// 0, 3. Fields past the third land in the third, so "1,2,3,4" ends with 4. Halves round to the
// even neighbour, 2.5 to 2 and 3.5 to 4.
INSTANTIATE_TEST_SUITE_P(Texts, Coordinates,
                         testing::ValuesIn(std::vector<CoordCase>{
                             {"Three", "12,3,40", {12, 3, 40}},
                             {"Two", "7,8", {7, 8, 0}},
                             {"MissingMiddle", "1,,3", {1, 0, 3}},
                             {"TrailingComma", "1,2,", {1, 2, 0}},
                             {"FourthOverwritesZ", "1,2,3,4", {1, 2, 4}},
                             {"Empty", "", {0, 0, 0}},
                             {"Blanks", " 5 , 6 ,7", {5, 6, 7}},
                             {"Negative", "-2,3,1", {-2, 3, 1}},
                             {"HalfToEven", "2.5,3.5,0", {2, 4, 0}},
                             {"Letters", "x,9,y", {0, 9, 0}},
                         }),
                         vxtest::ParamName());

TEST(CoordinateErrors, ANumberBeyondTheIntegerRangeIsReportedAndGivesZeroes) {
    vxtest::RecordingErrorReporter reporter;
    // Declared after the reporter, so it is destroyed first and the reporter outlives its
    // installation.
    vx::ScopedService<vx::ErrorReporter> installed(reporter);
    // 40000 is above 32767, the 16-bit limit. The 1 that was read before it is dropped as well:
    // the result is all zeroes, not a half-filled position.
    EXPECT_EQ(vx::QVGetCoords("1,40000,2"), (vx::MazeCoords{0, 0, 0}));
    EXPECT_EQ(reporter.reports,
              std::vector<std::string>{"Error 'Overflow' occurred in (VEXMOR)MAINSHD:QVGetCoords!"});
}

} // namespace
