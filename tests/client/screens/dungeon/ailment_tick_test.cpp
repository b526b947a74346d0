// The dungeon window's ailment timer ticked through the forms layer: its guards in order, the
// spell effect that ends even while paused, doors across midnight, a death that steps the
// member index back, a quicksand death that ends the tick, and a tick inside a tick.
#include "client/foundation/program_flags.hpp"
#include "client/maze/maze_object_records.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/spells/noncombat_effects.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/dungeon/dungeon_window_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

#include <filesystem>

namespace vxtest {
namespace {

using testing::ElementsAre;

// The sounds, from whose monster step a tick can run inside the tick.
class TickSounds : public RecordingSoundServices {
  public:
    // Runs during the tick, at the point where the monster sounds are asked for. Left empty, the
    // class only records, like its base.
    std::function<void()> onMonsterSounds;
    void qvPlayMonsterGeneralSounds(int group) override {
        // Recorded before the callback, so the log keeps the outer call ahead of whatever the
        // callback causes.
        RecordingSoundServices::qvPlayMonsterGeneralSounds(group);
        if (onMonsterSounds) onMonsterSounds();
    }
};

// Noon of some day, as a date serial.
constexpr double kNoon = 45000.5;

class AilmentTickTest : public DungeonWindowTest {
  protected:
    // Builds one living leader with 50 hits in group 0 on a stopped clock. The logs are cleared
    // and the random source reset last, so that calls and draws made while the dungeon was
    // activated do not count in a test.
    void SetUp() override {
        DungeonWindowTest::SetUp();
        // Noon is 43200 seconds into the day, so a door aged 10 gets the time 43190 and no age
        // used here reaches back past midnight, apart from the test that moves the clock there
        // itself.
        vb::SetClock(kNoon);
        ASSERT_TRUE(dungeon->ActivateDungeon());
        auto& leader = vx::Party().Member(0);
        leader.CellGroup = 0;
        // Two monster groups, both empty.
        vx::Groups().MonsInfoTable.assign(9, vx::MonsInfo{});
        leader.Name = vx::PadText("Arin", 30);
        leader.Hits = leader.MaxHits = 50;
        journal.clear();
        view.calls.clear();
        sounds.calls.clear();
        vb::ResetRandom();
    }
    void TearDown() override {
        // The clock is set through free functions and not held by the fixture, so it has to be
        // given back or the fixed time would outlast the test.
        vb::UseSystemClock();
        DungeonWindowTest::TearDown();
    }
    // Goes through the forms layer, whose result must be true. A failure leaves only this helper;
    // the test itself continues.
    void Tick() { ASSERT_TRUE(forms::input::Tick(dungeon->timAilment)); }
    // A door opened `age` seconds ago at column x.
    static void OpenDoorAged(int x, float age) {
        // Backdating the opening time makes a door old without moving the clock, so doors of
        // different ages can stand side by side. The key carries the column, which lets a test
        // tell which doors are left.
        vx::OpenDoor door{static_cast<std::int16_t>(x), 0, 2, vb::Timer() - age, 4};
        vx::Movement().OpenDoors.emplace_back("door" + std::to_string(x), door);
    }
    static std::vector<std::string> OpenDoorKeys() {
        std::vector<std::string> keys;
        for (const auto& [key, door] : vx::Movement().OpenDoors)
            keys.push_back(key);
        return keys;
    }
    // Replaces the whole list, so the party's square has exactly this one modifier.
    static void Cell(int kind, int value = 0) {
        vx::Movement().PartyCellModifiers = {
            vx::CellModifier{0, static_cast<std::int16_t>(kind), static_cast<std::int16_t>(value)}};
    }
    static vx::CharacterRecord& AddMember(const std::string& name, int hits) {
        auto& party = vx::Party().PartyCharacters;
        // The newcomer is a full copy of the first member, with name and hits changed afterwards.
        // Whatever was set on the leader before, such as the maze level, comes along.
        party.push_back(party[0]);
        party.back().Name = vx::PadText(name, 30);
        party.back().Hits = static_cast<std::int16_t>(hits);
        return party.back();
    }
};

struct GuardCase {
    const char* name;
    std::function<void()> set;
    bool spellEffectEnds;
};

// The first three conditions stop the tick before the spell effect is looked at; the last three
// let an expired effect end and stop the tick after that.
const GuardCase kGuards[] = {
    {"Minimised", [] { vx::Flags().GameMinimized = true; }, false},
    {"ViewDataNotRegistered", [] { vx::ViewBridge().DungeonRegistered = false; }, false},
    {"NoGroup", [] { vx::Party().Member(0).CellGroup = -1; }, false},
    {"CombatPaused", [] { vx::Flags().CombatPaused = true; }, true},
    {"InTheCity", [] { vx::Party().Member(0).MazeLevel = 0; }, true},
    {"BelowTheLastLevel", [] { vx::Party().Member(0).MazeLevel = 4; }, true},
};

class AilmentGuardTest : public AilmentTickTest, public testing::WithParamInterface<GuardCase> {};

// Everything is overdue beforehand: a door 10 seconds old, a healing square, hits below the
// maximum and a light effect 6 seconds old. An unchanged value therefore means that the guard held
// it back. The guard is set last, so it overrides the common setup.
TEST_P(AilmentGuardTest, AStoppedMazeKeepsDoorsOpenAndOnlyEndsASpellEffect) {
    const auto& k = GetParam();
    OpenDoorAged(3, 10);
    Cell(vx::ModRegenHits, 5);
    vx::Party().Member(0).Hits = 10;
    vx::LightSpell().LightSpellTime = vb::Timer() - 6;
    k.set();
    Tick();
    EXPECT_THAT(OpenDoorKeys(), ElementsAre("door3"));
    EXPECT_EQ(vx::Party().Member(0).Hits, 10);
    EXPECT_EQ(view.Calls("VXVAction 2 0").size(), k.spellEffectEnds ? 1u : 0u);
    EXPECT_EQ(vx::LightSpell().LightSpellTime == 0, k.spellEffectEnds);
}
INSTANTIATE_TEST_SUITE_P(Table, AilmentGuardTest, testing::ValuesIn(kGuards), ParamName());

// At exactly 5 seconds the effect stays; half a second later it ends. The limit is strict.
TEST_F(AilmentTickTest, ASpellEffectLastsFiveSeconds) {
    vx::LightSpell().LightSpellTime = vb::Timer() - 5;
    Tick();
    EXPECT_TRUE(view.Calls("VXVAction 2 0").empty());
    vb::AdvanceClock(0.5);
    Tick();
    EXPECT_EQ(view.Calls("VXVAction 2 0").size(), 1u);
}

// Doors 1 and 4, aged 3 and 2.5 seconds, close; door 3, at exactly 2, stays. Each closing makes
// one view call and one sound at the door's own place.
TEST_F(AilmentTickTest, OnlyDoorsOlderThanTwoSecondsCloseAndTheOthersKeepTheirKeys) {
    OpenDoorAged(1, 3);
    OpenDoorAged(2, 1);
    OpenDoorAged(3, 2);
    OpenDoorAged(4, 2.5f);
    Tick();
    EXPECT_THAT(OpenDoorKeys(), ElementsAre("door2", "door3"));
    EXPECT_EQ(view.Calls("VXVCloseDoor (1,0,2) 4 0.5").size(), 1u);
    EXPECT_EQ(view.Calls("VXVCloseDoor (4,0,2) 4 0.5").size(), 1u);
    EXPECT_THAT(sounds.Calls("VXSPlayWaveAt"),
                ElementsAre("VXSPlayWaveAt 320 (1,0,2)", "VXSPlayWaveAt 320 (4,0,2)"));
}

// The door opens at second 86399, and 1.5 seconds later the timer has wrapped to 0.5. The door
// closes although it is younger than two seconds, because its opening time now lies ahead of the
// timer.
TEST_F(AilmentTickTest, ADoorOpenedBeforeMidnightClosesOnTheFirstTickAfter) {
    vb::SetClock(45000.0 + 86399.0 / 86400.0);
    OpenDoorAged(5, 0);
    vb::AdvanceClock(1.5);
    Tick();
    EXPECT_TRUE(vx::Movement().OpenDoors.empty());
}

// Arin heals from 10 to 11, Bela's death sends the loop back, and Arin heals again to 12. Cato
// comes after the death and heals once, to 11.
TEST_F(AilmentTickTest, ADeathStepsTheIndexBackSoTheMemberBeforeHealsTwice) {
    vx::Party().Member(0).Hits = 10;
    AddMember("Bela", 0);
    AddMember("Cato", 10);
    Cell(vx::ModRegenHits, 1);
    Tick();
    EXPECT_EQ(vx::Party().Member(0).Hits, 12);
    EXPECT_EQ(vx::Party().PartyCharacters.back().Hits, 11);
}

// There is no member before the leader to step back to. Bela must still lose exactly one hit, from
// 10 to 9.
TEST_F(AilmentTickTest, TheLeadersDeathGoesBackToIndexZero) {
    vx::Party().Member(0).Hits = 0;
    AddMember("Bela", 10);
    Cell(vx::ModDrainHits, 1);
    Tick();
    EXPECT_NE(vx::Party().Member(0).DeathState, 0);
    EXPECT_EQ(vx::Party().PartyCharacters.back().Hits, 9);
}

// The leader's death uses the one scripted draw and leaves Bela at 10 in the same tick. The second
// tick takes 3 from her, which shows that the first one stopped early and did not merely spare
// her.
TEST_F(AilmentTickTest, AQuicksandDeathEndsTheTick) {
    auto& leader = vx::Party().Member(0);
    leader.MazeLevel = 3;
    leader.Hits = 3;
    AddMember("Bela", 10);
    Cell(vx::ModQuickSand);
    vb::ScriptRandom({0.99f});
    Tick();
    EXPECT_NE(vx::Party().Member(0).DeathState, 0);
    EXPECT_EQ(vx::Party().PartyCharacters.back().Hits, 10);
    // Nothing after the member loop ran: no splash of the quicksand.
    EXPECT_EQ(vb::RandomDraws(), 1u);
    EXPECT_TRUE(sounds.Calls("VXSPlayWave ").empty());
    // The next tick runs for the others.
    Tick();
    EXPECT_EQ(vx::Party().PartyCharacters.back().Hits, 7);
}

// A lava square burning the leader, as the dungeon window shows it, kept as a picture.
TEST_F(AilmentTickTest, ALavaSquareBurnsAndIsShown) {
    auto& leader = vx::Party().Member(0);
    leader.MazeLevel = 2;
    Cell(vx::ModLava);
    // Scripted draws make the burn repeatable; the check asks just for fewer hits than the 50 from
    // SetUp.
    vb::ScriptRandom({0.5f, 0.5f, 0.5f, 0.5f});
    Tick();
    EXPECT_LT(vx::Party().Member(0).Hits, 50);
    EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(*dungeon, "dungeon_lava_hazard")));
}

TEST_F(AilmentTickTest, ATickInsideATickReturnsAtOnce) {
    AddMember("Bela", 10);
    Cell(vx::ModDrainHits, 1);
    TickSounds tickSounds;
    // Declared after tickSounds, so it is destroyed first and the service slot lets go before the
    // object it refers to is gone.
    vx::ScopedService<vx::SoundServices> soundsSlot{tickSounds};
    int nested = 0;
    tickSounds.onMonsterSounds = [&] {
        ++nested;
        dungeon->timAilment_Timer();
    };
    // One drain per member leaves 49 and 9. Had the nested call run as well, the members would
    // have lost more and the monster sounds would have called back again, raising `nested` above
    // 1.
    Tick();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(vx::Party().Member(0).Hits, 49);
    EXPECT_EQ(vx::Party().Member(1).Hits, 9);
}

// The square is water, as in the test below, but the leader's DeathState is set, so neither the
// splash nor the monster sounds are played.
TEST_F(AilmentTickTest, ADeadLeaderHearsNothingButTheOthersGoOn) {
    auto& leader = vx::Party().Member(0);
    leader.DeathState = 1;
    leader.Hits = 0;
    AddMember("Bela", 10);
    Cell(vx::ModWater);
    vb::ScriptRandom({0.0f, 0.0f, 0.0f});
    Tick();
    EXPECT_TRUE(sounds.Calls("VXSPlayWave ").empty());
    EXPECT_TRUE(sounds.Calls("qvPlayMonsterGeneralSounds").empty());
}

// The counterpart with a living leader: one splash, wave 27, and one request for the monster
// sounds in a single tick.
TEST_F(AilmentTickTest, WaterSplashesForALivingLeader) {
    Cell(vx::ModWater);
    vb::ScriptRandom({0.9f, 0.6f});
    Tick();
    EXPECT_THAT(sounds.Sounds("VXSPlayWave"), ElementsAre(27));
    EXPECT_EQ(sounds.Calls("qvPlayMonsterGeneralSounds").size(), 1u);
}

} // namespace
} // namespace vxtest
