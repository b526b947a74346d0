// Generating a monster group: the first kind, the sub-groups, treasure, power limit and
// storing, with scripted random numbers counted in the order they are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/treasure_strings.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/support/service_fakes.hpp"

namespace {

constexpr int kGroup = 1;
constexpr std::int32_t kOldChest = 9; // the figure of the group's container before a generation

// What generation asks of the figures, the containers and the bounties, and of the view, in
// one call list in the order asked.
class RecordingHooks : public vx::GroupGenerationHooks, public vx::MonsterView {
  public:
    std::vector<std::string> calls;
    // Runs inside the removal of the old container's figure, so a test can act while a generation
    // is under way.
    std::function<void()> onRemoveFigure;
    void monRemoveMonsterObjects(int group, int sub, int count) override {
        calls.push_back("remove " + std::to_string(group) + " " + std::to_string(sub) + " " +
                        std::to_string(count));
    }
    // The entry is written before the callback runs, so anything the callback causes is listed
    // after it.
    int VXVRemoveObject(std::int32_t object) override {
        calls.push_back("figure gone " + std::to_string(object));
        if (onRemoveFigure) onRemoveFigure();
        return 1;
    }
    void QVAddChestToMaze(int level, int group, vx::TreasureInfo& treasure) override {
        calls.push_back("chest " + std::to_string(level) + " " + std::to_string(group) + " " +
                        std::to_string(treasure.ContainerKind));
    }
    void monCheckBounty(int group) override { calls.push_back("bounty " + std::to_string(group)); }
};

// A message log that lets the clock run on, so the restart loop meets its time limit.
class SlowLog : public monstertest::RecordingLink {
  public:
    // Each message costs 0.05 seconds, so 40 of them use up the two seconds the restarts are
    // allowed.
    void qvcharMessage(const std::string& text, int colour) override {
        RecordingLink::qvcharMessage(text, colour);
        vb::AdvanceClock(0.05);
    }
};

class GenerationTest : public monstertest::MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        // One object serves both interfaces, which puts figure removals, containers and bounties
        // into a single ordered list.
        vx::InstallService<vx::GroupGenerationHooks>(&hooks_);
        vx::InstallService<vx::MonsterView>(&hooks_);
        auto& leader = Leader();
        leader.MazeX = 1;
        leader.MazeZ = 1;
        leader.MazeLevel = 1;
        leader.CellGroup = 2;
        leader.Alignment = 2;
        // A fixed clock also keeps time from running during a generation, so the time limit on
        // restarts is reached only where a test moves the clock itself.
        vb::SetClock(45000.5); // noon
        // The blank definition has to come first, since it wipes the two fields set next. Mask 1
        // is bit 0, which allows like-type 0, the one Plain leaves its kinds in.
        Definition() = vx::GroupDefinition{};
        vx::SetLikeTypeMask(Definition(), 1);
        vx::SetDefinitionBaseLevel(Definition(), 1);
        // Power limits for groups 0 to 2. At 100 the limit stays out of the way; the tests about
        // it lower the entry of kGroup.
        vx::Maze().dungeon.groupValues.assign(3, 100);
        PlaceOldChest();
    }
    // The group's last container still stands in the maze, shown as figure kOldChest.
    static void PlaceOldChest() {
        vx::TreasureInfo& old = vx::GroupTreasure(kGroup);
        old.ContainerKind = 2;
        old.ContainerColumn = old.ContainerRow = old.ContainerLevel = 1;
        old.Gold = 70 * vb::kCurrencyScale;
        old.ItemID = 9;
        vx::Groups().ChestObjects.at(kGroup) = kOldChest;
    }
    // The hooks are a member of this fixture, so both registrations have to go before the fixture
    // is destroyed, or they would point at a dead object.
    void TearDown() override {
        vx::InstallService<vx::MonsterView>(nullptr);
        vx::InstallService<vx::GroupGenerationHooks>(nullptr);
        vb::UseSystemClock();
        MonsterTest::TearDown();
    }
    static vx::GroupDefinition& Definition() { return vx::Maze().dungeon.groupDefinitions.at(kGroup); }
    // A kind of like-type 0, level 1, evil and plain: one sub-group of one monster.
    static vx::MonsterRecord Plain(const std::string& name, std::int16_t id) {
        vx::MonsterRecord k = Kind(name, id);
        k.EncounterLevel = 1;
        k.Frequency = 10;
        k.SubGroups = 1;
        k.GroupSize = 1;
        k.BaseHits = 10;
        k.Alignment = 2;
        k.Power = 1;
        k.AvgAttack = 7;
        k.AvgDefence = 8;
        k.Family = id; // alone in its family: never taken for another kind
        return k;
    }
    // The kinds, in table order, and the like-type ranges built from them.
    // The last like-type is the last kind's, as in a loaded game system.
    static void SetKinds(const std::vector<vx::MonsterRecord>& kinds) {
        // Row i of the list is the like-type of kind i. The number of like-types is the highest
        // one plus 1: a leader of type 0 with companions of type 1 gives 2.
        std::vector<std::int16_t> types;
        int likeTypes = 0;
        for (const auto& k : kinds) {
            AddKind(k);
            types.push_back(k.LikeType);
            likeTypes = std::max(likeTypes, k.LikeType + 1);
        }
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(vx::monSetupTypes(types, likeTypes, vx::RulesData().MonsterKindRange));
    }
    // Also checks after each generation, whether it succeeded or failed, that the busy flag is
    // down again. A flag left up would make the next call refuse.
    static bool Generate(const vx::GenerationRequest& request = {}) {
        const bool result = vx::monGenerateMonsters(kGroup, request);
        EXPECT_FALSE(vx::MonsterGenerationBusy());
        return result;
    }
    static const vx::MonsInfo& Sub(int s) { return vx::GroupSlot(kGroup, s); }

    RecordingHooks hooks_;
};

// The draws of one plain generation: like-type roll, spread, like-type weight, kind;
// sub-group cut; count, hit side, hit spread, identification; gold side, gold cut.
const std::vector<float> kPlainScript = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};

// Only classes 1 to 3 lower the chance. Class 0 and numbers outside the range, such as 4 and -1,
// mean 100 percent.
TEST(ChanceClassTest, PercentagesByClass) {
    const std::vector<std::pair<int, int>> cases = {{0, 100}, {1, 65}, {2, 35}, {3, 0}, {4, 100}, {-1, 100}};
    for (const auto& [chanceClass, percent] : cases)
        EXPECT_EQ(vx::ChanceClassPercent(chanceClass), percent) << chanceClass;
}

TEST_F(GenerationTest, APlainGroupIsBuiltAndStoredWithItsDrawsInOrder) {
    SetKinds({Plain("Rat", 5)});
    vb::ScriptRandom(kPlainScript);
    ASSERT_TRUE(Generate()) << (reports_.empty() ? "" : reports_[0]);
    // Checking the count as well as the values catches a draw that was added or dropped without
    // changing this particular result.
    EXPECT_EQ(vb::RandomDraws(), kPlainScript.size());
    const vx::MonsInfo& lead = Sub(0);
    EXPECT_EQ(lead.KindIndex, 0);
    EXPECT_EQ(lead.ShownKindIndex, 0);
    EXPECT_EQ(lead.Count, 1);
    // In numbers, 0.5 x 10 x 0.5 / 2 is 1.25, cut to 1, plus 1 makes 2, so the base of 10 becomes
    // 12.
    EXPECT_EQ(lead.Hits, 12) << "side 1 adds Int(0.5 x 10 x 0.5 / 2) + 1";
    EXPECT_EQ(lead.MaxHits, 12);
    EXPECT_EQ(lead.Attack, 7);
    EXPECT_EQ(lead.Defence, 8);
    EXPECT_EQ(lead.Hostile, 1);
    EXPECT_EQ(lead.BountyNumber, -1);
    EXPECT_FLOAT_EQ(lead.LastTime, vb::Timer());
    // Empty sub-groups are written too: no monsters, but a bounty number of -1 and not 0.
    EXPECT_EQ(Sub(1).Count, 0);
    EXPECT_EQ(Sub(1).BountyNumber, -1);
    EXPECT_EQ(vx::GroupTreasure(kGroup).OwnerID, 5);
    EXPECT_EQ(vx::GroupTreasure(kGroup).ItemID, -1);
    // The old figure goes before anything is built and the bounty check comes last. No "chest"
    // entry appears, since this kind's treasure has no container.
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"figure gone 9", "bounty 1"}));
    EXPECT_TRUE(reports_.empty());
}

// The Rat's treasure names no container: a container still recorded would be placed again.
TEST_F(GenerationTest, TheOldContainerLeavesTheMazeUnlessTheRequestKeepsIt) {
    SetKinds({Plain("Rat", 5)});
    struct Case {
        bool keepChest;
        std::vector<std::string> calls;
        std::int32_t figure;
        std::int16_t kind, column;
    };
    for (const Case& c :
         {Case{false, {"figure gone 9", "bounty 1"}, 0, 0, 0}, Case{true, {"bounty 1"}, kOldChest, 2, 1}}) {
        SCOPED_TRACE(c.keepChest ? "kept" : "replaced");
        // Repeated for each case, because the first one takes the container out of the maze and
        // clears its record.
        PlaceOldChest();
        hooks_.calls.clear();
        vb::ResetRandom();
        vb::ScriptRandom(kPlainScript);
        vx::GenerationRequest request;
        request.keepChest = c.keepChest;
        ASSERT_TRUE(Generate(request));
        EXPECT_EQ(vb::RandomDraws(), kPlainScript.size());
        EXPECT_EQ(hooks_.calls, c.calls);
        EXPECT_EQ(vx::Groups().ChestObjects[kGroup], c.figure);
        const vx::TreasureInfo& t = vx::GroupTreasure(kGroup);
        EXPECT_EQ(t.ContainerKind, c.kind);
        EXPECT_EQ(t.ContainerColumn, c.column);
        // The old container stands at column, row and level 1, so one expected number covers all
        // three fields: 1 when kept, 0 when cleared.
        EXPECT_EQ(t.ContainerRow, c.column);
        EXPECT_EQ(t.ContainerLevel, c.column);
        // Keeping the container keeps only its kind, place and figure. The 70 gold and item 9
        // recorded in it are replaced in both cases.
        EXPECT_EQ(t.Gold, 0) << "the Rat carries no gold";
        EXPECT_EQ(t.ItemID, -1);
    }
}

TEST_F(GenerationTest, RefusalsAndEmptyAreasDrawNothing) {
    SetKinds({Plain("Rat", 5)});
    EXPECT_FALSE(vx::monGenerateMonsters(0)) << "group 0 never holds monsters";
    vx::Groups().NoMonsterGeneration = true;
    // A switched-off generation and an empty area are successes that make nothing. Only group 0
    // gives false here.
    EXPECT_TRUE(Generate());
    vx::Groups().NoMonsterGeneration = false;
    vx::SetLikeTypeMask(Definition(), 0);
    EXPECT_TRUE(Generate()) << "an area without like-types, fixed monster and family is empty";
    EXPECT_EQ(vb::RandomDraws(), 0u);
    EXPECT_EQ(Sub(0).Count, 0);
    // The mask is put back before the next step, or the empty area would be the reason for the
    // result and the rock cell would go untested.
    vx::SetLikeTypeMask(Definition(), 1);
    // This is the cell the leader stands on, at column 1, row 1, level 1.
    vx::Maze().dungeon.cells.at(static_cast<std::size_t>(vx::QVCurrentDataPosition(1, 1, 1))).rock = 1;
    EXPECT_TRUE(Generate()) << "no group is made while the party stands on such a cell";
    EXPECT_EQ(vb::RandomDraws(), 0u);
    EXPECT_EQ(Sub(0).Count, 0);
}

TEST_F(GenerationTest, ANestedCallIsRefusedAndLeavesTheRunningGeneration) {
    SetKinds({Plain("Rat", 5)});
    // Both start at the value that fails the checks below, so the test cannot pass if the hook is
    // never run.
    bool nested = true, busyInside = false;
    hooks_.onRemoveFigure = [&] {
        busyInside = vx::MonsterGenerationBusy();
        nested = vx::monGenerateMonsters(kGroup);
        // Read a second time after the refused call, which must not clear the flag that belongs to
        // the outer generation.
        busyInside = busyInside && vx::MonsterGenerationBusy();
    };
    vb::ScriptRandom(kPlainScript);
    EXPECT_TRUE(Generate());
    EXPECT_FALSE(nested);
    EXPECT_TRUE(busyInside) << "the refused call leaves the flag set";
    EXPECT_EQ(Sub(0).Count, 1);
}

TEST_F(GenerationTest, AnErrorIsReportedAndClearsTheBusyFlag) {
    SetKinds({Plain("Rat", 5)});
    // The definition was reset, so the chance class is 0, or 100 percent: the fixed monster is
    // taken and the search for number 99 has to fail.
    vx::SetFixedMonster(Definition(), 99); // no kind carries it
    EXPECT_FALSE(Generate());
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("monGenerateMonsters"), std::string::npos) << reports_[0];
}

TEST_F(GenerationTest, TheFixedMonsterFollowsItsChanceClass) {
    SetKinds({Plain("Rat", 5), Plain("Bat", 6)});
    vx::SetFixedMonster(Definition(), 6);
    struct Case {
        std::int16_t chanceClass;
        float roll;
        int kind;
    };
    // The fixed monster comes when the roll times 100 is not above its class's percentage. Class 3
    // has 0 percent, yet a roll of 0.0 still passes and 0.01 does not. Class 1 has 65: 0.65
    // passes, 0.66 fails. Class 7 lies outside the table and counts as 100.
    for (const Case c :
         {Case{3, 0.0f, 1}, Case{3, 0.01f, 0}, Case{7, 0.99f, 1}, Case{1, 0.65f, 1}, Case{1, 0.66f, 0}}) {
        vx::SetFixedMonsterChance(Definition(), c.chanceClass);
        std::vector<float> script = {c.roll};
        if (c.kind == 0) script.insert(script.end(), 4, 0.0f); // the like-type choice takes the first kind
        // The seven draws after the choice of kind: sub-group cut, count, hit side, hit spread,
        // identification, gold side and gold cut. That makes 8 in all when the fixed monster comes
        // and 12 when it does not.
        script.insert(script.end(), 7, 0.5f);
        vb::ResetRandom();
        vb::ScriptRandom(script);
        ASSERT_TRUE(Generate());
        EXPECT_EQ(Sub(0).KindIndex, c.kind) << c.chanceClass << " " << c.roll;
        EXPECT_EQ(vb::RandomDraws(), script.size()) << c.chanceClass << " " << c.roll;
    }
}

TEST_F(GenerationTest, AForcedKindSkipsTheChoice) {
    SetKinds({Plain("Rat", 5), Plain("Bat", 6)});
    // The eleven draws of a plain generation less the four that choose a kind.
    vb::ScriptRandom({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    vx::GenerationRequest request;
    request.forcedKind = 1;
    ASSERT_TRUE(Generate(request));
    EXPECT_EQ(Sub(0).KindIndex, 1);
    EXPECT_EQ(vb::RandomDraws(), 7u);
}

TEST_F(GenerationTest, PowerLimitZeroStoresNothingButReportsSuccess) {
    SetKinds({Plain("Rat", 5)});
    // The Rat's power of 1 is already above a limit of 0.
    vx::Maze().dungeon.groupValues[kGroup] = 0;
    vb::ScriptRandom(kPlainScript);
    EXPECT_TRUE(Generate());
    EXPECT_EQ(Sub(0).Count, 0);
    EXPECT_EQ(vx::GroupTreasure(kGroup).OwnerID, 5) << "the treasure is written as the stage goes";
    // The bounty check goes with storing, so it is missing here, while the old container is gone
    // all the same.
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"figure gone 9"}));
}

TEST_F(GenerationTest, ARestartOverThePowerLimitKeepsTheSubGroupsItDoesNotBuildAgain) {
    vx::MonsterRecord pack = Plain("Wolf", 5);
    pack.SubGroups = 3;
    pack.GroupSize = 2;
    pack.CompanionMode = 3; // every sub-group the same kind
    SetKinds({pack});
    // Three sub-groups of two with power 1 make 6, one above the limit. After the restart the
    // slots hold 1 + 2 + 2 = 5, which passes, so a total equal to the limit is allowed.
    vx::Maze().dungeon.groupValues[kGroup] = 5;
    // One sub-group: count side (0.1 gives 2, 0.9 gives 1), hit side and spread,
    // identification, gold side and cut.
    const auto sub = [](float count) { return std::vector<float>{count, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}; };
    std::vector<float> script = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}; // choice, no cut: three sub-groups
    for (int s = 0; s < 3; ++s) {
        const auto more = sub(0.1f);
        script.insert(script.end(), more.begin(), more.end());
    }
    // Power 6 exceeds 5: the second attempt cuts to one sub-group of one.
    const std::vector<float> second = {0.5f, 0.5f, 0.5f, 0.5f, 0.1f, 0.9f};
    script.insert(script.end(), second.begin(), second.end());
    const auto last = sub(0.9f);
    script.insert(script.end(), last.begin(), last.end());
    vb::ScriptRandom(script);
    ASSERT_TRUE(Generate());
    EXPECT_EQ(vb::RandomDraws(), script.size());
    EXPECT_EQ(Sub(0).Count, 1);
    EXPECT_EQ(Sub(1).Count, 2) << "kept from the first attempt and counted by the limit";
    EXPECT_EQ(Sub(2).Count, 2);
    EXPECT_EQ(Sub(3).Count, 0);
}

TEST_F(GenerationTest, RestartsEndAfterTwoSecondsWithFalse) {
    // Replaces the usual link for this test. It is a local object, so the fixture's link is put
    // back at the end, before this one is destroyed.
    SlowLog slow;
    vxtest::InstallRulesServices(slow);
    vx::MonsterRecord leader = Plain("Lord", 5);
    leader.SubGroups = 2;
    leader.CompanionMode = 4;
    // The search for companions cannot succeed, so every try writes a message and moves the clock.
    leader.CompanionID = 77; // no kind carries it
    SetKinds({leader});
    vb::ScriptRandom({0.5f, 0.5f, 0.5f, 0.5f, 0.9f}); // no cut: two sub-groups
    EXPECT_FALSE(Generate());
    ASSERT_FALSE(slow.log.empty());
    EXPECT_EQ(slow.log.front(), "Error finding like-types for 'Lord'.");
    // After 101 messages the clock stands 5.05 seconds further. The two seconds were over after
    // 40, so the limit is tested only at a restart and not between misses.
    EXPECT_EQ(slow.log.size(), 101u) << "the 101st miss restarts, and the restart finds the time spent";
    EXPECT_EQ(Sub(0).Count, 0) << "nothing stored";
    vxtest::InstallRulesServices(link_);
}

TEST_F(GenerationTest, CompanionsComeFromTheCompanionLikeTypeWithinTheLevelWindow) {
    vx::MonsterRecord leader = Plain("Orc Chief", 5);
    leader.EncounterLevel = 3;
    leader.SubGroups = 2;
    leader.CompanionLikeType = 1;
    leader.CompanionMode = 1; // same level and below
    vx::MonsterRecord low = Plain("Goblin", 6), high = Plain("Troll", 7), single = Plain("Hermit", 8);
    for (auto* k : {&low, &high, &single}) {
        k->LikeType = 1;
        k->GroupSize = 3;
    }
    single.GroupSize = 1; // never a companion
    single.EncounterLevel = 2;
    low.EncounterLevel = 2;
    high.EncounterLevel = 4; // above the window
    // The first choice has to land on the level 3 leader. The area's mask allows like-type 0 only,
    // so the three others, all of like-type 1, can come in only as companions.
    vx::SetDefinitionBaseLevel(Definition(), 3);
    // The table order gives the indices checked below: leader 0, Hermit 1, Goblin 2, Troll 3. The
    // Hermit stands before the Goblin, so a walk that fails to pass over it would show.
    SetKinds({leader, single, low, high});
    for (float roll : {0.0f, 0.5f, 0.98f}) {
        vb::ResetRandom();
        // Choice, no cut, the leader's sub-group, then the companion walk.
        std::vector<float> script = {0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, roll};
        vb::ScriptRandom(script);
        ASSERT_TRUE(Generate());
        EXPECT_EQ(Sub(0).KindIndex, 0);
        EXPECT_EQ(Sub(1).KindIndex, 2) << "only the Goblin fits: " << roll;
        EXPECT_GE(Sub(1).Count, 2);
    }
}

struct MoodCase {
    int kindAlignment;
    int partyAlignment;
    std::int16_t alwaysPeaceful;
    float roll; // drawn only for a neutral kind
    int hostile;
};

class MoodTest : public GenerationTest, public testing::WithParamInterface<MoodCase> {};

TEST_P(MoodTest, TheLeaderDecidesTheMood) {
    const MoodCase c = GetParam();
    vx::MonsterRecord k = Plain("Elf", 5);
    k.Alignment = static_cast<std::uint8_t>(c.kindAlignment);
    k.AlwaysPeaceful = c.alwaysPeaceful;
    SetKinds({k});
    Leader().Alignment = static_cast<std::int16_t>(c.partyAlignment);
    std::vector<float> script = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    // A kind that is always peaceful is settled before its alignment is looked at, so even a
    // neutral one would need no roll.
    const bool rolled = c.alwaysPeaceful == 0 && c.kindAlignment == 1;
    // The mood roll falls between the sub-group cut and the count. In the wrong place in the
    // script it would be read as another roll and shift those after it.
    if (rolled) script.push_back(c.roll);
    script.insert(script.end(), {0.5f, 0.5f, 0.5f, 0.5f});
    // Only a peaceful sub-group gets a join roll, placed after identification and before the gold.
    // At 0.5 it fails, so JoinCount stays 0.
    if (c.hostile == 0) script.push_back(0.5f); // the join offer roll
    script.insert(script.end(), {0.5f, 0.5f});
    vb::ScriptRandom(script);
    ASSERT_TRUE(Generate());
    EXPECT_EQ(Sub(0).Hostile, c.hostile);
    EXPECT_EQ(Sub(0).JoinCount, 0);
    EXPECT_EQ(vb::RandomDraws(), script.size());
}

// Sharing an alignment brings peace for good kinds (0) but not for evil ones (2), which stay
// hostile even to an evil leader unless the kind is always peaceful.
INSTANTIATE_TEST_SUITE_P(Moods, MoodTest,
                         testing::Values(MoodCase{0, 0, 0, 0, 0}, MoodCase{0, 2, 0, 0, 1},
                                         MoodCase{1, 0, 0, 0.39f, 0}, MoodCase{1, 0, 0, 0.40f, 1},
                                         MoodCase{2, 2, 0, 0, 1}, MoodCase{2, 2, 1, 0, 0}));

TEST_F(GenerationTest, APeacefulGroupSometimesOffersToJoin) {
    vx::MonsterRecord k = Plain("Dwarf", 5);
    k.AlwaysPeaceful = 1;
    k.GroupSize = 6;
    SetKinds({k});
    // Count 6 - CInt(0.1 x 3) = 6; the join roll 1 < 2, then Int(0.99 x Min(6, 4)) + 1.
    vb::ScriptRandom({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.1f, 0.5f, 0.5f, 0.5f, 0.01f, 0.99f, 0.5f, 0.5f});
    ASSERT_TRUE(Generate());
    EXPECT_EQ(Sub(0).Count, 6);
    EXPECT_EQ(Sub(0).JoinCount, 4) << "never above four";
    EXPECT_EQ(vb::RandomDraws(), 13u);
}

TEST_F(GenerationTest, HitsSpreadAroundTheBaseNeverOnIt) {
    SetKinds({Plain("Rat", 5)});
    for (float side : {0.0f, 0.9f})
        for (float spread : {0.0f, 0.5f, 0.99f}) {
            vb::ResetRandom();
            vb::ScriptRandom({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, side, spread, 0.5f, 0.5f, 0.5f});
            ASSERT_TRUE(Generate());
            // The base of 10 gives the factor 10 / 4 = 2.5. Spreads of 0.0, 0.5 and 0.99 make 1, 2
            // and 3, so hits run from 7 to 9 or from 11 to 13. The added 1 is what keeps them off
            // 10.
            const int d = static_cast<int>(spread * 2.5f) + 1;
            EXPECT_EQ(Sub(0).Hits, side == 0.0f ? 10 - d : 10 + d);
        }
}

TEST_F(GenerationTest, FogShowsOnlyTheLikeTypeName) {
    SetKinds({Plain("Rat", 5)});
    vx::CellModifier fog;
    fog.kind = vx::ModFog;
    // Modifiers are placed by QVCurrentPosition, while the cell list is indexed by
    // QVCurrentDataPosition. The fog lies on the leader's own cell.
    vx::AddModifier(1, fog, vx::QVCurrentPosition(1, 1, 1));
    vb::ScriptRandom(kPlainScript);
    ASSERT_TRUE(Generate());
    EXPECT_EQ(Sub(0).NameLevel, 1);
}

TEST_F(GenerationTest, ExistingFiguresAreRemovedFirst) {
    SetKinds({Plain("Rat", 5)});
    vx::ResetMonsterObjects(3);
    vx::AddMonsterObject(kGroup, 2);
    vx::AddMonsterObject(kGroup, 2);
    vb::ScriptRandom(kPlainScript);
    ASSERT_TRUE(Generate());
    ASSERT_FALSE(hooks_.calls.empty());
    // Group 1, sub-group 2, two figures. They go before the old container's figure, which would
    // otherwise be first in the list.
    EXPECT_EQ(hooks_.calls.front(), "remove 1 2 2");
    vx::ResetMonsterObjects(0);
}

struct SpreadCase {
    const char* name;
    float roll;          // Int(roll x 100) + 1 against 10, 30, 50
    bool stud;           // the cell's "Stud" modifier
    float studRoll;      // drawn only on it: x 75 < 50 sets the spread to 1
    std::int16_t active; // the active character's level caps the spread
    int kind;            // 0 the level 2 kind, 1 the level 5 kind
};

class SpreadTest : public GenerationTest, public testing::WithParamInterface<SpreadCase> {};

// Base level 5 (6 on a "Stud"): a spread of 4 reaches the level 2 kind, 2 does not.
TEST_P(SpreadTest, TheSpreadDecidesHowFarBelowTheBaseLevelKindsLie) {
    const SpreadCase c = GetParam();
    vx::MonsterRecord low = Plain("Imp", 5), high = Plain("Ogre", 6);
    low.EncounterLevel = 2;
    high.EncounterLevel = 5;
    // The Imp has index 0 and the Ogre 1, matching the kind column of the cases.
    SetKinds({low, high});
    vx::SetDefinitionBaseLevel(Definition(), 5);
    Leader().MazeLevel = c.active;
    if (c.stud) {
        vx::CellModifier stud;
        stud.kind = vx::ModStud;
        vx::AddModifier(1, stud, vx::QVCurrentPosition(1, 1, 1));
    }
    std::vector<float> script = {0.5f, c.roll};
    if (c.stud) script.push_back(c.studRoll);
    // The like-type weight, then the kind. At 0.001 the kind roll takes the first kind within
    // reach, so the Imp comes whenever the spread lets it in and the Ogre only when it does not.
    // The other seven are the usual ones after the choice.
    script.insert(script.end(), {0.5f, 0.001f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    vb::ScriptRandom(script);
    ASSERT_TRUE(Generate({1, 1, 1})) << "on the first level, whatever the active character's";
    EXPECT_EQ(Sub(0).KindIndex, c.kind) << c.name;
    EXPECT_EQ(vb::RandomDraws(), script.size()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Spreads, SpreadTest,
    testing::Values(SpreadCase{"roll 9: 3 + 0.5 rounds to 4", 0.08f, false, 0, 9, 0},
                    SpreadCase{"roll 10: 2 + 0.5 rounds to 2", 0.09f, false, 0, 9, 1},
                    SpreadCase{"roll 49: 1 + 0.5 rounds to 2", 0.48f, false, 0, 9, 1},
                    SpreadCase{"capped by the active character's level", 0.08f, false, 0, 2, 1},
                    SpreadCase{"stud: two rolls in three set 1", 0.08f, true, 0.66f, 9, 1},
                    SpreadCase{"stud: base 6 and 3 + 0.6 gives 4", 0.08f, true, 0.67f, 9, 0}));

TEST_F(GenerationTest, AFailedIdentificationShowsANeighbourInTheFamily) {
    vx::MonsterRecord first = Plain("Imp", 5), second = Plain("Devil", 6);
    // Plain gives each kind a family of its own. Only a shared family lets one kind be shown as
    // the other.
    first.Family = second.Family = 3;
    SetKinds({first, second});
    vx::GenerationRequest request;
    request.forcedKind = 0;
    struct Case {
        std::vector<float> identification; // roll, span, then direction and distance per try
        int shown;
    };
    // The chance is 50: a roll of 51 fails. The span is CInt(0.5 x (Ln 2 + 2.5)) = 2.
    const std::vector<Case> cases = {
        {{0.49f}, 0}, {{0.5f, 0.5f, 0.1f, 0.5f}, 1}, {{0.5f, 0.5f, 0.9f, 0.5f, 0.9f, 0.0f}, 0}};
    for (const Case& c : cases) {
        vb::ResetRandom();
        std::vector<float> script = {0.5f, 0.5f, 0.5f, 0.5f};
        script.insert(script.end(), c.identification.begin(), c.identification.end());
        script.insert(script.end(), {0.5f, 0.5f});
        vb::ScriptRandom(script);
        ASSERT_TRUE(Generate(request));
        // The true kind is never changed by a failed identification; only the shown one is.
        EXPECT_EQ(Sub(0).KindIndex, 0);
        EXPECT_EQ(Sub(0).ShownKindIndex, c.shown);
        EXPECT_EQ(vb::RandomDraws(), script.size());
    }
}

// A leader whose treasure list holds one clause, and the draws of its selection.
class TreasureGenerationTest : public GenerationTest {
  protected:
    void SetUp() override {
        GenerationTest::SetUp();
        vx::ItemRecord sword;
        sword.Name = "Sword";
        sword.ItemID = 50;
        sword.Level = 1;
        sword.Frequency = 5;
        sword.Price = 10;
        auto& rules = vx::RulesData();
        rules.ItemTable = {sword, {}};
        rules.ItemCount = 1;
    }
    // The leader with treasure list 1 of `clause`; the draws its selection takes.
    static std::size_t SetLeader(const std::string& clause, vx::MonsterRecord leader) {
        auto& m = vx::Tables().monsters;
        // List numbers start at 1, so row 0 of the link table is an empty filler and the list's
        // clause hangs on row 1.
        m.TreasureLinkTable.assign(1, {});
        m.TreasureLinkTable.push_back({0, 0, 0, 0});
        m.TreasureClauseTable = {{0, clause}};
        m.TreasureStringTable = {{1, "list", 1, 1}};
        leader.Treasure = 1;
        leader.GoldPerMonster = 100;
        SetKinds({leader});
        std::vector<vx::TreasureClause> clauses;
        EXPECT_TRUE(vx::monParseTreasureString(1, clauses));
        // A trial selection, run only to learn how many numbers it draws. Fifty zeros are more
        // than enough, and Before repeats zeros so that the real generation takes the same path.
        vb::ScriptRandom(std::vector<float>(50, 0.0f));
        const vx::TreasurePick pick = vx::monSelectTreasureFromParseString(clauses);
        EXPECT_EQ(pick.ItemID, 50);
        const std::size_t draws = vb::RandomDraws();
        // Clears the script and the counter, so a caller has to script its own numbers after
        // SetLeader and not before.
        vb::ResetRandom();
        return draws;
    }
    // Up to the treasure: the plain choice and the leader's sub-group before its treasure.
    static std::vector<float> Before(std::size_t selection) {
        // Four draws for the kind, one for the cut, then count, hit side, hit spread and
        // identification make nine.
        std::vector<float> script(9, 0.5f);
        script.insert(script.end(), selection, 0.0f);
        return script;
    }
};

TEST_F(TreasureGenerationTest, AnAlarmIsKeptOnlyByTheLastOfFiveHundredAndOneDraws) {
    vx::MonsterRecord leader = Plain("Guard", 5);
    leader.TrapChance = 1;
    // The bit position is the trap's number, so this leader carries trap 16, the alarm, and no
    // other.
    leader.TrapKinds = 1 << 16;
    std::vector<float> script = Before(SetLeader("CHEST ITEM 'Sword'", leader));
    script.push_back(0.24f); // 25 < 1 + 25 for a chest
    // Int(0.9 x 17) + 1 is 16 each time. The first 500 draws of the alarm are thrown back, and the
    // 501st is kept because drawing stops there.
    script.insert(script.end(), 501, 0.9f);
    script.insert(script.end(), {0.5f, 0.0f, 0.5f}); // gold side, cut, lock
    vb::ScriptRandom(script);
    ASSERT_TRUE(Generate()) << (reports_.empty() ? "" : reports_[0]);
    EXPECT_EQ(vb::RandomDraws(), script.size());
    const vx::TreasureInfo& t = vx::GroupTreasure(kGroup);
    EXPECT_EQ(t.TrapKind, 16);
    EXPECT_EQ(t.ContainerKind, 2);
    EXPECT_EQ(t.ItemID, 50);
    EXPECT_EQ(t.MagicLock, -1);
    EXPECT_EQ(t.Gold, 100 * vb::kCurrencyScale);
    // The container goes into the maze after the old figure is gone and before the bounty check.
    // The entry reads level 1, group 1, container kind 2.
    EXPECT_EQ(hooks_.calls, (std::vector<std::string>{"figure gone 9", "chest 1 1 2", "bounty 1"}));
}

TEST_F(TreasureGenerationTest, TrapRollsAndDraws) {
    struct Case {
        std::uint8_t trapChance;
        float roll;
        std::vector<float> draws; // Int(d x 17) + 1
        int trap;
    };
    const std::int32_t kinds = (1 << 3) | (1 << 16);
    for (const Case& c :
         {Case{1, 0.25f, {}, 0}, Case{1, 0.24f, {0.9f, 0.9f, 0.1f, 0.5f, 0.12f}, 3}, Case{0, 0.0f, {}, 0}}) {
        vb::ResetRandom();
        hooks_.calls.clear();
        // Empties the tables, so that the leader SetLeader adds is again the only kind.
        vx::ResetGameTables();
        vx::MonsterRecord leader = Plain("Guard", 5);
        leader.TrapChance = c.trapChance;
        leader.TrapKinds = kinds;
        std::vector<float> script = Before(SetLeader("CHEST ITEM 'Sword'", leader));
        script.push_back(c.roll);
        script.insert(script.end(), c.draws.begin(), c.draws.end());
        script.insert(script.end(), {0.5f, 0.0f, 0.5f});
        vb::ScriptRandom(script);
        ASSERT_TRUE(Generate());
        EXPECT_EQ(vx::GroupTreasure(kGroup).TrapKind, c.trap) << c.roll;
        EXPECT_EQ(vb::RandomDraws(), script.size()) << c.roll;
    }
}

struct LockCase {
    const char* clause;
    std::int16_t lockChance;
    float roll; // no roll under a modifier that keeps locks off
    int modifier;
    int lock;
    std::int64_t gold;
};

class LockTest : public TreasureGenerationTest, public testing::WithParamInterface<LockCase> {};

TEST_P(LockTest, LocksByContainerKindAndCell) {
    const LockCase c = GetParam();
    vx::MonsterRecord leader = Plain("Guard", 5);
    leader.LockChance = c.lockChance;
    std::vector<float> script = Before(SetLeader(c.clause, leader));
    // The gold side and a cut of 0.0, which leaves the full 100 gold. The lock roll follows, and a
    // lock raises that gold by half to 150.
    script.insert(script.end(), {0.5f, 0.0f});
    // Under either modifier the lock roll is not drawn at all, so a number scripted for it would
    // spoil the draw count.
    if (c.modifier == 0) script.push_back(c.roll);
    if (c.modifier != 0) {
        vx::CellModifier m;
        m.kind = static_cast<std::int16_t>(c.modifier);
        vx::AddModifier(1, m, vx::QVCurrentPosition(1, 1, 1));
    }
    vb::ScriptRandom(script);
    ASSERT_TRUE(Generate());
    EXPECT_EQ(vb::RandomDraws(), script.size());
    EXPECT_EQ(vx::GroupTreasure(kGroup).MagicLock, c.lock);
    EXPECT_EQ(vx::GroupTreasure(kGroup).Gold, c.gold * vb::kCurrencyScale);
}

// A box rolls against 125 and a chest against 100, so with a lock chance of 100 a box can still
// stay unlocked. For the chest with a chance of 40, a roll of 0.4 already misses.
INSTANTIATE_TEST_SUITE_P(Locks, LockTest,
                         testing::Values(LockCase{"BOX ITEM 'Sword'", 100, 0.79f, 0, 1, 150}, // 99 of 125
                                         LockCase{"BOX ITEM 'Sword'", 100, 0.8f, 0, -1, 100}, // 101 of 125
                                         LockCase{"CHEST ITEM 'Sword'", 100, 0.99f, 0, 1, 150},
                                         LockCase{"CHEST ITEM 'Sword'", 40, 0.4f, 0, -1, 100},
                                         LockCase{"CHEST ITEM 'Sword'", 100, 0, vx::ModAntiMagic, -1, 100},
                                         LockCase{"CHEST ITEM 'Sword'", 100, 0, vx::ModExtinguish, -1, 100}));

TEST_F(TreasureGenerationTest, GoldOfASubGroupLiesWithinATenthOfItsWorth) {
    vx::MonsterRecord leader = Plain("Guard", 5);
    leader.GroupSize = 3;
    leader.GoldPerMonster = 10;
    // Uses SetKinds directly, so the leader has no treasure list and the container, trap and lock
    // draws do not arise.
    SetKinds({leader});
    for (float side : {0.0f, 0.9f})
        for (float cut : {0.0f, 0.5f, 0.99f}) {
            vb::ResetRandom();
            // Count 3 - CInt(0.1 x 1.5) = 3.
            vb::ScriptRandom({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.1f, 0.5f, 0.5f, 0.5f, side, cut});
            ASSERT_TRUE(Generate());
            const std::int64_t gold = vx::GroupTreasure(kGroup).Gold / vb::kCurrencyScale;
            // The full worth is 3 x 10 = 30 and a tenth of it is 3. CLng rounds halves to the even
            // number: a cut of 0.5 gives 28.5 or 31.5, which become 28 and 32. At 0.99 the results
            // are 27 and 33, the two ends of the range.
            EXPECT_EQ(gold, vb::CLng(side == 0.0f ? 30 - cut * 3.0 : 30 + cut * 3.0));
            EXPECT_GE(gold, 27);
            EXPECT_LE(gold, 33);
        }
}

} // namespace
