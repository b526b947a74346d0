// A game system folder for the records with the connection under the test's control: the
// users link reports the connection and internet play as set, the link to the server
// records every message, the message log records what it shows, and the message queue runs
// the test's handler on each pump.
#pragma once

#include "client/data/game_tables.hpp"
#include "client/data/world_records.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/record_replies.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/data/data_fixture.hpp"
#include "tests/support/service_fakes.hpp"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vxtest {

class SwitchableUsers : public vx::UsersLink {
  public:
    bool connected = false;
    bool internetParty = false;
    bool MultiplayerMode() override { return connected; }
    bool MultiplayerGame() override { return internetParty; }
};

// Each pump of the game's events runs `onPump` (as a reply handler would) and counts.
class PumpedQueue : public vx::MultiplayerHooks {
  public:
    std::function<void()> onPump;
    int pumps = 0;
    bool ProcessClientQueue() override {
        ++pumps;
        if (onPump) onPump();
        return false;
    }
};

// Three monster kinds (IDs 101, 102, 103; the second invisible), three item kinds (numbers
// 11, 12, 13) and both libraries empty.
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

class RecordsFixture : public DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        vx::Party().PartyCharacters.assign(1, vx::CharacterRecord{});
        vx::Party().PartyCharacters[0].Name = "Ayla";
    }
    // A party of two with names padded as stored, and the monster and item tables filled.
    void PartyOfTwoWithTables() {
        auto& party = vx::Party();
        party.PartyCharacters.resize(2);
        party.Member(0).Name = std::string("Ann") + std::string(27, ' ');
        party.Member(1).Name = std::string("Bob") + std::string(27, ' ');
        FillRecordTables();
    }
    static std::int32_t Today() { return static_cast<std::int32_t>(std::floor(vb::Now())); }
    // Every message sent, as its text fields.
    std::vector<std::vector<std::string>> Sent() const {
        std::vector<std::vector<std::string>> messages;
        for (const auto& message : server_.sent) {
            std::vector<std::string> texts;
            for (const auto& field : message)
                texts.push_back(field.text);
            messages.push_back(texts);
        }
        return messages;
    }
    void WritePlain(const std::string& name, const Bytes& bytes) { WriteDisk(Path(name), bytes); }
    Bytes ReadPlain(const std::string& name) const { return ReadDisk(Path(name)); }

    SwitchableUsers users_;
    vx::ScopedService<vx::UsersLink> usersSlot_{users_};
    RecordingServerLink server_;
    vx::ScopedService<vx::ServerLink> serverSlot_{server_};
    PumpedQueue queue_;
    vx::ScopedService<vx::MultiplayerHooks> queueSlot_{queue_};
    RecordingMessageLog log_;
    vx::ScopedService<vx::MessageLogHooks> logSlot_{log_};
};

} // namespace vxtest
