// The console's lists: ids as item data, "<NONE>" in a disabled list, the selection kept or
// the last line, lists beyond 32,767 lines, and the ids of keyed items (letter case not
// counted, kept while the window lives).
#include "server/console/console_lists.hpp"
#include "tests/server/shell/shell_fixture.hpp"

namespace console_lists_test {

using namespace vx::server;

// Gives each test an empty list box on its own form, inside the shell's test environment. The
// tests fill it through FillList, often twice as a window's refresh would, and then compare the
// list's index with the id that SelectedId reads back.
class ConsoleLists : public vxtest::ServerShellTest {
  protected:
    // Ids run on from firstId, so the line at index i has id firstId + i and a test can work out
    // the id it expects from the index.
    static std::vector<ListLine> Numbered(int count, std::int32_t firstId) {
        std::vector<ListLine> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back({"line " + std::to_string(i), firstId + i});
        return lines;
    }
    // Declared before the list because the list's constructor takes the form; members are built in
    // this order and destroyed in reverse.
    forms::Form form{"frmListsTest"};
    forms::ListBox list{form, "lstTest"};
};

struct KeepCase {
    const char* name;
    int before;   // lines before the refresh
    int selected; // -1 none
    int after;
    bool keep;
    int expected;
};

class KeptSelection : public ConsoleLists, public testing::WithParamInterface<KeepCase> {};

// The ids start at 100 before the refresh and at 500 after it, so an id left over from the old
// lines would show. For "shorter_takes_last", index 2 no longer exists among two lines, so index 1
// with id 501 is expected.
TEST_P(KeptSelection, ThePositionOrTheLastLine) {
    const KeepCase& c = GetParam();
    FillList(list, Numbered(c.before, 100), false);
    list.SetListIndex(c.selected);
    int clicks = 0;
    // Attached after the first selection, so only a Click raised by the refresh is counted.
    list.OnClick = [&] { ++clicks; };
    FillList(list, Numbered(c.after, 500), c.keep);
    EXPECT_EQ(list.ListIndex(), c.expected);
    EXPECT_EQ(clicks, c.expected >= 0 ? 1 : 0) << "selecting again raises Click";
    const auto id = SelectedId(list);
    EXPECT_EQ(id.has_value(), c.expected >= 0);
    if (id) {
        EXPECT_EQ(*id, 500 + c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptSelection,
                         testing::ValuesIn(std::vector<KeepCase>{
                             {"same_length", 5, 2, 5, true, 2},
                             {"shorter_keeps", 5, 2, 4, true, 2},
                             {"shorter_takes_last", 5, 2, 2, true, 1},
                             {"none_selected", 5, -1, 5, true, -1},
                             {"not_kept", 5, 2, 5, false, -1},
                             {"emptied", 5, 2, 0, true, -1},
                         }),
                         [](const auto& test) { return std::string(test.param.name); });

// The placeholder can be selected from code, yet it gives no id, so callers must test the optional
// and not the list index.
TEST_F(ConsoleLists, NoLinesGiveNoneInADisabledListWithoutAnId) {
    FillList(list, {}, true);
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.List(0), "<NONE>");
    EXPECT_FALSE(list.Enabled());
    list.SetListIndex(0);
    EXPECT_FALSE(SelectedId(list).has_value());
    FillList(list, Numbered(1, 9), false);
    EXPECT_TRUE(list.Enabled());
}

// Both the count and the ids are out of 16-bit range: the last line has index 39999 and id 109999,
// and either would come back changed if cut to 16 bits.
TEST_F(ConsoleLists, ListsBeyondSixteenBitsKeepTheirIdsAndSelection) {
    constexpr int kCount = 40000;
    FillList(list, Numbered(kCount, 70000), false);
    ASSERT_EQ(list.ListCount(), kCount);
    list.SetListIndex(kCount - 1);
    FillList(list, Numbered(kCount, 70000), true);
    EXPECT_EQ(list.ListIndex(), kCount - 1);
    EXPECT_EQ(SelectedId(list), 70000 + kCount - 1);
    EXPECT_EQ(list.List(kCount - 1), "line 39999");
}

// KeyOf returns the spelling that was given first, "Abc", even after "ABC" has asked for the same
// id. Zero, negative ids and ids not handed out have no key.
TEST_F(ConsoleLists, KeysKeepTheirIdsWithoutRegardToLetterCase) {
    KeyIds ids;
    const std::int32_t first = ids.IdOf("Abc");
    const std::int32_t second = ids.IdOf("xyz");
    EXPECT_NE(first, second);
    EXPECT_EQ(ids.IdOf("ABC"), first);
    EXPECT_EQ(ids.KeyOf(first), "Abc");
    EXPECT_EQ(ids.KeyOf(second), "xyz");
    EXPECT_FALSE(ids.KeyOf(0).has_value());
    EXPECT_FALSE(ids.KeyOf(second + 1).has_value());
    EXPECT_FALSE(ids.KeyOf(-1).has_value());
}

} // namespace console_lists_test
