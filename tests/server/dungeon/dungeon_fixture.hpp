// The server dungeon's tests: the transport's fixture (a socket stand-in that records what each
// connection was sent), a game system folder for the dungeon file, the server role, a loaded
// dungeon whose groups each have one cell, one plain monster kind, and the server's generation
// steps installed.
#pragma once

#include "server/dungeon/frm_monster_manager.hpp"
#include "server/dungeon/server_dungeon.hpp"
#include "tests/client/maze/maze_fixture.hpp"
#include "tests/server/net/net_fixture.hpp"

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/program_role.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/rules_tables.hpp"

#include <filesystem>

namespace dungeon_fixture {

using Bytes = std::vector<std::uint8_t>;

class DungeonTest : public vxtest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        vx::SetProgramRole(vx::ProgramRole::Server);
        vb::ResetRandom();
        vx::Folders().systemFolder = dir.folder() + "System/";
        vx::Folders().currentSystemFolder = "Vexmor/";
        std::filesystem::create_directories(SystemDir());
        vx::server::Info().MaxPlayers = 16;
        LoadGroups(4);
        // Kind 0 is never listed by the Monster Manager and never drawn at level 1.
        AddPlainKind("Nobody", 1, 0);
        AddPlainKind("Rat", 5);
    }
    void TearDown() override {
        vx::SetProgramRole(vx::ProgramRole::Client);
        vb::ResetRandom();
        NetTest::TearDown();
    }

    // A dungeon of `groups` groups on one 4 x 4 level; group g's area is the cell (g % 4 + 1,
    // g / 4 + 1); every group but 0 draws like-type 0 at level 1 and may hold 100 power.
    static void LoadGroups(int groups) {
        vx::DungeonTables d = mazetest::MakeDungeon(1, 4, 4, groups);
        for (int g = 0; g < groups; ++g) {
            d.groupCellIndex.push_back({g, 1});
            d.groupCells.push_back(
                {static_cast<std::int16_t>(g % 4 + 1), static_cast<std::int16_t>(g / 4 % 4 + 1), 1});
            auto& definition = d.groupDefinitions[static_cast<std::size_t>(g)];
            if (g > 0) vx::SetLikeTypeMask(definition, 1);
            vx::SetDefinitionBaseLevel(definition, 1);
            d.groupValues[static_cast<std::size_t>(g)] = 100;
        }
        mazetest::LoadDungeon(d);
        vx::SizeGroupTables(vx::Groups(), groups);
    }
    // Like-type 0: one sub-group of one monster, without treasure.
    static void AddPlainKind(const std::string& name, std::int16_t id, std::uint8_t level = 1) {
        vx::MonsterRecord k;
        k.Name = name;
        k.ID = id;
        k.Level = 1;
        k.EncounterLevel = level;
        k.Frequency = 10;
        k.SubGroups = 1;
        k.GroupSize = 1;
        k.BaseHits = 10;
        k.Alignment = 2;
        k.Power = 1;
        k.Family = id;
        auto& monsters = vx::Tables().monsters;
        const int index = monsters.MonsterCount;
        monsters.MonsterTable.resize(static_cast<std::size_t>(index) + 2);
        monsters.MonsterTable[static_cast<std::size_t>(index)] = vx::ToMonsterTableEntry(k);
        monsters.MonsterCount = static_cast<std::int16_t>(index + 1);
        std::vector<std::int16_t> types(static_cast<std::size_t>(index) + 1, 0);
        ASSERT_TRUE(vx::monSetupTypes(types, 1, vx::RulesData().MonsterKindRange));
    }

    std::filesystem::path SystemDir() const { return dir.path() / "System" / "Vexmor"; }
    std::filesystem::path DungeonPath() const { return SystemDir() / vx::server::kServerDungeonFileName; }
    Bytes DungeonBytes() const {
        const std::string text = vxtest::ReadFile(DungeonPath());
        return Bytes(text.begin(), text.end());
    }
    void WriteDungeon(const Bytes& bytes) const {
        std::ofstream out(DungeonPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string CreatedId(int group) {
        return vx::server::DungeonState().GroupCreatedIDs.at(static_cast<std::size_t>(group));
    }
    static bool Blank(const std::string& id) { return id == std::string(vx::server::kCreatedIdWidth, '\0'); }
    // The main window's message list without times.
    static bool Announced(const std::string& text) {
        for (const std::string& line : vx::server::Logs().messages)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // A logged-in user standing in `group`.
    void UserIn(int id, int group) {
        Connect(id);
        LogIn(id, "user" + std::to_string(id));
        vx::server::ServerUser(id)->SetGroup(static_cast<std::int16_t>(group));
    }

    vx::server::ServerGenerationHooks hooks;
    vx::ScopedService<vx::GroupGenerationHooks> hooksSlot{hooks};
};

} // namespace dungeon_fixture
