// Shared set-up of the movement tests: the generated dungeon in a game system folder, a
// party on level 1, and recorders for the view, the bridge, the dungeon screen, the monster
// groups and the server link.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/data/world_records_link.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_rules.hpp"
#include "client/maze/maze_view.hpp"
#include "client/rules/rules_environment.hpp"
#include "tests/client/maze/recording_maze_view.hpp"
#include "tests/client/rules/quiet_environment.hpp"
#include "tests/client/rules/rules_fakes.hpp"
#include "tests/client/rules/server_link_fake.hpp"
#include "tests/support/data_fakes.hpp"
#include "tests/support/halt_recorder.hpp"
#include "tests/support/recording_dungeon.hpp"

namespace movetest {

// Every recorder writes its calls, one line each, into one shared journal.
using Journal = std::vector<std::string>;

// The sounds and the renderer bridge's calls of the movement rules.
class JournalRenderer : public vx::SoundServices, public vx::RendererBridge {
  public:
    explicit JournalRenderer(Journal& j) : j_(j) {}
    bool registered = true;
    void VXSPlayWave(int index, bool background) override;
    void VXSPlayWaveObject(int sound, int variant) override;
    void VXSPlayWaveAt(int sound, const std::array<float, 3>& p) override;
    void qvQueueWave(int sound) override;
    void UpdateAutomapCell(const std::array<std::int32_t, 3>& cell,
                           const std::array<std::int16_t, 8>&) override;
    void UpdateCellGroup(const std::array<std::int32_t, 3>& cell, int state) override;
    void VXVActivateDungeonParticle(const std::array<float, 3>& p, int particle, float duration) override;
    int GetParticleDefIndex(const std::string& id) override { return id == "PORTAL" ? 3 : 4; }
    bool DungeonRegistered() override { return registered; }
    void qvPlayMonsterGeneralSounds(int group) override;

  private:
    Journal& j_;
};

// The monster groups: sub-group 0 of each group as the test sets it.
class JournalEnvironment : public rulestest::QuietEnvironment {
  public:
    explicit JournalEnvironment(Journal& j) : j_(j) {}
    std::map<int, vx::MonsterSubGroup> firstSubGroups;
    std::map<int, int> monsters;
    int regen = 0;
    int lastFetched = 0;
    int monNumMonsters(int group) override { return monsters.count(group) ? monsters[group] : 0; }
    vx::MonsterSubGroup MonsInfo(int slot) override;
    void monCheckGroupInfo(int group, const std::array<float, 3>& p) override;
    int monCheckGroupRegen(int) override { return regen; }
    void monGenerateMonsters(int group, int column, int row) override;
    bool monGetMonsters(int group) override;
    int LastFetchedGroup() override { return lastFetched; }
    void monCheckCompanionBreathing(int, int, int) override {}
    // The blow a sub-group's turn would strike: "MonsterBlow <member> <sub-group> <group>".
    void monMonsterAttack(int member, int sub, int group) override {
        j_.push_back("MonsterBlow " + std::to_string(member) + " " + std::to_string(sub) + " " +
                     std::to_string(group));
    }

  private:
    Journal& j_;
};

// The party's services with a server link that records its messages.
class LinkFakes : public rulestest::ServerLinkFake<rulestest::FakeServices> {
  public:
    void SendPlayerMovement(int index, int move) override {
        calls.push_back("SendPlayerMovement " + std::to_string(index) + " " + std::to_string(move));
    }
    void ProcessPartyMove() override { calls.push_back("ProcessPartyMove"); }
    void SetMousePointer(int p) override { calls.push_back("MousePointer " + std::to_string(p)); }
    void ReturnToCity() override { calls.push_back("ReturnToCity"); }
    void ShowDungeonMessage(const std::string& text) override { log.push_back(text); }
    void BuildGameUsers() override { calls.push_back("BuildGameUsers"); }
};

class MovementTest : public rulestest::RulesFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Adds a member (the first becomes the leader) at the leader's place, perception
    // `perception` (5 to 90) on level 1; its user object under its slot.
    vx::CharacterRecord& AddMember(const std::string& name, int perception = 20);
    // Puts the party on the cell, facing `facing`, with its cell group.
    void Place(int column, int row, int level, int facing = 1);
    // Sets the member's perception (5 to 90) for its current level.
    void SetPerception(int index, int perception);
    vx::DungeonCell& Cell(int column, int row, int level);
    // Adds a modifier of `kind` to the cell's play set.
    void AddModifier(int column, int row, int level, int kind, int value = 0, const std::string& text = "");
    // How many journal lines begin with `prefix`.
    int Count(const std::string& prefix) const;
    bool Has(const std::string& line) const;

    Journal journal_;
    mazetest::RecordingView view_{journal_};
    JournalRenderer renderer_{journal_};
    vx::ScopedService<vx::SoundServices> soundSlot_{renderer_};
    vx::ScopedService<vx::RendererBridge> bridgeSlot_{renderer_};
    vxtest::RecordingDungeon dungeon_{journal_};
    JournalEnvironment environment_{journal_};
    vx::MazeDataRules mazeRules_;
    vxtest::RecordingWorldRecords services_; // the found-items index and the guild log
    // The pauses of play go into the journal ("Halt 0.15").
    vxtest::RecordedHalts halts_{
        [this](float seconds) { journal_.push_back("Halt " + mazetest::RecordingView::Text(seconds)); }};
    LinkFakes link_;
};

} // namespace movetest
