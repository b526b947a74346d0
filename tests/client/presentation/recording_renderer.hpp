// The loading window and the bridge's other services as the bridge tests record and script them.
#pragma once

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/loading_window_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/presentation/monster_group_services.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/protocol/server_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/support/recording_renderer_exports.hpp"

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace vxtest {

// The loading window as lines of text.
class RecordingLoading : public vx::LoadingWindowHooks {
  public:
    std::vector<std::string> calls;
    // Each call becomes one line in order, such as "step" or "info Saving 6", so a test can
    // compare the whole sequence.
    void AdvanceStep() override { calls.push_back("step"); }
    void SetInfo(const std::string& text, int steps) override {
        calls.push_back("info " + text + " " + std::to_string(steps));
    }
    void Hide() override { calls.push_back("hide"); }
};

// The bridge's other services, recorded and scripted, with what the bridge reaches of their
// owners: the game's boxes and the message log into the same journal, every message to the
// server kept, the pumps counted (the connection drops at a chosen one), and the clock and
// the random numbers scripted (Install puts them in place).
class ScriptedServices : public vx::ViewBridgeServices {
  public:
    std::vector<std::string> calls;
    // Handed back by SaveGameData, so a test chooses how the save ends.
    int saveResult = 0;
    bool dropped = false;
    // Pumps are counted from 1, so the default of -1 is not reached and the connection holds. With
    // 3, the first two pumps pass and the third drops it.
    int dropAfterPumps = -1; // the connection drops at this pump
    int pumps = 0;
    std::string firstLoad;
    // Messages are kept apart from `calls`, so their order relative to the recorded lines cannot
    // be seen.
    std::vector<std::pair<int, std::vector<vx::MessageField>>> sent;
    // Keyed by group and subgroup. Reading a pair that was not set yields 0 and adds it to the
    // map, so tests fill in only the pairs that matter.
    std::map<std::pair<int, int>, int> counts;
    std::map<std::pair<int, int>, std::int32_t> firstObjects;
    bool regen = false, generated = true, city = false, fullSize = false;
    std::array<bool, 2> panes{true, true};

    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    class Boxes : public vx::MessageBoxes {
      public:
        // This class and the ones after it each implement a separate service interface and write
        // into the owner's journal, which keeps calls to different services in one common order.
        // They hold a reference to the owner, so a copied ScriptedServices would still write to
        // the first one; use it in place.
        explicit Boxes(ScriptedServices& owner) : owner_(owner) {}
        int qvMessageBox(const std::string& text, std::int32_t style, const std::string& title) override {
            owner_.calls.push_back("box " + text + "|" + std::to_string(style) + "|" + title);
            // The answer comes at once, so the caller never waits for a box.
            return 1;
        }
        std::string qvInputBox(const std::string&, const std::string&, const std::string&,
                               const std::string&) override {
            return {};
        }

      private:
        ScriptedServices& owner_;
    };
    class Log : public vx::MessageLogHooks {
      public:
        explicit Log(ScriptedServices& owner) : owner_(owner) {}
        void qvcharMessage(const std::string& text, int) override {
            // Only the text is recorded; the number passed with it is dropped.
            owner_.calls.push_back("message " + text);
        }

      private:
        ScriptedServices& owner_;
    };
    class Link : public vx::ServerLink {
      public:
        explicit Link(ScriptedServices& owner) : owner_(owner) {}
        void Send(vx::MessageCode code, const std::vector<vx::MessageField>& fields) override {
            owner_.sent.emplace_back(vx::CodeNumber(code), fields);
        }

      private:
        ScriptedServices& owner_;
    };
    class Pump : public vx::MultiplayerHooks {
      public:
        explicit Pump(ScriptedServices& owner) : owner_(owner) {}
        bool ProcessClientQueue() override {
            // The counter is compared for equality, so the drop is triggered once, and `dropped`
            // then stays set until a test clears it. The pump returns true even then; the loss
            // shows only through ConnectionDropped.
            if (++owner_.pumps == owner_.dropAfterPumps) owner_.dropped = true;
            return true;
        }

      private:
        ScriptedServices& owner_;
    };
    // The monster groups the view's callbacks reach.
    class Groups : public vx::MonsterGroupServices {
      public:
        explicit Groups(ScriptedServices& owner) : owner_(owner) {}
        bool monCheckGroupRegen(int group) override {
            owner_.calls.push_back("regen? " + std::to_string(group));
            // The question is recorded before the scripted answer is given, so a test can tell
            // "not asked" from "asked and refused".
            return owner_.regen;
        }
        bool monGenerateMonsters(int group) override {
            owner_.calls.push_back("generate " + std::to_string(group));
            return owner_.generated;
        }
        int SubGroupCount(int g, int s) override { return owner_.counts[{g, s}]; }
        void monCreateMonsterObjects(int g, int s) override {
            owner_.calls.push_back("create " + std::to_string(g) + " " + std::to_string(s));
        }
        void ResetMonsterGroups() override { owner_.calls.push_back("ResetMonsterGroups"); }

      private:
        ScriptedServices& owner_;
    };
    // The main window's automap pane.
    class AutomapPane : public vx::MainWindowHooks {
      public:
        explicit AutomapPane(ScriptedServices& owner) : owner_(owner) {}
        void ShowAutomapCoords(const std::string& text) override { owner_.calls.push_back("coords " + text); }
        void HideAutomapCoords() override { owner_.calls.push_back("coords hidden"); }
        void ActivateAutomapMenu(bool write, bool read) override {
            // The line is "menu" plus a word for each right given: "menu write read" for both,
            // plain "menu" for neither.
            owner_.calls.push_back(std::string("menu") + (write ? " write" : "") + (read ? " read" : ""));
        }

      private:
        ScriptedServices& owner_;
    };
    // The helpers only store the reference while they are built, so passing *this before the owner
    // is complete does no harm.
    Boxes boxes{*this};
    Log log{*this};
    Link link{*this};
    Pump pump{*this};
    Groups groups{*this};
    AutomapPane automapPane{*this};

    // The owners' fakes in their slots; the clock at 1000 s after midnight moving `tick` at
    // each reading, and the next random numbers.
    void Install(float tick = 0.0f) {
        // Nothing reaches these fakes until Install has run. The slots keep pointers to members of
        // this object, so it must stay alive for as long as the slots are used.
        vx::InstallService<vx::MessageBoxes>(&boxes);
        vx::InstallService<vx::MessageLogHooks>(&log);
        vx::InstallService<vx::ServerLink>(&link);
        vx::InstallService<vx::MultiplayerHooks>(&pump);
        vx::InstallService<vx::MonsterGroupServices>(&groups);
        vx::InstallService<vx::MainWindowHooks>(&automapPane);
        // The clock value counts days, so 1000 seconds are added as 1000 / 86400 of a day.
        vb::SetClock(46000.0 + 1000.0 / 86400.0);
        // A step of 0 makes time stand still. Code that loops until some time has passed needs a
        // positive tick, since each reading then moves the clock on.
        vb::SetClockStep(tick);
    }
    // Static because the script lives in the runtime's random source and not in this object.
    static void ScriptRnd(std::vector<float> values) { vb::ScriptRandom(std::move(values)); }

    void LoadDungeonForm() override { calls.push_back("LoadDungeonForm"); }
    // The window handles 11, 12 and 77 are distinct made-up numbers, so a recorded or passed
    // handle shows which window it came from.
    HWND MazeWindowHandle() override { return 11; }
    HWND AutomapWindowHandle() override { return 12; }
    int SaveGameData() override {
        calls.push_back("SaveGameData");
        return saveResult;
    }
    void SetMousePointer(int pointer) override { calls.push_back("pointer " + std::to_string(pointer)); }
    bool ConnectionDropped() override { return dropped; }
    bool StoryIndexReached(int) override { return false; }
    std::string FirstDungeonLoad() override { return firstLoad; }
    // Written back to the same field that FirstDungeonLoad reads, so a value stored by the bridge
    // is seen at its next query. No line is recorded; tests look at `firstLoad`.
    void SetFirstDungeonLoad(const std::string& value) override { firstLoad = value; }
    void PlayWaveObject(int sound, const vxv::Vec3& at, bool looping) override {
        // The word "loop" is added only for looping sounds, so a one-time sound has no suffix.
        calls.push_back("play " + std::to_string(sound) + " " + V(&at) + (looping ? " loop" : ""));
    }
    std::int32_t SubGroupFirstObject(int g, int s) override { return firstObjects[{g, s}]; }
    bool CityLoaded() override { return city; }
    bool MazeFullSize() override { return fullSize; }
    void ConfigureUI() override { calls.push_back("ConfigureUI"); }
    // There are two panes and the index is not checked, so it must be 0 or 1.
    bool CharPaneVisible(int i) override { return panes[static_cast<std::size_t>(i)]; }
    void SetCharPaneVisible(int i, bool v) override {
        // The state is changed as well as recorded, so code that hides a pane and later asks about
        // it gets a consistent answer.
        panes[static_cast<std::size_t>(i)] = v;
        calls.push_back("pane " + std::to_string(i) + (v ? " on" : " off"));
    }
    HWND AutomapParent() override { return 77; }
    void MaximiseAutomap() override { calls.push_back("maximise"); }
    // The parent goes into the line, so handing back the value from AutomapParent shows as
    // "restore 77".
    void RestoreAutomap(HWND parent) override { calls.push_back("restore " + std::to_string(parent)); }
};

} // namespace vxtest
