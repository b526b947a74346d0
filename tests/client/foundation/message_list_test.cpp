// Wrapping running text into list lines: at the last space that fits, inside a word when
// there is none, continuation lines marked " --"; top or bottom, selection and item data.
#include "client/foundation/message_list.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/support/service_fakes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps data parallel to lines, so a test can see which text and which item number ended up at
// each index. Nothing checks an index: Insert needs 0 to Count(), and SetItemData needs a line
// that is already there.
class FakeList : public vx::LineList {
  public:
    std::vector<std::string> lines;
    std::vector<std::int32_t> data;
    // Starts at -1, so a test that still finds -1 knows that no line was selected.
    int selected = -1;
    int refreshes = 0;
    int width = 0;
    int Count() override { return static_cast<int>(lines.size()); }
    void Insert(int index, const std::string& line) override {
        lines.insert(lines.begin() + index, line);
        data.insert(data.begin() + index, 0);
    }
    void SetItemData(int index, std::int32_t value) override {
        data[static_cast<std::size_t>(index)] = value;
    }
    void Select(int index) override { selected = index; }
    int WidthPixels() override { return width; }
    void Refresh() override { ++refreshes; }
};

class MessageList : public testing::Test {
  protected:
    // The slot holds a bare pointer to this fixture's measurer, so TearDown has to put the
    // previous one back before the measurer is destroyed.
    void SetUp() override { previous = vx::InstallService<vx::TextMeasurer>(&measurer); }
    void TearDown() override { vx::InstallService<vx::TextMeasurer>(previous); }
    // A list with room for `characters` characters of 10 pixels.
    void Room(int characters) { list.width = characters * 10 + 4 + GetSystemMetrics(SM_CXVSCROLL); }
    // The wrapping works on the string it is given, so last ends up holding the final piece, mark
    // included, and not the whole text.
    void Add(std::string text, bool atTop = false, bool selectFirst = false,
             std::optional<std::int16_t> item = {}) {
        last = std::move(text);
        vx::qvAddStringToList(0, list, last, atTop, selectFirst, item);
    }
    FakeList list;
    std::string last;
    vxtest::FixedTextMeasurer measurer{10};
    vx::TextMeasurer* previous = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(MessageList, AFittingTextIsOneLineAndTheLastLineIsSelected) {
    Room(20);
    Add("older");
    Add("hello there");
    EXPECT_EQ(list.lines, (Lines{"older", "hello there"}));
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(list.refreshes, 2);
    EXPECT_EQ(last, "hello there");
}

TEST_F(MessageList, AtTopTheTextBecomesTheFirstLineAndSelectFirstSelectsIt) {
    Room(20);
    Add("older");
    Add("newer", true, true);
    EXPECT_EQ(list.lines, (Lines{"newer", "older"}));
    EXPECT_EQ(list.selected, 0);
}

// Thirteen characters reach into "brown", so the break goes back to the space at index 9. That
// space stays with the rest: " --" plus " brown fox" is again 13 characters and just fits.
TEST_F(MessageList, ATextBreaksAtTheLastSpaceThatFits) {
    Room(13); // "the quick bro"
    Add("the quick brown fox");
    EXPECT_EQ(list.lines, (Lines{"the quick", " -- brown fox"}));
    EXPECT_EQ(last, " -- brown fox");
}

TEST_F(MessageList, AWordLongerThanTheListBreaksOneCharacterShortOfWhatFits) {
    Room(12);
    Add("abcdefghijklmnopq");
    EXPECT_EQ(list.lines, (Lines{"abcdefghijk", " --lmnopq"}));
}

// The mark is followed by the space kept from the break, at index 3. Breaking there would leave a
// line of only the mark and get no further, so the long word is cut at 11 of the 12 characters
// instead.
TEST_F(MessageList, AContinuationIsNeverBrokenRightAfterItsMark) {
    Room(12);
    Add("ab extraordinarilylongword");
    EXPECT_EQ(list.lines, (Lines{"ab", " -- extraor", " --dinarily", " --longword"}));
}

// Each piece goes in below the one before it, not at index 0, which would reverse them. Without
// selectFirst the selection is still the list's last line, here the old one at index 3.
TEST_F(MessageList, AtTopAWrappedTextKeepsItsReadingOrderAboveOlderLines) {
    Room(10);
    Add("old line");
    Add("one two three four", true);
    EXPECT_EQ(list.lines, (Lines{"one two", " -- three", " -- four", "old line"}));
    EXPECT_EQ(list.selected, 3);
}

TEST_F(MessageList, AnEmptyTextAddsNothingButStillSelectsAndRefreshes) {
    Room(10);
    Add("a");
    Add("b");
    list.selected = -1;
    Add("");
    EXPECT_EQ(list.lines.size(), 2u);
    EXPECT_EQ(list.selected, 1);
    EXPECT_EQ(list.refreshes, 3);
}

TEST_F(MessageList, AnEmptyListGetsNoSelection) {
    Room(10);
    Add("");
    EXPECT_EQ(list.selected, -1);
    EXPECT_EQ(list.refreshes, 1);
}

TEST_F(MessageList, TheItemNumberGoesWithEveryLineOfTheText) {
    Room(10);
    Add("first", false, false, 3);
    Add("seven eight nine", false, false, 7);
    EXPECT_EQ(list.lines, (Lines{"first", "seven", " -- eight", " -- nine"}));
    EXPECT_EQ(list.data, (std::vector<std::int32_t>{3, 7, 7, 7}));
}

TEST_F(MessageList, AtTopTheItemNumberGoesWithTheNewLinesNotTheOldOnes) {
    Room(10);
    Add("old", false, false, 1);
    Add("seven eight", true, false, 7);
    EXPECT_EQ(list.data, (std::vector<std::int32_t>{7, 7, 1}));
}

// Even the mark is wider than this list. Each round must still take one character of text, or the
// wrapping would not end.
TEST_F(MessageList, AListTooNarrowForAnythingStillEndsWithOneCharacterALine) {
    Room(0);
    Add("abc");
    EXPECT_EQ(list.lines, (Lines{"a", " --b", " --c"}));
}

// A break at index 0 would give an empty line and leave the text as long as before. So 5 of the 6
// fitting characters are taken, as in a text without spaces.
TEST_F(MessageList, ALeadingSpaceIsNoPlaceToBreak) {
    Room(6);
    Add(" abcdefghi");
    EXPECT_EQ(list.lines, (Lines{" abcd", " --ef", " --ghi"}));
}

} // namespace
