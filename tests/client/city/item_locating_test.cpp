// The seer's item and character searches: matching, reach, the mystery item, the fee of each
// depth, the carriers named from the treasure lists, and the character's roll bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/city/character_locating.hpp"
#include "client/city/item_locating.hpp"
#include "client/city/seer_locating.hpp"
#include "client/data/game_tables.hpp"
#include "tests/client/city/seer_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

// The messages break lines with a bare carriage return, without a line feed.
const std::string CR = "\r";

class ItemSearch : public vxtest::SeerFixture {
  protected:
    void SetUp() override {
        SeerFixture::SetUp();
        // The names are chosen to collide: three begin with "Sh", and "Sword" is also the end of
        // "Short Sword", which must not count as a match.
        Item(0).Name = "Short Sword";
        Item(1).Name = "Sword";
        Item(2).Name = "Shield";
        Item(3).Name = "Shiny Orb";
        for (int i = 0; i < 4; ++i)
            Item(i).Frequency = 5;
        SetGold(5000, 0);
        // Accepts the fee by default; tests that decline set 7.
        boxes.answer = 6;
    }
    // The answer is queued before the call because the search asks its question while running.
    bool Seer(const std::string& answer) {
        screens.answers.push_back(answer);
        return vx::modLocateItem();
    }
    // Passing a caster switches to spell mode, which changes both the reach and the wording.
    bool Spell(const std::string& answer, int level) {
        screens.answers.push_back(answer);
        return vx::modLocateItem(vx::LocatingCaster{0, level});
    }
    // One treasure list of key `key` naming the item by its name.
    static void TreasureList(std::int16_t key, const std::string& clause) {
        // Replaces all three tables, so only one list exists at a time; a monster is tied to it by
        // putting the same key in its Treasure.
        auto& m = vx::Tables().monsters;
        m.TreasureStringTable = {{key, "list", 1, 1}};
        m.TreasureLinkTable = {{}, {0, 0, 0, 0}};
        m.TreasureClauseTable = {{0, clause}};
    }
};

struct ItemMatchCase {
    std::string name;
    std::string typed;
    int kind;
    int count;
};

class ItemMatching : public ItemSearch, public testing::WithParamInterface<ItemMatchCase> {};

// Case is ignored, so "sword" finds "Sword". "Sh" fits Short Sword, Shield and Shiny Orb, a count
// of 3.
TEST_P(ItemMatching, ByPrefixOrWholeName) {
    const vx::ItemMatch match = vx::MatchItemKind(GetParam().typed);
    EXPECT_EQ(match.count, GetParam().count);
    // The kind is compared only for a unique match; the -1 in the other rows is never checked.
    if (match.count == 1) {
        EXPECT_EQ(match.kind, GetParam().kind);
    }
}

INSTANTIATE_TEST_SUITE_P(Seer, ItemMatching,
                         testing::ValuesIn(std::vector<ItemMatchCase>{
                             {"Whole", "sword", 1, 1},
                             {"Prefix", "short", 0, 1},
                             {"Shared", "Sh", -1, 3},
                             {"None", "Axe", -1, 0},
                         }),
                         vxtest::ParamName{});

// An empty answer ends without a box, while no match and a shared name each get their own message;
// all three return false.
TEST_F(ItemSearch, NoNameAndNoMatch) {
    EXPECT_FALSE(Seer(""));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(screens.prompts.at(0), "LOCATE ITEM|Name of the Item?|INQUERY");
    EXPECT_FALSE(Seer("Axe"));
    EXPECT_EQ(LastBox(), "I am unable to locate an item by the name of 'Axe'.");
    EXPECT_FALSE(Seer("Sh"));
    EXPECT_EQ(LastBox(), "The name provided is shared by more than one item.");
}

struct ItemReachCase {
    std::string name;
    int itemLevel;
    int casterLevel; // -1 the seer
    bool reached;
};

class ItemReach : public ItemSearch, public testing::WithParamInterface<ItemReachCase> {};

// The seer reaches item level 12 but not 13, wherever the character stands. A spell is measured
// from the character's maze level: from level 1 an item of level 2 is reached and one of level 3
// is not. Items at level 0 or below are not refused for distance, even from level 9.
TEST_P(ItemReach, OutOfReachAsksNoFee) {
    const auto& c = GetParam();
    Item(1).Level = static_cast<std::int16_t>(c.itemLevel);
    // The seer's -1 becomes level 0 here, since it only selects the mode.
    Character().MazeLevel = static_cast<std::int16_t>(std::max(c.casterLevel, 0));
    boxes.answer = 7;
    // More draws than a case should need, all at the lowest value, so that chance does not decide
    // the outcome.
    Draws(60, 0.0f);
    EXPECT_TRUE(c.casterLevel < 0 ? Seer("Sword") : Spell("Sword", 0));
    ASSERT_FALSE(Boxes().empty());
    // Looks only for the refusal in the first box, so a reached case proves no more than that this
    // wording is absent.
    EXPECT_EQ(Boxes()[0].text.find("beyond the reach") != std::string::npos, !c.reached) << Boxes()[0].text;
}

INSTANTIATE_TEST_SUITE_P(Seer, ItemReach,
                         testing::ValuesIn(std::vector<ItemReachCase>{
                             {"SeerTwelve", 12, -1, true},
                             {"SeerThirteen", 13, -1, false},
                             {"SpellZeroFarAway", 0, 9, true},
                             {"SpellBelowZeroFarAway", -5, 9, true},
                             {"SpellTwoAway", 3, 1, false},
                             {"SpellOneAway", 2, 1, true},
                         }),
                         vxtest::ParamName{});

TEST_F(ItemSearch, OutOfReachTextsByMode) {
    Item(1).Level = 13;
    EXPECT_TRUE(Seer("Sword"));
    EXPECT_EQ(
        LastBox(),
        "Unfortunately, the item known as \"Sword\" is found on a level beyond the reach of my powers.");
    // The same item level refused in spell mode, with the added hint to move closer to where the
    // item starts.
    EXPECT_TRUE(Spell("Sword", 0));
    EXPECT_EQ(
        LastBox(),
        "Unfortunately, the item known as \"Sword\" is found on a level beyond the reach of your powers.  "
        "Maybe if you were closer to the starting level for finding this item...");
}

TEST_F(ItemSearch, AnItemFoundNowhereIsAMysteryWithoutAFee) {
    // A negative level means the item is found nowhere, which ends the search before a fee is
    // asked: there is a single box and the gold is untouched.
    Item(1).Level = -1;
    EXPECT_TRUE(Seer("Sword"));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(LastBox(),
              "I am sure that the item known as \"Sword\" does exist, but where it is found is a mystery...");
    EXPECT_EQ(Character().Gold, 5000 * 10000);
}

TEST_F(ItemSearch, AnItemOfLevelZeroCostsTheFeeOfLevelTen) {
    Item(1).Level = 0;
    // Declining keeps the gold where it was, and the call still returns true.
    boxes.answer = 7;
    Draws(1, 0.0f);
    EXPECT_TRUE(Seer("Sword"));
    // CLng(Log(11) x 132.52 x 10) = 3178, halved: 1589.
    EXPECT_EQ(vx::BaseLocatingFee(10), 3178);
    EXPECT_EQ(LastBox(),
              "I can sense the general presence of a creature who may carry the item known as 'Sword' "
              "somewhere in the depths below.  A small fee of 1,589 will be required to do the search." +
                  CR + "Do you accept?");
    EXPECT_EQ(Boxes().back().title, "Locate Item");
    EXPECT_EQ(Character().Gold, 5000 * 10000);
}

// The fee is accepted by default, so it is the purse that ends the search; this returns false,
// unlike a decline.
TEST_F(ItemSearch, NotEnoughGold) {
    SetGold(1, 0);
    Draws(1, 0.0f);
    EXPECT_FALSE(Seer("Sword"));
    EXPECT_EQ(LastBox(), "Not enough gold!");
    EXPECT_EQ(Boxes().back().title, "Locate Item");
}

TEST_F(ItemSearch, TheFirstRollCanLeaveTheAnswerVague) {
    Item(1).Level = 3;
    // The two scripts differ only in the third value, so that draw decides: 0.0 finds nothing,
    // while 0.5 gives away the level but no carrier.
    vb::ScriptRandom({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Seer("Sword"));
    EXPECT_EQ(LastBox(), "I am unable to locate a creature who may have the item known as \"Sword\".  "
                         "Another try may work, though.");
    vb::ScriptRandom({0.0f, 0.0f, 0.5f});
    EXPECT_TRUE(Seer("Sword"));
    EXPECT_EQ(
        LastBox(),
        "I am able to detect the item known as \"Sword\" starting to be found somewhere on level 3, but "
        "that is all." +
            CR + "Another try may reveal more information.");
}

// No treasure list is set up in this test, so there is no creature to name even though the item
// itself is within reach.
TEST_F(ItemSearch, NoCarrierOfTheItem) {
    Item(1).Level = 0;
    Draws(60, 0.0f);
    EXPECT_TRUE(Seer("Sword"));
    EXPECT_EQ(LastBox(), "I am unable to sense the presence of a creature who specifically carries the item "
                         "known as \"Sword\".");
}

TEST_F(ItemSearch, ACarrierOfOneEntryIsNamedOnce) {
    Item(1).Level = 0;
    TreasureList(7, "ITEM 'Sword'");
    Kind(3, "Troll", 9);
    // This is a copy of the record, so the new Treasure takes effect only once SetMonster writes
    // it back. The 7 must equal the key given to TreasureList.
    vx::MonsterRecord troll = vx::MonsterKind(3);
    troll.Treasure = 7;
    SetMonster(3, troll);
    Draws(60, 0.0f);
    EXPECT_TRUE(Seer("Sword"));
    EXPECT_EQ(
        LastBox(),
        "The creature(s) known as Troll come to me as possible carriers for the item known as \"Sword\".");
}

// Both the troll and the ogre carry the list, yet the ogre goes unnamed because neither draw lands
// on it. Spell mode also says "come to you" where the seer says "come to me".
TEST_F(ItemSearch, SeveralCarriersInSpellMode) {
    Item(1).Level = 0;
    TreasureList(7, "ITEM 'Sword'");
    for (int row : {2, 5}) {
        Kind(row, row == 2 ? "Troll" : "Ogre", 9);
        vx::MonsterRecord kind = vx::MonsterKind(row);
        kind.Treasure = 7;
        SetMonster(row, kind);
    }
    // g = CInt(2 - 2 x 0) = 2 draws, both of carrier 1: the troll is named once.
    Draws(60, 0.0f);
    EXPECT_TRUE(Spell("Sword", 0));
    EXPECT_EQ(
        LastBox(),
        "The creature(s) known as Troll come to you as possible carriers for the item known as \"Sword\".");
}

class CharacterSearch : public vxtest::SeerFixture {
  protected:
    void SetUp() override {
        SeerFixture::SetUp();
        SetGold(1000, 0);
        vx::clsUserInfo other;
        other.CharName = "Borin";
        // The same text as the map key below; it is also what the tests type to choose this
        // character.
        other.Key = "7";
        vx::GameUsersData().users["7"] = other;
        boxes.answer = 6;
    }
    // The map holds a copy of the record made in SetUp, so later changes have to go through this
    // reference.
    static vx::clsUserInfo& Other() { return vx::GameUser("7"); }
    // The level is stored in Y and the row in Z. Messages print column, row, level, so At(4, 2, 9)
    // reads "2,9,4".
    static void At(int level, int column, int row, int dead = 0) {
        Other().SetLocationY(static_cast<std::int16_t>(level));
        Other().SetLocationX(static_cast<std::int16_t>(column));
        Other().SetLocationZ(static_cast<std::int16_t>(row));
        Other().SetDead(static_cast<std::int16_t>(dead));
    }
    bool Locate(const std::string& answer) {
        screens.answers.push_back(answer);
        return vx::modLocateCharacter();
    }
};

// Both an empty answer and "-1" count as no choice and leave no message.
TEST_F(CharacterSearch, NoChoiceEndsQuietly) {
    EXPECT_FALSE(Locate(""));
    EXPECT_FALSE(Locate("-1"));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(screens.prompts.at(0), "Locate Character|Character's Name?|LOCATE");
}

TEST_F(CharacterSearch, ACharacterInTheCityCostsNothing) {
    // Level 0 is the city, whatever the column and row; it is answered before any fee is taken.
    At(0, 3, 3);
    EXPECT_FALSE(Locate("7"));
    EXPECT_EQ(LastBox(), "Do you mock my abilities?!" + CR + "They are here in the city!");
    EXPECT_EQ(Boxes().back().flags, 48);
    EXPECT_EQ(Character().Gold, 1000 * 10000);
}

TEST_F(CharacterSearch, TheFeeIsAskedAndADeclineCostsNothing) {
    At(4, 2, 9);
    boxes.answer = 7;
    EXPECT_TRUE(Locate("7"));
    // The 853 agrees with the fee formula used for items, here at level 4 and not halved: Log(5) x
    // 132.52 x 4 = 853.13.
    EXPECT_EQ(LastBox(), "I can feel their presence.  I will need 853 to attempt to locate Borin." + CR +
                             "Is this acceptable?");
    EXPECT_EQ(Boxes().back().title, "Try to Locate");
    EXPECT_EQ(Character().Gold, 1000 * 10000);
}

TEST_F(CharacterSearch, NotEnoughGold) {
    At(4, 2, 9);
    // The two amounts add up to 852, one short of the fee of 853.
    SetGold(800, 52);
    EXPECT_FALSE(Locate("7"));
    EXPECT_EQ(LastBox(), "Not enough gold!");
    EXPECT_EQ(Boxes().back().title, "Locate Character");
}

// A single draw settles each case; dead is passed on to At and only adds a sentence to a full
// success.
struct RollCase {
    std::string name;
    float draw;
    int dead;
    std::string text;
};

class CharacterRolls : public CharacterSearch, public testing::WithParamInterface<RollCase> {};

// The case names fit a roll of Int(draw x 100) + 1: 0.0 gives 1, 0.105 gives 11 and 0.115 gives
// 12. Roll 1 fails, 2 to 11 give only the level, and 12 is the first to give the full position.
// Draws such as 0.015 lie in the middle of a step, so float rounding cannot push them into the
// next roll.
TEST_P(CharacterRolls, BandsOfTheRoll) {
    At(4, 2, 9, GetParam().dead);
    vb::ScriptRandom({GetParam().draw});
    EXPECT_TRUE(Locate("7"));
    EXPECT_EQ(LastBox(), GetParam().text);
    EXPECT_EQ(Boxes().back().title, "Seer");
    // The fee is taken in each band, even when roll 1 finds nothing.
    EXPECT_EQ(Character().Gold, (1000 - 853) * 10000);
}

INSTANTIATE_TEST_SUITE_P(
    Seer, CharacterRolls,
    testing::ValuesIn(std::vector<RollCase>{
        {"RollOne", 0.0f, 0, "I cannot locate \"Borin\".  Another try may work, though."},
        {"RollTwo", 0.015f, 0, "I can detect them somewhere on level 4, but I've lost connection."},
        {"RollEleven", 0.105f, 0, "I can detect them somewhere on level 4, but I've lost connection."},
        {"RollTwelve", 0.115f, 0, "I have detected \"Borin\" at: 2,9,4."},
        {"Dead", 0.5f, 1,
         "I have detected \"Borin\" at: 2,9,4." + CR + "I also feel that they are among the dead."},
    }),
    vxtest::ParamName{});

} // namespace
