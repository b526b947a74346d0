// Shared set-up of the monster-combat tests: a party of one fighter, a monster kind in
// sub-group 0 of group 1, the combat lines and sounds recorded and the pauses counted.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/monsters/monster_combat_services.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/recording_sound_services.hpp"

namespace monstertest {

// Readies a fight between one fighter and three monsters of one kind, with recorders in place of
// the dungeon lines, the sounds and the combat pauses. SetUp builds on the tables and party of the
// general monster set-up, and TearDown removes its own services before handing back to that one.
// In between, a test alters the monster kind or adds items, runs the code and reads the recorders.
class CombatSeam : public vx::MonsterCombatServices {
  public:
    int pauses = 0;
    // Ignores the length and returns at once, so a test counts pauses without waiting for them.
    void CombatPause(float) override { ++pauses; }
};

class MonsterCombatTest : public MonsterTest {
  protected:
    static constexpr int kGroup = 1;

    void SetUp() override {
        MonsterTest::SetUp();
        vx::Settings().NoFX = true; // the monster sound sets stay silent and draw nothing
        // The hooks that were installed before are kept, because TearDown puts them back.
        savedDungeon_ = vx::InstallService<vx::DungeonHooks>(&lines_);
        vx::InstallService<vx::MonsterCombatServices>(&seam_);
        vx::RulesData().GuildTable.resize(1);

        vx::MonsterRecord kind = Kind("Imp", 7);
        kind.Level = 10;
        kind.EncounterLevel = 2;
        kindIndex_ = AddKind(kind);
        vx::GroupSlot(kGroup, 0) = SubGroup(kindIndex_, 3);

        vx::CharacterRecord& c = Leader();
        c.Name = "Ayla";
        c.Hits = c.MaxHits = 50;
        c.Attributes = {10, 10, 10, 10, 10, 10};
        c.Guilds[0].Level = 5;
        c.CurrentGuild = 0;
        c.MazeLevel = 2;
        c.CellGroup = kGroup;
        for (auto& entry : c.Inventory)
            entry.TableIndex = -1;
        // -1 marks a slot without a companion; 0 could be taken for a row of the monster table.
        for (auto& companion : c.Companions)
            companion.MonsterType = -1;
        c.CarriedCharacter = -1;
        c.UserKey = 1;
        // The key is the text form of the leader's UserKey, so the two must change together.
        auto& user = vx::GameUsersData().users["1"];
        user.Key = "1";
        user.Name = user.CharName = "Ayla";
        user.CIIndex = 0;
    }
    void TearDown() override {
        // The installed pointers lead to members of this fixture, so they must be gone before it
        // is destroyed.
        vx::InstallService<vx::MonsterCombatServices>(nullptr);
        vx::ResetGameUsers();
        vx::InstallService<vx::DungeonHooks>(savedDungeon_);
        MonsterTest::TearDown();
    }

    bool Logged(const std::string& text) const {
        return std::find(link_.log.begin(), link_.log.end(), text) != link_.log.end();
    }
    // Changes the sub-group's monster kind.
    void SetKind(const std::function<void(vx::MonsterRecord&)>& change) {
        // This is a copy: the change reaches the table only through SetMonsterKind.
        vx::MonsterRecord kind = vx::MonsterKind(kindIndex_);
        change(kind);
        vx::SetMonsterKind(kindIndex_, kind);
    }
    // An item kind in the item table; returns its row.
    static int AddItem(const std::string& name, std::int16_t level, std::int32_t price) {
        auto& rules = vx::RulesData();
        vx::ItemRecord item;
        item.Name = name;
        item.Level = level;
        item.Price = price;
        item.DamageModifier = 0;
        // From a count of 0 the item lands in row 1, the table gets 3 rows and the count becomes
        // 2; the next item lands in row 3. Use the returned row.
        const int row = rules.ItemCount + 1;
        rules.ItemTable.resize(static_cast<std::size_t>(row) + 2);
        rules.ItemTable[static_cast<std::size_t>(row)] = item;
        rules.ItemCount = static_cast<std::int16_t>(row + 1);
        return row;
    }

    vxtest::RecordingDungeon lines_;
    vxtest::RecordingSoundServices sounds_;
    // Declared after sounds_, so it is destroyed first and the recorder outlives its slot.
    vx::ScopedService<vx::SoundServices> soundSlot_{sounds_};
    CombatSeam seam_;
    int kindIndex_ = 0;
    vx::DungeonHooks* savedDungeon_ = nullptr;
};

} // namespace monstertest
