// The item and companion stores' tables under a test's control: item kinds, monster kinds,
// both stock tables and one active character, with the error reporter, the message log and
// the game's boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/service_fakes.hpp"

namespace vxtest {

// Each test gets a fresh world: SetUp rebuilds the shared tables after a reset and TearDown resets
// them again. GoogleTest builds the members before SetUp and destroys them after TearDown, so the
// recorders outlast both calls. A derived SetUp must call this one before it writes rows of its
// own, or they are wiped.
class CityFixture : public testing::Test {
  protected:
    // Rows 0 to 7 count as kinds; the tables get one row more, beyond ItemCount and MonsterCount.
    static constexpr int kKinds = 8;

    void SetUp() override {
        vx::ResetGameState();
        vxtest::InstallOwnServices();
        auto& items = vx::RulesData();
        items.ItemTable.assign(kKinds + 1, vx::ItemRecord{});
        items.ItemCount = kKinds;
        for (int i = 0; i < kKinds; ++i) {
            Item(i).Name = "Thing" + std::to_string(i);
            Item(i).ItemID = static_cast<std::int16_t>(100 + i);
        }
        vx::Tables().StoreStock.assign(kKinds + 1, vx::StoreStockEntry{});
        auto& monsters = vx::Tables().monsters;
        monsters.MonsterTable.assign(kKinds + 1, vx::MonsterTableEntry{});
        monsters.MonsterCount = kKinds;
        vx::Tables().CompanionStoreStock.assign(kKinds + 1, vx::StoreStockEntry{});
        vx::LibraryRecord unknown;
        // -1 marks a kind the player knows nothing about; selling a companion must raise it to 0
        // or more.
        unknown.Knowledge = -1;
        vx::Tables().ItemLibrary.assign(kKinds + 1, unknown);
        vx::Tables().MonsterLibrary.assign(kKinds + 1, unknown);
        vx::Party().PartyCharacters.assign(1, vx::CharacterRecord{});
        vx::Party().ActiveCharacter = 0;
        // Row 0 is a real kind, so an empty place is marked by -1 and not by 0, here and for the
        // bank and the companions.
        for (auto& entry : Character().Inventory)
            entry.TableIndex = -1;
        for (auto& entry : Character().BankItems)
            entry.TableIndex = -1;
        for (auto& companion : Character().Companions)
            companion.MonsterType = -1;
    }
    void TearDown() override { vx::ResetGameState(); }

  public:
    // The reference is into the live table, so tests change a row through it. A negative row turns
    // into a huge index, which at() rejects with an exception.
    static vx::ItemRecord& Item(int row) {
        return vx::RulesData().ItemTable.at(static_cast<std::size_t>(row));
    }
    static vx::CharacterRecord& Character() { return vx::Party().PartyCharacters.at(0); }
    static vx::InventoryEntry& Slot(int slot) {
        return Character().Inventory.at(static_cast<std::size_t>(slot));
    }
    static std::int16_t& Stock(int kind, int alignment) {
        return vx::Tables()
            .StoreStock.at(static_cast<std::size_t>(kind))
            .Amount.at(static_cast<std::size_t>(alignment));
    }
    // Money is kept in ten-thousandths of a gold piece: 20 gold is stored as 200000.
    static void SetGold(std::int64_t gold, std::int64_t bank) {
        Character().Gold = gold * 10000;
        Character().BankGold = bank * 10000;
    }
    static std::int16_t& CompanionStock(int kind, int alignment) {
        return vx::Tables()
            .CompanionStoreStock.at(static_cast<std::size_t>(kind))
            .Amount.at(static_cast<std::size_t>(alignment));
    }
    // Attack 10, defence 10, average hits 20, Strength 10, Dexterity 10, level 5: a base
    // price of 751.4684 as a companion.
    static vx::MonsterRecord PlainCompanionKind() {
        vx::MonsterRecord kind;
        kind.Name = "Warg";
        kind.AvgAttack = 10;
        kind.AvgDefence = 10;
        kind.BaseHits = 20;
        kind.Stats[0] = 10;
        kind.Stats[5] = 10;
        kind.Level = 5;
        return kind;
    }
    // The stock change message of store sub-code `subCode` as it goes out.
    static std::vector<std::vector<vx::MessageField>> StockMessage(int subCode, int kind, int soldFlag,
                                                                   int alignment) {
        // The outer list holds one message, so comparing it with everything sent also proves that
        // nothing else went out. StockMessage(35, 2, 0, 1) gives code 29 with the texts 35, 2, 0,
        // 1 and a closing 1.
        return {
            WithCode(29, {vx::MessageField::Text(std::to_string(subCode)),
                          vx::MessageField::Text(std::to_string(kind)),
                          vx::MessageField::Text(std::to_string(soldFlag)),
                          vx::MessageField::Text(std::to_string(alignment)), vx::MessageField::Text("1")})};
    }
    // Replaces the whole row, so a test that changes its record afterwards must call this again.
    static void SetMonster(int row, const vx::MonsterRecord& kind) {
        vx::Tables().monsters.MonsterTable.at(static_cast<std::size_t>(row)) = vx::ToMonsterTableEntry(kind);
    }
    // Puts an item of kind `kind` into `slot`.
    static vx::InventoryEntry& Carry(int slot, int kind, int alignment = 0, int charges = 0,
                                     int idLevel = 0) {
        vx::InventoryEntry& entry = Slot(slot);
        // Clearing first keeps fields of an earlier item in this slot from showing through.
        entry = vx::InventoryEntry{};
        entry.TableIndex = static_cast<std::int16_t>(kind);
        // The ID is taken from the item row so that it agrees with TableIndex; kind must therefore
        // be a row of the item table.
        entry.ItemID = Item(kind).ItemID;
        entry.Alignment = static_cast<std::int16_t>(alignment);
        entry.Charges = static_cast<std::int16_t>(charges);
        entry.IDLevel = static_cast<std::int16_t>(idLevel);
        return entry;
    }

  protected:
    RecordingErrorReporter errors;
    RecordingMessageLog log;
    RecordingMessageBoxes boxes;
    // The slots are declared after the recorders and so are destroyed before them, while the
    // recorders they refer to still exist.
    vx::ScopedService<vx::ErrorReporter> errorsSlot{errors};
    vx::ScopedService<vx::MessageLogHooks> logSlot{log};
    vx::ScopedService<vx::MessageBoxes> boxesSlot{boxes};
};

} // namespace vxtest
