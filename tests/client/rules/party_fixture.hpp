// A fixture for the party services (items, gold, orders, the active character, companions,
// carried bodies, age): the game-rules fixture with recorders for the windows, the server
// link, the monster groups, the maze, the dungeon window and the sounds, all writing to one
// call list so that tests can check the order of calls across them.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "client/data/data_paths.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/maze_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_users.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/client/rules/game_rules_fixture.hpp"
#include "tests/client/rules/server_link_fake.hpp"
#include "tests/support/data_fakes.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/recording_main_window.hpp"
#include "tests/support/recording_sound_services.hpp"
#include "tests/support/service_fakes.hpp"
#include "tests/support/temp_dir.hpp"

namespace rulestest {

// Puts one space between parts by looking at whether the text so far is empty, so a leading empty
// part adds nothing, while an empty last part leaves a trailing space: {"GetDestinationSlot", "0",
// ""} gives "GetDestinationSlot 0 ". Expected strings in tests must match that spacing exactly.
inline std::string Join(std::initializer_list<std::string> parts) {
    std::string s;
    for (const auto& p : parts)
        s += (s.empty() ? "" : " ") + p;
    return s;
}

// Answers come from the public fields, which a test sets before the call under test. Actions go
// into the inherited `calls` list, which the fixture also hands to the other recorders, so one
// list holds the order across them.
class PartyFake : public ServerLinkFake<FakeServices> {
  public:
    // Returned by GetDestinationSlot for whatever index and name it is asked about; the arguments
    // can be checked in the call list.
    int destination = -1;
    int selectedItem = -1;
    // Keyed by slot and overwritten on a repeated show, so a test sees the last portrait per slot
    // and not how often it was drawn.
    std::map<int, vx::CompanionPortrait> portraits;
    // The starting text lets a test tell a line that was not set from one that was set to empty.
    std::string carryLine = "(unset)";
    // Shared by both cast checks, so a test cannot allow a spell and refuse an item cast at the
    // same time.
    bool castAllowed = true;

    // std::to_string turns the bool into 1 or 0: key "2", keep true and only -1 are logged as
    // "CreatePlayerCompanions 2 1 -1".
    void CreatePlayerCompanions(const std::string& key, bool keep, int only) override {
        calls.push_back(Join({"CreatePlayerCompanions", key, std::to_string(keep), std::to_string(only)}));
    }
    void DeleteCompanionFigure(const std::string& key, int slot) override {
        calls.push_back(Join({"DeleteCompanionFigure", key, std::to_string(slot)}));
    }

    void ShowItem(int index, int slot) override {
        calls.push_back(Join({"ShowItem", std::to_string(index), std::to_string(slot)}));
    }
    void ShowAllItems() override { calls.push_back("ShowAllItems"); }
    void ShowBuffer(int buffer) override { calls.push_back("ShowBuffer " + std::to_string(buffer)); }
    void UpdateBuffers() override { calls.push_back("UpdateBuffers"); }
    // A plain query, so it stays out of the call list and does not disturb tests that compare the
    // whole list.
    int SelectedItem() override { return selectedItem; }
    void ClearSelectedItem() override {
        calls.push_back("ClearSelectedItem");
        // Dropping the selection here makes a later SelectedItem answer -1, so code that clears
        // and then asks again sees its own change.
        selectedItem = -1;
    }
    void LoadSpellClasses(int index) override {
        calls.push_back("LoadSpellClasses " + std::to_string(index));
    }
    void ShowSpellClasses(int top) override { calls.push_back("ShowSpellClasses " + std::to_string(top)); }
    void SelectSpellClass(int index) override {
        calls.push_back("SelectSpellClass " + std::to_string(index));
    }
    void ClearSelectedSpell() override { calls.push_back("ClearSelectedSpell"); }
    void RepaintStatPage(int page) override { calls.push_back("RepaintStatPage " + std::to_string(page)); }
    void SetMousePointer(int pointer) override {
        calls.push_back("SetMousePointer " + std::to_string(pointer));
    }
    // Kept as state and not logged, as is the carry line below; the order of these two against
    // other calls cannot be checked.
    void ShowCompanionPortrait(int slot, const vx::CompanionPortrait& portrait) override {
        portraits[slot] = portrait;
    }
    void SetCarryLine(const std::string& text) override { carryLine = text; }
    void MakeCityCurrent() override { calls.push_back("MakeCityCurrent"); }
    void RefreshItemStore() override { calls.push_back("RefreshItemStore"); }
    void RefreshCompanionStore() override { calls.push_back("RefreshCompanionStore"); }
    void RefreshMorgue() override { calls.push_back("RefreshMorgue"); }
    void RefreshGuildHall() override { calls.push_back("RefreshGuildHall"); }
    void ClearItemStoreSelection() override { calls.push_back("ClearItemStoreSelection"); }
    void ShowBankItem(int bankSlot) override { calls.push_back("ShowBankItem " + std::to_string(bankSlot)); }
    void UpdateBankItems() override { calls.push_back("UpdateBankItems"); }
    int GetDestinationSlot(int index, const std::string& name) override {
        calls.push_back(Join({"GetDestinationSlot", std::to_string(index), name}));
        return destination;
    }

    // Reports success whatever the arguments, so a caller's path after a refused use is not
    // reached through this fake.
    bool qvcharUseItem(int index, int slot) override {
        calls.push_back(Join({"qvcharUseItem", std::to_string(index), std::to_string(slot)}));
        return true;
    }
    bool qvcharCheckCast(int member, int row, bool quiet) override {
        calls.push_back(
            Join({"qvcharCheckCast", std::to_string(member), std::to_string(row), std::to_string(quiet)}));
        return castAllowed;
    }
    bool qvcharCheckCastItem(int member, int row, bool quiet) override {
        calls.push_back(Join(
            {"qvcharCheckCastItem", std::to_string(member), std::to_string(row), std::to_string(quiet)}));
        return castAllowed;
    }
};

// Monster groups: sub-groups by MonsInfo slot, monsters counted per group.
class PartyEnvironment : public FakeEnvironment {
  public:
    // Keeps a reference to the caller's list and not a copy, so the list must outlive this object.
    explicit PartyEnvironment(std::vector<std::string>& log) : log_(log) {}
    // The key is group * 4 + sub-group, four to a group: group 2 owns slots 8 to 11. Slots without
    // an entry count as empty.
    std::map<int, vx::MonsterSubGroup> subGroups;
    std::map<int, bool> chests;

    int monNumMonsters(int group) override {
        int n = 0;
        for (int s = 0; s < 4; ++s)
            if (const auto found = subGroups.find(group * 4 + s); found != subGroups.end())
                n += found->second.MonsterCount;
        // A negative group has no monsters even if the map holds negative slots; for group -1 the
        // loop looks at slots -4 to -1 and its sum is dropped here.
        return group < 0 ? 0 : n;
    }
    vx::MonsterSubGroup MonsInfo(int slot) override {
        // Looks up with find so that asking about an unknown slot gives a blank sub-group without
        // adding an entry to the map.
        const auto found = subGroups.find(slot);
        return found == subGroups.end() ? vx::MonsterSubGroup{} : found->second;
    }
    bool GroupHasChest(int group) override {
        log_.push_back("GroupHasChest " + std::to_string(group));
        // A group that was not set up reads as false; the lookup also adds that false entry to
        // `chests`.
        return chests[group];
    }
    void monShowCursor() override { log_.push_back("monShowCursor"); }
    void monShowChest() override { log_.push_back("monShowChest"); }
    void monShowMonsters(int group) override { log_.push_back("monShowMonsters " + std::to_string(group)); }

  private:
    std::vector<std::string>& log_;
};

// Answers maze questions from its fields and logs most calls into the shared list, so item
// placement can be checked without a real maze.
class FakeMaze : public vx::MazeHooks {
  public:
    explicit FakeMaze(std::vector<std::string>& log) : log_(log) {}
    std::map<int, std::array<int, 3>> homes; // item ID -> home place
    // Set to false to lead the caller down its path for an item that could not be placed; the
    // attempt is logged either way.
    bool addSucceeds = true;
    int breathModifier = -1;

    void QVUpdateVXVPosition(int x, int level, int z, int facing) override {
        log_.push_back(Join({"QVUpdateVXVPosition", std::to_string(x), std::to_string(level),
                             std::to_string(z), std::to_string(facing)}));
    }
    bool CheckMazeItem(int id, std::array<int, 3>& place) override {
        log_.push_back("CheckMazeItem " + std::to_string(id));
        const auto found = homes.find(id);
        // `place` is left as the caller passed it when the item has no home, so the caller has to
        // test the result before using it.
        if (found == homes.end()) return false;
        place = found->second;
        return true;
    }
    bool AddItemObjectToMaze(int row, int c, int r, int l) override {
        log_.push_back(Join({"AddItemObjectToMaze", std::to_string(row), std::to_string(c), std::to_string(r),
                             std::to_string(l)}));
        return addSucceeds;
    }
    // Kind 27 gives `breathModifier` for any cell, since the position is ignored; other kinds give
    // -1. The query is not logged.
    int CellModifierOfKind(int kind, int, int, int) override { return kind == 27 ? breathModifier : -1; }
    void QVSetCharSight(int index) override { log_.push_back("QVSetCharSight " + std::to_string(index)); }
    void QVSetHeightOffset(int index) override {
        log_.push_back("QVSetHeightOffset " + std::to_string(index));
    }

  private:
    std::vector<std::string>& log_;
};

// The main window's stat panel: its page from the environment's `statButton`, its sections
// shown into the shared journal.
class PartyMainWindow : public vxtest::RecordingMainWindow {
  public:
    // Binds to the environment's `statButton` itself, so a test that changes that field later
    // changes what ActiveStatButton answers without touching this object.
    PartyMainWindow(std::vector<std::string>& log, const int& statButton)
        : log_(log), statButton_(statButton) {}
    int ActiveStatButton() override { return statButton_; }
    void ActivateDataSection(int panel, int section) override {
        log_.push_back(Join({"ActivateDataSection", std::to_string(panel), std::to_string(section)}));
    }

  private:
    std::vector<std::string>& log_;
    const int& statButton_;
};

class PartyRulesTest : public GameRulesTest {
  protected:
    void SetUp() override {
        // The base set-up goes first, so the services installed below replace whatever it put into
        // the same slots.
        GameRulesTest::SetUp();
        vxtest::InstallRulesServices(party_);
        vx::InstallService<vx::RulesEnvironment>(&environment_);
        vx::InstallService<vx::MazeHooks>(&maze_);
        vx::InstallService<vx::DungeonHooks>(&dungeon_);
        vx::InstallService<vx::MainWindowHooks>(&mainWindow_);
        vx::Folders().systemFolder = dir_.folder();
        vx::Folders().currentSystemFolder = "Test/";
        // The folder named by `currentSystemFolder` has to exist on disk before a rule writes a
        // file there, as opening a file for output does not create its directories.
        std::filesystem::create_directories(dir_.path() / "Test");
        vx::SetSecurityKeyTexts({"01/02/2003", "VXSYS-TEST", "Rules"});
        vx::System().SystemOwnerValue = 77;
        // Both tables end in a default-constructed row, which gives tests a blank entry next to
        // the two named ones.
        vx::Tables().data.ItemClassTable = {{"Swords", 0}, {"Rings", 1}, {}};
        vx::Tables().data.ItemCategoryTable = {{"Weapons", 2}, {"Jewels", -1}, {}};
    }
    void TearDown() override {
        // Files are closed while the temporary folder still exists, because `dir_` is destroyed
        // after TearDown. The service slots are emptied for the same reason: the fakes they point
        // to are members and go away next.
        vb::CloseAllFiles();
        vx::ResetServiceSlots();
        // Random numbers and the clock are process-wide, so a scripted sequence or a fixed time
        // would otherwise carry over into the next test.
        vb::ResetRandom();
        vb::UseSystemClock();
        GameRulesTest::TearDown();
    }
    // A usable item kind: guild 0 may use it, nothing required, general class by `itemClass`.
    static vx::ItemRecord Kind(const std::string& name, int itemClass = 1) {
        vx::ItemRecord item;
        item.Name = name;
        // Takes the number from the current item count, for example 103 with three items. IDs
        // differ only if the count grows between calls, so add one kind to the table before making
        // the next.
        item.ItemID = static_cast<std::int16_t>(100 + vx::RulesData().ItemCount);
        item.Class = static_cast<std::int16_t>(itemClass);
        // Bit 0 stands for guild 0, the guild in which MakeUsableParty gives its members a level.
        item.GuildMask = 1;
        return item;
    }
    // A party of `count` who can use guild-0 items, each with a GameUsers entry under UserKey i + 1.
    static vx::CharacterRecord& MakeUsableParty(int count) {
        // Adds a guild just when there is none, so that guilds a test has set up beforehand keep
        // their rows.
        if (vx::RulesData().GuildTable.empty()) AddGuild();
        auto& leader = MakeParty(count);
        for (int i = 0; i < count; ++i) {
            auto& c = Member(i);
            c.Guilds[0].Level = 1;
            c.Attributes = {10, 10, 10, 10, 10, 10};
            // Here and in the next two lines -1 means nothing held, nobody carried and no quick
            // buffer filled; 0 would be a valid index.
            c.WieldedItem = {-1, -1};
            c.CarriedCharacter = -1;
            c.QuickBuffers.fill(-1);
            c.UserKey = static_cast<std::int16_t>(i + 1);
            // The map key is the decimal text of UserKey: member 0 is found under "1", member 1
            // under "2". CIIndex below points back to the party index, so both directions have to
            // stay in step.
            auto& user = vx::GameUsersData().users[std::to_string(i + 1)];
            user.Key = std::to_string(i + 1);
            user.Name = vx::TrimmedName(c.Name);
            user.CharName = user.Name;
            user.CIIndex = static_cast<std::int16_t>(i);
        }
        return leader;
    }
    // Puts an entry of kind `row` into the member's inventory slot.
    static vx::InventoryEntry& Give(int index, int slot, int row, int idLevel = 2) {
        auto& e = Member(index).Inventory[static_cast<std::size_t>(slot)];
        // Starts from a blank entry so that marks of an earlier occupant, such as being equipped,
        // do not leak into the new item.
        e = vx::InventoryEntry{};
        e.TableIndex = static_cast<std::int16_t>(row);
        // Copies the ID from the kind so that entry and table agree; `row` must therefore already
        // be in the item table. The returned reference lets a test adjust the entry further.
        e.ItemID = vx::ItemKind(row).ItemID;
        e.IDLevel = static_cast<std::int16_t>(idLevel);
        return e;
    }

    // Declared first because the recorders below take references to its `calls`. Members are built
    // in this order and destroyed in reverse, so the list exists for as long as they do.
    PartyFake party_;
    PartyEnvironment environment_{party_.calls};
    FakeMaze maze_{party_.calls};
    vxtest::RecordingDungeon dungeon_{party_.calls};
    vxtest::RecordingSoundServices sounds_;
    vx::ScopedService<vx::SoundServices> soundSlot_{sounds_};
    // Has to come after `environment_` too, as it keeps a reference to that object's `statButton`.
    PartyMainWindow mainWindow_{party_.calls, environment_.statButton};
    vxtest::DataLinkFakes data_;
    vxtest::TempDir dir_;
};

} // namespace rulestest
