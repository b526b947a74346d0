/*
 * Plays sounds against a recording sound library and checks which calls come out, what the play
 * functions answer and what state they leave. A request is tested against the flags, settings and
 * table bounds first; then the file is loaded if it is new, the listener is placed and the sound
 * is played or looped. Loaded waves, sound slots and the one background loop are shared state kept
 * between calls, so many tests play twice and look at the second call. Flat sounds use
 * VXSPlayWave, while sounds with a place use VXSPlayWaveObject, which also tells the group when
 * connected.
 */
#include "client/foundation/sound_services.hpp"
#include "client/presentation/sound_bridge.hpp"
#include "client/presentation/view_adapters.hpp"
#include "client/protocol/server_link.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "tests/client/presentation/presentation_fixture.hpp"

#include <cstring>
#include <functional>

namespace vxtest {
namespace {

using vx::ObjectWaveOptions;
using vx::WaveOptions;

WaveOptions Variant(int v) {
    WaveOptions o;
    o.variant = v;
    return o;
}
WaveOptions Looping() {
    WaveOptions o;
    o.looping = true;
    return o;
}
ObjectWaveOptions At(vx::SoundVector p) {
    ObjectWaveOptions o;
    o.location = p;
    return o;
}

class SoundEffectsTest : public PresentationTest {};

// One reason for refusal. The setup spoils a single condition before the call and is left null
// where the index or the options alone are enough.
struct RefusalCase {
    const char* name;
    std::function<void()> setup;
    int index;
    WaveOptions options;
};

class PlayWaveRefusals : public SoundEffectsTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PlayWaveRefusals, NothingIsLoadedOrPlayed) {
    const auto& c = GetParam();
    // Calling an empty std::function would throw, so cases without a setup skip this step.
    if (c.setup) c.setup();
    EXPECT_FALSE(vx::VXSPlayWave(c.index, c.options));
    EXPECT_TRUE(sound.Calls("VXSLoad").empty());
    EXPECT_TRUE(sound.Calls("VXSPlay").empty());
    EXPECT_TRUE(sound.Calls("VXSLoopFade").empty());
    // A refusal is silent. The message after the check is evaluated only when the check fails, so
    // front() is not reached on an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// Sound 3 plays under normal conditions, so each case fails for its own reason only. Cutting the
// slots to 3 leaves places 0 to 2 and puts sound 3 just past the end. The names become part of the
// test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayWaveRefusals,
    testing::ValuesIn(std::vector<RefusalCase>{
        {"Minimised", [] { vx::Flags().GameMinimized = true; }, 3, {}},
        {"EffectsOff", [] { vx::Settings().NoFX = true; }, 3, {}},
        {"NoEngine", [] { vx::Flags().SoundStarted = false; }, 3, {}},
        {"NoSoundData", [] { vx::Lifecycle().SoundDataLoaded = false; }, 3, {}},
        {"IndexZero", nullptr, 0, {}},
        {"IndexAboveTheTable", nullptr, 12, {}},
        {"MinusOneWithoutLooping", nullptr, -1, {}},
        {"VariantTwo", nullptr, 3, Variant(2)},
        {"VariantMinusOne", nullptr, 3, Variant(-1)},
        {"NoFileForTheVariant", [] { vx::Tables().sound.SoundDefTable[3].FileName1.clear(); }, 3, Variant(1)},
        {"BeyondTheSlots", [] { vx::SoundEffects().SoundSlots.resize(3); }, 3, {}},
        {"MinimisedCannotEndTheLoop", [] { vx::Flags().GameMinimized = true; }, -1, Looping()},
    }),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SoundEffectsTest, AFlatSoundOutsideTheDungeonPlaysAtTheFixedListener) {
    // No options are given, so the first file and a volume of 0.5 are used. Both positions are
    // constants, because outside the dungeon there is no cell to hear from.
    EXPECT_TRUE(vx::VXSPlayWave(3));
    EXPECT_EQ(sound.calls,
              (std::vector<std::string>{"VXSLoadWAVFile s3a.wav", "VXSListener 1 (0,0,-1) (0,0,0)",
                                        "VXSPlay 101 0.5 (0,0,0) (0,0,0)"}));
}

TEST_F(SoundEffectsTest, AFlatSoundInTheDungeonPlaysInThePartysOwnCell) {
    EnterDungeon(4, 7, 2);
    WaveOptions o;
    o.volume = 0.25f;
    EXPECT_TRUE(vx::VXSPlayWave(3, o));
    EXPECT_EQ(sound.Calls("VXSListenerFromVXV"), (std::vector<std::string>{"VXSListenerFromVXV 1"}));
    // The party's place counts from 1 with the level last. The sound library wants the level in
    // the middle and counts from 0, so (4,7,2) becomes (3,1,6).
    EXPECT_EQ(sound.Calls("VXSPlay"), (std::vector<std::string>{"VXSPlay 101 0.25 (3,1,6) (0,0,0)"}));
}

TEST_F(SoundEffectsTest, EachSoundAndVariantIsLoadedOnce) {
    for (const int variant : {0, 1, 0, 1, 0})
        EXPECT_TRUE(vx::VXSPlayWave(3, Variant(variant)));
    EXPECT_EQ(sound.Calls("VXSLoad"),
              (std::vector<std::string>{"VXSLoadWAVFile s3a.wav", "VXSLoadWAVFile s3b.wav"}));
    const auto plays = sound.Calls("VXSPlay");
    ASSERT_EQ(plays.size(), 5u);
    // Twelve characters cover the name, the three-digit handle and the space after it, so a longer
    // handle could not pass by accident.
    EXPECT_EQ(plays[0].substr(0, 12), "VXSPlay 101 ");
    EXPECT_EQ(plays[1].substr(0, 12), "VXSPlay 102 ");
    EXPECT_EQ(plays[4].substr(0, 12), "VXSPlay 101 ");
    // Two waves are loaded and place 0 is left unused, which makes three entries.
    EXPECT_EQ(vx::SoundEffects().LoadedWaves.size(), 3u);
}

TEST_F(SoundEffectsTest, AFailedPlaySwitchesEffectsOff) {
    sound.playResult = 0;
    // The play that fails still answers true. Its effect shows only afterwards, when NoFX makes
    // the next call a refusal.
    EXPECT_TRUE(vx::VXSPlayWave(3));
    EXPECT_TRUE(vx::Settings().NoFX);
    EXPECT_FALSE(vx::VXSPlayWave(3));
}

TEST_F(SoundEffectsTest, TheOneBackgroundLoop) {
    EXPECT_TRUE(vx::VXSPlayWave(5, Looping()));
    EXPECT_TRUE(vx::VXSPlayWave(5, Looping())) << "the same loop runs on";
    EXPECT_EQ(sound.Calls("VXSLoopFade"), (std::vector<std::string>{"VXSLoopFade 101 0.5 0 2 2"}));
    // Loading comes before the change: the new file is read first, then the old loop is stopped
    // and unloaded, and only then does the new one start.
    EXPECT_TRUE(vx::VXSPlayWave(6, Looping()));
    EXPECT_EQ(vx::SoundEffects().BackgroundSoundIndex, 6);
    EXPECT_TRUE(vx::VXSPlayWave(-1, Looping()));
    EXPECT_TRUE(vx::VXSPlayWave(-1, Looping())) << "ending no loop is no refusal";
    // Stopping and unloading use the loop's own handle, 501 or 502, not the handle of the loaded
    // wave, 101 or 102.
    EXPECT_EQ(sound.Calls("VXS"),
              (std::vector<std::string>{"VXSLoadWAVFile s5a.wav", "VXSLoopFade 101 0.5 0 2 2",
                                        "VXSLoadWAVFile s6a.wav", "VXSStop 501", "VXSUnload 501",
                                        "VXSLoopFade 102 0.5 0 2 2", "VXSStop 502", "VXSUnload 502"}));
    EXPECT_EQ(vx::SoundEffects().BackgroundLoopHandle, 0);
    EXPECT_EQ(vx::SoundEffects().BackgroundSoundIndex, -1);
    // The wave's own entry must forget the loop as well, or the sound would seem to be running
    // still when it is asked for again.
    EXPECT_EQ(vx::SoundEffects().LoadedWaves[2].LoopHandle, 0);
}

TEST_F(SoundEffectsTest, NoAmbientStartsNoLoopYetAnswersTrue) {
    vx::Settings().NoAmbient = true;
    // The answer does not tell the caller whether a loop is really running.
    EXPECT_TRUE(vx::VXSPlayWave(5, Looping()));
    EXPECT_TRUE(sound.Calls("VXSLoopFade").empty());
}

TEST_F(SoundEffectsTest, TheFoundationsCallEndsTheLoopThroughTheSoundServices) {
    vx::GameSoundServices hooks;
    vx::ScopedService<vx::SoundServices> installed(hooks);
    vx::VXSPlayWave(5, Looping());
    // An index of -1 with looping set means "end the loop"; without looping the same index is
    // refused.
    vx::Service<vx::SoundServices>().VXSPlayWave(-1, true);
    EXPECT_EQ(sound.Calls("VXSUnload"), (std::vector<std::string>{"VXSUnload 501"}));
    vx::Service<vx::SoundServices>().VXSListener(1.0f, {0, 0, -1}, {0, 0, 0});
    vx::Service<vx::SoundServices>().VXSListenerFromVXV(1.0f);
    // The text also matches VXSListenerFromVXV, so the two calls above count together. Starting
    // the loop places no listener of its own.
    EXPECT_EQ(sound.Calls("VXSListener").size(), 2u);
}

TEST_F(SoundEffectsTest, AFileThatFailsIsNotPlayedAndNoKeepsLoadingOff) {
    sound.failingFiles = {"s4a.wav"};
    // 7 is the answer No of a Yes/No box, and 6 in the next test is Yes.
    boxes.answers = {"7"};
    EXPECT_FALSE(vx::VXSPlayWave(4));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].prompt,
              "An error occurred attempting to load a sound file.  Retry initialization?");
    EXPECT_EQ(boxes.asked[0].title, "Error");
    EXPECT_EQ(boxes.asked[0].flags & 4, 4);
    EXPECT_TRUE(sound.Calls("VXSPlay").empty()) << "handle 0 is never played";
    EXPECT_TRUE(vx::SoundEffects().WaveLoadFailed);
    EXPECT_FALSE(vx::Settings().NoFX) << "the other sounds stay on";
    // Sound 5 has a good file, but it is not loaded yet, and after a No nothing new is loaded.
    EXPECT_FALSE(vx::VXSPlayWave(5)) << "no more loads this run";
    EXPECT_EQ(sound.Calls("VXSLoad").size(), 1u);
    EXPECT_EQ(boxes.asked.size(), 1u) << "asked once";
}

TEST_F(SoundEffectsTest, RetryStartsTheEngineAgainAndLoadsAgain) {
    sound.failingFiles = {"s4a.wav"};
    boxes.answers = {"6"};
    // The sound that failed is still refused on this call, even though the engine was started
    // again. The new start only helps the sounds asked for afterwards.
    EXPECT_FALSE(vx::VXSPlayWave(4));
    EXPECT_FALSE(vx::SoundEffects().WaveLoadFailed);
    EXPECT_TRUE(vx::Flags().SoundStarted);
    EXPECT_EQ(sound.Calls("VXSInit").size(), 1u);
    EXPECT_EQ(sound.Calls("VXSSetWorldScale"), (std::vector<std::string>{"VXSSetWorldScale 3"}));
    EXPECT_TRUE(vx::VXSPlayWave(5));
    EXPECT_EQ(sound.Calls("VXSLoadWAVFile s5a.wav").size(), 1u);
}

// The sounds the maze, monster and spell rules ask of the renderer hooks, as the client
// installs them: in the party's cell, at a place, and a voice's second file.
TEST_F(SoundEffectsTest, TheRulesSoundsReachTheSoundCodeThroughTheClientsHooks) {
    vx::GameSoundServices hooks;
    vx::ScopedService<vx::SoundServices> installed(hooks);
    EnterDungeon(4, 7, 2);
    vx::Service<vx::SoundServices>().VXSPlayWaveObject(3);
    vx::Service<vx::SoundServices>().VXSPlayWaveAt(3, {1.5f, 1, 9});
    vx::Service<vx::SoundServices>().VXSPlayVoiceWave(3, 1);
    // Three plays need only two files: the first two share variant 0 and so the same handle.
    EXPECT_EQ(sound.Calls("VXSLoadWAVFile"),
              (std::vector<std::string>{"VXSLoadWAVFile s3a.wav", "VXSLoadWAVFile s3b.wav"}));
    EXPECT_EQ(sound.Calls("VXSPlay").size(), 3u);
    EXPECT_EQ(sound.Calls("VXSPlay")[1], "VXSPlay 101 0.5 (1.5,1,9) (0,0,0)");
}

TEST_F(SoundEffectsTest, AnObjectSoundOutsideTheDungeonPlaysAheadAtTheEffectVolume) {
    EXPECT_TRUE(vx::VXSPlayWaveObject(3));
    // An object's sound lands at (0,0,-1) here, where a flat sound would play at (0,0,0).
    EXPECT_EQ(sound.Calls("VXSPlay"), (std::vector<std::string>{"VXSPlay 101 0.5 (0,0,-1) (0,0,0)"}));
}

TEST_F(SoundEffectsTest, AnObjectSoundInTheDungeonPlaysInThePartysCellOrAtItsPlace) {
    EnterDungeon(4, 7, 2);
    EXPECT_TRUE(vx::VXSPlayWaveObject(3));
    EXPECT_TRUE(vx::VXSPlayWaveObject(3, At({1.5f, 1, 9})));
    EXPECT_EQ(sound.Calls("VXSPlay"), (std::vector<std::string>{"VXSPlay 101 0.5 (3,1,6) (0,0,0)",
                                                                "VXSPlay 101 0.5 (1.5,1,9) (0,0,0)"}));
    // The listener is taken from the view again for each play, since the party may have moved
    // between two sounds.
    EXPECT_EQ(sound.Calls("VXSListenerFromVXV").size(), 2u);
}

TEST_F(SoundEffectsTest, NoPlacesInTheCity) {
    // Level 0 is the city, where a sound with a real place is refused.
    PlaceLeader(3, 3, 0);
    EXPECT_FALSE(vx::VXSPlayWaveObject(3, At({1, 0, 2})));
    EXPECT_TRUE(vx::VXSPlayWaveObject(3, At({1, 0, -1}))) << "a third value of -1 is no place";
    EXPECT_EQ(sound.Calls("VXSPlay").size(), 1u);
}

TEST_F(SoundEffectsTest, AnObjectLoopStartsOnce) {
    ObjectWaveOptions o = At({0, 0, -1});
    o.looping = true;
    EXPECT_TRUE(vx::VXSPlayWaveObject(3, o));
    EXPECT_TRUE(vx::VXSPlayWaveObject(3, o));
    // The second call answers true but starts nothing. The space after the name keeps VXSLoopFade
    // out of the match.
    EXPECT_EQ(sound.Calls("VXSLoop "), (std::vector<std::string>{"VXSLoop 101 0.5 (0,0,-1)"}));
}

TEST_F(SoundEffectsTest, ObjectSoundRefusals) {
    EXPECT_FALSE(vx::VXSPlayWaveObject(0));
    EXPECT_FALSE(vx::VXSPlayWaveObject(12));
    ObjectWaveOptions o;
    o.variant = 7;
    EXPECT_FALSE(vx::VXSPlayWaveObject(3, o)) << "a peer's code 40 may carry any variant";
    vx::SoundEffects().SoundSlots.resize(2);
    EXPECT_FALSE(vx::VXSPlayWaveObject(3)) << "the slot is bound-tested";
    // The refusals come before any contact with the library: not even a load or a listener call is
    // recorded.
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(SoundEffectsTest, ConnectedTheGroupHearsIt) {
    vx::Flags().Connected = true;
    EnterDungeon(4, 7, 2);
    ObjectWaveOptions o = At({1.5f, -2, 9});
    o.variant = 1;
    o.looping = true;
    EXPECT_TRUE(vx::VXSPlayWaveObject(3, o));
    EXPECT_TRUE(vx::VXSPlayWaveObject(3, o)) << "told again while the loop runs";
    // This call plays like the others but is not passed on, so three calls give two messages.
    o.noBroadcast = true;
    EXPECT_TRUE(vx::VXSPlayWaveObject(3, o));
    ASSERT_EQ(net.sent.size(), 2u);
    const auto& sent = net.sent[0];
    EXPECT_EQ(sent.code, 40);
    ASSERT_EQ(sent.fields.size(), 3u);
    EXPECT_EQ(sent.fields[0].text, "3");
    EXPECT_EQ(sent.fields[1].text, "1");
    ASSERT_TRUE(sent.fields[2].raw);
    const float xyz[3] = {1.5f, -2, 9};
    std::vector<std::uint8_t> raw(12);
    std::memcpy(raw.data(), xyz, 12);
    // The place travels as the twelve raw bytes of three floats, not as text like the index and
    // the variant.
    EXPECT_EQ(sent.fields[2].bytes, raw);
    // 1.5f = 0x3FC00000, -2.0f = 0xC0000000, 9.0f = 0x41100000, two bytes to a unit.
    const std::u16string expected =
        u"40~!:3~!:1~!:" + std::u16string{0x0000, 0x3FC0, 0x0000, 0xC000, 0x0000, 0x4110};
    // The code and the fields are joined by "~!:". The low half of each float comes first, so 1.5
    // gives 0x0000 and then 0x3FC0. The units are listed one by one because a literal holding zero
    // units would be cut at the first.
    EXPECT_EQ(vx::ServerMessageText(sent.code, sent.fields), expected);
}

TEST_F(SoundEffectsTest, QueueWaveAlwaysAnswersFalse) {
    // The sound is played and the answer is still false, so a caller cannot use the result to
    // learn whether it worked.
    EXPECT_FALSE(vx::qvQueueWave(3));
    EXPECT_EQ(sound.Calls("VXSPlay").size(), 1u);
    vx::Settings().NoFX = true;
    EXPECT_FALSE(vx::qvQueueWave(3));
    EXPECT_EQ(sound.Calls("VXSPlay").size(), 1u);
}

TEST_F(SoundEffectsTest, AMissingLibraryIsReportedAndRefused) {
    // Replaces the recorder with the library that is bound from a file, and the file named below
    // does not exist. The play must end in a report and a plain false.
    vx::BoundSoundLibrary bound;
    vx::ScopedService<vx::SoundLibrary> boundSlot{bound};
    vx::SetSoundLibraryFile((dir.path() / "libNoSuchSound.so").string());
    EXPECT_FALSE(vx::VXSPlayWave(3));
    EXPECT_FALSE(reports.empty());
    vx::SetSoundLibraryFile("");
}

} // namespace
} // namespace vxtest
