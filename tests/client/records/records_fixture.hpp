// A fixture for the records: a party of two in a throw-away game system, small monster and
// item tables, both libraries empty, the server link recorded, and the connection switched
// by `connected`.
#pragma once

#include "client/data/game_tables.hpp"
#include "client/data/world_records.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"

#include <cmath>
#include <filesystem>

namespace vxtest {

class ConnectionSwitch : public vx::UsersLink {
  public:
    bool connected = false;
    bool MultiplayerMode() override { return connected; }
};

// Three monster kinds (IDs 101, 102, 103; the second invisible) and three item kinds
// (numbers 11, 12, 13).
inline void FillRecordTables() {
    auto& monsters = vx::Tables().monsters;
    monsters.MonsterTable.clear();
    for (int i = 0; i < 3; ++i) {
        vx::MonsterRecord kind;
        kind.Name = "Beast" + std::to_string(i);
        kind.ID = static_cast<std::int16_t>(101 + i);
        kind.Level = 1;
        if (i == 1) kind.Specials[1] = 50; // invisible
        monsters.MonsterTable.push_back(vx::ToMonsterTableEntry(kind));
    }
    monsters.MonsterTable.emplace_back();
    monsters.MonsterCount = 3;
    auto& items = vx::RulesData();
    items.ItemTable.assign(4, vx::ItemRecord{});
    items.ItemCount = 3;
    for (int i = 0; i < 3; ++i) {
        items.ItemTable[static_cast<std::size_t>(i)].Name = "Thing" + std::to_string(i);
        items.ItemTable[static_cast<std::size_t>(i)].ItemID = static_cast<std::int16_t>(11 + i);
    }
    vx::LibraryRecord never;
    never.Knowledge = -1;
    vx::Tables().ItemLibrary.assign(3, never);
    vx::Tables().MonsterLibrary.assign(3, never);
    vx::Tables().LibraryEntryCounts = {0, 0};
}

class RecordsTest : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        std::filesystem::create_directories(dir.folder() + "System/Vexmor");
        vx::InstallService<vx::UsersLink>(&link);
        vx::InstallService<vx::ServerLink>(&server);
        vx::InstallService<vx::MessageLogHooks>(&log);
        auto& party = vx::Party();
        party.PartyCharacters.resize(2);
        party.Member(0).Name = std::string("Ann") + std::string(27, ' ');
        party.Member(1).Name = std::string("Bob") + std::string(27, ' ');
        vb::SetClock(40000.5); // a day number of 40000
        FillRecordTables();
    }

    static std::int32_t Today() { return static_cast<std::int32_t>(std::floor(vb::Now())); }

    ConnectionSwitch link;
    RecordingServerLink server;
    RecordingMessageLog log;
};

} // namespace vxtest
