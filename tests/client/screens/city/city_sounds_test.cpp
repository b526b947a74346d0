// The city's sounds: the ambience loop that follows the city window's activation, the random
// city sounds of the five-second tick, and the fixed listener of the 100 ms tick.
#include "client/foundation/settings.hpp"
#include "client/screens/city/frm_city_main.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/city/city_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

// Index of the ambience entry in SoundDefTable; the loop call is expected to carry this same
// number.
constexpr int kAmbience = 3;

// Opening the window is left to Open, so a test can fill the sound table before the city loads.
class CitySounds : public vxtest::CityPacksTest {
  protected:
    void SetUp() override {
        CityPacksTest::SetUp();
        vx::Party().PartyTimeMarks.assign(2, 0.0f);
        auto& table = vx::Tables().sound.SoundDefTable;
        // Seven blank records give indexes 0 to 6, enough for the ambience at 3 and the city
        // sounds the tick cases mark at 2 and 5.
        table.assign(7, vx::SoundDefRecord{});
        table[kAmbience].PlayId = "ca1";
    }
    void TearDown() override {
        // The window may never have been opened or may already be unloaded, so the pointer is
        // tested before the form.
        if (city && forms::IsFormLoaded(*city)) city->Unload();
        city.reset();
        // Drops the scripted draws, which would otherwise carry over into the next test.
        vb::ResetRandom();
        CityPacksTest::TearDown();
    }
    void Open() {
        city = std::make_unique<vx::screens::FrmCityMain>();
        city->Load();
        city->Show();
        // The ambience follows activation, so the window takes the focus and pending events are
        // run before a test looks at the calls.
        city->SetFocus();
        forms::DoEvents();
    }
    // Marks entries as city sounds by setting Value[6] to 10; an index outside the table throws
    // through at().
    static void MarkCitySounds(std::initializer_list<int> entries) {
        for (int entry : entries)
            vx::Tables().sound.SoundDefTable.at(static_cast<std::size_t>(entry)).Value[6] = 10;
    }
    std::unique_ptr<vx::screens::FrmCityMain> city;
};

TEST_F(CitySounds, TheCityWindowStartsItsAmbienceAtHalfVolume) {
    Open();
    // Comparing the whole list also proves that the loop is started just once.
    EXPECT_EQ(sounds.Calls("VXSPlayLoopAtVolume"), std::vector<std::string>{"VXSPlayLoopAtVolume 3 0.5"});
}

struct LeaveCase {
    const char* name;
    bool noFX;
    bool running;
    bool stopped;
};

class AmbienceOnLeaving : public CitySounds, public testing::WithParamInterface<LeaveCase> {};

TEST_P(AmbienceOnLeaving, StopsARunningLoopUnlessEffectsAreOff) {
    const auto& c = GetParam();
    Open();
    // The setting changes only after opening, and the calls are cleared, so what is counted below
    // comes from hiding the window.
    vx::Settings().NoFX = c.noFX;
    sounds.loopRunning = c.running;
    sounds.calls.clear();
    city->Hide();
    EXPECT_EQ(sounds.Calls("VXSPlayWave -1 stop").size(), c.stopped ? 1u : 0u);
    // NoFX is decided before the loop is asked about: with effects off there is no query at all,
    // otherwise exactly one.
    EXPECT_EQ(sounds.Calls("VXSLoopRunning").size(), c.noFX ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Leaving, AmbienceOnLeaving,
                         testing::Values(LeaveCase{"Running", false, true, true},
                                         LeaveCase{"NotStarted", false, false, false},
                                         LeaveCase{"EffectsOff", true, true, false}),
                         vxtest::ParamName());

// One tick: the draws are used in order, the first deciding whether a sound is played and the
// second choosing which.
struct TickCase {
    const char* name;
    bool noAmbient;
    std::vector<int> citySounds; // entries of kind 10
    std::vector<float> draws;
    std::vector<int> played;
    bool partyRefreshed;
};

class CitySoundTick : public CitySounds, public testing::WithParamInterface<TickCase> {};

TEST_P(CitySoundTick, PicksAKindTenSoundEveryOtherTickOrSoAndRefreshesTheParty) {
    const auto& c = GetParam();
    for (int entry : c.citySounds)
        MarkCitySounds({entry});
    Open();
    ASSERT_EQ(forms::MainMdiForm()->ActiveChild(), city.get());
    vx::Settings().NoAmbient = c.noAmbient;
    sounds.calls.clear();
    keySeams.calls.clear();
    // Scripted after Open, so the tick gets the first draw. With 0.3 and 0.6, 0.3 is below one
    // half and 0.6 * 2 = 1.2 picks index 1, entry 5; 0.4 * 2 = 0.8 picks index 0, entry 2.
    vb::ScriptRandom(c.draws);
    forms::input::Tick(city->timCitySounds);
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), c.played);
    // The party is refreshed even when no sound is picked, but not when NoAmbient is set.
    EXPECT_EQ(keySeams.calls.size(), c.partyRefreshed ? 1u : 0u);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

INSTANTIATE_TEST_SUITE_P(Ticks, CitySoundTick,
                         testing::Values(TickCase{"SecondOfTwo", false, {2, 5}, {0.3f, 0.6f}, {5}, true},
                                         TickCase{"FirstOfTwo", false, {2, 5}, {0.49f, 0.4f}, {2}, true},
                                         TickCase{
                                             "FiftyIsNotBelowFifty", false, {2, 5}, {0.5f, 0.0f}, {}, true},
                                         TickCase{"NoCitySoundNoPick", false, {}, {0.1f, 0.9f}, {}, true},
                                         TickCase{"NoAmbient", true, {2, 5}, {0.1f, 0.1f}, {}, false}),
                         vxtest::ParamName());

TEST_F(CitySounds, TheSoundTickStopsForGoodInTheMaze) {
    Open();
    // One tick with the first member inside the maze is enough for the timer to switch itself off.
    vx::Party().Member(0).MazeLevel = 1;
    forms::input::Tick(city->timCitySounds);
    EXPECT_FALSE(city->timCitySounds.Enabled());
}

TEST_F(CitySounds, TheListenerStaysAtTheCitysFixedPlace) {
    Open();
    sounds.calls.clear();
    forms::input::Tick(city->timListner);
    EXPECT_EQ(sounds.Calls("VXSListener"), std::vector<std::string>{"VXSListener 1 (0,0,-1) (0,0,0)"});
    // With effects off the next tick disables its own timer and sends nothing, so the count stays
    // at the one call made before.
    vx::Settings().NoFX = true;
    forms::input::Tick(city->timListner);
    EXPECT_FALSE(city->timListner.Enabled());
    EXPECT_EQ(sounds.Calls("VXSListener").size(), 1u);
}

} // namespace
