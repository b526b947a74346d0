// A scene for entering areas, encounters, talk and the end of a fight: the monster scene
// with a recording dungeon window, a renderer that records sounds, the monster groups' own
// rules environment and a clock that moves on while the game waits.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/rules/rules_environment.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/monsters/monster_scene_fixture.hpp"
#include "tests/client/monsters/records_fake.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/recording_sound_services.hpp"

namespace monstertest {

// Each turn of a wait moves the frozen clock on by a second, as time passes in play: the
// treasure's handout pauses before the item.
class TickingClock : public vx::MultiplayerHooks {
  public:
    bool ProcessClientQueue() override {
        vb::AdvanceClock(1.0);
        return false;
    }
};

class EncounterTest : public MonsterSceneTest {
  protected:
    void SetUp() override {
        MonsterSceneTest::SetUp();
        vx::InstallService<vx::DungeonHooks>(&dungeon_);
        vx::InstallService<vx::RulesEnvironment>(&env_);
        vx::InstallService<vx::MultiplayerHooks>(&clock_);
        auto& textures = vx::Maze().textures.textures;
        textures.push_back(vx::Texture{});
        textures.back().number = static_cast<std::int16_t>(textures.size() - 1);
        textures.back().stringId = "SWAIT";
        vx::Party().ChestRounds.assign(1, 2);
        vx::Party().CombatActions[0].Spell = -1;
        // Group 1 holds every cell; its area lists a few of them.
        SetCellGroups(1);
        SetGroupCells(1, {{2, 1, 1}, {3, 1, 1}, {2, 2, 1}});
    }
    void TearDown() override {
        vx::InstallService<vx::RulesEnvironment>(nullptr);
        vx::ResetServiceSlots();
        MonsterSceneTest::TearDown();
    }

    static void SetCellGroups(int group) {
        for (auto& cell : vx::Maze().dungeon.cells)
            cell.words[vx::WordGroup] = static_cast<std::int16_t>(group);
    }
    static vx::GroupDefinition& Definition(int group) {
        return vx::Maze().dungeon.groupDefinitions.at(static_cast<std::size_t>(group));
    }
    // A kind of the walking figure with an alignment and a level.
    static int AddAlignedKind(const std::string& name, std::int16_t id, int alignment, int level = 1) {
        vx::MonsterRecord k = Kind(name, id);
        k.Figure = kWalkerTexture;
        k.Power = 1;
        k.Alignment = static_cast<std::uint8_t>(alignment);
        k.Level = static_cast<std::int16_t>(level);
        return AddKind(k);
    }
    // Sub-group `sub` of group 1 with `count` monsters whose figures stand in sight (or not).
    void Figures(int sub, int count, bool hidden = false, int group = 1) {
        for (int i = 0; i < count; ++i) {
            const std::int32_t handle = 100 * (sub + 1) + i + 1000 * group;
            PlaceMonster(mv_, group, sub, handle, {2.0f + static_cast<float>(i), 0, static_cast<float>(sub)});
            if (hidden) mv_.hidden.insert(handle);
        }
    }

    RecordsFake recordsFake_;
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot_{recordsFake_};
    RecordsFake* records_ = &recordsFake_;
    // Whether the chest panel was drawn (shown, or hidden for want of a chest).
    bool ChestPanelDrawn() const {
        for (const auto& call : dungeon_.calls)
            if (call.rfind("SetChestControlVisible ", 0) == 0) return true;
        return false;
    }
    // How often the chest panel was drawn: each draw shows or hides the panel itself.
    long ChestPanelDraws() const {
        return std::count_if(dungeon_.calls.begin(), dungeon_.calls.end(), [](const std::string& call) {
            return call.rfind("SetChestControlVisible " + std::to_string(vx::DungeonHooks::kChestPanel) + " ",
                              0) == 0;
        });
    }
    // The dungeon window's lists cleared and combat timer switched, in order.
    std::vector<std::string> WindowCalls() const {
        std::vector<std::string> out;
        for (const auto& call : dungeon_.calls)
            if (call.rfind("ClearDungeonText ", 0) == 0 || call.rfind("SetCombatTimer ", 0) == 0)
                out.push_back(call);
        return out;
    }

    vxtest::RecordingDungeon dungeon_;
    vxtest::RecordingSoundServices sound_;
    vx::ScopedService<vx::SoundServices> soundSlot_{sound_};
    vx::MonsterRulesEnvironment env_;
    TickingClock clock_;
};

} // namespace monstertest
