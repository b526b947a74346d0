// Companion binding: the loss chance and its words, the ailment tick's drift and leaving,
// and a companion turning on the party, alone and connected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/companion_binding.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/monsters/blow_recorder.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/scripted_rolls.hpp"

namespace {

// Checks how strongly a companion is bound to its owner, how that binding drifts on an ailment
// tick, and what happens when the companion turns. The fixture builds a party of Ann and Bob, each
// with a game user under a matching key, and puts a companion "Fang" into slot 0 on demand. Random
// draws are scripted and counted, so a test can tell which rolls were made as well as their
// outcome. A derived fixture adds a rules environment that records blows, for the cases where the
// companion becomes a monster of the leader's group.
class CompanionBindingTest : public monstertest::MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        vx::ResetGameUsers();
        vx::InstallService<vx::DungeonHooks>(&timer_);
        vx::RulesData().GuildTable.resize(2);
        vx::Party().PartyCharacters.assign(2, vx::CharacterRecord{});
        for (int i = 0; i < 2; ++i) {
            auto& member = vx::Party().Member(i);
            member.Name = i == 0 ? "Ann" : "Bob";
            // The number has to match the text key of the game user created below: member 0 goes
            // with "10", member 1 with "11".
            member.UserKey = static_cast<std::int16_t>(10 + i);
            for (auto& slot : member.Companions)
                slot.MonsterType = -1;
            vx::GameUsersData().users[std::to_string(10 + i)].Key = std::to_string(10 + i);
        }
        // Any group other than 1 counts as outside the entry room, so companions may leave or turn
        // here. Group 2 is also where the turning tests look for the new monster.
        Leader().CellGroup = 2;
    }
    // The service slot points at a member of this fixture, so it is emptied before the fixture is
    // destroyed.
    void TearDown() override {
        vx::InstallService<vx::DungeonHooks>(nullptr);
        vx::ResetGameUsers();
        MonsterTest::TearDown();
    }
    // Companion "Fang" in slot 0 of `member`, of a new kind of `level` and `alignment`.
    vx::CompanionEntry& Fang(int member, std::int16_t binding, std::int16_t level = 30,
                             std::uint8_t alignment = 1, std::int16_t hits = 40, std::int16_t maxHits = 40) {
        vx::MonsterRecord kind = Kind("Wolf", 60);
        kind.Level = level;
        kind.Alignment = alignment;
        const int row = AddKind(kind);
        auto& entry = vx::Party().Member(member).Companions[0];
        entry.Name = "Fang";
        entry.MonsterType = static_cast<std::int16_t>(row);
        entry.BindLevel = binding;
        entry.Hits = hits;
        entry.MaxHits = maxHits;
        entry.Attack = 7;
        entry.Defence = 9;
        // Differs on purpose from the kind's alignment (1 unless a test passes another), so a test
        // can tell which of the two values was carried over.
        entry.Alignment = 2;
        return entry;
    }
    static void Guild(int member, std::int16_t level) { vx::Party().Member(member).Guilds[0].Level = level; }

    vxtest::RecordingDungeon timer_;
};

// Half hits, guild level 5 and an attribute of 12 with a modifier of 8 enter the chance together.
// The same state is then put into words, so a change to the formula can move both checks.
TEST_F(CompanionBindingTest, TheLossChanceFollowsTheWorkedExample) {
    Fang(0, 1, 30, 1, 20, 40);
    Guild(0, 5);
    Leader().Attributes[4] = 12;
    Leader().AttributeModifiers[4] = 8;
    EXPECT_NEAR(vx::monGetBindingLossChance(0, 0), 19.448f, 0.001f);
    EXPECT_EQ(vx::monGetBindingText(0, 0), "Weakly bound");
}

TEST_F(CompanionBindingTest, TheWordsFollowTheLossChance) {
    struct Case {
        std::int16_t binding, level, hits;
        const char* text;
    } cases[] = {{100, 30, 40, "Bound for Life"}, {-10, 1, 40, "Completely content"},
                 {0, 1, 40, "Fairly bound"},      {5, 200, 0, "Very Weakly bound"},
                 {-1, 6, 40, "Fairly content"},   {2, 12, 40, "Marginally bound"}};
    // Each round overwrites slot 0 with a companion of a newly added kind, so no case inherits
    // binding, level or hits from the one before. Whatever the inputs, the chance must stay within
    // 0 to 90, even for a level 200 companion with no hits left.
    for (const auto& c : cases) {
        Fang(0, c.binding, c.level, 1, c.hits, 40);
        const float chance = vx::monGetBindingLossChance(0, 0);
        EXPECT_EQ(vx::monGetBindingText(0, 0), c.text) << "binding " << c.binding << " chance " << chance;
        EXPECT_GE(chance, 0);
        EXPECT_LE(chance, 90);
    }
    Fang(0, 1, 30, 1, 0, 0);
    EXPECT_NO_THROW(vx::monGetBindingLossChance(0, 0)) << "maximum hits 0 count as unhurt";
}

TEST_F(CompanionBindingTest, ABoundCompanionDriftsAndALevelZeroOneLeavesOutsideTheEntryRoom) {
    auto& fang = Fang(0, 1, 1);
    vb::ScriptRandom({0.0f, 0.99f}); // drift (r 0 < h), then a high leave roll
    // One tick does both steps: the first draw lowers the binding from 1 to 0, and only then does
    // the companion qualify for leaving, on the second draw. The log keeps that order, and fang
    // still refers to the slot, which shows -1 once it is emptied.
    vx::monCheckCompanionBinding(0);
    EXPECT_EQ(fang.BindLevel, 0);
    EXPECT_EQ(link_.log.at(0), "\"Ann\" - \"Fang\" has broken a level of binding!");
    EXPECT_EQ(fang.MonsterType, -1) << "binding 0 outside the entry room leaves";
    EXPECT_EQ(link_.log.back(), "\"Fang\" Left!");
    EXPECT_EQ(vb::RandomDraws(), 2u) << "no turning draws for a companion that is no longer bound";
}

TEST_F(CompanionBindingTest, InTheEntryRoomOnlyTheBindingDrifts) {
    Leader().CellGroup = 1;
    auto& fang = Fang(0, -10, 1, 1, 5, 25); // content and wounded: h = 12
    // The draw is scaled by 200 before it is compared, so this one gives 11.9, just under h = 12,
    // and the binding drifts. Drift runs towards 0 from either side: here -10 becomes -9, while a
    // binding of 1 becomes 0.
    vb::ScriptRandom({11.9f / 200});
    vx::monCheckCompanionBinding(0);
    EXPECT_EQ(fang.BindLevel, -9);
    EXPECT_EQ(link_.log, std::vector<std::string>{"\"Ann\" - \"Fang\" is becoming restless!"});
    EXPECT_GE(fang.MonsterType, 0) << "still there";
    EXPECT_EQ(vb::RandomDraws(), 1u);
    link_.log.clear();
    // The entry room also blocks an attack by the player on the companion, with a message instead
    // of a turn.
    EXPECT_FALSE(vx::monCheckCompAttack(0, 0, true));
    EXPECT_EQ(link_.log, std::vector<std::string>{"You cannot kick out companions in the entry room!"});
}

TEST_F(CompanionBindingTest, BindingsOfAHundredAndDeadCompanionsAreLeftAlone) {
    // The first element names the pair type, and the bare braces after it are converted to that
    // type. Both 100 and 150 are listed to show that the limit is a lower bound and not one
    // special value.
    for (const auto& [binding, hits] : {std::pair<std::int16_t, std::int16_t>{100, 40}, {150, 40}, {5, 0}}) {
        auto& fang = Fang(0, binding, 1, 1, hits);
        vb::ResetRandom();
        vx::monCheckCompanionBinding(0);
        EXPECT_EQ(vb::RandomDraws(), 0u);
        EXPECT_EQ(fang.BindLevel, binding);
    }
}

// Group 2 must be ready to take a new monster here, and the blow recorder shows whether that
// monster struck.
class TurningTest : public CompanionBindingTest {
  protected:
    void SetUp() override {
        CompanionBindingTest::SetUp();
        // The environment found here is remembered, because TearDown has to put it back rather
        // than leave the slot empty or pointing at this fixture's recorder.
        previous_ = vx::InstallService<vx::RulesEnvironment>(&environment_);
        vx::Maze().groupMonsterObjects.resize(3); // the figure lists of the dungeon's groups
        Leader().Alignment = 2;
    }
    void TearDown() override {
        vx::InstallService<vx::RulesEnvironment>(previous_);
        CompanionBindingTest::TearDown();
    }
    // The companion's kind made far quicker than the party: its entering strike wins the
    // Dexterity contest whatever the roll, so a strike made always shows as a blow.
    static void Nimble(const vx::CompanionEntry& companion) {
        vx::MonsterRecord kind = vx::MonsterKind(companion.MonsterType);
        kind.Stats[vxtest::kDexterity] = 30;
        vx::SetMonsterKind(companion.MonsterType, kind);
    }
    monstertest::BlowRecorder environment_;
    vx::RulesEnvironment* previous_ = nullptr;
};

TEST_F(TurningTest, AnOpposedCompanionTurnsAndAloneTheMonsterStrikesAtOnce) {
    Nimble(Fang(0, 5, 30, 0)); // a good kind, an evil owner
    // The first two values serve the turning draws and the third picks the strike's target. The
    // contest draw is left unscripted, since Nimble makes its outcome independent of the roll.
    vb::ScriptRandom({0.5f, 0.5f, vxtest::Roll(1)});
    EXPECT_TRUE(vx::monCheckCompAttack(0, 0, false));
    EXPECT_EQ(vb::RandomDraws(), 4u) << "both draws are always made; then the strike's target and contest";
    const vx::MonsInfo& joined = vx::GroupSlot(2, 0);
    EXPECT_EQ(joined.Count, 1);
    EXPECT_EQ(joined.Hits, 40);
    EXPECT_EQ(joined.Attack, 7);
    EXPECT_EQ(joined.Defence, 9);
    // The kind's alignment is 0 in this test, so the 2 cannot have been taken from the kind
    // record.
    EXPECT_EQ(joined.Alignment, 2);
    EXPECT_EQ(joined.Hostile, 1);
    EXPECT_EQ(joined.ShownKindIndex, joined.KindIndex);
    EXPECT_EQ(Leader().Companions[0].MonsterType, -1);
    EXPECT_EQ(link_.log.back(), "\"Fang\" has turned on you!");
    EXPECT_EQ(environment_.blows, std::vector<std::string>{"blow 0 0 2"}) << "the new sub-group strikes Ann";
    // The combat timer is switched off and then on again, exactly once each, during a turn made
    // while playing alone.
    EXPECT_EQ(timer_.timerSwitches, (std::vector<bool>{false, true}));
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(TurningTest, AnAttackedCompanionJoinsHostileMonstersWithoutAnImmediateAttack) {
    // Binding -10 is content, and such a companion makes no turning draws when left in peace.
    // Passing true, for a companion that was attacked, makes it turn all the same.
    const auto& fang = Fang(1, -10, 30, 1);
    Nimble(fang);
    const int kind = fang.MonsterType;
    vx::GroupSlot(2, 0) = SubGroup(kind, 3);
    vx::GroupSlot(2, 0).Hostile = 1;
    vx::GroupSlot(2, 0).Alignment = 1;
    EXPECT_TRUE(vx::monCheckCompAttack(1, 0, true));
    // Fang takes the next sub-group with a count of 1, although sub-group 0 already holds three
    // monsters of the same kind.
    EXPECT_EQ(vx::GroupSlot(2, 1).Count, 1);
    EXPECT_EQ(link_.log.back(), "\"Bob\": \"Fang\" has turned on the party!");
    EXPECT_TRUE(environment_.blows.empty());
    EXPECT_TRUE(timer_.timerSwitches.empty());
}

TEST_F(TurningTest, ConnectedTheTurnOnlySendsTheGroupUpdate) {
    vx::Flags().Connected = true;
    Nimble(Fang(0, 5, 30, 0));
    EXPECT_TRUE(vx::monCheckCompAttack(0, 0, true));
    // This has to stop the test on failure, because the next line reads the first message and its
    // first five fields.
    ASSERT_EQ(link_.sent.size(), 1u);
    const std::vector<std::string> head(link_.sent[0].begin(), link_.sent[0].begin() + 5);
    EXPECT_EQ(head, (std::vector<std::string>{"36", "1", "1", "2", "0"}));
    EXPECT_TRUE(environment_.blows.empty());
}

TEST_F(TurningTest, RefusalsAndAFullGroupLeaveTheCompanionInItsSlot) {
    struct Case {
        const char* name;
        std::int16_t hostile, alignment, occupied;
        bool refusal;
    } cases[] = {{"peaceful monsters", 0, 1, 1, true},
                 {"monsters of the opposite alignment", 1, 2, 1, true},
                 {"four sub-groups taken", 1, 1, 4, false}};
    for (const auto& c : cases) {
        link_.log.clear();
        const auto& fang = Fang(0, 5, 30, 0);
        // All four sub-groups are rewritten in each round, so monsters of an earlier case cannot
        // fill the group in a later one.
        for (int u = 0; u < 4; ++u)
            vx::GroupSlot(2, u) = u < c.occupied ? SubGroup(fang.MonsterType, 1) : vx::BlankMonsInfo();
        vx::GroupSlot(2, 0).Hostile = c.hostile;
        vx::GroupSlot(2, 0).Alignment = c.alignment;
        EXPECT_FALSE(vx::monCheckCompAttack(0, 0, true)) << c.name;
        EXPECT_GE(fang.MonsterType, 0) << c.name;
        // A refusal is told to the player, whereas a full group fails without a line. Both leave
        // the companion where it was.
        EXPECT_EQ(link_.log,
                  c.refusal ? std::vector<std::string>{"Your companion refuses to join the current monsters!"}
                            : std::vector<std::string>{})
            << c.name;
    }
}

TEST_F(TurningTest, ALeavingContentOrFreeCompanionNeverTurns) {
    // With false the companion was not attacked, so only a binding above 0 could lead to a turn.
    // For 0 and -10 the check ends before the first draw.
    for (const std::int16_t binding : {0, -10}) {
        Fang(0, binding, 30, 0);
        vb::ResetRandom();
        EXPECT_FALSE(vx::monCheckCompAttack(0, 0, false));
        EXPECT_EQ(vb::RandomDraws(), 0u);
    }
    EXPECT_TRUE(link_.log.empty());
}

} // namespace
