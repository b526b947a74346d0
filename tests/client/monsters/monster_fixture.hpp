// Shared set-up of the monster tests: the maze fixture's game system folder and
// recorders, a party of one, empty monster and item tables, the group tables of a small
// dungeon, the rules' services with a link that records what goes to the server, and
// the client role.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/program_role.hpp"
#include "client/monsters/group_state.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/maze/maze_fixture.hpp"
#include "tests/client/rules/rules_fakes.hpp"
#include "tests/support/service_fakes.hpp"

namespace monstertest {

// The rules' recording services, and every message for the server as its fields.
class RecordingLink : public rulestest::FakeServices, public vx::ServerLink {
  public:
    std::vector<std::vector<std::string>> sent;
    int bufferRedraws = 0;
    void UpdateBuffers() override { ++bufferRedraws; }
    // The story indexes reached, and those recorded in order.
    std::set<int> story;
    std::vector<int> storyWrites;
    bool qvCheckStoryIndex(int entry) override { return story.count(entry) != 0; }
    void qvWriteStoryIndex(int entry) override {
        storyWrites.push_back(entry);
        story.insert(entry);
    }
    void Send(vx::MessageCode code, const std::vector<vx::MessageField>& rest) override {
        std::vector<std::string> texts;
        for (const auto& field : vxtest::WithCode(code, rest))
            texts.push_back(field.text);
        sent.push_back(texts);
    }
};

class MonsterTest : public mazetest::MazeTest {
  protected:
    void SetUp() override {
        MazeTest::SetUp();
        ResetRoleAndRandom();
        vxtest::InstallRulesServices(link_);
        LoadGroups(3);
    }
    void TearDown() override {
        vxtest::ResetRulesServices();
        vx::SetProgramRole(vx::ProgramRole::Client);
        ResetRoleAndRandom();
        MazeTest::TearDown();
    }
    static void ResetRoleAndRandom() {
        vx::SetProgramRole(vx::ProgramRole::Client);
        vb::ResetRandom();
    }

    // A dungeon of `groups` groups is loaded; the group tables sized for it, all zero.
    static void LoadGroups(int groups) {
        mazetest::LoadDungeon(mazetest::MakeDungeon(1, 4, 4, groups));
        vx::SizeGroupTables(vx::Groups(), groups);
    }

    // Appends a kind to the loaded monster table; returns its index.
    static int AddKind(const vx::MonsterRecord& kind) {
        auto& monsters = vx::Tables().monsters;
        const int index = monsters.MonsterCount;
        monsters.MonsterTable.resize(static_cast<std::size_t>(index) + 2);
        monsters.MonsterTable[static_cast<std::size_t>(index)] = vx::ToMonsterTableEntry(kind);
        monsters.MonsterCount = static_cast<std::int16_t>(index + 1);
        return index;
    }
    static vx::MonsterRecord Kind(const std::string& name, std::int16_t id) {
        vx::MonsterRecord k;
        k.Name = name;
        k.ID = id;
        k.Level = 1;
        return k;
    }
    // A sub-group of `count` monsters of kind `index`, shown as itself.
    static vx::MonsInfo SubGroup(int index, int count) {
        vx::MonsInfo m = vx::BlankMonsInfo();
        m.KindIndex = static_cast<std::int16_t>(index);
        m.ShownKindIndex = static_cast<std::int16_t>(index);
        m.Count = static_cast<std::int16_t>(count);
        return m;
    }

    static vx::CharacterRecord& Leader() { return vx::Party().Member(0); }

    RecordingLink link_;
};

} // namespace monstertest
