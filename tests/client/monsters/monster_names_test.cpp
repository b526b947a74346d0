// Monster names: the plural endings, the unseen name and the like-type and category names.
#include <gtest/gtest.h>

#include "client/monsters/monster_names.hpp"
#include "tests/client/monsters/monster_fixture.hpp"

namespace {

using monstertest::MonsterTest;

// One table row: a singular monster name and the plural expected for a count above one.
struct PluralCase {
    const char* name;
    const char* plural;
};

// The endings are case sensitive, since "Dark Elf" becomes "Dark Elves" while "Wood elf" only
// gains an "s". Some names, such as "Banshee" and "Bonefish", come back unchanged, and an empty
// name still gets the plain "s".
TEST(MonsterPluralTest, EndingsFollowTheTableInOrder) {
    const PluralCase cases[] = {
        {"Wolf", "Wolves"},
        {"Thief", "Thieves"},
        {"Dwarf", "Dwarves"},
        {"Dark Elf", "Dark Elves"},
        {"Mummy", "Mummies"},
        {"Harpy", "Harpies"},
        {"Witch", "Witches"},
        {"Giant Leech", "Giant Leeches"},
        {"Lich", "Lichs"},
        {"Incubus", "Incubi"},
        {"Fungus", "Fungi"},
        {"Shaman", "Shamen"},
        {"Banshee", "Banshee"},
        {"Satyr", "Satyr"},
        {"Orc", "Orcs"},
        {"Golems", "Golems"},
        {"Xsus", "Xsumi"},
        {"Xeet", "Xei"},
        {"Wood elf", "Wood elfs"},
        {"Sprite Faery", "Sprite Faeries"},
        {"Akul", "Akul"},
        {"Bonefish", "Bonefish"},
        {"", "s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vx::MonsterPlural(c.name, 3), c.plural) << c.name;
        // Zero counts as singular here, so both 1 and 0 must return the name untouched.
        EXPECT_EQ(vx::MonsterPlural(c.name, 1), c.name) << c.name;
        EXPECT_EQ(vx::MonsterPlural(c.name, 0), c.name) << c.name;
    }
}

// Sets up two kinds whose names resolve through linked tables. The wolf's like-type 0 is "Canine",
// whose category 1 is "Animal"; the phantom's like-type 1 is "Ghost", whose category 0 is
// "Spirit".
class MonsterNamesTest : public MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        auto& data = vx::Tables().data;
        data.MonsterClassTable = {{"Canine", 1}, {"Ghost", 0}, {}};
        data.MonsterCategoryTable = {{"Spirit", 0}, {"Animal", 0}, {}};
        wolf_ = AddKind(WithLikeType(Kind("Grey Wolf", 1), 0));
        MonsterRecord ghost = WithLikeType(Kind("Phantom", 2), 1);
        ghost.Specials[1] = 0.5f; // invisible
        ghost_ = AddKind(ghost);
        // A level other than 0 puts the leader in the dungeon, which the unseen name depends on.
        Leader().MazeLevel = 2;
    }
    using MonsterRecord = vx::MonsterRecord;
    static MonsterRecord WithLikeType(MonsterRecord kind, std::int16_t likeType) {
        kind.LikeType = likeType;
        return kind;
    }
    int wolf_ = 0, ghost_ = 0;
};

// The blank record must be caught before the plural step, because MonsterPlural turns an empty
// name into "s" for a count of 5.
TEST_F(MonsterNamesTest, AnEmptySubGroupHasNoName) {
    EXPECT_EQ(vx::monGetMonsterName(0, 1, vx::BlankMonsInfo()), "");
    EXPECT_EQ(vx::monGetMonsterName(0, 5, vx::BlankMonsInfo()), "");
}

TEST_F(MonsterNamesTest, AnInvisibleKindIsUnseenOnlyInTheDungeonWithoutSight) {
    const vx::MonsInfo ghosts = SubGroup(ghost_, 2);
    EXPECT_EQ(vx::monGetMonsterName(0, 1, ghosts), "Unseen Monster");
    EXPECT_EQ(vx::monGetMonsterName(0, 2, ghosts), "Unseen Monsters");
    // On level 0 the true name shows even though the leader still can't see invisible monsters.
    Leader().MazeLevel = 0;
    EXPECT_EQ(vx::monGetMonsterName(0, 2, ghosts), "Phantoms");
    Leader().MazeLevel = 2;
    Leader().Conditions[5] = 1.0f; // sees invisible
    EXPECT_EQ(vx::monGetMonsterName(0, 1, ghosts), "Phantom");
}

TEST_F(MonsterNamesTest, WhatThePartyKnowsDecidesTheName) {
    vx::MonsInfo wolves = SubGroup(wolf_, 3);
    wolves.ShownKindIndex = static_cast<std::int16_t>(ghost_); // taken for another kind
    // With this sight the unseen name can't replace the expected one, so only NameLevel changes
    // the answers below.
    Leader().Conditions[5] = 1.0f;
    EXPECT_EQ(vx::monGetMonsterName(0, 3, wolves), "Phantoms");
    wolves.NameLevel = 1;
    EXPECT_EQ(vx::monGetMonsterName(0, 3, wolves), "Canines"); // the real kind's like-type
    wolves.NameLevel = 2;
    EXPECT_EQ(vx::monGetMonsterName(0, 3, wolves), "Animals");
    // Level 3 goes back to the shown kind, so the wolves are again called by the ghost's name.
    wolves.NameLevel = 3;
    EXPECT_EQ(vx::monGetMonsterName(0, 1, wolves), "Phantom");
}

TEST_F(MonsterNamesTest, ABadIndexIsReportedAndGivesNoName) {
    vx::MonsInfo wolves = SubGroup(wolf_, 3);
    wolves.ShownKindIndex = 9;
    EXPECT_EQ(vx::monGetMonsterName(0, 3, wolves), "");
    // ASSERT stops the test here if nothing was reported, so the next line never reads an empty
    // list.
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("modVEXMORMonstersShared:monGetMonsterName"), std::string::npos);
}

} // namespace
