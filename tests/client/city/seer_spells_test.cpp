// The seer's rune pages, the rune files, the selected spell's caption and paying for a cast.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/city/seer_spells.hpp"
#include "client/data/game_tables.hpp"
#include "client/rules/spell_record.hpp"
#include "tests/client/city/city_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

class SeerSpells : public vxtest::CityFixture {
  protected:
    // `count` seer entries over spells named "Spell0" ...
    static void Table(int count) {
        auto& spells = vx::Tables().spells;
        spells.SpellCount = static_cast<std::int16_t>(count);
        spells.SpellTable.clear();
        // Runs to `count` inclusive, so there is one more spell than there are seer entries and
        // the last spell has no entry.
        for (int i = 0; i <= count; ++i) {
            vx::SpellRecord spell;
            spell.Name = "Spell" + std::to_string(i);
            spells.SpellTable.push_back(vx::ToSpellTableEntry(spell));
        }
        auto& seer = vx::Tables().data.SeerSpellTable;
        // Entry i points at spell i with cost 100 + i and level 3 + i, so entry 2 costs 102 and is
        // cast at level 5. The differing offsets make swapped fields show up in the captions.
        seer.clear();
        for (int i = 0; i < count; ++i)
            seer.push_back({static_cast<std::int16_t>(i), 100 + i, static_cast<std::int16_t>(3 + i),
                            "Tip" + std::to_string(i)});
    }
};

struct PageCase {
    std::string name;
    int entries;
    int maximum;
    int value;
    int firstEmpty; // the first rune of the page that shows nothing; 10 none
};

class SeerPages : public SeerSpells, public testing::WithParamInterface<PageCase> {};

// Walks one whole page from the top that the scroll value gives. Runes before `firstEmpty` must
// match their entries in order, and the rest must be empty with the "Empty" tip.
TEST_P(SeerPages, ScrollingShowsTwoRunesAStep) {
    const auto& c = GetParam();
    Table(c.entries);
    const std::vector<int> list = vx::SeerSpellList();
    ASSERT_EQ(static_cast<int>(list.size()), c.entries);
    EXPECT_EQ(vx::SeerScrollMaximum(c.entries), c.maximum);
    // Each scroll step moves the page by two entries: value 3 puts entry 6 in the first rune.
    const int top = vx::SeerTopForScroll(c.value);
    for (int i = 0; i < vx::kSeerRunes; ++i) {
        const vx::SeerRune rune = vx::SeerRuneAt(list, top + i);
        EXPECT_EQ(rune.empty, i >= c.firstEmpty) << i;
        if (rune.empty) {
            EXPECT_EQ(rune.toolTip, "Empty");
        } else {
            // Table gives entry i spell i, so the same number serves for the list position, the
            // tip and the bitmap name.
            EXPECT_EQ(rune.entry, top + i);
            EXPECT_EQ(rune.toolTip, "Tip" + std::to_string(top + i));
            EXPECT_EQ(rune.bitmap, "Rune Spell" + std::to_string(top + i) + ".bmp");
        }
    }
}

// The maximum goes past the last full page. With 12 entries value 3 starts at entry 6, so entries
// 6 to 11 fill six runes and rune 6 is the first empty one. With 10 entries value 1 starts at 2
// and shows eight.
INSTANTIATE_TEST_SUITE_P(Seer, SeerPages,
                         testing::ValuesIn(std::vector<PageCase>{
                             {"SevenEntries", 7, 0, 0, 7},
                             {"TenEntriesFirstPage", 10, 1, 0, 10},
                             {"TenEntriesScrolled", 10, 1, 1, 8},
                             {"TwelveEntriesAtTheEnd", 12, 3, 3, 6},
                             {"NoEntries", 0, 0, 0, 0},
                         }),
                         vxtest::ParamName{});

struct RuneNameCase {
    std::string name;
    std::string spell;
    std::optional<std::string> file;
};

class RuneNames : public SeerSpells, public testing::WithParamInterface<RuneNameCase> {};

// A name holding a slash, a backslash, a colon or two dots in a row gives no file name at all,
// rather than a cleaned one. A single dot, as in "Mr. Hand", is kept.
TEST_P(RuneNames, NamesThatLeaveTheFolderAreRefused) {
    EXPECT_EQ(vx::RuneBitmapName(GetParam().spell), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(Seer, RuneNames,
                         testing::ValuesIn(std::vector<RuneNameCase>{
                             {"Plain", "Fire Bolt", "Rune Fire Bolt.bmp"},
                             {"Dotted", "Mr. Hand", "Rune Mr. Hand.bmp"},
                             {"Slash", "a/b", std::nullopt},
                             {"Backslash", "a\\b", std::nullopt},
                             {"Colon", "C:x", std::nullopt},
                             {"Parent", "..", std::nullopt},
                             {"ParentInside", "x..y", std::nullopt},
                         }),
                         vxtest::ParamName{});

TEST_F(SeerSpells, TheSelectedSpellsCaption) {
    Table(3);
    EXPECT_EQ(vx::SeerSelectionText(2), "Spell2\r\nCast at Level 5\r\nFor a cost of 102");
}

TEST_F(SeerSpells, APurchaseTakesTheBanksShareAndLeavesThePriceListAsItWas) {
    Table(2);
    // SetGold takes whole gold, while the character's fields count ten-thousandths, hence the
    // factor 10000 in the checks.
    SetGold(60, 200);
    ASSERT_TRUE(vx::PaySeerCast(1));
    EXPECT_EQ(Character().Gold, 0);
    // The cast costs 101: the 60 in hand go first and the other 41 come from the bank, 200 - 41 =
    // 159.
    EXPECT_EQ(Character().BankGold, 159 * 10000);
    // If the payment had worked on the table's own entry, the cost would now stand at 41 and the
    // second cast would be too cheap. At full price it takes 159 - 101 = 58.
    EXPECT_EQ(vx::Tables().data.SeerSpellTable[1].Cost, 101);
    ASSERT_TRUE(vx::PaySeerCast(1));
    EXPECT_EQ(Character().BankGold, 58 * 10000);
}

TEST_F(SeerSpells, NotEnoughGoldIsToldInTheLogOnly) {
    Table(2);
    // 50 + 50 makes 100, one short of entry 1's cost of 101, so the hand and the bank together
    // still fail.
    SetGold(50, 50);
    EXPECT_FALSE(vx::PaySeerCast(1));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"SEER: Not enough gold!"}));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Character().Gold, 50 * 10000);
}

} // namespace
