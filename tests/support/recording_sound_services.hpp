// The game's sounds as the client tests install them: every call becomes one line of text in
// a journal (its own, or one shared with other recorders so that the order across them
// shows); the CD answers from a settable flag.
#pragma once

#include "client/foundation/sound_services.hpp"
#include "tests/support/call_journal.hpp"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace vxtest {

// Turns each call of the sound interface into a line of text, the method's name followed by its
// arguments with blanks between, and appends it to the inherited journal; no sound is played.
// Sounds and ObjectSounds read those lines back as numbers, so the wording an override writes and
// the prefix a reader looks for must change together. The two queries log themselves like the rest
// and answer from cdPlaying and loopRunning, which a test may set at will.
class RecordingSoundServices : public vx::SoundServices, public CallJournal {
  public:
    using CallJournal::CallJournal;

    // Starting a track or calling VXSCdStop leaves this flag alone; a test that wants the CD to
    // end sets it itself.
    bool cdPlaying = false;
    bool loopRunning = false; // what VXSLoopRunning answers; a started loop sets it

    // The first number of each call of one of `names` in order: the sound of "VXSPlayWave 33".
    std::vector<int> Sounds(std::initializer_list<std::string> names) const {
        std::vector<int> out;
        // The blank after the name keeps VXSPlayWave from matching VXSPlayWaveAt, and stoi stops
        // at the blank after the number: "VXSPlayWave 33 stop" gives 33, so stops are counted too.
        // A name whose first argument is no number, such as VXSSetSoundDir with its path, makes
        // stoi throw.
        for (const auto& c : calls)
            for (const auto& name : names)
                if (c.rfind(name + " ", 0) == 0) out.push_back(std::stoi(c.substr(name.size() + 1)));
        return out;
    }
    // A braced list prefers the initializer_list overload, so this does not call itself.
    std::vector<int> Sounds(const std::string& name) const { return Sounds({name}); }
    // The sound and the variant of each VXSPlayWaveObject in order.
    std::vector<std::pair<int, int>> ObjectSounds() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& c : Calls("VXSPlayWaveObject ")) {
            int sound = 0, variant = 0;
            std::sscanf(c.c_str(), "VXSPlayWaveObject %d %d", &sound, &variant);
            out.emplace_back(sound, variant);
        }
        return out;
    }
    // No blanks inside the brackets, so a vector stays one word among the arguments.
    static std::string V(const std::array<float, 3>& v) {
        return "(" + N(v[0]) + "," + N(v[1]) + "," + N(v[2]) + ")";
    }

    void VXSListenerFromVXV(float scale) override { calls.push_back("VXSListenerFromVXV " + N(scale)); }
    void VXSListener(float scale, const std::array<float, 3>& ahead,
                     const std::array<float, 3>& position) override {
        calls.push_back("VXSListener " + N(scale) + " " + V(ahead) + " " + V(position));
    }
    void VXSPlayWave(int index, bool stop = false) override {
        calls.push_back("VXSPlayWave " + std::to_string(index) + (stop ? " stop" : ""));
    }
    void VXSPlayWaveAtVolume(int index, float volume) override {
        calls.push_back("VXSPlayWaveAtVolume " + std::to_string(index) + " " + N(volume));
    }
    // Nothing here clears loopRunning again, and it is one flag for every index: after loop 5
    // starts, VXSLoopRunning(7) answers true as well.
    void VXSPlayLoopAtVolume(int index, float volume) override {
        calls.push_back("VXSPlayLoopAtVolume " + std::to_string(index) + " " + N(volume));
        loopRunning = true;
    }
    bool VXSLoopRunning(int index) override {
        calls.push_back("VXSLoopRunning " + std::to_string(index));
        return loopRunning;
    }
    void VXSPlayVoiceWave(int index, int variant) override {
        calls.push_back("VXSPlayVoiceWave " + std::to_string(index) + " " + std::to_string(variant));
    }
    // A call through this class without a variant is logged with -1, as "VXSPlayWaveObject 12 -1",
    // which ObjectSounds returns as (12, -1).
    void VXSPlayWaveObject(int sound, int variant = -1) override {
        calls.push_back("VXSPlayWaveObject " + std::to_string(sound) + " " + std::to_string(variant));
    }
    void VXSPlayWaveAt(int sound, const std::array<float, 3>& position) override {
        calls.push_back("VXSPlayWaveAt " + std::to_string(sound) + " " + V(position));
    }
    void qvQueueWave(int sound) override { calls.push_back("qvQueueWave " + std::to_string(sound)); }
    void qvInitializeFX() override { calls.push_back("qvInitializeFX"); }
    void qvDeInitializeFX() override { calls.push_back("qvDeInitializeFX"); }
    void VXSSetSoundDir(const std::string& path) override { calls.push_back("VXSSetSoundDir " + path); }
    void VXSSetWorldScale(float scale) override { calls.push_back("VXSSetWorldScale " + N(scale)); }
    void VXSInitializeSoundEngine() override { calls.push_back("VXSInitializeSoundEngine"); }
    void modReadMusicFile() override { calls.push_back("modReadMusicFile"); }
    void modPlayCDTrack(int track) override { calls.push_back("modPlayCDTrack " + std::to_string(track)); }
    void modPlayPlaceTrack() override { calls.push_back("modPlayPlaceTrack"); }
    void VXSCdSetVolume(int volume) override { calls.push_back("VXSCdSetVolume " + std::to_string(volume)); }
    bool VXSCdIsPlaying() override {
        calls.push_back("VXSCdIsPlaying");
        return cdPlaying;
    }
    void VXSCdStop() override { calls.push_back("VXSCdStop"); }
    void qvPlayMonsterGeneralSounds(int group) override {
        calls.push_back("qvPlayMonsterGeneralSounds " + std::to_string(group));
    }
};

} // namespace vxtest
