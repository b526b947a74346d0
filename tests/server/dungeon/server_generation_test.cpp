// Monster regeneration in its server form: the wait by users and player limit, never-due
// groups, shut-down, the chest notice, new creation ids and the draws of one generation.
#include "tests/server/dungeon/dungeon_fixture.hpp"

#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_regeneration.hpp"
#include "client/monsters/treasure_strings.hpp"
#include "server/shell/server_loop.hpp"

namespace server_generation_test {

using dungeon_fixture::DungeonTest;

// Drives monster generation and its timing with the clock, the users, the player limit and the
// random numbers set by hand. ServerGenerationTest sizes the dungeon once the base fixture is up;
// the tests then alter a group's definition, slots or treasure and ask monCheckGroupRegen whether
// it is due or monGenerateMonsters to fill it. Results are read back from the maze, the messages
// recorded for a connection, the manager's captions and the number of draws taken. Much of that
// state is shared, so order matters within a test: set the input, clear what was recorded, then
// generate.
constexpr int kGroup = 1;
constexpr double kDay = 45000;
constexpr float kMade = 10000;

class ServerGenerationTest : public DungeonTest {
  protected:
    void SetUp() override {
        DungeonTest::SetUp();
        vx::server::SizeServerDungeon();
    }
    // The clock counts days, so seconds become a fraction of 86400. The latest time used, 10000 +
    // 2395, stays within the same day.
    static void Now(double seconds) { vb::SetClock(kDay + seconds / 86400.0); }
    // Indexing is done for its side effect: naming an absent id creates its entry, and these
    // entries are what the wait counts as users.
    static void Users(int count) {
        for (int id = 1; id <= count; ++id)
            vx::server::NetState().ServerUsers[id];
    }
    static vx::GroupDefinition& Definition() { return vx::Maze().dungeon.groupDefinitions.at(kGroup); }
};

// The cases fit one rule. The base is minutes x 60, or 1800 when minutes is 0; added to it is 54 +
// 540 x the free share of the limit, so 8 of 16 on gives 600 + 54 + 270 = 924. Survivors double
// the sum: 2 x 1194 = 2388. The group is due once the elapsed time exceeds the result, not when it
// equals it, hence the pairs one second apart.
struct WaitCase {
    const char* name;
    std::int16_t minutes;
    int users;
    std::int16_t limit;
    std::int16_t survivors;
    double elapsed;
    bool due;
};

class RegenerationWaitTest : public ServerGenerationTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(RegenerationWaitTest, GrowsAsUsersLeaveAndDoublesWhileMonstersAreLeft) {
    const WaitCase c = GetParam();
    vx::SetRegenMinutes(Definition(), c.minutes);
    vx::server::Info().MaxPlayers = c.limit;
    Users(c.users);
    vx::GroupSlot(kGroup, 0).LastTime = kMade;
    // The time sits in slot 0 but the survivors go into slot 3, so a check that looked at the
    // first slot alone would miss them.
    vx::GroupSlot(kGroup, 3).Count = c.survivors;
    Now(kMade + c.elapsed);
    EXPECT_EQ(vx::monCheckGroupRegen(kGroup), c.due) << c.name;
}

// Forty users on a limit of 1 make the addition negative, 54 + 540 x (1 - 40) = -21006, so the
// floor of 1800 / 4 = 450 decides those two cases.
INSTANTIATE_TEST_SUITE_P(
    Waits, RegenerationWaitTest,
    testing::Values(WaitCase{"10 minutes, nobody on: 600 + 594", 10, 0, 16, 0, 1194, false},
                    WaitCase{"10 minutes, nobody on, past it", 10, 0, 16, 0, 1195, true},
                    WaitCase{"8 of 16 on: 600 + 324", 10, 8, 16, 0, 924, false},
                    WaitCase{"8 of 16 on, past it", 10, 8, 16, 0, 925, true},
                    WaitCase{"a full server adds 54", 10, 16, 16, 0, 655, true},
                    WaitCase{"survivors double it", 10, 0, 16, 1, 2388, false},
                    WaitCase{"survivors, past double", 10, 0, 16, 1, 2389, true},
                    WaitCase{"no time set: half an hour", 0, 0, 16, 0, 2394, false},
                    WaitCase{"no time set, past it", 0, 0, 16, 0, 2395, true},
                    WaitCase{"never less than a quarter of the base", 0, 40, 1, 0, 450, false},
                    WaitCase{"a quarter of the base, past it", 0, 40, 1, 0, 451, true}));

TEST_F(ServerGenerationTest, GroupZeroEmptyDefinitionsAndShutDownGenerateNothing) {
    vx::GroupSlot(0, 0).LastTime = 0;
    EXPECT_FALSE(vx::monCheckGroupRegen(0));
    EXPECT_FALSE(vx::monGenerateMonsters(0));
    vx::SetLikeTypeMask(Definition(), 0);
    vx::GroupSlot(kGroup, 0).LastTime = 0;
    EXPECT_FALSE(vx::monCheckGroupRegen(kGroup)) << "a definition without like-types or fixed monster";
    // Nothing but the mask changes between the two checks, which pins the earlier refusal on the
    // definition and not on the time.
    vx::SetLikeTypeMask(Definition(), 1);
    EXPECT_TRUE(vx::monCheckGroupRegen(kGroup));
    vx::server::RunState().ServerShuttingDown = true;
    // A refused generation must leave no trace: the creation id stays blank and the busy state is
    // not left set.
    EXPECT_FALSE(vx::monGenerateMonsters(kGroup));
    EXPECT_TRUE(Blank(CreatedId(kGroup)));
    EXPECT_FALSE(vx::MonsterGenerationBusy());
}

TEST_F(ServerGenerationTest, EachGenerationGivesANewCreationId) {
    ASSERT_TRUE(vx::monGenerateMonsters(kGroup));
    const std::string first = CreatedId(kGroup);
    ASSERT_TRUE(vx::monGenerateMonsters(kGroup));
    EXPECT_NE(CreatedId(kGroup), first);
    EXPECT_EQ(CreatedId(kGroup).size(), vx::server::kCreatedIdWidth);
    EXPECT_TRUE(Blank(CreatedId(2)));
}

// The notice follows from container or opened alone: a non-zero container or an opened of 1 sends
// it, an opened of -1 with no container does not. keepChest and emptyArea vary to show that they
// don't suppress it.
struct ChestCase {
    const char* name;
    std::int16_t container, opened;
    bool keepChest;
    bool emptyArea;
    bool told;
};

class ChestNoticeTest : public ServerGenerationTest, public testing::WithParamInterface<ChestCase> {};

TEST_P(ChestNoticeTest, EveryConnectionHearsOfAChestBeforeTheGroupIsMade) {
    const ChestCase c = GetParam();
    UserIn(3, 2);
    UserIn(4, -1);
    vx::GroupTreasure(kGroup).ContainerKind = c.container;
    vx::GroupTreasure(kGroup).Opened = c.opened;
    // With no like-types there is nothing to make, yet the call below still returns true; false is
    // kept for refusals such as a shut-down.
    if (c.emptyArea) vx::SetLikeTypeMask(Definition(), 0);
    vx::GenerationRequest request;
    request.keepChest = c.keepChest;
    ClearSent();
    EXPECT_TRUE(vx::monGenerateMonsters(kGroup, request));
    const std::vector<std::string> told =
        c.told ? std::vector<std::string>{"36~!:4~!:1"} : std::vector<std::string>{};
    EXPECT_EQ(Sent(3), told) << c.name;
    EXPECT_EQ(Sent(4), told) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Chests, ChestNoticeTest,
                         testing::Values(ChestCase{"a chest", 1, 0, false, false, true},
                                         ChestCase{"a chest kept", 2, 0, true, false, true},
                                         ChestCase{"a chest, nothing generated", 1, 0, false, true, true},
                                         ChestCase{"a mark at byte 24", 0, 1, false, false, true},
                                         ChestCase{"no chest", 0, 0, false, false, false},
                                         ChestCase{"an opened chest taken", 0, -1, false, false, false}));

struct MoodCase {
    const char* name;
    std::int16_t alwaysPeaceful;
    std::uint8_t alignment;
    std::vector<float> script;
    std::int16_t engaged;
};

class ServerMoodTest : public ServerGenerationTest, public testing::WithParamInterface<MoodCase> {};

// The draws: like-type roll, spread, like-type weight, kind; sub-group cut; the mood (unless
// always peaceful); count, hit side, hit spread, identification; the join roll while peaceful;
// gold side, gold cut.
TEST_P(ServerMoodTest, EveryKindTakesTheFortyInAHundredChanceOfPeace) {
    const MoodCase& c = GetParam();
    vx::MonsterRecord rat = vx::MonsterKind(1);
    rat.AlwaysPeaceful = c.alwaysPeaceful;
    rat.Alignment = c.alignment;
    vx::SetMonsterKind(1, rat);
    vb::ScriptRandom(c.script);
    ASSERT_TRUE(vx::monGenerateMonsters(kGroup));
    // Comparing the count catches a draw added or dropped even where the mood comes out right,
    // since later draws would silently shift by one.
    EXPECT_EQ(vb::RandomDraws(), c.script.size()) << c.name;
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).Hostile, c.engaged) << c.name;
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).KindIndex, 1);
    EXPECT_EQ(vx::GroupSlot(kGroup, 0).NameLevel, 0);
}

const std::vector<float> kKind = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
// Builds a script in the order of the draws above. A peaceful kind takes 5 + 1 + 4 + 1 + 2 = 13
// draws; a hostile one skips the join roll and an always peaceful one the mood, so both take 12.
std::vector<float> Draws(std::initializer_list<float> mood, std::initializer_list<float> join) {
    std::vector<float> script = kKind;
    script.insert(script.end(), mood);
    script.insert(script.end(), {0.5f, 0.5f, 0.5f, 0.1f});
    script.insert(script.end(), join);
    script.insert(script.end(), {0.5f, 0.5f});
    return script;
}

INSTANTIATE_TEST_SUITE_P(Moods, ServerMoodTest,
                         testing::Values(MoodCase{"evil, 39: peaceful", 0, 2, Draws({0.39f}, {0.5f}), 0},
                                         MoodCase{"evil, 40: hostile", 0, 2, Draws({0.40f}, {}), 1},
                                         MoodCase{"neutral, 10: peaceful", 0, 0, Draws({0.10f}, {0.5f}), 0},
                                         MoodCase{"always peaceful draws no mood", 1, 2, Draws({}, {0.5f}),
                                                  0}));

// A chest with a sword and a trap of kind 15 or 3 for the rat.
TEST_F(ServerGenerationTest, TheSummoningTrapIsRefusedLikeTheAlarm) {
    vx::ItemRecord sword;
    sword.Name = "Sword";
    sword.ItemID = 50;
    sword.Level = 1;
    sword.Frequency = 5;
    sword.Price = 10;
    vx::RulesData().ItemTable = {sword, {}};
    vx::RulesData().ItemCount = 1;
    auto& m = vx::Tables().monsters;
    m.TreasureLinkTable.assign(1, {});
    m.TreasureLinkTable.push_back({0, 0, 0, 0});
    m.TreasureClauseTable = {{0, "CHEST ITEM 'Sword'"}};
    m.TreasureStringTable = {{1, "list", 1, 1}};
    vx::MonsterRecord rat = vx::MonsterKind(1);
    rat.Treasure = 1;
    rat.GoldPerMonster = 100;
    rat.TrapChance = 1;
    // Both bits must be set: if the mask left out 15, the first draw would be rejected for that
    // reason and the test would prove nothing about the trap itself.
    rat.TrapKinds = (1 << 15) | (1 << 3);
    rat.AlwaysPeaceful = 1;
    vx::SetMonsterKind(1, rat);
    std::vector<vx::TreasureClause> clauses;
    ASSERT_TRUE(vx::monParseTreasureString(1, clauses));
    // A trial run on zeros measures how many draws the selection takes. The real script then
    // repeats that many zeros, so the same choices are made and the trap draws after them stay
    // aligned.
    vb::ScriptRandom(std::vector<float>(50, 0.0f));
    vx::monSelectTreasureFromParseString(clauses);
    const std::size_t selection = vb::RandomDraws();
    vb::ResetRandom();
    // The kind, the cut, count, hits and identification, the join roll; the treasure's
    // selection; the trap roll, then draws of 15 and 3.
    std::vector<float> script = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.1f, 0.5f};
    script.insert(script.end(), selection, 0.0f);
    script.insert(script.end(), {0.24f, 0.83f, 0.12f});
    vb::ScriptRandom(script);
    ASSERT_TRUE(vx::monGenerateMonsters(kGroup));
    EXPECT_EQ(vx::GroupTreasure(kGroup).TrapKind, 3) << vx::GroupTreasure(kGroup).ContainerKind;
    EXPECT_EQ(vx::GroupTreasure(kGroup).ItemID, 50);
}

TEST_F(ServerGenerationTest, TheManagerShowsTheGroupAndItsBaseMonster) {
    vx::server::ShowMonsterManager();
    auto& manager = vx::server::MonsterManager();
    ASSERT_TRUE(vx::monGenerateMonsters(kGroup));
    EXPECT_EQ(manager.lblInfo.Caption(), "Generating Monsters for Group #1");
    EXPECT_EQ(manager.lblMonInfo.Caption(), "Base Monster Rat");
    // Blanked so that a line left alone can be told from one rewritten with the text of another
    // group.
    manager.lblInfo.SetCaption("");
    vx::GenerationRequest request;
    request.forcedKind = 1;
    ASSERT_TRUE(vx::monGenerateMonsters(2, request));
    EXPECT_EQ(manager.lblInfo.Caption(), "") << "a given base monster leaves the line";
    EXPECT_EQ(manager.lblMonInfo.Caption(), "Base Monster Rat");
}

} // namespace server_generation_test
