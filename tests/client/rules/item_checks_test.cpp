/*
 * Tests whether a party member may use an item, which use codes mark guild items, and how guild
 * mask bits are read. The setup builds guilds, item classes and one member; each parameterised
 * case then alters a valid sword or its user, stores the sword and asks for the answer without and
 * with messages. Refusal texts arrive in the fake's log, while runtime errors go to a separate
 * report list, so the tests can tell a refusal from a failure.
 */
#include "client/rules/item_checks.hpp"

#include "tests/client/rules/game_rules_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <functional>
#include <limits>

namespace rulestest {
namespace {

// Three guilds (item level factor 1: base 1 needs level 4); general class 0 allows two
// equipped, class 1 is unlimited. The member is in guild 1 (level 5) and guild 2 (level 2),
// current guild 1, all stats 10, one hand in use.
class ItemChecksTest : public GameRulesTest {
  protected:
    void SetUp() override {
        GameRulesTest::SetUp();
        for (int g = 0; g < 3; ++g)
            Guild(AddGuild()).ItemLevelFactor = 1;
        auto& data = vx::Tables().data;
        // The number in a class row is its general class: Swords lead to Weapons with a limit of
        // 2, Rings to Jewels, where -1 means no limit.
        data.ItemClassTable = {{"Swords", 0}, {"Rings", 1}, {}};
        data.ItemCategoryTable = {{"Weapons", 2}, {"Jewels", -1}, {}};
        auto& c = MakeParty(1);
        c.Guilds[1].Level = 5;
        c.Guilds[2].Level = 2;
        c.CurrentGuild = 1;
        c.Attributes = {10, 10, 10, 10, 10, 10};
        c.HandsInUse = 1;
    }
    // A one-hand sword usable by guilds 1 and 2, not class restricted.
    static vx::ItemRecord Sword() {
        vx::ItemRecord item;
        item.Name = "Sword";
        item.Hands = 1;
        item.GuildMask = 0b110;
        return item;
    }
};

struct CheckCase {
    std::string name;
    std::function<void(vx::ItemRecord&, vx::CharacterRecord&)> change;
    // True skips the hand and maximum tests, but the guild and stat tests still apply.
    bool alreadyInUse;
    std::string refusal; // empty: allowed
};

class CheckItemTest : public ItemChecksTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(CheckItemTest, Answer) {
    const auto& p = GetParam();
    vx::ItemRecord item = Sword();
    // The change has to come before AddItem, because the test does not touch the stored item
    // afterwards.
    p.change(item, Member(0));
    const int row = AddItem(item);
    EXPECT_EQ(vx::qvcharCheckItem(0, row, false, p.alreadyInUse), p.refusal.empty());
    EXPECT_TRUE(fake_.log.empty()) << "silent without the show-reasons flag";
    // Asking again with messages on must give the same answer and log the refusal once, which also
    // shows that the first call changed nothing that matters.
    EXPECT_EQ(vx::qvcharCheckItem(0, row, true, p.alreadyInUse), p.refusal.empty());
    EXPECT_EQ(fake_.log,
              p.refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{p.refusal});
    EXPECT_TRUE(reports_.empty());
}

using Item = vx::ItemRecord;
using Char = vx::CharacterRecord;

INSTANTIATE_TEST_SUITE_P(
    Tests, CheckItemTest,
    testing::Values(
        CheckCase{"Allowed", [](Item&, Char&) {}, false, ""},
        CheckCase{"TwoHandsWithOneInUse", [](Item& i, Char&) { i.Hands = 2; }, false, "No Free Hands!"},
        CheckCase{"NoHandsWithTwoInUse",
                  [](Item& i, Char& c) {
                      // No hands needed passes with both in use, as 2 + 0 does not exceed 2; in
                      // the case before, 1 + 2 = 3 does.
                      i.Hands = 0;
                      c.HandsInUse = 2;
                  },
                  false, ""},
        CheckCase{"HandsSkippedWhenInUse", [](Item&, Char& c) { c.HandsInUse = 2; }, true, ""},
        CheckCase{"MaximumReached", [](Item&, Char& c) { c.EquippedByClass[0] = 2; }, false,
                  "Using too Many!"},
        CheckCase{"AboveTheMaximumNotRefused", [](Item&, Char& c) { c.EquippedByClass[0] = 3; }, false, ""},
        CheckCase{"MaximumSkippedWhenInUse", [](Item&, Char& c) { c.EquippedByClass[0] = 2; }, true, ""},
        CheckCase{"UnlimitedClass",
                  [](Item& i, Char& c) {
                      // Class 1 has the limit -1, so 40 equipped items pass. Under the limit of 2
                      // a count of 2 refuses but 3 does not, so the test is for equality.
                      i.Class = 1;
                      c.EquippedByClass[1] = 40;
                  },
                  false, ""},
        CheckCase{"EmptyGuildMask", [](Item& i, Char&) { i.GuildMask = 0; }, true,
                  "Your currently joined guilds cannot use this item!"},
        CheckCase{"OnlyAllowedGuildNotJoined", [](Item& i, Char&) { i.GuildMask = 0b1; }, true,
                  "Your currently joined guilds cannot use this item!"},
        CheckCase{"RestrictedToAnotherGuild",
                  [](Item& i, Char&) {
                      // The mask leaves guild 2, which the member has joined, so the joined-guild
                      // test passes; the current guild 1 then fails with a text of its own.
                      i.ClassRestricted = 1;
                      i.GuildMask = 0b100;
                  },
                  true, "Your current guild cannot use this item!"},
        // Restricted 1: the current guild must be allowed, but any allowed guild's level counts.
        CheckCase{"RestrictedOneLevelFromAnotherGuild",
                  [](Item& i, Char& c) {
                      i.ClassRestricted = 1;
                      i.GuildLevelBase = 1; // needs level 4
                      c.Guilds[1].Level = 3;
                      c.Guilds[2].Level = 4;
                  },
                  true, ""},
        CheckCase{"RestrictedMinusOneCurrentGuildLevelOnly",
                  [](Item& i, Char& c) {
                      // With -1 the current guild must reach the level itself: 3 is below 4, and
                      // level 40 in guild 2 does not help.
                      i.ClassRestricted = -1;
                      i.GuildLevelBase = 1;
                      c.Guilds[1].Level = 3;
                      c.Guilds[2].Level = 40;
                  },
                  true, "Your guild level is too low to use item!"},
        CheckCase{"RestrictedMinusOneHighEnough",
                  [](Item& i, Char&) {
                      i.ClassRestricted = -1;
                      i.GuildLevelBase = 1;
                  },
                  true, ""},
        CheckCase{"AllLevelsTooLow", [](Item& i, Char&) { i.GuildLevelBase = 2; }, // needs 8
                  true, "All guild levels too low to use item!"},
        CheckCase{"StatTooLow", [](Item& i, Char&) { i.StatRequirements[5] = 11; }, true,
                  "One or more stats are too low!"},
        CheckCase{"ModifierMakesTheStat",
                  [](Item& i, Char& c) {
                      // The modifier is added before the comparison: 10 + 1 reaches the 11 that is
                      // refused in the case above.
                      i.StatRequirements[5] = 11;
                      c.AttributeModifiers[5] = 1;
                  },
                  true, ""},
        CheckCase{"StatSixNeverCounts", [](Item& i, Char&) { i.StatRequirements[6] = 99; }, true, ""},
        // The first failing test decides: hands before guilds before stats.
        CheckCase{"FirstRefusalWins",
                  [](Item& i, Char&) {
                      // With alreadyInUse true the hand test would be skipped and the guild
                      // refusal would come first.
                      i.Hands = 2;
                      i.GuildMask = 0;
                      i.StatRequirements[0] = 99;
                  },
                  false, "No Free Hands!"}),
    vxtest::ParamName());

TEST_F(ItemChecksTest, AnErrorAnswersNotAllowed) {
    vx::ItemRecord item = Sword();
    item.Class = 9; // no such class
    const int row = AddItem(item);
    EXPECT_FALSE(vx::qvcharCheckItem(0, row, true, false));
    EXPECT_FALSE(vx::qvcharCheckItem(0, 500, true, false));
    EXPECT_TRUE(fake_.log.empty());
    // Class 9 and row 500 both answer false, yet the two calls leave a single report. The log
    // stays empty although messages are on, because an error is not a refusal.
    EXPECT_EQ(reports_,
              std::vector<std::string>{
                  "Error 'Subscript out of range' occurred in (VEXMOR)QVMainModule:qvcharCheckItem!"});
}

TEST_F(ItemChecksTest, CurrentGuildOutsideTheMaskIsRefused) {
    vx::ItemRecord item = Sword();
    item.ClassRestricted = 1;
    item.GuildMask = -1; // every bit
    const int row = AddItem(item);
    // A 32-bit mask has no bit 40, so even a mask with all bits set does not admit this guild.
    Member(0).CurrentGuild = 40;
    EXPECT_FALSE(vx::qvcharCheckItem(0, row, true, true));
    EXPECT_EQ(fake_.log, std::vector<std::string>{"Your current guild cannot use this item!"});
}

TEST_F(ItemChecksTest, MaskBitsAboveThirtyAreUnsigned) {
    // The lowest 32-bit value has just its sign bit set, so bit 31 must read like an ordinary bit.
    // Positions 32 and -1 lie outside the mask and count as clear, even in a mask of -1.
    const std::int32_t top = std::numeric_limits<std::int32_t>::min(); // bit 31 alone
    EXPECT_TRUE(vx::MaskBitSet(top, 31));
    EXPECT_FALSE(vx::MaskBitSet(top, 30));
    EXPECT_TRUE(vx::MaskBitSet(-1, 30));
    EXPECT_TRUE(vx::MaskBitSet(-1, 0));
    EXPECT_TRUE(vx::MaskBitSet(0x40000000, 30));
    EXPECT_FALSE(vx::MaskBitSet(-1, 32));
    EXPECT_FALSE(vx::MaskBitSet(-1, -1));
    EXPECT_TRUE(vx::MaskBitSet(0b100, 2));
}

TEST_F(ItemChecksTest, GuildCodedItems) {
    // With five guilds the codes 500 to 504 belong to guilds 0 to 4, so 505 is an ordinary code.
    // The table size sets the upper end of the range.
    vx::RulesData().GuildTable.resize(5);
    const std::array<std::pair<std::int16_t, bool>, 6> codes = {
        {{499, true}, {505, true}, {500, false}, {504, false}, {0, true}, {-500, true}}};
    for (const auto& [code, notCoded] : codes) {
        vx::ItemRecord item;
        item.UseCode = code;
        EXPECT_EQ(vx::qvcharIsNotGuildCoded(AddItem(item)), notCoded) << code;
    }
    // Row 0, an empty slot's -1 and a row past the table answer false just like a guild-coded
    // item, so false alone does not prove a guild code.
    EXPECT_FALSE(vx::qvcharIsNotGuildCoded(0));
    EXPECT_FALSE(vx::qvcharIsNotGuildCoded(-1));
    EXPECT_FALSE(vx::qvcharIsNotGuildCoded(999)) << "an error answers false";
    EXPECT_TRUE(reports_.empty());
}

} // namespace
} // namespace rulestest
