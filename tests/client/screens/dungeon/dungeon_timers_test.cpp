// The dungeon screen's breath, sound and combat-round timers, ticked through the forms
// layer: breath running out and drowning, the breath bar, the sounds of squares and areas,
// and the rounds that stop themselves.
#include "client/maze/maze_object_records.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/users_link.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/dungeon/dungeon_window_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_dungeon.hpp"

#include <gmock/gmock.h>

namespace vxtest {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

// Index of breathing in both Abilities and AbilityTimers: the first holds the ability, the second
// the breath left.
constexpr int kBreathing = 7;

// Ticks the timers of an activated dungeon window by hand, one ability tick standing for one
// second, and reads party state, combat lines and recorded calls afterwards. MakeParty has to run
// before AirCompanion, which fills in a member that must already exist.
class DungeonTimersTest : public DungeonWindowTest {
  protected:
    void SetUp() override {
        DungeonWindowTest::SetUp();
        ASSERT_TRUE(dungeon->ActivateDungeon());
        // The group's state is there (the encounter rules mark it so once it arrived).
        vx::Groups().PendingGroupReady = true;
        // Activating the window leaves recordings of its own; the tests must see only what their
        // ticks cause.
        journal.clear();
        view.printed.clear();
        sounds.calls.clear();
    }
    // Members named and given a full breath of `seconds` (Abilities x 10).
    static void MakeParty(const std::vector<std::string>& names, int breathTenths) {
        auto& party = vx::Party().PartyCharacters;
        party.resize(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Names are stored padded to 30 characters, yet the combat lines quote them without
            // the padding.
            party[i].Name = vx::PadText(names[i], 30);
            party[i].Abilities[kBreathing] = static_cast<std::int16_t>(breathTenths);
            // An ability of 1 gives 10 seconds of breath, and 10 gives 100.
            party[i].AbilityTimers[kBreathing] = static_cast<float>(breathTenths * 10);
            // Enough hits to survive the first drowning losses, so only a test that lowers them
            // sees a death.
            party[i].Hits = party[i].MaxHits = 100;
        }
    }
    // Replaces the whole list of modifiers for the party's cell, so any other modifier set earlier
    // is lost too.
    static void UnderWater(bool on) {
        auto& modifiers = vx::Movement().PartyCellModifiers;
        modifiers.clear();
        if (on) modifiers.push_back(vx::CellModifier{1, vx::ModUnderWater, 0});
    }
    // A failed ASSERT returns from this helper only; the test goes on with its remaining checks.
    void AbilityTicks(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(forms::input::Tick(dungeon->timAbilityTimer));
    }
    static float Breath(int member) { return vx::Party().Member(member).AbilityTimers[kBreathing]; }
    // The member's companion in slot 4, of a kind that breathes only air, with `breath` ticks
    // of breath left.
    static vx::clsCompanion& AirCompanion(int member, float breath) {
        auto& monsters = vx::Tables().monsters;
        // The monster is added once. Later calls find the table filled and use the same entry 0.
        if (monsters.MonsterCount == 0) {
            vx::MonsterRecord hound;
            hound.Name = "Hound";
            hound.Breathing = 0; // air only
            monsters.MonsterTable.insert(monsters.MonsterTable.begin(), vx::ToMonsterTableEntry(hound));
            monsters.MonsterCount = 1;
        }
        auto& c = vx::Party().Member(member);
        // The key links the party member to its user record: member 0 has key 1 and is found under
        // "1". The companion is kept in both places, with kind and hits in the party's slot 4 and
        // the breath in the user's companion "4".
        c.UserKey = static_cast<std::int16_t>(member + 1);
        auto& entry = c.Companions[4];
        entry.MonsterType = 0;
        entry.Hits = entry.MaxHits = 10;
        auto& companion = vx::GameUsersData().users[std::to_string(member + 1)].Companions["4"];
        companion.Breathing = breath;
        return companion;
    }
    // The journal with each redraw of the monster list (on a recorded screen) as one line.
    std::vector<std::string> Steps() const {
        // One redraw clears several labels of area 4. The clearing of label 0 stands for the whole
        // redraw, and it is tested first because it also begins with the general prefix. The other
        // labels and the combat timer settings are dropped.
        std::vector<std::string> steps;
        for (const auto& line : journal)
            if (line == "ClearDungeonText 4 0")
                steps.push_back("monster list");
            else if (line.rfind("ClearDungeonText 4 ", 0) != 0 && line.rfind("SetCombatTimer ", 0) != 0)
                steps.push_back(line);
        return steps;
    }
};

TEST_F(DungeonTimersTest, BreathRunsOutThenTheMemberDrownsHarderEachSecond) {
    MakeParty({"Arin", "Bela"}, 1); // 10 seconds of breath
    UnderWater(true);
    std::vector<int> hits;
    for (int second = 1; second <= 13; ++second) {
        AbilityTicks(1);
        hits.push_back(vx::Party().Member(0).Hits);
    }
    // Breath falls from 10 to 0 in the first ten ticks without harm. From the eleventh the loss
    // grows by 5 each second: 100 - 5 = 95, 95 - 10 = 85, 85 - 15 = 70.
    EXPECT_EQ(hits, (std::vector<int>{100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 95, 85, 70}));
    const auto lines = CombatLines();
    // 2 seconds left and below (ticks 8, 9, 10) warn; from the 11th second both drown.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\"Arin\" is running out of breath!!\r"), 3);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\"Arin\" is Drowning!\r"), 3);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\"Bela\" is Drowning!\r"), 3);
    // Two members drowning for three ticks make six sounds; the warnings before that play none of
    // this kind.
    EXPECT_EQ(sounds.Sounds("VXSPlayWaveObject"), std::vector<int>(6, vx::screens::kDrowningSound));
}

// In a party of one the messages say "You" instead of the name. Eleven ticks are enough for both:
// ticks 8 to 10 warn and the eleventh drowns.
TEST_F(DungeonTimersTest, OneMembersMessagesSpeakToThePlayer) {
    MakeParty({"Arin"}, 1);
    UnderWater(true);
    AbilityTicks(11);
    const auto lines = CombatLines();
    EXPECT_THAT(lines, Contains("You are running out of breath!!\r"));
    EXPECT_THAT(lines, Contains("You are Drowning!\r"));
}

TEST_F(DungeonTimersTest, DrowningDeathOfTheLastMemberEndsTheTick) {
    MakeParty({"Arin"}, 1);
    // Exactly the first drowning loss, so the eleventh tick kills.
    vx::Party().Member(0).Hits = 5;
    UnderWater(true);
    auto& hound = AirCompanion(0, 100);
    AbilityTicks(10);
    // A marker set after the tenth tick: had the last tick reached the bar, it would have replaced
    // 55.
    dungeon->prgBreathing.SetFloodPercent(55);
    const float houndBreath = hound.Breathing;
    AbilityTicks(1);
    EXPECT_GT(vx::Party().Member(0).DeathState, 0);
    // The tick ended before the companions' breathing and the bar.
    EXPECT_EQ(hound.Breathing, houndBreath);
    EXPECT_EQ(dungeon->prgBreathing.FloodPercent(), 55);
}

TEST_F(DungeonTimersTest, LeavingTheWaterRefillsEveryMemberAndHidesTheBar) {
    MakeParty({"Arin", "Bela"}, 1);
    UnderWater(true);
    auto& hound = AirCompanion(1, 100);
    dungeon->prgBreathing.SetVisible(true);
    AbilityTicks(4);
    // Four ticks under water take the members from 10 to 6 and the companion from 100 to 96. A
    // single tick on dry land then restores everything at once.
    EXPECT_EQ(Breath(1), 6);
    EXPECT_EQ(hound.Breathing, 96) << "the air-breathing companion held its breath too";
    UnderWater(false);
    AbilityTicks(1);
    EXPECT_EQ(Breath(0), 10);
    EXPECT_EQ(Breath(1), 10);
    EXPECT_FALSE(dungeon->prgBreathing.Visible());
    EXPECT_EQ(dungeon->prgBreathing.FloodPercent(), 100);
    const float full = vx::QVGetBreathingTime(1, &hound);
    // If the full breath happened to be 96, the next check would pass without any refill.
    ASSERT_NE(full, 96.0f);
    EXPECT_EQ(hound.Breathing, full) << "the last member's last companion breathes again";
}

// Fill is the breath after the tick as a percentage of the mark, the largest breath seen so far.
struct BarCase {
    std::string name;
    float mark;   // the bar's Tag before the tick
    float breath; // the active character's breath before the tick
    int fill;
    float markAfter;
};
class BreathBar : public DungeonTimersTest, public testing::WithParamInterface<BarCase> {};

TEST_P(BreathBar, FillIsTheBreathAgainstTheLargestSeen) {
    MakeParty({"Arin"}, 10); // a long breath: no warning in these cases
    UnderWater(true);
    auto& hound = AirCompanion(0, 100);
    dungeon->SetBreathMark(GetParam().mark);
    // Overrides the full breath from MakeParty. The tick takes one second off before the bar is
    // worked out.
    vx::Party().Member(0).AbilityTimers[kBreathing] = GetParam().breath;
    AbilityTicks(1);
    EXPECT_EQ(dungeon->prgBreathing.FloodPercent(), GetParam().fill);
    EXPECT_EQ(dungeon->BreathMark(), GetParam().markAfter);
    EXPECT_EQ(hound.Breathing, 99) << "the tick went on to the last companion";
}
// Half: 51 - 1 = 50 against 100 fills 50. NewLargest: 81 - 1 = 80 exceeds 40, so the mark rises to
// 80 and the bar is full. OutOfBreath: breath stays at 0 and does not go negative.
// MarkZeroShowsEmpty: 1 - 1 = 0 does not exceed a mark of 0, and the bar shows 0 without dividing
// by it.
INSTANTIATE_TEST_SUITE_P(Bars, BreathBar,
                         testing::Values(BarCase{"Half", 100, 51, 50, 100},
                                         BarCase{"NewLargest", 40, 81, 100, 80},
                                         BarCase{"OutOfBreath", 100, 0, 0, 100},
                                         BarCase{"MarkZeroShowsEmpty", 0, 1, 0, 0}),
                         ParamName());

TEST_F(DungeonTimersTest, MinimisedGameLosesNoBreathAndPlaysNoRound) {
    MakeParty({"Arin"}, 1);
    UnderWater(true);
    vx::Flags().GameMinimized = true;
    vxtest::RecordingDungeon screen{journal};
    // Puts the recording screen in place of the real one, so label redraws reach the journal. It
    // is declared after the screen and therefore released before it.
    vx::ScopedService<vx::DungeonHooks> screenSlot{screen};
    AbilityTicks(3);
    forms::input::Tick(dungeon->timSounds);
    forms::input::Tick(dungeon->timCombat);
    EXPECT_EQ(Breath(0), 10);
    EXPECT_TRUE(sounds.calls.empty());
    EXPECT_THAT(Steps(), ElementsAre("monster list")); // the labels follow even now
}

TEST_F(DungeonTimersTest, NoBreathIsLostWhileThePartyWaitsForItsGroupsData) {
    MakeParty({"Arin"}, 1);
    UnderWater(true);
    // The wait counts because the pending group is the one the member stands in and is not ready
    // yet; three ticks then cost no breath.
    vx::Groups().PendingGroup = vx::Party().Member(0).CellGroup;
    vx::Groups().PendingGroupReady = false;
    AbilityTicks(3);
    EXPECT_EQ(Breath(0), 10);
}

TEST_F(DungeonTimersTest, RandomSoundSquarePlaysOnAboutHalfTheTicks) {
    vx::Movement().PartyCellModifiers.push_back(vx::CellModifier{1, vx::ModPlayRandomSound, 42});
    // A fixed seed makes every run draw the same numbers.
    vb::SeedRandom(7);
    for (int i = 0; i < 200; ++i)
        forms::input::Tick(dungeon->timSounds);
    const auto played = sounds.Sounds("VXSPlayWave");
    // Each also holds for an empty list, so the lower bound below is what proves that sounds were
    // played. About 100 of the 200 ticks are expected.
    EXPECT_THAT(played, testing::Each(42));
    EXPECT_GT(played.size(), 70u);
    EXPECT_LT(played.size(), 130u);
}

TEST_F(DungeonTimersTest, SoundsAreSilentWithoutEffectsOrWhilePaused) {
    vx::Movement().PartyCellModifiers.push_back(vx::CellModifier{1, vx::ModPlayRandomSound, 42});
    vx::Settings().NoFX = true;
    for (int i = 0; i < 10; ++i)
        forms::input::Tick(dungeon->timSounds);
    // Effects are switched on again so that the second ten ticks are silent because of the pause
    // alone. With a chance of about one half per tick, ten silent ticks by luck are roughly 1 in
    // 1024.
    vx::Settings().NoFX = false;
    vx::Flags().CombatPaused = true;
    for (int i = 0; i < 10; ++i)
        forms::input::Tick(dungeon->timSounds);
    EXPECT_TRUE(sounds.Sounds("VXSPlayWave").empty());
}

// Reports a multiplayer session, which is the one thing the next test needs from the link.
class ConnectedUsers : public vx::UsersLink {
  public:
    bool MultiplayerMode() override { return true; }
};

// When connected, the tick starts no round of its own, but the timer stays enabled, unlike the
// cases below where it switches itself off.
TEST_F(DungeonTimersTest, CombatTickDoesNothingWhenConnected) {
    ConnectedUsers users;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    forms::input::Tick(dungeon->timCombat);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(dungeon->timCombat.Enabled());
}

TEST_F(DungeonTimersTest, CombatTickStopsItselfOutsideTheDungeon) {
    dungeon->DeactivateDungeon();
    dungeon->timCombat.SetEnabled(true);
    dungeon->timCombat_Timer();
    EXPECT_FALSE(dungeon->timCombat.Enabled());
    // The flag alone is not enough to keep the rounds going: the timer is enabled again and still
    // stops, now because of where the party is placed.
    vx::Flags().InDungeon = true;
    PlaceParty(2, 3, 0, 1);
    dungeon->timCombat.SetEnabled(true);
    dungeon->timCombat_Timer();
    EXPECT_FALSE(dungeon->timCombat.Enabled());
}

TEST_F(DungeonTimersTest, NestedCombatTickOnlyRefreshesTheLabels) {
    // A round's boxes pump events, so a tick can arrive while the round runs: here while the
    // round counts the monsters.
    vxtest::RecordingDungeon screen{journal};
    vx::ScopedService<vx::DungeonHooks> screenSlot{screen};
    int nested = 0;
    monsters.onCount = [&] {
        // Only the first count ticks again; later counts leave the timer alone, so the hook cannot
        // keep nesting.
        if (nested++ == 0) dungeon->timCombat_Timer();
    };
    dungeon->timCombat_Timer();
    // The first redraw and the count belong to the outer tick, the second redraw to the nested
    // one. A second count would mean that a round had started inside the running round.
    EXPECT_THAT(Steps(), ElementsAre("monster list", "monNumMonsters 0", "monster list"));
    // Once the round is over the next tick starts one again.
    journal.clear();
    dungeon->timCombat_Timer();
    EXPECT_THAT(Steps(), ElementsAre("monster list", "monNumMonsters 0"));
}

} // namespace
} // namespace vxtest
