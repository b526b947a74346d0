// Using items: refusals, spells as combat orders or cast now, charges, alignment reversal,
// youth and stat caps; recharging guild items; the Glyph ritual.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "client/foundation/maze_hooks.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/item_use.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/rules/party_fixture.hpp"
#include "tests/support/service_fakes.hpp"

namespace rulestest {
namespace {

// The spell rules and the story index as the use of an item asks them.
class UseFake : public PartyFake {
  public:
    // The answer for whatever row is asked. Beside a peaceful group, kinds 0 and 2 become combat
    // orders while kind 1 is cast at once.
    int spellKind = 1;
    bool castResult = true;
    // Written entries stay here between calls, so a second ritual in the same test finds what the
    // first one recorded.
    std::set<int> story;
    bool qvcharCastSpell(int member, int row, int level, int group) override {
        calls.push_back(Join({"qvcharCastSpell", std::to_string(member), std::to_string(row),
                              std::to_string(level), std::to_string(group)}));
        return castResult;
    }
    int qvcharSpellKind(int) override { return spellKind; }
    bool qvCheckStoryIndex(int entry) override { return story.count(entry) > 0; }
    void qvWriteStoryIndex(int entry) override {
        calls.push_back("qvWriteStoryIndex " + std::to_string(entry));
        story.insert(entry);
    }
    void qvhalCheckRecord(int category, int index, int value) override {
        calls.push_back(Join(
            {"qvhalCheckRecord", std::to_string(category), std::to_string(index), std::to_string(value)}));
    }
};

class UseEnvironment : public PartyEnvironment {
  public:
    using PartyEnvironment::PartyEnvironment;
    void SetSubGroupHostile(int slot, int hostile) override {
        // The change is written to the group table, where a test can read back whether the group
        // has turned hostile.
        subGroups[slot].Hostile = static_cast<std::int16_t>(hostile);
    }
    // Matches the CellGroup of 2 that the tests with monsters give the member.
    int LoadedGroup() override { return 2; }
    bool GroupDataReady() override { return true; }
};

class GlyphMaze : public FakeMaze {
  public:
    using FakeMaze::FakeMaze;
    bool glyphSquare = false;
    int seals = 0;
    // 0 counts as found and -1 as none, so the answer cannot be read as a truth value.
    int CellModifierOfKind(int kind, int, int, int) override { return kind == 25 && glyphSquare ? 0 : -1; }
    void ProcessPortalSeal() override { ++seals; }
};

class ItemUseTest : public PartyRulesTest {
  protected:
    void SetUp() override {
        // The base setup runs first, so that the services installed below are the ones left in
        // place.
        PartyRulesTest::SetUp();
        vxtest::InstallRulesServices(use_);
        vx::InstallService<vx::RulesEnvironment>(&env_);
        vx::InstallService<vx::MazeHooks>(&glyphMaze_);
        // Classes 0 to 40, all of the general class with no limit on how many are in use.
        auto& classes = vx::Tables().data.ItemClassTable;
        classes.assign(42, vx::ClassNameRecord{"Class", 1});
        vx::RulesData().RaceTable[0].StatMaximum = {14, 14, 14, 14, 14, 14};
        vx::RulesData().RaceTable[0].StatMinimum = {3, 3, 3, 3, 3, 3};
    }
    bool Logged(const std::string& text) const {
        // This needs the whole line, while Called accepts the start of one, so a test can name a
        // routine with or without its arguments.
        return std::find(use_.log.begin(), use_.log.end(), text) != use_.log.end();
    }
    bool Called(const std::string& prefix) const {
        return std::any_of(use_.calls.begin(), use_.calls.end(),
                           [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
    // An item kind of class `itemClass` with `charges`, use code and spell number (-1 none).
    static int AddUsable(int itemClass, int charges, int useCode, int castSpell = -1) {
        auto k = Kind("Thing " + std::to_string(vx::RulesData().ItemCount), itemClass);
        k.Charges = static_cast<std::int16_t>(charges);
        k.UseCode = static_cast<std::int16_t>(useCode);
        // This is the spell's number, not its row: a test passes 40 here and compares the calls
        // with the row AddSpell(40) returned.
        k.CastSpell = static_cast<std::int16_t>(castSpell);
        return AddItem(k);
    }
    // Reaches the stored kind, for fields that AddUsable does not take or that change between two
    // uses.
    static vx::ItemRecord& KindAt(int row) {
        return vx::RulesData().ItemTable.at(static_cast<std::size_t>(row));
    }

    // Members are built in the order of declaration, so use_ has to stay ahead of the two fakes
    // that are given its call list.
    UseFake use_;
    UseEnvironment env_{use_.calls};
    GlyphMaze glyphMaze_{use_.calls};
};

TEST_F(ItemUseTest, DeadUserOrNoUseCodeDoesNothing) {
    MakeUsableParty(1);
    const int row = AddUsable(23, 1, -1);
    Give(0, 0, row).Charges = 1;
    // The living user is stopped by the use code of -1. The second call has code 12, which would
    // give 200 spell points, and is stopped by the death state, so each condition is tested on its
    // own.
    vx::qvcharUseItem(0, 0);
    Member(0).DeathState = 1;
    KindAt(row).UseCode = 12;
    vx::qvcharUseItem(0, 0);
    EXPECT_TRUE(use_.log.empty());
    EXPECT_EQ(Member(0).Inventory[0].Charges, 1);
    EXPECT_EQ(Member(0).SpellPoints, 0);
}

TEST_F(ItemUseTest, OutOfChargesIsRefused) {
    MakeUsableParty(1);
    const int row = AddUsable(23, 3, 12);
    // The count of the carried item decides, not the 3 charges of its kind.
    Give(0, 0, row).Charges = 0;
    vx::qvcharUseItem(0, 0);
    EXPECT_TRUE(Logged("\"Arin\", the Item is out of charges!"));
    EXPECT_EQ(Member(0).SpellPoints, 0);
}

// A wand of a class worn to work must be equipped; the same spell in a potion need not.
TEST_F(ItemUseTest, EquippedClassesAndSpellsCastNow) {
    MakeUsableParty(1);
    const int spellRow = AddSpell(40);
    struct Case {
        int itemClass;
        bool equipped;
        bool cast;
    };
    // Class 5 works when equipped and is refused otherwise, class 23 works unequipped, and class
    // 29 unequipped is refused. A refusal costs nothing, so the count stays 3, while a cast leaves
    // 2.
    const Case cases[] = {{5, false, false}, {5, true, true}, {23, false, true}, {29, false, false}};
    for (const auto& k : cases) {
        use_.calls.clear();
        use_.log.clear();
        const int row = AddUsable(k.itemClass, 5, 0, 40);
        auto& e = Give(0, 0, row);
        e.Charges = 3;
        e.Equipped = k.equipped ? 1 : 0;
        vx::qvcharUseItem(0, 0);
        EXPECT_EQ(Called("qvcharCheckCastItem 0 " + std::to_string(spellRow) + " 0"), k.cast) << k.itemClass;
        // Level and group are both passed as -1 when the spell comes from an item used this way.
        EXPECT_EQ(Called("qvcharCastSpell 0 " + std::to_string(spellRow) + " -1 -1"), k.cast) << k.itemClass;
        EXPECT_EQ(Logged("Item must be Equipped to use!"), !k.cast) << k.itemClass;
        EXPECT_EQ(Member(0).Inventory[0].Charges, k.cast ? 2 : 3);
    }
}

// A healing potion next to a peaceful group is drunk at once and used up.
TEST_F(ItemUseTest, HealingPotionBesidePeacefulGroupIsCastAndUsedUp) {
    MakeUsableParty(1).CellGroup = 2;
    AddSpell(41);
    env_.subGroups[8] = vx::MonsterSubGroup{3, 2, 0};
    use_.spellKind = 1;
    const int row = AddUsable(23, 1, 0, 41);
    Give(0, 0, row).Charges = 1;
    vx::qvcharUseItem(0, 0);
    EXPECT_TRUE(Called("qvcharCastSpell"));
    // The last charge takes the item with it: the count goes from 1 to 0 and the slot is marked
    // empty with -1.
    EXPECT_EQ(Member(0).Inventory[0].TableIndex, -1);
}

// A combat spell next to a peaceful group, or any spell next to a hostile one, becomes the
// member's order for the next round; nothing is spent yet.
TEST_F(ItemUseTest, SpellBecomesACombatOrder) {
    struct Case {
        int hostile, kind;
        bool multiplayer;
    };
    const Case cases[] = {{0, 0, false}, {0, 2, false}, {1, 1, true}};
    for (const auto& k : cases) {
        use_.calls.clear();
        use_.sent.clear();
        auto& leader = MakeUsableParty(1);
        leader.CellGroup = 2;
        leader.MazeLevel = 1;
        leader.Hits = 5;
        // The spell table is emptied on each pass, or spell 42 would be added again beside its
        // earlier entry.
        vx::Tables().spells = {};
        const int spellRow = AddSpell(42);
        env_.subGroups[8] = vx::MonsterSubGroup{3, 2, static_cast<std::int16_t>(k.hostile)};
        use_.spellKind = k.kind;
        use_.multiplayer = k.multiplayer;
        const int row = AddUsable(24, 2, 0, 42);
        Give(0, 3, row).Charges = 2;
        vx::qvcharUseItem(0, 3);
        const auto& order = vx::Party().CombatActions[0];
        // The order carries the spell row plus 1000 and the slot of the item. Both are needed to
        // compare it, since the row alone does not say where the spell came from.
        EXPECT_EQ(order.Spell, spellRow + 1000);
        EXPECT_EQ(order.ItemSlot, 3);
        // Giving the order already turns a peaceful group hostile, before a spell is cast.
        EXPECT_EQ(env_.subGroups[8].Hostile, 1);
        EXPECT_EQ(Member(0).Inventory[3].Charges, 2);
        EXPECT_TRUE(Called("qvcharCheckCastItem 0 " + std::to_string(spellRow) + " 0")) << "the item's check";
        EXPECT_FALSE(Called("qvcharCastSpell"));
        // In multiplayer the order asks the server for a round: message 36, combat, request, group.
        using F = vx::MessageField;
        if (k.multiplayer) {
            // The assertion leaves the test on a wrong count, so sent[0] is not read from an empty
            // list.
            ASSERT_EQ(use_.sent.size(), 1u);
            EXPECT_EQ(use_.sent[0],
                      (std::vector<F>{F::Text("36"), F::Text("2"), F::Text("0"), F::Text("2")}));
        } else {
            EXPECT_TRUE(use_.sent.empty());
        }
    }
}

// The alignment mark: 0 normal use, one step away "Nothing Happens." after the charge is
// spent, opposite reverses the stat gains.
TEST_F(ItemUseTest, AlignmentMarkNeutralRefusesOppositeReverses) {
    struct Case {
        int mark;
        std::int16_t strengthAfter;
        bool nothing;
    };
    // Member alignments run from 0 for good to 2 for evil and marks from 1 to 3, so the mark less
    // one is compared with the alignment. For this good member mark 1 is no step away, 2 is one
    // and 3 is two: a strength of 10 becomes 12, stays 10 or falls to 8.
    const Case cases[] = {{0, 12, false}, {1, 12, false}, {2, 10, true}, {3, 8, false}};
    for (const auto& k : cases) {
        use_.log.clear();
        MakeUsableParty(1);
        Member(0).Alignment = 0; // good
        const int row = AddUsable(30, 2, 1);
        KindAt(row).StatModifiers[0] = 2;
        auto& e = Give(0, 0, row);
        e.Charges = 2;
        e.Alignment = static_cast<std::int16_t>(k.mark);
        vx::qvcharUseItem(0, 0);
        EXPECT_EQ(Member(0).Attributes[0], k.strengthAfter) << k.mark;
        EXPECT_EQ(Logged("Nothing Happens."), k.nothing) << k.mark;
        // The charge is spent in all four cases, including the one where nothing happens.
        EXPECT_EQ(Member(0).Inventory[0].Charges, 1) << k.mark;
    }
}

// Stats rise to the race maximum + 5 at most (no message at the cap) and never fall below
// the race minimum.
TEST_F(ItemUseTest, StatCapsAndFloors) {
    struct Case {
        std::int16_t from, modifier;
        int mark;
        std::int16_t after;
        bool message;
        float rating; // the full attack and defence rebuilt from `after`
    };
    // Race limits of 3 and 14 give a range of 3 to 19. 17 + 3 = 20 is cut to 19 in silence, while
    // 16 + 3 lands on 19 with a message. Mark 3 reverses the gain, and 4 - 3 = 1 is raised to 3
    // without a message; the plain -5 also ends at 3 but is announced.
    const Case cases[] = {
        {17, 3, 0, 19, false, 24}, {16, 3, 0, 19, true, 24}, {10, -2, 0, 8, true, 10},
        {4, 3, 3, 3, false, 0},    {4, -5, 0, 3, true, 0},
    };
    for (const auto& k : cases) {
        use_.log.clear();
        use_.calls.clear();
        MakeUsableParty(1);
        Member(0).Attributes[0] = k.from;
        const int row = AddUsable(30, 2, 1); // a charge left, so no removal line in the log
        KindAt(row).StatModifiers[0] = k.modifier;
        auto& e = Give(0, 0, row);
        e.Charges = 2;
        e.Alignment = static_cast<std::int16_t>(k.mark);
        vx::qvcharUseItem(0, 0);
        EXPECT_EQ(Member(0).Attributes[0], k.after) << k.from << " " << k.modifier;
        EXPECT_EQ(!use_.log.empty(), k.message)
            << k.from << " " << k.modifier << " " << (use_.log.empty() ? "" : use_.log.front());
        // The ratings follow the final stat and not the size of the change: both ways to 19 give
        // 24, and both ways to 3 give 0.
        EXPECT_FLOAT_EQ(Member(0).Attack, k.rating) << k.from << " " << k.modifier;
        EXPECT_FLOAT_EQ(Member(0).Defence, k.rating) << k.from << " " << k.modifier;
    }
}

TEST_F(ItemUseTest, YouthAndSpellPoints) {
    struct Case {
        int useCode;
        float ageBefore;
        int mark;
        float ageAfter;
        std::int16_t spellPoints;
        const char* message;
    };
    // Code 13 takes off 365 days and code 14 takes 3650. Youth stops at 5840 days, 16 years of
    // 365, since 5900 - 3650 = 2250 would fall below that. Codes 11 and 12 give 50 and 200 spell
    // points. With the opposite mark 3, age and points stay as they were.
    const Case cases[] = {
        {13, 9000.0F, 0, 8635.0F, 0, "You are now one year younger."},
        {14, 12000.0F, 0, 8350.0F, 0, "You are now ten years younger."},
        {14, 5900.0F, 0, 5840.0F, 0, "You cannot get any younger."},
        {13, 9000.0F, 3, 9000.0F, 0, ""},
        {11, 9000.0F, 0, 9000.0F, 50, ""},
        {12, 9000.0F, 0, 9000.0F, 200, ""},
        {12, 9000.0F, 3, 9000.0F, 0, ""},
    };
    for (const auto& k : cases) {
        use_.log.clear();
        MakeUsableParty(1);
        Member(0).AgeDays = k.ageBefore;
        const int row = AddUsable(30, 1, k.useCode);
        auto& e = Give(0, 0, row);
        e.Charges = 1;
        e.Alignment = static_cast<std::int16_t>(k.mark);
        vx::qvcharUseItem(0, 0);
        EXPECT_EQ(Member(0).AgeDays, k.ageAfter) << k.useCode;
        EXPECT_EQ(Member(0).SpellPoints, k.spellPoints) << k.useCode;
        // An empty message makes no claim about the log, because using the last charge can add a
        // removal line.
        if (*k.message != '\0') {
            EXPECT_TRUE(Logged(k.message)) << k.message;
        }
    }
}

TEST_F(ItemUseTest, RechargeGuildItems) {
    // The guild table is rebuilt with two guilds so that code 501 belongs to guild 1; with a
    // single guild it would be an ordinary code.
    vx::RulesData().GuildTable.clear();
    AddGuild();
    AddGuild();
    MakeUsableParty(2);
    const int guildItem = AddUsable(23, 10, 501);
    const int plain = AddUsable(23, 10, 0);
    Give(0, 0, guildItem).Charges = 2;
    Give(0, 1, guildItem).Charges = 12;
    Give(0, 2, plain).Charges = 2;
    vx::qvcharRechargeGuildItem(0);
    EXPECT_EQ(Member(0).Inventory[0].Charges, 10);
    // Recharging fills up to the kind's 10 charges but does not lower a higher count, and the
    // plain item is passed over because of its use code.
    EXPECT_EQ(Member(0).Inventory[1].Charges, 12);
    EXPECT_EQ(Member(0).Inventory[2].Charges, 2);
    EXPECT_TRUE(Logged("\"Arin\" had their Guild Item(s) recharged when they entered the city."));
    use_.log.clear();
    // Nothing is below its full count any more, so a second visit must not announce a recharge.
    vx::qvcharRechargeGuildItem(0);
    EXPECT_TRUE(use_.log.empty());
}

// The Glyph: each path of the ritual.
class GlyphTest : public ItemUseTest {
  protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        MakeUsableParty(1);
        for (const int id : {378, 379, 380, 381}) {
            const int row = AddUsable(40, 0, 0);
            KindAt(row).ItemID = static_cast<std::int16_t>(id);
            // Rows depend on what was added before, so the tests look them up by ItemID. 378 is
            // the Glyph, and the other three are the story items it needs.
            rows_[id] = row;
        }
    }
    std::map<int, int> rows_;
};

TEST_F(GlyphTest, StoryItemAloneIsRefused) {
    Give(0, 0, rows_[380]);
    // True means that the call dealt with the item, even by refusing it.
    EXPECT_TRUE(vx::qvcharUseGlyph(0, 0));
    EXPECT_EQ(use_.log, std::vector<std::string>{"You cannot use this item by itself..."});
}

TEST_F(GlyphTest, GlyphAwayFromTheSquareFails) {
    // The story items are missing too, yet the message speaks of the place, so the square is
    // tested before the companions.
    Give(0, 0, rows_[378]);
    EXPECT_TRUE(vx::qvcharUseGlyph(0, 0));
    EXPECT_TRUE(Logged("Nothing happens when you use the Glyph here..."));
}

TEST_F(GlyphTest, MissingStoryItemFails) {
    glyphMaze_.glyphSquare = true;
    // Item 381 is left out: two of the three companions are not enough, even on the right square.
    Give(0, 0, rows_[378]);
    Give(0, 1, rows_[379]);
    Give(0, 2, rows_[380]);
    EXPECT_TRUE(vx::qvcharUseGlyph(0, 0));
    EXPECT_TRUE(Logged("You are missing one or more items that need to be used with the Glyph!"));
    EXPECT_EQ(glyphMaze_.seals, 0);
}

TEST_F(GlyphTest, RitualSucceedsOnceAndMakesTheUserEvil) {
    glyphMaze_.glyphSquare = true;
    Give(0, 0, rows_[381]);
    Give(0, 1, rows_[379]);
    Give(0, 2, rows_[380]);
    Give(0, 3, rows_[378]);
    EXPECT_TRUE(vx::qvcharUseGlyph(0, 3));
    EXPECT_EQ(Member(0).Alignment, 2);
    EXPECT_EQ(glyphMaze_.seals, 1);
    EXPECT_EQ(use_.story, (std::set<int>{87, 12345}));
    EXPECT_EQ(Member(0).Statistics[8], 10000);
    // The ritual uses up none of the four items, so the second attempt below is not turned down
    // for want of one.
    for (const int s : {0, 1, 2, 3})
        EXPECT_GE(Member(0).Inventory[static_cast<std::size_t>(s)].TableIndex, 0);

    // The user is made good again so that a repeated ritual would show as alignment 2 or as a
    // second seal.
    Member(0).Alignment = 0;
    EXPECT_TRUE(vx::qvcharUseGlyph(0, 3));
    EXPECT_TRUE(Logged("The Glyph has already been used!"));
    EXPECT_EQ(Member(0).Alignment, 0);
    EXPECT_EQ(glyphMaze_.seals, 1);
}

TEST_F(GlyphTest, OtherItemsAreNotGlyphs) {
    const int row = AddUsable(23, 1, 0);
    Give(0, 0, row);
    // False leaves the item to its ordinary use, since it is neither the Glyph nor one of the
    // story items.
    EXPECT_FALSE(vx::qvcharUseGlyph(0, 0));
}

} // namespace
} // namespace rulestest
