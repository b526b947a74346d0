// The authoring character editor on small fixtures: its opening state, each command, the two
// switches, and the refusal of the window and of every command while connected.
#include "client/data/game_tables.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_state.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/record_forms.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/dungeon/frm_edit_char.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/client/rules/creation_tables.hpp"
#include "tests/client/rules/rules_fakes.hpp"
#include "tests/support/param_name.hpp"

#include <filesystem>

namespace vxtest {
namespace {

using vx::screens::FrmEditChar;
// Experience and Gold are held in ten-thousandths, so 250 whole units typed on top of 100 * kGold
// must end as 350 * kGold. One factor serves both amounts.
constexpr std::int64_t kGold = 10000;
// The code of the Enter key, sent to the item box to confirm a typed name.
constexpr int kKeyReturn = 13;

// Stands for a live server connection for as long as a ScopedService holds it. The command tests
// install it after the window is open, so that the refusal comes from the command and not from the
// opening.
class ConnectedLink : public vx::UsersLink {
  public:
    bool MultiplayerMode() override { return true; }
};

// Keeps the cell of each automap update, so that a test can count how many the editor sent to the
// renderer.
class CellBridge : public vx::RendererBridge {
  public:
    std::vector<std::array<std::int32_t, 3>> cells;
    void UpdateAutomapCell(const std::array<std::int32_t, 3>& cell,
                           const std::array<std::int16_t, 8>&) override {
        cells.push_back(cell);
    }
};

// The id comes from the class alone, so Stick, Dagger and Sword all get 100. Tests that must tell
// kinds apart therefore compare TableIndex, the position in ItemTable, and not only ItemID.
vx::ItemRecord Kind(const std::string& name, int itemClass, int cursed = 0, int alignmentMask = 0,
                    int charges = 0, int useCode = 0) {
    vx::ItemRecord r;
    r.Name = name;
    r.ItemID = static_cast<std::int16_t>(100 + itemClass);
    r.Class = static_cast<std::int16_t>(itemClass);
    r.Cursed = static_cast<std::int16_t>(cursed);
    r.AlignmentMask = alignmentMask;
    r.Charges = static_cast<std::int16_t>(charges);
    r.UseCode = static_cast<std::int16_t>(useCode);
    r.GuildMask = 1; // the first guild, which the hero has joined
    return r;
}

// Gives each test small tables, a hero in party slot 0 and an editor that is not shown yet. Tests
// change the hero or the flags first and call Show afterwards, because opening is what fills the
// lists, the switches and the Raise button.
class CharacterEditor : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        LoadCreationTables();
        auto& items = vx::RulesData().ItemTable;
        // 0 is never outfitted; 1 and 2 weapons (class 0), 3 cursed weapon, 4 aligned armour
        // (class 1) with charges, 5 a guild-issued item, 6 a class the outfit skips (23).
        items = {Kind("Stick", 0),
                 Kind("Dagger", 0),
                 Kind("Sword", 0),
                 Kind("Cursed Axe", 0, 1),
                 Kind("Holy Mail", 1, 0, 2, 4),
                 Kind("Guild Ring", 2, 0, 0, 0, 500),
                 Kind("Odd Thing", 23),
                 vx::ItemRecord{}};
        // Eight records are in the table but seven count. The blank one at the end is spare and
        // must not turn up in the item list.
        vx::RulesData().ItemCount = 7;
        vx::Tables().data.ItemClassCount = 33;
        // One entry more than the count, 34 for 33, in line with the item and monster tables here.
        vx::Tables().data.ItemClassTable.resize(34);
        // Taken from the table itself, so it has to follow LoadCreationTables and stays right if
        // those fixtures change.
        vx::Tables().data.GuildCount = static_cast<std::int16_t>(vx::RulesData().GuildTable.size());
        auto& monsters = vx::Tables().monsters;
        monsters.MonsterTable.clear();
        // Every number differs between the two kinds, so a companion built from the wrong record
        // shows at once. Wolf, m = 1, gets attack 6, defence 8, ID 41 and 13 hits.
        for (int m = 0; m < 2; ++m) {
            vx::MonsterRecord kind;
            kind.Name = m == 0 ? "Rat" : "Wolf";
            kind.AvgAttack = static_cast<std::int16_t>(5 + m);
            kind.AvgDefence = static_cast<std::int16_t>(7 + m);
            kind.ID = static_cast<std::int16_t>(40 + m);
            kind.BaseHits = static_cast<std::int16_t>(12 + m);
            kind.Alignment = 2;
            monsters.MonsterTable.push_back(vx::ToMonsterTableEntry(kind));
        }
        // The spare entry after the two counted kinds.
        monsters.MonsterTable.emplace_back();
        monsters.MonsterCount = 2;
        auto& c = Hero();
        c.Name = vx::PadText("Hero", 30);
        c.Race = 0;
        // Alignment 1 goes with the AlignmentMask of 2 on Holy Mail, which lets the outfit choose
        // that armour.
        c.Alignment = 1;
        c.CurrentGuild = 0;
        c.Guilds[0].Level = 2;
        // A quest has to be present, or neither the reset nor its refusal while connected would
        // show a difference.
        c.Guilds[0].QuestKind = 1;
        c.MaxHits = 30;
        c.Hits = 30;
        c.UserKey = 3;
        // A free slot is -1. Zero would mean the Stick, so slots left at zero would count as
        // taken.
        for (auto& e : c.Inventory)
            e.TableIndex = -1;
        // The same holds here: 0 is the Rat, and -1 is a free companion slot.
        for (auto& m : c.Companions)
            m.MonsterType = -1;
        std::filesystem::create_directories(vx::Folders().systemFolder + vx::Folders().currentSystemFolder);
    }
    void TearDown() override {
        // Most tests leave the window open, and it has to go before the base fixture takes its
        // services down. The check covers tests that closed it with Exit or never showed it.
        if (forms::IsFormLoaded(editor)) editor.Unload();
        FoundationTest::TearDown();
    }
    // Returns the live party record, so a change made here is seen by the editor and the other way
    // round. Writing "const auto before = Hero()" makes a copy, which the before-and-after
    // comparisons depend on.
    static vx::CharacterRecord& Hero() { return vx::Party().Member(0); }
    // Clicks the real button, so the command runs through the form's own event handling. The
    // command number is the button's index.
    void Run(int command) { forms::input::Click(editor.cmdCommand(command)); }
    // Joins title and text of each box in the order they were asked. A box without a title
    // therefore begins with ": ", as in ": Items cleared!".
    std::vector<std::string> Prompts() const {
        std::vector<std::string> prompts;
        for (const auto& box : boxes.asked)
            prompts.push_back(box.title + ": " + box.prompt);
        return prompts;
    }

    // The order of these three members matters. They are destroyed from the last to the first, so
    // the editor goes before the service slot, and the slot before the fake it points to.
    rulestest::FakeServices rules;
    vx::ScopedService<vx::RuleHooks> rulesSlot{rules};
    FrmEditChar editor;
};

TEST_F(CharacterEditor, OpeningFillsTheListsTheSwitchesAndTheUsers) {
    // Set before Show, so the ticked box further down proves that the window reads the switch from
    // the group state.
    vx::Groups().NoMonsterGeneration = true;
    auto& user = vx::GameUsersData().users["3"];
    user.Name = "player";
    user.CharName = "Hero";
    user.Key = "3";
    // A dead hero is what makes Raise available; the next test has the living one.
    Hero().DeathState = 1;
    editor.Show();
    ASSERT_EQ(editor.cmbItem.ListCount(), 7);
    EXPECT_EQ(editor.cmbItem.List(4), "Holy Mail");
    EXPECT_EQ(editor.cmbItem.ItemData(4), 4);
    EXPECT_EQ(editor.cmbItem.ListIndex(), 0);
    ASSERT_EQ(editor.cmbCompanion.ListCount(), 2);
    EXPECT_EQ(editor.cmbCompanion.List(1), "Wolf");
    EXPECT_EQ(editor.chkRegenerate.Value(), 0);
    EXPECT_EQ(editor.chkNoGeneration.Value(), 1);
    EXPECT_TRUE(editor.cmdRaise.Enabled());
    EXPECT_EQ(editor.txtExperience.Text(), "0");
    // Compares only the beginning of the caption, since the number after it is not fixed by the
    // fixture.
    EXPECT_EQ(editor.lblFreeFile.Caption().rfind("Free Files: ", 0), 0u);
    ASSERT_EQ(editor.lstCharInfo.ListCount(), 1);
    // The line joins the character's name, the user's name and, at the end, the user's key, all
    // from the entry made above.
    EXPECT_EQ(editor.lstCharInfo.List(0), "Hero (player) 0,0,0 -- -1 (3)");
    EXPECT_TRUE(reports.empty()) << reports.front();
    forms::input::SaveScreenshot(editor, "character-editor");
}

TEST_F(CharacterEditor, RaiseIsDisabledForALivingCharacter) {
    editor.Show();
    EXPECT_FALSE(editor.cmdRaise.Enabled());
}

// One typed amount and the totals expected after it. The totals are in whole units and are
// multiplied by kGold for the comparison.
struct AmountCase {
    std::string name;
    int command;
    std::string text;
    std::int64_t experience;
    std::int64_t gold;
    // Whether the text is expected to end in the error box instead of a sum.
    bool error;
};

class AddAmount : public CharacterEditor, public testing::WithParamInterface<AmountCase> {};

// Starts from 100 experience and 50 gold and fills only the box that belongs to the command. Both
// totals are checked each time, so an amount added to the wrong one fails too.
TEST_P(AddAmount, AddsTheTypedWholeNumber) {
    const auto& c = GetParam();
    Hero().Experience = 100 * kGold;
    Hero().Gold = 50 * kGold;
    editor.Show();
    (c.command == FrmEditChar::kAddExperience ? editor.txtExperience : editor.txtGold).SetText(c.text);
    Run(c.command);
    EXPECT_EQ(Hero().Experience, c.experience * kGold);
    EXPECT_EQ(Hero().Gold, c.gold * kGold);
    if (c.error) {
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].title, "Error!");
        // Only the end of the message is compared; the part before the quote is left open.
        EXPECT_NE(boxes.asked[0].prompt.find("' carrying out selection!"), std::string::npos);
    } else {
        EXPECT_TRUE(boxes.asked.empty());
    }
}

// 2.6 rounds to 3 and turns 100 into 103. A negative amount is accepted and turns 50 into 30. Text
// without a number leaves both totals alone and raises the error box.
INSTANTIATE_TEST_SUITE_P(Cases, AddAmount,
                         testing::ValuesIn(std::vector<AmountCase>{
                             {"Experience", FrmEditChar::kAddExperience, "250", 350, 50, false},
                             {"ExperienceRounded", FrmEditChar::kAddExperience, "2.6", 103, 50, false},
                             {"Gold", FrmEditChar::kAddGold, "1000", 100, 1050, false},
                             {"NegativeGoldSubtracts", FrmEditChar::kAddGold, "-20", 100, 30, false},
                             {"NoNumber", FrmEditChar::kAddGold, "lots", 100, 50, true},
                         }),
                         ParamName{});

TEST_F(CharacterEditor, ResetQuestClearsTheCurrentGuildsQuest) {
    editor.Show();
    Run(FrmEditChar::kResetQuest);
    EXPECT_EQ(Hero().Guilds[0].QuestKind, 0);
}

TEST_F(CharacterEditor, MaxStatsRaisesEveryAttributeToTheRacesMaximumPlusFive) {
    editor.Show();
    Run(FrmEditChar::kMaxStats);
    // Row 0 is the hero's race from SetUp. A maximum of 18, for example, has to give 23.
    const auto& maximum = vx::RulesData().RaceTable[0].StatMaximum;
    for (std::size_t a = 0; a < 6; ++a)
        EXPECT_EQ(Hero().Attributes[a], maximum[a] + 5) << a;
}

struct ItemCase {
    std::string name;
    // Serves both as position in ItemTable and as row of the combo box, because the list shows the
    // table in its own order.
    int kind;
    // The alignment and the charges expected on the inventory entry, not those of the item kind.
    int alignment;
    int charges;
};

class AddItem : public CharacterEditor, public testing::WithParamInterface<ItemCase> {};

TEST_P(AddItem, PutsTheKindIntoTheFirstFreeSlot) {
    const auto& c = GetParam();
    // Slot 0 is taken, so the new item has to land in slot 1.
    Hero().Inventory[0].TableIndex = 1;
    editor.Show();
    editor.cmbItem.SetListIndex(c.kind);
    Run(FrmEditChar::kAddItem);
    const auto& e = Hero().Inventory[1];
    EXPECT_EQ(e.TableIndex, c.kind);
    EXPECT_EQ(e.ItemID, vx::RulesData().ItemTable[static_cast<std::size_t>(c.kind)].ItemID);
    EXPECT_EQ(e.Alignment, c.alignment);
    EXPECT_EQ(e.Charges, c.charges);
    EXPECT_EQ(e.IDLevel, 2);
}

// Sword has no alignment mask and stays at 0. Holy Mail has one, so its entry gets alignment 2 for
// this hero, and the 4 charges are copied from the kind.
INSTANTIATE_TEST_SUITE_P(Cases, AddItem,
                         testing::ValuesIn(std::vector<ItemCase>{
                             {"Unaligned", 2, 0, 0},
                             {"AlignedToTheCharacter", 4, 2, 4},
                         }),
                         ParamName{});

TEST_F(CharacterEditor, AFullPackRefusesTheItem) {
    for (auto& e : Hero().Inventory)
        e.TableIndex = 1;
    // A copy taken before the command; a reference would compare the inventory with itself.
    const auto before = Hero();
    editor.Show();
    Run(FrmEditChar::kAddItem);
    EXPECT_EQ(Prompts(), std::vector<std::string>{"Sorry!: You have no room for another item."});
    EXPECT_EQ(Hero().Inventory, before.Inventory);
}

TEST_F(CharacterEditor, ATypedNameInOtherCapitalsAndEnterAddsThatKind) {
    editor.Show();
    // Opening selects row 0, so the selection is removed first. Otherwise the Stick could be added
    // without the typed text being looked at.
    editor.cmbItem.SetListIndex(-1);
    editor.cmbItem.SetText("hOLY mAIL");
    forms::input::KeyDown(editor.cmbItem, kKeyReturn);
    EXPECT_EQ(Hero().Inventory[0].TableIndex, 4);
    // The match also becomes the selected row, not just the item added.
    EXPECT_EQ(editor.cmbItem.ListIndex(), 4);
}

TEST_F(CharacterEditor, AddCompanionFillsTheFirstFreeSlotBoundForLife) {
    // The first slot holds a Rat, so the Wolf has to go to slot 1.
    Hero().Companions[0].MonsterType = 0;
    editor.Show();
    editor.cmbCompanion.SetListIndex(1);
    Run(FrmEditChar::kAddCompanion);
    const auto& m = Hero().Companions[1];
    EXPECT_EQ(m.MonsterType, 1);
    // The monster's own ID, 40 + 1, and not its position in the table, which is 1.
    EXPECT_EQ(m.MonsterID, 41);
    EXPECT_EQ(m.Hits, 13);
    EXPECT_EQ(m.MaxHits, 13);
    EXPECT_EQ(m.Alignment, 2);
    EXPECT_EQ(m.Attack, 6);
    EXPECT_EQ(m.Defence, 8);
    EXPECT_EQ(m.BindLevel, 100);
}

TEST_F(CharacterEditor, FourCompanionsLeaveNoRoomAndNoMessage) {
    for (auto& m : Hero().Companions)
        m.MonsterType = 0;
    const auto before = Hero().Companions;
    editor.Show();
    Run(FrmEditChar::kAddCompanion);
    // Unlike a full pack, which answers with a box, a full set of companions is passed over in
    // silence.
    EXPECT_EQ(Hero().Companions, before);
    EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(CharacterEditor, AutoOutfitTakesTheLastUsableUncursedKindOfEachClass) {
    editor.Show();
    // 6 is the message box result for Yes; 7, used further down, is No.
    boxes.answers = {"6"};
    Run(FrmEditChar::kAutoOutfit);
    // Collected in slot order, so the comparison also fixes that the classes are filled in
    // ascending order.
    std::vector<int> kinds;
    for (const auto& e : Hero().Inventory)
        if (e.TableIndex >= 0) kinds.push_back(e.TableIndex);
    // Class 0: Sword (not Stick, never the Cursed Axe); class 1: Holy Mail; class 2: Guild Ring.
    EXPECT_EQ(kinds, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(Prompts(),
              std::vector<std::string>{
                  "Outfit Character: This option will automatically select and add the best items for "
                  "your character.\rProceed?"});
}

TEST_F(CharacterEditor, AutoOutfitStopsFillingWhenThePackIsFull) {
    // Fills slots 0 to 38 and leaves slot 39 as the last one the pack may use. The Sword takes it,
    // and the Holy Mail and Guild Ring that would follow must not spill into slot 40, although the
    // array has that slot.
    for (int s = 0; s < 39; ++s)
        Hero().Inventory[static_cast<std::size_t>(s)].TableIndex = 6;
    editor.Show();
    boxes.answers = {"6"};
    Run(FrmEditChar::kAutoOutfit);
    EXPECT_EQ(Hero().Inventory[39].TableIndex, 2);
    EXPECT_EQ(Hero().Inventory[40].TableIndex, -1);
}

TEST_F(CharacterEditor, AutoOutfitAnsweredNoAddsNothing) {
    editor.Show();
    boxes.answers = {"7"};
    Run(FrmEditChar::kAutoOutfit);
    // Slot 0 is enough to look at, since filling starts at the first free slot.
    EXPECT_EQ(Hero().Inventory[0].TableIndex, -1);
}

TEST_F(CharacterEditor, ClearInventoryLeavesGuildIssuedItems) {
    // The gaps between the slots are deliberate. Clearing frees slots 0 and 7 but must leave the
    // Guild Ring, kind 5 with UseCode 500, in slot 3 and not move it forward.
    Hero().Inventory[0].TableIndex = 2;
    Hero().Inventory[3].TableIndex = 5;
    Hero().Inventory[7].TableIndex = 4;
    editor.Show();
    Run(FrmEditChar::kClearInventory);
    EXPECT_EQ(Hero().Inventory[0].TableIndex, -1);
    EXPECT_EQ(Hero().Inventory[3].TableIndex, 5);
    EXPECT_EQ(Hero().Inventory[7].TableIndex, -1);
    EXPECT_EQ(Prompts(), std::vector<std::string>{": Items cleared!"});
}

TEST_F(CharacterEditor, GiveSpellsChangesOnlyTheLevelsAGuildDoesNotKnow) {
    auto& spells = vx::Tables().spells;
    spells.SpellTable.assign(2, vx::SpellTableEntry{});
    spells.SpellCount = 1;
    auto& spell = spells.SpellTable[0];
    // The sign of the level decides. Guild 0 has -3, so its level becomes 3 and its value of -7
    // becomes 7. Guild 1 already has level 4, so its value stays at -2 although that is negative.
    spell.SetGuildLevel(0, -3);
    spell.SetGuildValue(0, -7);
    spell.SetGuildLevel(1, 4);
    spell.SetGuildValue(1, -2);
    editor.Show();
    Run(FrmEditChar::kGiveSpells);
    EXPECT_EQ(spell.GuildLevel(0), 3);
    EXPECT_EQ(spell.GuildValue(0), 7);
    EXPECT_EQ(spell.GuildLevel(1), 4);
    EXPECT_EQ(spell.GuildValue(1), -2);
    EXPECT_EQ(Prompts().back(), ": All spells given!");
}

TEST_F(CharacterEditor, MapAllMarksEveryCellOfTheLevelKnown) {
    auto& dungeon = vx::Maze().dungeon;
    dungeon.header.levelCount = 1;
    dungeon.levels.resize(2);
    // Levels and cells are counted from 1 here, with entry 0 unused. Level 1 has 2 rows of 3
    // columns and starts at cell 1, so its cells are 1 to 6 and the array needs 7 entries.
    dungeon.levels[1].rows = 2;
    dungeon.levels[1].columns = 3;
    dungeon.levelFirstCell = {0, 1};
    dungeon.cells.assign(7, vx::DungeonCell{});
    Hero().MazeLevel = 1;
    Hero().Disoriented = {-1, -1, -1};
    CellBridge bridge;
    vx::ScopedService<vx::RendererBridge> bridgeSlot{bridge};
    editor.Show();
    Run(FrmEditChar::kMapAll);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(dungeon.cells[static_cast<std::size_t>(i)].words[vx::WordState], 3) << i;
    // One automap update for each of the six cells.
    EXPECT_EQ(bridge.cells.size(), 6u);
    // Mapping also clears the first two disorientation entries, which were -1 before.
    EXPECT_EQ(Hero().Disoriented[0], 0);
    EXPECT_EQ(Hero().Disoriented[1], 0);
}

TEST_F(CharacterEditor, TeleportOutsideTheDungeonDoesNothing) {
    editor.Show();
    Run(FrmEditChar::kTeleport);
    EXPECT_TRUE(boxes.asked.empty());
    // The command is ignored without a box, and the editor must stay open as well.
    EXPECT_TRUE(forms::IsFormLoaded(editor));
}

TEST_F(CharacterEditor, TheSwitchesFollowTheBoxesAndOutliveTheWindow) {
    editor.Show();
    // One switch is clicked and the other set by value, so both ways of changing a box are shown
    // to reach the group state.
    forms::input::Click(editor.chkRegenerate);
    EXPECT_TRUE(vx::Groups().RegenerateEveryRoom);
    editor.chkNoGeneration.SetValue(1);
    EXPECT_TRUE(vx::Groups().NoMonsterGeneration);
    Run(FrmEditChar::kExit);
    EXPECT_FALSE(forms::IsFormLoaded(editor));
    editor.Show();
    // The settings live in the group state and not in the form, so a window opened again after
    // Exit shows them as they were left.
    EXPECT_EQ(editor.chkRegenerate.Value(), 1);
    EXPECT_EQ(editor.chkNoGeneration.Value(), 1);
}

// ---- connected ----------------------------------------------------------------------------

const std::string kRefusal = "Sorry!: The character editor is not available while connected to a server.";

TEST_F(CharacterEditor, RefusesToOpenWhileConnected) {
    ConnectedLink connected;
    vx::ScopedService<vx::UsersLink> link{connected};
    vx::screens::ShowCharacterEditor();
    // ShowCharacterEditor works on the shared form and not on the fixture's member. The name has
    // to be qualified, since CharacterEditor alone is the fixture class in here.
    EXPECT_FALSE(forms::IsFormLoaded(vx::screens::CharacterEditor()));
    EXPECT_EQ(Prompts(), std::vector<std::string>{kRefusal});
}

class ConnectedCommand : public CharacterEditor, public testing::WithParamInterface<int> {};

TEST_P(ConnectedCommand, IsRefusedAndChangesNothing) {
    // Gives the commands something to change: a death to undo, a Sword to clear and two amounts to
    // add. Without these a command that ran anyway could pass unnoticed.
    Hero().DeathState = 1;
    Hero().Inventory[0].TableIndex = 2;
    editor.Show();
    editor.txtExperience.SetText("5");
    editor.txtGold.SetText("5");
    const auto before = Hero();
    ConnectedLink connected;
    vx::ScopedService<vx::UsersLink> link{connected};
    // A Yes lies ready, so a command that asked its question before looking at the connection
    // would go ahead and be caught by the checks below.
    boxes.answers = {"6"};
    Run(GetParam());
    if (GetParam() == FrmEditChar::kExit) {
        // Closing changes nothing and stays possible.
        EXPECT_TRUE(boxes.asked.empty());
        EXPECT_FALSE(forms::IsFormLoaded(editor));
        return;
    }
    // The refusal has to be the only box; a question shown before it would appear as a further
    // entry.
    EXPECT_EQ(Prompts(), std::vector<std::string>{kRefusal});
    const auto& after = Hero();
    EXPECT_EQ(after.Experience, before.Experience);
    EXPECT_EQ(after.Gold, before.Gold);
    EXPECT_EQ(after.Attributes, before.Attributes);
    EXPECT_EQ(after.Inventory, before.Inventory);
    EXPECT_EQ(after.Companions, before.Companions);
    EXPECT_EQ(after.DeathState, before.DeathState);
    EXPECT_EQ(after.Guilds[0].QuestKind, before.Guilds[0].QuestKind);
    EXPECT_TRUE(forms::IsFormLoaded(editor));
}

// The upper end is not included, so this runs every number from 0 to kCommands - 1 and takes in a
// new command as soon as kCommands grows.
INSTANTIATE_TEST_SUITE_P(EveryCommand, ConnectedCommand, testing::Range(0, FrmEditChar::kCommands));

TEST_F(CharacterEditor, ASwitchClickedWhileConnectedKeepsItsValue) {
    editor.Show();
    ConnectedLink connected;
    vx::ScopedService<vx::UsersLink> link{connected};
    forms::input::Click(editor.chkRegenerate);
    EXPECT_FALSE(vx::Groups().RegenerateEveryRoom);
    // The click would normally tick the box, so it has to be put back to match the unchanged flag.
    EXPECT_EQ(editor.chkRegenerate.Value(), 0);
    EXPECT_EQ(Prompts(), std::vector<std::string>{kRefusal});
}

} // namespace
} // namespace vxtest
