// The sound code's tests: a recording sound library in place of libVexmorSound, a sound
// table, a party, and the foundation's throw-away folders, scripted boxes and reports.
#pragma once

#include "client/data/game_tables.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/presentation/cd_music.hpp"
#include "client/presentation/languages.hpp"
#include "client/presentation/monster_group_services.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/presentation/sound_library.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/protocol/server_link.hpp"
#include "client/systems/lifecycle_state.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/data_fakes.hpp"

#include <cstdio>
#include <deque>
#include <set>

namespace vxtest {

// Records every call as a line of text and answers from its settings.
class RecordingSound : public vx::SoundLibrary {
  public:
    std::vector<std::string> calls;
    // A failing load is still recorded in `calls` but uses up no handle number.
    std::set<std::string> failingFiles;   // VXSLoadWAVFile gives 0 for these
    std::deque<std::int32_t> initResults; // VXSInit answers in turn; 1 when empty
    std::int32_t playResult = 1;
    bool cdPlaying = false;
    // Both are raised before use, so the first loaded sound gets handle 101 and the first loop
    // voice 501. The ranges lie apart, which shows in a recorded line whether a sound or a voice
    // was passed.
    std::int32_t nextSound = 100, nextVoice = 500;

    static std::string V(const vx::SoundVector& v) {
        char text[64];
        // %g drops trailing zeros, so expected lines read "(1,0,2.5)" and not
        // "(1.000000,0.000000,2.500000)".
        std::snprintf(text, sizeof text, "(%g,%g,%g)", v[0], v[1], v[2]);
        return text;
    }
    static std::string F(float f) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", f);
        return text;
    }
    // The calls whose line starts with `prefix`.
    std::vector<std::string> Calls(const std::string& prefix) const {
        // The match is on the bare start of the line, so "VXSLoop" also finds the VXSLoopFade
        // lines and "VXSListener" the VXSListenerFromVXV ones. End the prefix with a blank to get
        // one function only.
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    std::int32_t VXSSetSoundDir(const std::string& path) override {
        calls.push_back("VXSSetSoundDir " + path);
        return 1;
    }
    std::int32_t VXSSetWorldScale(float scale) override {
        calls.push_back("VXSSetWorldScale " + F(scale));
        return 1;
    }
    std::int32_t VXSInit(std::uint32_t) override {
        calls.push_back("VXSInit");
        // Queued results are used up one per call, so a queue of {0, 1} scripts a first start that
        // gives 0 and a second that gives 1.
        if (initResults.empty()) return 1;
        const auto r = initResults.front();
        initResults.pop_front();
        return r;
    }
    void VXSDone() override { calls.push_back("VXSDone"); }
    std::int32_t VXSLoadWAVFile(const std::string& name) override {
        calls.push_back("VXSLoadWAVFile " + name);
        return failingFiles.count(name) ? 0 : ++nextSound;
    }
    std::int32_t VXSPlay(std::int32_t handle, float volume, const vx::SoundVector& position,
                         const vx::SoundVector& velocity) override {
        // A line holds handle, volume, position and velocity in that order, for example "VXSPlay
        // 101 0.5 (0,0,0) (0,0,0)".
        calls.push_back("VXSPlay " + std::to_string(handle) + " " + F(volume) + " " + V(position) + " " +
                        V(velocity));
        return playResult;
    }
    std::int32_t VXSLoop(std::int32_t handle, float volume, const vx::SoundVector& position) override {
        calls.push_back("VXSLoop " + std::to_string(handle) + " " + F(volume) + " " + V(position));
        return ++nextVoice;
    }
    std::int32_t VXSLoopFade(std::int32_t handle, float volume, float start, float in, float out) override {
        calls.push_back("VXSLoopFade " + std::to_string(handle) + " " + F(volume) + " " + F(start) + " " +
                        F(in) + " " + F(out));
        // Plain and fading loops draw from the same voice counter, so numbers follow the order of
        // the calls across both.
        return ++nextVoice;
    }
    std::int32_t VXSStop(std::int32_t handle) override {
        // Handles are not checked against those given out; a test sees a wrong one only by
        // comparing the line.
        calls.push_back("VXSStop " + std::to_string(handle));
        return 1;
    }
    std::int32_t VXSUnload(std::int32_t handle) override {
        calls.push_back("VXSUnload " + std::to_string(handle));
        return 1;
    }
    std::int32_t VXSListener(float scale, const vx::SoundVector& ahead,
                             const vx::SoundVector& position) override {
        calls.push_back("VXSListener " + F(scale) + " " + V(ahead) + " " + V(position));
        return 1;
    }
    std::int32_t VXSListenerFromVXV(float scale) override {
        calls.push_back("VXSListenerFromVXV " + F(scale));
        return 1;
    }
    std::int32_t VXSCdSetFolder(const std::string& path) override {
        calls.push_back("VXSCdSetFolder " + path);
        return 1;
    }
    std::int32_t VXSCdPlayTrack(std::int32_t track) override {
        calls.push_back("VXSCdPlayTrack " + std::to_string(track));
        return 1;
    }
    void VXSCdStop() override { calls.push_back("VXSCdStop"); }
    // The query leaves no line in `calls`, so polling it does not disturb comparisons of the whole
    // journal.
    std::int32_t VXSCdIsPlaying() override { return cdPlaying ? 1 : 0; }
    void VXSCdSetVolume(std::int32_t volume) override {
        calls.push_back("VXSCdSetVolume " + std::to_string(volume));
    }
    void VXSSetCameraReader(float* (*)(float*)) override { calls.push_back("VXSSetCameraReader"); }
};

// Records what the multiplayer client is asked to send; everything else as the pump driver.
class RecordingMultiplayer : public PumpDriver, public vx::ServerLink {
  public:
    struct Sent {
        // The code is kept as a plain number, so tests compare it with integers. The fields are
        // copied, because the caller's vector may be gone by the time a test looks.
        int code;
        std::vector<vx::MessageField> fields;
    };
    std::vector<Sent> sent;
    void Send(vx::MessageCode code, const std::vector<vx::MessageField>& fields) override {
        sent.push_back({vx::CodeNumber(code), fields});
    }
};

// A sound table: entry i has files "s<i>a.wav" and "s<i>b.wav" and the play id "P<i>", with
// the exceptions given.
inline void MakeSoundTable(int count) {
    auto& t = vx::Tables().sound;
    t.SoundCount = static_cast<std::int16_t>(count);
    // The table has at least one entry even for a count of 0, while SoundCount keeps the count
    // given.
    t.SoundDefTable.assign(static_cast<std::size_t>(std::max(count, 1)), vx::SoundDefRecord{});
    // Entry 0 stays blank, so a count of 12 gives usable sounds 1 to 11; entry 3 has "s3a.wav",
    // "s3b.wav" and "P3".
    for (int i = 1; i < count; ++i) {
        auto& s = t.SoundDefTable[static_cast<std::size_t>(i)];
        s.FileName0 = "s" + std::to_string(i) + "a.wav";
        s.FileName1 = "s" + std::to_string(i) + "b.wav";
        s.PlayId = "P" + std::to_string(i);
    }
}

class PresentationTest : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        vx::SetLoadedSystemHeader(vx::SystemHeader{});
        vx::InstallService<vx::SoundLibrary>(&sound);
        // One object serves two slots: it is pumped as the multiplayer client and receives the
        // messages as the server link.
        vx::InstallService<vx::MultiplayerHooks>(&net);
        vx::InstallService<vx::ServerLink>(&net);
        // Each pump answers the newest box, so code that pumps while it waits for an answer can go
        // on. A test that wants the box left open clears autoAnswer.
        net.onPump = [this] {
            if (boxes.autoAnswer) boxes.AnswerNewest();
        };
        vb::ResetRandom();
        MakeSoundTable(12);
        // Started and loaded, outside the dungeon, the leader in the city.
        vx::Flags().SoundStarted = true;
        vx::Lifecycle().SoundDataLoaded = true;
        vx::Lifecycle().ResourcesRegistered = true;
        // The slots are sized from the table, so MakeSoundTable has to come first. A test that
        // later builds a larger table must resize the slots as well.
        vx::SoundEffects().SoundSlots.assign(vx::Tables().sound.SoundDefTable.size(), {0, 0});
        vx::Settings().FXVolume = 0.5f;
    }
    void TearDown() override {
        // The recorder is a member of this fixture, so its slot is emptied before it is destroyed.
        // The monster group slot is not filled here; clearing it covers tests that install their
        // own.
        vx::InstallService<vx::SoundLibrary>(nullptr);
        vx::InstallService<vx::MonsterGroupServices>(nullptr);
        vb::ResetRandom();
        FoundationTest::TearDown();
    }

    // The leader stands at column x, row z, level `level` (0: the city).
    static void PlaceLeader(int x, int z, int level, int group = 0) {
        auto& leader = vx::Party().Member(0);
        // The record holds 16-bit fields, so positions must fit that range.
        leader.MazeX = static_cast<std::int16_t>(x);
        leader.MazeZ = static_cast<std::int16_t>(z);
        leader.MazeLevel = static_cast<std::int16_t>(level);
        leader.CellGroup = static_cast<std::int16_t>(group);
    }
    static void EnterDungeon(int x, int z, int level) {
        // Places the leader in cell group 0; call PlaceLeader afterwards for another group. Only
        // state is set: the renderer counts as started without one being created here.
        PlaceLeader(x, z, level);
        vx::Flags().InDungeon = true;
        vx::Flags().InGame = true;
        vx::Flags().RendererStarted = true;
    }

    // The data layer's services recorded (the game's boxes stay the foundation fixture's).
    DataLinkFakes data;
    // The test framework builds a new fixture for each test, so the journals start empty and
    // handle numbers start over.
    RecordingSound sound;
    RecordingMultiplayer net;
};

} // namespace vxtest
