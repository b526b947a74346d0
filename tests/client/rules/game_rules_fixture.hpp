// A fixture for the game rule formulas: a party, small race, guild, item, spell and
// monster tables built in memory, the recording services installed, and the error
// reports collected.
#pragma once

#include <bit>
#include <map>
#include <string>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/foundation/city_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/worth.hpp"
#include "platform/vbrt/conversions.hpp"
#include "tests/client/rules/rules_fakes.hpp"
#include "tests/support/own_services.hpp"
#include "tests/support/service_fakes.hpp"

#include <gtest/gtest.h>

namespace rulestest {

// The monster groups, and what the rules ask of the main window's stat panel, the view's
// sight, the dungeon window's breath gauge and the item store, in one journal.
class FakeEnvironment : public vx::RulesEnvironment,
                        public vx::MainWindowHooks,
                        public vx::MazeHooks,
                        public vx::DungeonHooks,
                        public vx::CityHooks {
  public:
    // Shared by the five interfaces, so a test can check the order of calls across them and not
    // just within one.
    std::vector<std::string> calls;
    std::map<int, std::int16_t> groupMonsters; // cell group -> monster ID
    // What ActiveStatButton answers; a test sets it to choose the button that counts as active.
    int statButton = 0;

    // A group the test did not fill raises the Visual Basic subscript error, so it goes through
    // the code's error path instead of yielding a made-up monster. Using find also keeps the map
    // from gaining an entry on a failed lookup.
    std::int16_t GroupMonsterID(int cellGroup) override {
        const auto found = groupMonsters.find(cellGroup);
        if (found == groupMonsters.end()) vb::Raise(vb::ErrSubscript);
        return found->second;
    }
    void monShowMonsters(int group) override { calls.push_back("monShowMonsters " + std::to_string(group)); }
    // Records the call and, for action 1, also changes the party, because rules that run
    // afterwards read the condition. The index must then name an existing member. Other actions
    // are only recorded.
    void monParalyzeCharacter(int index, int action, int duration) override {
        calls.push_back("monParalyzeCharacter " + std::to_string(index) + " " + std::to_string(action) + " " +
                        std::to_string(duration));
        // What ending a paralysis does: full ratings and the condition cleared.
        if (action == 1) vx::Party().Member(index).Conditions[2] = 0;
    }
    void QVSetCharSight(int index) override { calls.push_back("QVSetCharSight " + std::to_string(index)); }
    void QVSetHeightOffset(int index) override {
        calls.push_back("QVSetHeightOffset " + std::to_string(index));
    }
    int ActiveStatButton() override { return statButton; }
    void ActivateDataSection(int panel, int section) override {
        calls.push_back("ActivateDataSection " + std::to_string(panel) + " " + std::to_string(section));
    }
    bool Loaded() override { return true; }
    void SetBreathGaugeTag(float tag) override { calls.push_back("BreathingGaugeTag " + vb::CStr(tag)); }
    void RefreshItemStoreInfo() override { calls.push_back("RefreshItemStoreInfo"); }

    // Puts this fake in each slot it answers (null: the defaults again).
    static void Install(FakeEnvironment* fake) {
        // The one pointer is converted to each interface in turn. Null has to reach all five
        // slots, since a slot left behind would point at a destroyed fixture.
        vx::InstallService<vx::RulesEnvironment>(fake);
        vx::InstallService<vx::MainWindowHooks>(fake);
        vx::InstallService<vx::MazeHooks>(fake);
        vx::InstallService<vx::DungeonHooks>(fake);
        vx::InstallService<vx::CityHooks>(fake);
    }
};

// The rules work on global state and globally installed services, so the fixture sets both up
// before a test and takes both down after it. Derived fixtures that override SetUp must call this
// one first.
class GameRulesTest : public testing::Test {
  protected:
    void SetUp() override {
        // Clears what may be left in the global tables before anything is filled in.
        ResetAll();
        vxtest::InstallRulesServices(fake_);
        vxtest::InstallOwnServices();
        FakeEnvironment::Install(&env_);
        // Keeps the reporter that was installed before, so that TearDown can put it back.
        previous_ = vx::InstallService<vx::ErrorReporter>(&errorReporter_);
        // Two rows make the race indexes 0 and 1 valid.
        vx::RulesData().RaceTable.assign(2, vx::RaceRecord{});
    }
    // The services must be uninstalled here because fake_, env_ and errorReporter_ are members and
    // die with the fixture. The state is reset once more so that the next test finds no party or
    // tables.
    void TearDown() override {
        vx::InstallService<vx::ErrorReporter>(previous_);
        vxtest::ResetRulesServices();
        FakeEnvironment::Install(nullptr);
        ResetAll();
    }
    static void ResetAll() { vx::ResetGameState(); }

    // The party gets `count` members named "Arin", "Bela", ...; member 0 is returned.
    static vx::CharacterRecord& MakeParty(int count) {
        // The five names set the limit: count must be from 1 to 5, as member 0 is returned and
        // names are taken by index.
        static const char* names[] = {"Arin", "Bela", "Cato", "Dara", "Eryn"};
        auto& party = vx::Party().PartyCharacters;
        // Replaces the whole party, so references to members from an earlier call are no longer
        // valid.
        party.assign(static_cast<std::size_t>(count), vx::CharacterRecord{});
        for (int i = 0; i < count; ++i) {
            auto& c = party[static_cast<std::size_t>(i)];
            // Names are stored padded to 30 characters, while the messages the tests expect show
            // them without the padding.
            c.Name = vx::PadText(names[i], 30);
            c.CellGroup = -1;
            // Marks the slots as empty with -1, because row 0 is a real item kind.
            for (auto& entry : c.Inventory)
                entry.TableIndex = -1;
            for (auto& companion : c.Companions)
                companion.MonsterType = -1;
        }
        return party[0];
    }
    static vx::CharacterRecord& Member(int index) { return vx::Party().Member(index); }

    // A guild with its ability factors (kinds 0 to 8); returns its index.
    static int AddGuild(std::array<float, 9> factors = {}) {
        // The new guild gets the next index, so the first one after a reset is "Guild 0". Adding
        // another may move the table, so references from Guild() should be fetched again
        // afterwards.
        auto& guilds = vx::RulesData().GuildTable;
        vx::GuildRecord g;
        g.Name = "Guild " + std::to_string(guilds.size());
        g.AbilityFactor = factors;
        guilds.push_back(g);
        return static_cast<int>(guilds.size()) - 1;
    }
    // Uses at(), so a wrong index throws instead of reading outside the table.
    static vx::GuildRecord& Guild(int g) {
        return vx::RulesData().GuildTable.at(static_cast<std::size_t>(g));
    }

    // Item kinds at rows 1, 2, ... (row 0 is the table's first kind, named "Fist").
    static int AddItem(const vx::ItemRecord& item) {
        auto& tables = vx::RulesData();
        // The first item of a test also creates row 0 and sets the count to 1, which makes the
        // first returned row 1.
        if (tables.ItemCount == 0) {
            tables.ItemTable.assign(1, vx::ItemRecord{});
            tables.ItemTable[0].Name = "Fist";
            tables.ItemCount = 1;
        }
        return Append(tables.ItemTable, tables.ItemCount, item);
    }

    // Adds `entry` as the last counted row, before the table's spare row.
    template <class Entry>
    static int Append(std::vector<Entry>& table, std::int16_t& count, const Entry& entry) {
        // Inserts at the count and not at the end, because the table may hold a row beyond the
        // counted ones. With a count of 2 and three rows, the new entry becomes row 2, the spare
        // row moves to 3 and the count to 3. The count must not exceed the table's size.
        table.insert(table.begin() + count, entry);
        // The old count is the new entry's row, and the count is raised after it has been read.
        return count++;
    }

    // Table entries for spells and monsters are written through position constants, so a field a
    // test does not set keeps the value of a fresh entry. The result is the row, not the spell's
    // number.
    static int AddSpell(std::int16_t number, std::int16_t worthLevel = 0) {
        vx::SpellTableEntry spell;
        spell.SetIntegerAt(vx::kSpellNumberAt, number);
        spell.SetIntegerAt(vx::kSpellWorthLevelAt, worthLevel);
        auto& spells = vx::Tables().spells;
        return Append(spells.SpellTable, spells.SpellCount, spell);
    }
    static vx::SpellTableEntry& Spell(int row) {
        return vx::Tables().spells.SpellTable.at(static_cast<std::size_t>(row));
    }

    // Stores the bit pattern of the float in a 32-bit field, not its converted value: 1.0 is
    // written as 0x3F800000. A plain cast to an integer would store 1 and read back as a tiny
    // number.
    static void SetSingle(vx::MonsterTableEntry& m, std::size_t at, float v) {
        m.SetLongAt(at, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v)));
    }
    // The ID is data inside the entry, while the returned row is its place in the table; rules
    // that take a row must not be given the ID.
    static int AddMonster(std::int16_t id, std::int16_t level) {
        vx::MonsterTableEntry m;
        m.SetIntegerAt(vx::kMonsterIdAt, id);
        m.SetIntegerAt(vx::kMonsterLevelAt, level);
        auto& monsters = vx::Tables().monsters;
        return Append(monsters.MonsterTable, monsters.MonsterCount, m);
    }
    static vx::MonsterTableEntry& Monster(int row) {
        return vx::Tables().monsters.MonsterTable.at(static_cast<std::size_t>(row));
    }

    FakeServices fake_;
    FakeEnvironment env_;
    vxtest::RecordingErrorReporter errorReporter_;
    // A short name for the reporter's list. It must stay declared after errorReporter_, since
    // members are initialised in the order of their declaration.
    std::vector<std::string>& reports_ = errorReporter_.reports;
    vx::ErrorReporter* previous_ = nullptr;
};

} // namespace rulestest
