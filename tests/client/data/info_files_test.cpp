/*
 * Checks the numbered-text reader against sealed files built in a test folder. A test seals either
 * the output of WriteInfoFileData or bytes laid out by hand, then asks qvReadInfoFile for a text
 * by its number. The returned text and the separate result are checked apart, since an empty text
 * may be a stored one, a number out of range or a failed read. Faults inside an opened file also
 * appear in reports_.
 */
#include "client/data/info_files.hpp"

#include "client/foundation/language_filter.hpp"
#include "client/foundation/settings.hpp"
#include "tests/client/data/data_fixture.hpp"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using vxtest::ByteBuilder;

constexpr const char* kFile = "VEXMORInfoItems.VXD";

class InfoFileTest : public vxtest::DataFixture {};

TEST_F(InfoFileTest, LayoutIsACountOffsetsAndCountedTexts) {
    // Positions count from 1. The count and two offsets take 2 + 4 + 4 = 10 bytes, so text 0 is at
    // 11; its length and "ab" take 4 more, which puts text 1 at 15.
    EXPECT_EQ(vx::WriteInfoFileData({"ab", ""}),
              ByteBuilder{}.I(2).L(11).L(15).Counted("ab").Counted("").bytes);
}

TEST_F(InfoFileTest, ReadsTextsByTheirNumber) {
    Seal(kFile, vx::WriteInfoFileData({"A sharp blade.", "", "Rusty."}));
    // Starts at 99 so that the 0 below must come from the call.
    int result = 99;
    EXPECT_EQ(vx::qvReadInfoFile(kFile, 0, result), "A sharp blade.");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(vx::qvReadInfoFile(kFile, 1), "") << "a text of length 0";
    EXPECT_EQ(vx::qvReadInfoFile(kFile, 2), "Rusty.");
    EXPECT_TRUE(reports_.empty());
}

TEST_F(InfoFileTest, OnlyTheOffsetTableDecidesTheNumbers) {
    // Text 0 lies after text 1 in the file.
    Seal(kFile, ByteBuilder{}.I(2).L(17).L(11).Counted("back").Counted("front").bytes);
    EXPECT_EQ(vx::qvReadInfoFile(kFile, 0), "front");
    EXPECT_EQ(vx::qvReadInfoFile(kFile, 1), "back");
}

TEST_F(InfoFileTest, NumbersOutsideTheFileGiveTheEmptyTextAndKeepItSealed) {
    Seal(kFile, vx::WriteInfoFileData({"x", "y"}));
    int result = 99;
    EXPECT_EQ(vx::qvReadInfoFile(kFile, 2, result), "");
    // A number past the last text is no failure: the result is 0, unlike the missing file's -1.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(vx::qvReadInfoFile(kFile, -1), "");
    EXPECT_EQ(Unseal(kFile), vx::WriteInfoFileData({"x", "y"}));
}

TEST_F(InfoFileTest, MissingFileGivesTheEmptyTextQuietly) {
    int result = 0;
    EXPECT_EQ(vx::qvReadInfoFile(kFile, 0, result), "");
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(reports_.empty());
    EXPECT_TRUE(services_.messageBoxes.boxes.empty());
    EXPECT_FALSE(Exists(kFile));
}

TEST_F(InfoFileTest, RefusedFileNeverGivesItsErrorCodeAsText) {
    auto other = vxtest::TestHeader();
    // The file is sealed under a header with another creation date, then read under the usual one,
    // which refuses it with -2.
    other.CreatedOn = "12/12/2012";
    vx::SetLoadedSystemHeader(other);
    Seal(kFile, vx::WriteInfoFileData({"secret"}));
    vx::SetLoadedSystemHeader(vxtest::TestHeader());
    int result = 0;
    EXPECT_EQ(vx::qvReadInfoFile(kFile, 0, result), "");
    EXPECT_EQ(result, -2);
}

TEST_F(InfoFileTest, DamagedOffsetIsReported) {
    // The message adds 12 to the stored offset: 5000 becomes 5012.
    Seal(kFile, ByteBuilder{}.I(1).L(5000).Counted("x").bytes);
    int result = 0;
    EXPECT_EQ(vx::qvReadInfoFile(kFile, 0, result), "");
    EXPECT_EQ(result, -1);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0],
                HasSubstr("Error 'VEXMORInfoItems.VXD: record 'text 0' at position 5012: outside"));
    EXPECT_THAT(reports_[0], HasSubstr("' occurred in MAINSHD:qvReadInfoFile."));
}

TEST_F(InfoFileTest, NegativeStoredLengthIsReported) {
    // The count and one offset fill 6 bytes, so offset 7 is valid and the fault is the length
    // itself.
    Seal(kFile, ByteBuilder{}.I(1).L(7).I(-4).bytes);
    EXPECT_EQ(vx::qvReadInfoFile(kFile, 0), "");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("text length -4"));
}

TEST_F(InfoFileTest, TextsPassTheLanguageFilter) {
    vx::Settings().NoLanguage = true;
    const std::string word = vx::FilteredWords()[1].word; // four letters
    Seal(kFile, vx::WriteInfoFileData({"Oh " + word + " it."}));
    EXPECT_EQ(vx::qvReadInfoFile(kFile, 0), "Oh @#!* it.");
}

} // namespace
