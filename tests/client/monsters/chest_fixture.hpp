// Shared set-up of the chest tests: a party standing on group 1's chest, a thief's guild,
// recorders for the combat lines, the chest panel and the sounds (the lights go to the maze
// view), and a pause pump that moves the clock on instead of sleeping.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/monsters/chest_panel.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_services.hpp"
#include "client/monsters/treasure_sharing.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/dates.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/recording_sound_services.hpp"

namespace chesttest {

class Pause : public vx::MultiplayerHooks {
  public:
    int pauses = 0;
    bool ProcessClientQueue() override {
        ++pauses;
        vb::AdvanceClock(0.6);
        return true;
    }
};

// The thieving ability reads the chest's monster kind through the environment; a fixed one
// lets a test give the chest an owner the tables do not know.
class ChestEnvironment : public vx::MonsterRulesEnvironment {
  public:
    std::int16_t GroupMonsterID(int) override { return 12; }
};

class ChestTest : public monstertest::MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(12, 0, 0));
        vx::InstallService<vx::DungeonHooks>(&screen_);
        vx::InstallService<vx::MultiplayerHooks>(&pause_);
        previousEnvironment_ = vx::InstallService<vx::RulesEnvironment>(&environment_);
        vx::GuildRecord thieves;
        thieves.AbilityFactor[0] = 5;
        vx::RulesData().GuildTable = {thieves};
        vx::RulesData().RaceTable.resize(2);
        vx::MonsterRecord orc = Kind("Orc", 12);
        orc.Level = 10;
        orcRow_ = AddKind(orc);
        Members({"Ann"});
        vx::TreasureInfo& t = vx::GroupTreasure(1);
        t.ContainerKind = 2;
        t.OwnerID = 12;
        t.Gold = 9 * vb::kCurrencyScale;
        t.ItemID = -1;
        t.ContainerColumn = 2;
        t.ContainerRow = 2;
        t.ContainerLevel = 1;
    }
    void TearDown() override {
        vx::InstallService<vx::DungeonHooks>(nullptr);
        vx::InstallService<vx::MultiplayerHooks>(nullptr);
        vx::InstallService<vx::RulesEnvironment>(previousEnvironment_);
        vb::UseSystemClock();
        MonsterTest::TearDown();
    }
    // Members on group 1's cell (2, 2) of level 1, each a thief of guild level 20.
    static void Members(const std::vector<std::string>& names) {
        auto& party = vx::Party().PartyCharacters;
        party.assign(names.size(), vx::CharacterRecord{});
        vx::Party().ChestRounds.assign(5, -1);
        for (std::size_t i = 0; i < names.size(); ++i) {
            vx::CharacterRecord& c = party[i];
            c.Name = names[i];
            c.UserKey = static_cast<std::int16_t>(i + 1);
            c.CellGroup = 1;
            c.MazeLevel = 1;
            c.MazeX = 2;
            c.MazeZ = 2;
            c.Facing = 1;
            c.Hits = 50;
            c.MaxHits = 50;
            c.Guilds[0].Level = 20;
            c.PinnedExperience = 1000000;
            c.Attributes = {10, 10, 10, 10, 10, 10};
            for (auto& slot : c.Inventory)
                slot.TableIndex = -1;
            for (auto& companion : c.Companions)
                companion.MonsterType = -1;
            vx::GameUsersData().users[std::to_string(i + 1)].Key = std::to_string(i + 1);
        }
    }
    static vx::TreasureInfo& Treasure() { return vx::GroupTreasure(1); }

    vxtest::RecordingDungeon screen_;
    vxtest::RecordingSoundServices sounds_;
    vx::ScopedService<vx::SoundServices> soundSlot_{sounds_};
    Pause pause_;
    ChestEnvironment environment_;
    vx::RulesEnvironment* previousEnvironment_ = nullptr;
    int orcRow_ = 0;
};

} // namespace chesttest
