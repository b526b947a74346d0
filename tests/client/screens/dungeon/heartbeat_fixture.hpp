// The steps of the maze's heartbeat without the dungeon window: the party-rules fixture with
// the party's cell modifiers set by the test, the generator scripted and counted, and an
// environment whose party group holds monsters or not.
#pragma once

#include "client/maze/maze_object_records.hpp"
#include "client/maze/movement_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/rules/party_fixture.hpp"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vxtest {

class HeartbeatEnvironment : public rulestest::PartyEnvironment {
  public:
    using PartyEnvironment::PartyEnvironment;
    int firstSubGroup = 0; // what monGetGroup answers: -1 when the group is empty
    int monGetGroup(int) override { return firstSubGroup; }
};

class HeartbeatTest : public rulestest::PartyRulesTest {
  protected:
    void SetUp() override {
        PartyRulesTest::SetUp();
        vx::InstallService<vx::RulesEnvironment>(&heartbeat_);
        vb::ResetRandom();
    }
    static void Cell(std::initializer_list<std::pair<int, int>> kinds) {
        auto& modifiers = vx::Movement().PartyCellModifiers;
        modifiers.clear();
        for (const auto& [kind, value] : kinds)
            modifiers.push_back(
                vx::CellModifier{0, static_cast<std::int16_t>(kind), static_cast<std::int16_t>(value)});
    }
    // The calls of the shared list that begin with `prefix`.
    std::vector<std::string> CallsOf(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : party_.calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    std::size_t Redraws(int field) const { return CallsOf("RefreshStats 1 " + std::to_string(field)).size(); }
    // An item kind at a new row; `guildIssued` gives it guild 0's use code.
    static int Item(const std::string& name, int guildLevelBase = 0, float damage = 0,
                    bool guildIssued = false) {
        vx::ItemRecord item = Kind(name);
        item.GuildLevelBase = static_cast<std::int16_t>(guildLevelBase);
        item.DamageModifier = damage;
        if (guildIssued) item.UseCode = 500;
        return AddItem(item);
    }

    HeartbeatEnvironment heartbeat_{party_.calls};
};

} // namespace vxtest
