// The data console's tests: the record services' fixture (connections, a game system folder,
// the server role, the owner value) with a small world's tables, the parties' and the player
// state's entries, and the console's slots installed.
#pragma once

#include "server/console/frm_character_view.hpp"
#include "server/console/frm_data_manager.hpp"
#include "server/console/frm_management.hpp"
#include "server/console/frm_parties.hpp"
#include "server/dungeon/player_state_service.hpp"
#include "server/dungeon/server_parties.hpp"
#include "tests/server/services/record_services_fixture.hpp"

#include "client/data/game_tables.hpp"
#include "client/rules/game_users.hpp"

#include <string>
#include <vector>

namespace console_data_fixture {

using Strings = std::vector<std::string>;

// Every field but the name keeps its default, so tests that need other values of a row must set
// them themselves.
template <class Row> Row Named(const std::string& name) {
    Row row;
    row.Name = name;
    return row;
}

// Every line of a list, and every line's item data.
inline Strings ListTexts(const forms::ListControl& list) {
    Strings lines;
    for (int i = 0; i < list.ListCount(); ++i)
        lines.push_back(list.List(i));
    return lines;
}
inline std::vector<std::int32_t> ListItemData(const forms::ListControl& list) {
    std::vector<std::int32_t> data;
    for (int i = 0; i < list.ListCount(); ++i)
        data.push_back(list.ItemData(i));
    return data;
}

// Supplies a world small enough to check by hand. Tests find rows by their place in the tables
// below, so a row inserted in the middle shifts the numbers they use.
class ConsoleDataTest : public vxtest::RecordServicesTest {
  protected:
    // The base fixture is set up first; the handlers and tables are put on top of it.
    void SetUp() override {
        RecordServicesTest::SetUp();
        vx::server::InstallPartyHandlers();
        vx::server::InstallPlayerStateHandlers();
        auto& tables = vx::Tables();
        // The last row has no name and RaceCount stays at 2, so the table is longer than its named
        // races.
        tables.data.RaceTable = {Named<vx::RaceTableEntry>("Human"), Named<vx::RaceTableEntry>("Elf"),
                                 Named<vx::RaceTableEntry>("")};
        tables.data.RaceCount = 2;
        tables.data.GuildTable = {Named<vx::GuildTableEntry>("Fighter"), Named<vx::GuildTableEntry>("Wizard"),
                                  Named<vx::GuildTableEntry>("Thief")};
        tables.data.GuildCount = 3;
        tables.items.ItemTable = {Named<vx::ItemTableEntry>("Nothing"), Named<vx::ItemTableEntry>("Dagger"),
                                  Named<vx::ItemTableEntry>("Wand of Light"),
                                  Named<vx::ItemTableEntry>("Rope")};
        // One less than the four rows, which makes it the index of the last item, "Rope". The
        // monsters are counted likewise, while GuildCount equals its number of rows.
        tables.items.ItemCount = 3;
        tables.monsters.MonsterTable = {Named<vx::MonsterTableEntry>("Rat"),
                                        Named<vx::MonsterTableEntry>("Wolf"),
                                        Named<vx::MonsterTableEntry>("Bear")};
        tables.monsters.MonsterCount = 2;
        // Sizes the table with fresh records before the texts are set by index, so nothing of an
        // earlier test's stories remains.
        tables.StoryTable.assign(3, vx::StoryRecord{});
        tables.StoryTable[0].MissionText = "find the lost well";
        tables.StoryTable[1].MissionText = "guard the north road";
        tables.StoryTable[2].MissionText = "face the last king";
    }
    // Process-log lines that hold `part`.
    int LoggedCount(const std::string& part) const {
        // Counts lines and not occurrences: a line holding the text twice adds one.
        int count = 0;
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos) ++count;
        return count;
    }

    // Each service is declared just before the slot that refers to it. Members are built in this
    // order and destroyed in reverse, so a slot goes before its service does; swapping a pair
    // would leave it referring to a destroyed object.
    vx::server::DungeonConnectionParties connectionParties;
    vx::ScopedService<vx::server::ConnectionParties> connectionPartiesSlot{connectionParties};
    vx::server::ConsolePartiesWindow partiesWindow;
    vx::ScopedService<vx::server::PartiesWindow> partiesWindowSlot{partiesWindow};
    vx::server::ConsoleCharacterViewWindow characterView;
    vx::ScopedService<vx::server::CharacterViewWindow> characterViewSlot{characterView};
    vx::server::ConsoleManagement console;
    vx::ScopedService<vx::server::ManagementConsole> consoleSlot{console};
};

} // namespace console_data_fixture
