/*
 * Builds the character editor window and carries out its commands on the active party member, the
 * maze and the shared game tables. CommandClick is the gate: it checks the command number, refuses
 * while connected, hands over to RunCommand and turns an error into a message box. The commands
 * write straight into the live records, and the main window's stats are redrawn afterwards except
 * for Exit and Teleport. FormLoad refills the lists and boxes on each load, because one window
 * object is kept and reused. The two combo boxes carry table indices as item data, which AddItem
 * and AddCompanion read back.
 */
#include "client/screens/dungeon/frm_edit_char.hpp"

#include "client/data/game_tables.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/monsters/group_state.hpp"
#include "client/records/library_recording.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/death.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/spells/teleport_moves.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/winapi/windows.hpp"

#include <algorithm>
#include <cstdlib>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmEditChar";
constexpr int kSlots = 40;
constexpr int kCompanionSlots = 4;
constexpr int kMaxGuilds = 16;
constexpr int kStatField = 50;
constexpr int kKnownCell = 3;

// Looked up afresh on each call, so a command works on the member who is active when it starts.
CharacterRecord& Active() {
    return Party().Member(Party().ActiveCharacter);
}

// Does nothing while there is no main window.
void RefreshStats() {
    if (FrmMain* main = TheMainWindow()) main->qvcharStats(false, kStatField);
}

// Item classes the outfit fills: 0 to 22, 29 and 32.
bool OutfitClass(int itemClass) {
    return (itemClass >= 0 && itemClass <= 22) || itemClass == 29 || itemClass == 32;
}

// The command's own early stop: no stat refresh afterwards.
struct EarlyStop {};

} // namespace

bool CharacterEditorRefused() {
    return Users().MultiplayerMode();
}

FrmEditChar::FrmEditChar() : forms::Form("frmEditChar") {
    SetCaption("Edit Character");
    SetBorderStyle(forms::vbFixedDialog);
    SetControlBox(false);
    SetShowInTaskbar(false);
    Move(0, 0, 8175, 5160);
    // The order must follow the Command enum: the position in this array picks the caption below
    // and is the number the click handler passes to CommandClick.
    commands_ = {&cmdExit,    &cmdResetQuest,     &cmdMaxStats,  &cmdAddExperience, &cmdAddGold,
                 &cmdAddItem, &cmdAddCompanion,   &cmdRaise,     &cmdTeleport,      &cmdAutoOutfit,
                 &cmdMapAll,  &cmdClearInventory, &cmdGiveSpells};
    struct Box {
        forms::Frame* frame;
        const char* caption;
        float top;
    };
    const Box frames[] = {{&frmExperience, "Add Experience ", 120},
                          {&frmGold, "Add Gold", 840},
                          {&frmItem, "Add Item", 1560},
                          {&frmCompanion, "Add Companion", 2280}};
    for (const auto& f : frames) {
        f.frame->Move(120, f.top, 3960, 660);
        f.frame->SetCaption(f.caption);
    }
    // Nine characters allow at most 999999999, which still fits the 32-bit range of vb::CLng when
    // the Add command converts the text.
    for (auto* text : {&txtExperience, &txtGold}) {
        text->Move(120, 240, 2640, 300);
        text->SetMaxLength(9);
        text->SetText("0");
    }
    for (auto* combo : {&cmbItem, &cmbCompanion})
        combo->Move(120, 240, 2640, 315);
    for (auto* add : {&cmdAddExperience, &cmdAddGold, &cmdAddItem, &cmdAddCompanion}) {
        add->Move(2880, 240, 960, 315);
        add->SetCaption("Add");
    }
    // A null entry marks an Add button, which already got its place and caption inside its frame.
    const char* captions[] = {"E&xit",    "Reset Quest",  "Max Stats",   nullptr,     nullptr,
                              nullptr,    nullptr,        "&Raise Char", "&Teleport", "AutoOutfit",
                              "Map &All", "Clear Inven.", "&Give Spells"};
    // Counts only the buttons placed here, not the command numbers, so the skipped Add buttons
    // leave no gaps in the two-column grid. cmdRaise is command 7 but the fourth one placed, so
    // row is 3: second column (left 6180), second line (top 540).
    int row = 0;
    for (int i = 0; i < kCommands; ++i) {
        if (captions[i] == nullptr) continue;
        commands_[static_cast<std::size_t>(i)]->SetCaption(captions[i]);
        commands_[static_cast<std::size_t>(i)]->Move(4320 + static_cast<float>(row % 2) * 1860,
                                                     120 + static_cast<float>(row / 2) * 420, 1740, 360);
        ++row;
    }
    // Stays off until FormLoad has looked at the active character's DeathState.
    cmdRaise.SetEnabled(false);
    chkRegenerate.SetCaption("Regenerate Every Room");
    chkRegenerate.Move(120, 3060, 3960, 255);
    chkNoGeneration.SetCaption("No Monster Generation");
    chkNoGeneration.Move(120, 3360, 3960, 255);
    lstCharInfo.Move(4320, 3060, 3720, 1560);
    lblFreeFile.Move(120, 4440, 3960, 255);

    // The number is captured by value, so each button keeps its own index after the loop has
    // ended.
    for (int i = 0; i < kCommands; ++i)
        commands_[static_cast<std::size_t>(i)]->OnClick = [this, i] { CommandClick(i); };
    chkRegenerate.OnClick = [this] { CheckClick(0); };
    chkNoGeneration.OnClick = [this] { CheckClick(1); };
    // Enter in the list acts as a click on its Add button. It goes through CommandClick, so the
    // check for a server connection and the error box apply here as well.
    cmbItem.OnKeyDown = [this](int& keyCode, int) {
        if (keyCode != keys::kEnter) return;
        keyCode = 0;
        CommandClick(kAddItem);
    };
    // The same keystroke also arrives as a character; setting it to zero cancels it there too.
    cmbItem.OnKeyPress = [](int& keyAscii) {
        if (keyAscii == keys::kEnter) keyAscii = 0;
    };
    cmbCompanion.OnKeyDown = [this](int& keyCode, int) {
        if (keyCode != keys::kEnter) return;
        keyCode = 0;
        CommandClick(kAddCompanion);
    };
    OnLoad = [this] { FormLoad(); };
}

// Uses at(), so an index outside 0 to 12 throws instead of reading past the array; a negative one
// becomes a huge unsigned number and throws too.
forms::CommandButton& FrmEditChar::cmdCommand(int index) {
    return *commands_.at(static_cast<std::size_t>(index));
}

// Brings the window in line with the current game state. The lists are cleared first because the
// same window object may be loaded again after Exit.
void FrmEditChar::FormLoad() {
    RunReported(kModule, "Form_Load", [&] {
        lblFreeFile.SetCaption("Free Files: " + std::to_string(vb::FreeFile()));
        PositionDialogForm(*this);
        cmbItem.Clear();
        const auto& items = RulesData().ItemTable;
        // Bounded by both the stored count and the real table size, so a count larger than the
        // table cannot read past its end.
        for (int k = 0; k < RulesData().ItemCount && k < static_cast<int>(items.size()); ++k) {
            cmbItem.AddItem(items[static_cast<std::size_t>(k)].Name);
            // The table index travels with the line, so the commands do not depend on a line's
            // position in the list.
            cmbItem.SetItemData(cmbItem.NewIndex(), k);
        }
        // With an empty table nothing is selected, and the Add command then raises its "nothing
        // chosen" error.
        if (cmbItem.ListCount() > 0) cmbItem.SetListIndex(0);
        cmbCompanion.Clear();
        const auto& monsters = Tables().monsters;
        for (int k = 0; k < monsters.MonsterCount && k < static_cast<int>(monsters.MonsterTable.size());
             ++k) {
            cmbCompanion.AddItem(vb::RTrim(monsters.MonsterTable[static_cast<std::size_t>(k)].Name));
            cmbCompanion.SetItemData(cmbCompanion.NewIndex(), k);
        }
        if (cmbCompanion.ListCount() > 0) cmbCompanion.SetListIndex(0);
        // Evaluated only at load; RunCommand tests DeathState again before it raises anyone.
        cmdRaise.SetEnabled(Active().DeathState != 0);
        const auto& groups = Groups();
        // A changed box raises its Click, and CheckClick then writes the same state back into the
        // flag, so filling the boxes alters neither switch.
        chkRegenerate.SetValue(groups.RegenerateEveryRoom ? 1 : 0);
        chkNoGeneration.SetValue(groups.NoMonsterGeneration ? 1 : 0);
        modFillInCharInfo();
    });
}

// Rebuilds the list from the known users. The coordinates are printed in the order X, Z, Y: a user
// at X 4, Z 9, Y 2 shows as "4,9,2".
int FrmEditChar::modFillInCharInfo() {
    int result = 0;
    RunReported(kModule, "modFillInCharInfo", [&] {
        lstCharInfo.Clear();
        for (const auto& [key, user] : GameUsersData().users)
            lstCharInfo.AddItem(user.CharName + " (" + user.Name + ") " + std::to_string(user.LocationX()) +
                                "," + std::to_string(user.LocationZ()) + "," +
                                std::to_string(user.LocationY()) + " -- " + std::to_string(user.Group()) +
                                " (" + user.Key + ")");
        // Set only after the whole list was filled, so an error on the way leaves the result at 0.
        result = -1;
    });
    return result;
}

// Copies a check box into its flag. The flag is a reference into the shared group state, so the
// assignment at the end takes effect at once, without a save step.
void FrmEditChar::CheckClick(int index) {
    auto& box = index == 0 ? chkRegenerate : chkNoGeneration;
    auto& groups = Groups();
    bool& flag = index == 0 ? groups.RegenerateEveryRoom : groups.NoMonsterGeneration;
    // This test has to come before the refusal: putting the box back raises Click again, and
    // without the early return the message would appear a second time.
    if (restoring_) return;
    if (CharacterEditorRefused()) {
        // The switch stays as it was, and so does its box (whose change raises Click again).
        restoring_ = true;
        box.SetValue(flag ? 1 : 0);
        restoring_ = false;
        qvMessageBox("The character editor is not available while connected to a server.", kExclamation,
                     "Sorry!");
        return;
    }
    // Only the value 1 counts as checked; another value switches the flag off.
    flag = box.Value() == 1;
}

// The common entry for buttons and for Enter in the combo boxes. Numbers outside 0 to 12 are
// ignored without a message.
void FrmEditChar::CommandClick(int index) {
    if (index < 0 || index >= kCommands) return;
    // Closing changes nothing, so it stays possible.
    if (CharacterEditorRefused() && index != kExit) {
        qvMessageBox("The character editor is not available while connected to a server.", kExclamation,
                     "Sorry!");
        return;
    }
    // The stat refresh stands inside the try block, so it runs only after a command that came to
    // its end. EarlyStop leaves quietly because the command has already told the player or the
    // player cancelled; other exceptions are shown with their description. What a command changed
    // before it failed is not undone.
    try {
        RunCommand(index);
        if (index != kExit && index != kTeleport) RefreshStats();
    } catch (const EarlyStop&) {
    } catch (const std::exception& error) {
        qvMessageBox("Error '" + AsRuntimeError(error).description() + "' carrying out selection!",
                     kExclamation, "Error!");
    }
}

// Runs one command without the connection check, which CommandClick has already made. Errors
// raised here are meant to travel up to CommandClick's message box.
void FrmEditChar::RunCommand(int index) {
    auto& c = Active();
    switch (index) {
    case kExit:
        Unload();
        if (auto* main = forms::MainMdiForm()) main->SetFocus();
        break;
    case kResetQuest:
        // A guild number outside the character's list raises a subscript error before anything is
        // changed.
        if (c.CurrentGuild < 0 || c.CurrentGuild >= static_cast<int>(c.Guilds.size()))
            vb::Raise(vb::ErrSubscript);
        c.Guilds[static_cast<std::size_t>(c.CurrentGuild)].QuestKind = 0;
        break;
    case kMaxStats: {
        const auto& races = RulesData().RaceTable;
        // Tested before the first qvcharSetAD call, so a bad race number leaves the character
        // untouched.
        if (c.Race < 0 || c.Race >= static_cast<int>(races.size())) vb::Raise(vb::ErrSubscript);
        qvcharSetAD(Party().ActiveCharacter, 0);
        // Each attribute is overwritten with the race's maximum plus 5, whatever it was before: a
        // maximum of 18 gives 23, and a character already at 25 would drop to 23.
        for (std::size_t a = 0; a < c.Attributes.size(); ++a)
            c.Attributes[a] =
                static_cast<std::int16_t>(races[static_cast<std::size_t>(c.Race)].StatMaximum[a] + 5);
        qvcharSetAD(Party().ActiveCharacter, 2);
        break;
    }
    case kAddExperience:
        // The box holds units of 10000, so an entry of 250 adds 2500000. Widening to 64 bits has
        // to happen before the multiplication, since the largest entry gives 9999999990000, far
        // beyond 32 bits.
        c.Experience += static_cast<std::int64_t>(vb::CLng(txtExperience.Text())) * 10000;
        break;
    case kAddGold:
        // Counted in units of 10000 and widened first, like the experience above.
        c.Gold += static_cast<std::int64_t>(vb::CLng(txtGold.Text())) * 10000;
        break;
    case kAddItem:
        AddItem();
        break;
    case kAddCompanion:
        AddCompanion();
        break;
    case kRaise:
        // The button keeps its state from the last load, so a second click after a raise is
        // stopped here.
        if (c.DeathState != 0) Raise();
        break;
    case kTeleport:
        Teleport();
        break;
    case kAutoOutfit:
        if (qvMessageBox("This option will automatically select and add the best items for your character.\r"
                         "Proceed?",
                         kYesNo + kQuestion, "Outfit Character") == kYes)
            AutoOutfit();
        break;
    case kMapAll:
        MapAll();
        break;
    case kClearInventory:
        ClearInventory();
        break;
    case kGiveSpells:
        GiveSpells();
        break;
    default:
        break;
    }
}

// Puts one item of the chosen kind into the first free inventory slot. The slot is looked for
// first, so a full inventory ends the command before the choice is examined.
void FrmEditChar::AddItem() {
    auto& c = Active();
    int slot = -1;
    // A TableIndex of -1 marks an empty slot; the loop condition stops the search at the first
    // one.
    for (int s = 0; s < kSlots && slot < 0; ++s)
        if (c.Inventory[static_cast<std::size_t>(s)].TableIndex == -1) slot = s;
    if (slot < 0) {
        qvMessageBox("You have no room for another item.", kExclamation, "Sorry!");
        throw EarlyStop{};
    }
    if (cmbItem.ListIndex() < 0) {
        // A typed name: the first kind of that name in any case.
        const std::string typed = vb::UCase(cmbItem.Text());
        const auto& items = RulesData().ItemTable;
        for (int k = 0; k < RulesData().ItemCount && k < static_cast<int>(items.size()); ++k) {
            if (vb::UCase(items[static_cast<std::size_t>(k)].Name) != typed) continue;
            // Selecting the matching line lets a typed name continue on the same path as a picked
            // one. If two kinds share a name, the first line with that name is used.
            for (int line = 0; line < cmbItem.ListCount(); ++line)
                if (cmbItem.List(line) == items[static_cast<std::size_t>(k)].Name) {
                    cmbItem.SetListIndex(line);
                    break;
                }
            break;
        }
    }
    // Reached with no selection when the typed name matched nothing; the error text is shown by
    // CommandClick.
    if (cmbItem.ListIndex() < 0) vb::Raise(vb::ErrInvalidCall, "No item kind chosen");
    const int kind = cmbItem.ItemData(cmbItem.ListIndex());
    AddItemToSlot(kind, slot, 2);
    // Comes after AddItemToSlot because it reads the identification level that was just stored in
    // the slot.
    qvhalRecordItemInLibrary(Party().ActiveCharacter, kind,
                             c.Inventory[static_cast<std::size_t>(slot)].IDLevel, -2, true);
}

// Overwrites the slot with a new item of the given kind; the caller must have made sure that it is
// free. An idLevel of 0 or more is stored as given, while a negative one asks qvcharItemIDLevel
// for the character's own level.
void FrmEditChar::AddItemToSlot(int kind, int slot, int idLevel) {
    auto& c = Active();
    const auto& item = ItemKind(kind);
    auto& e = c.Inventory.at(static_cast<std::size_t>(slot));
    e.TableIndex = static_cast<std::int16_t>(kind);
    e.ItemID = item.ItemID;
    // A mask of 2 or more ties the item to the character's alignment, stored one higher: alignment
    // 1 is written as 2. Smaller masks store 0.
    e.Alignment = static_cast<std::int16_t>(item.AlignmentMask >= 2 ? c.Alignment + 1 : 0);
    // Charges below 1 in the item table are stored as 0, so the slot never starts with a negative
    // count.
    e.Charges = static_cast<std::int16_t>(item.Charges >= 1 ? item.Charges : 0);
    e.IDLevel =
        idLevel >= 0 ? static_cast<std::int16_t>(idLevel) : qvcharItemIDLevel(Party().ActiveCharacter, kind);
    e.Cursed = item.Cursed;
    // Drawn last, when all fields of the slot hold their new values.
    if (FrmMain* main = TheMainWindow()) main->ShowItem(Party().ActiveCharacter, slot);
}

// Adds the chosen monster kind in the first free companion slot, with full hits. If all four slots
// are taken nothing is added and no message appears, but the companions are still redrawn.
void FrmEditChar::AddCompanion() {
    if (cmbCompanion.ListIndex() < 0) vb::Raise(vb::ErrInvalidCall, "No monster kind chosen");
    const int kind = cmbCompanion.ItemData(cmbCompanion.ListIndex());
    auto& c = Active();
    int slot = -1;
    for (int s = 0; s < kCompanionSlots && slot < 0; ++s)
        if (c.Companions[static_cast<std::size_t>(s)].MonsterType == -1) slot = s;
    if (slot >= 0) {
        const auto monster = MonsterFields(kind);
        auto& entry = c.Companions[static_cast<std::size_t>(slot)];
        entry.MonsterType = static_cast<std::int16_t>(kind);
        entry.MonsterID = monster.ID;
        entry.Hits = monster.Hits;
        entry.MaxHits = monster.Hits;
        entry.Alignment = monster.Alignment;
        entry.Attack = monster.Attack;
        entry.Defence = monster.Defence;
        entry.BindLevel = 100; // bound for life
        // Called once the entry is complete, because the entry itself is passed on to the user's
        // record.
        AddUserCompanion(std::to_string(c.UserKey), entry, slot);
    }
    qvcharShowCompanions(Party().ActiveCharacter);
}

// Brings the active character back to life with full hits and moves it to the dungeon entrance on
// level 1.
void FrmEditChar::Raise() {
    auto& c = Active();
    c.DeathState = 0;
    c.Hits = c.MaxHits;
    auto& movement = Movement();
    // The old level and cell group must be saved before MazeLevel is overwritten. For a death on
    // level 5, LastStepLevel becomes 5 and the step check below is told that the move came from
    // there.
    movement.LastStepLevel = c.MazeLevel;
    movement.PendingGroup = c.CellGroup;
    c.MazeLevel = 1;
    c.MazeX = RulesData().DungeonEntryX;
    c.MazeZ = RulesData().DungeonEntryZ;
    mazValidateLevel(Party().ActiveCharacter);
    // Switches three of the dungeon timers on again and hides the signs of death; the sound timer
    // is not touched. Without a dungeon window the raise still goes on.
    if (FrmDungeonMain* dungeon = TheDungeonWindow()) {
        dungeon->timCombat.SetEnabled(true);
        dungeon->timAilment.SetEnabled(true);
        dungeon->timAbilityTimer.SetEnabled(true);
        dungeon->lblDead.SetVisible(false);
        dungeon->imgWait.SetVisible(false);
    }
    QVmazCheckStep(movement.LastStepLevel, 0);
    mazRefreshView();
    // The 3D view follows the first party member, who need not be the character just raised.
    const auto& leader = Party().Member(0);
    QVUpdateVXVPosition(leader.MazeX, leader.MazeLevel, leader.MazeZ, leader.Facing);
    qvcahrIsNotDead(0);
}

// Asks for coordinates and moves the party. Outside the maze it does nothing and the editor stays
// open.
void FrmEditChar::Teleport() {
    if (Party().Member(0).MazeLevel < 1) return;
    const std::string answer =
        InteractPrompt("Teleport", "Enter coords as follows:\rX, Y, Lev (ie 2,3,7)", "", "TELEPORT");
    // The answer "-1" ends the command with the editor still open, since the exit below is
    // skipped.
    if (answer == "-1") throw EarlyStop{};
    if (qvcharTeleport("EDITTELEPORT", answer, SpellReach{}) == kTeleportPartyDied) Beep(800, 100);
    // Closes the editor after the attempt, whether or not the party survived it.
    RunCommand(kExit);
}

// Marks every cell of the leader's level as known and sends each one to the renderer's automap.
void FrmEditChar::MapAll() {
    auto& leader = Party().Member(0);
    // Cleared before the level is checked, so the disorientation ends even where there is no map
    // to fill in.
    leader.Disoriented[0] = 0;
    leader.Disoriented[1] = 0;
    auto& dungeon = Maze().dungeon;
    const int level = leader.MazeLevel;
    // The level indexes the table directly, so level 1 is entry 1 and anything below it or beyond
    // the table is left alone.
    if (level < 1 || level >= static_cast<int>(dungeon.levels.size())) return;
    const auto& extent = dungeon.levels[static_cast<std::size_t>(level)];
    for (int row = 1; row <= extent.rows; ++row)
        for (int column = 1; column <= extent.columns; ++column) {
            const std::int32_t index =
                QVCurrentDataPosition(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                                      static_cast<std::int16_t>(level));
            // An index of 0 or less stands for no cell data at that position.
            if (index <= 0) continue;
            auto& cell = dungeon.cells[static_cast<std::size_t>(index)];
            // Written before the renderer call, which passes the cell's words on and must see the
            // new state.
            cell.words[WordState] = kKnownCell;
            Service<RendererBridge>().UpdateAutomapCell(BridgeCell(CellPoint(column, row, level)),
                                                        cell.words);
        }
}

void FrmEditChar::ClearInventory() {
    auto& c = Active();
    for (int s = 0; s < kSlots; ++s) {
        const int kind = c.Inventory[static_cast<std::size_t>(s)].TableIndex;
        // The test for an empty slot comes first, so -1 is not looked up as an item kind. Kinds
        // for which qvcharIsNotGuildCoded is false stay in the inventory.
        if (kind < 0 || !qvcharIsNotGuildCoded(kind)) continue;
        qvcharRemoveItem(Party().ActiveCharacter, s, false);
    }
    qvMessageBox("Items cleared!", 0, "");
}

// Turns negative guild levels in the shared spell table positive, so the change is not limited to
// the active character. A level of -5 with a value of -3 becomes 5 and 3.
void FrmEditChar::GiveSpells() {
    auto& spells = Tables().spells;
    const int guilds = std::min<int>(Tables().data.GuildCount, kMaxGuilds);
    for (int s = 0; s < spells.SpellCount && s < static_cast<int>(spells.SpellTable.size()); ++s) {
        auto& spell = spells.SpellTable[static_cast<std::size_t>(s)];
        for (int g = 0; g < guilds; ++g) {
            const auto guild = static_cast<std::size_t>(g);
            // Levels of 0 or more are left as they are, so running the command twice changes
            // nothing more.
            if (spell.GuildLevel(guild) >= 0) continue;
            spell.SetGuildLevel(guild, static_cast<std::int16_t>(std::abs(spell.GuildLevel(guild))));
            spell.SetGuildValue(guild, static_cast<std::int16_t>(std::abs(spell.GuildValue(guild))));
        }
    }
    // Called once, after the whole table has been changed.
    modIpdateGSFile();
    qvMessageBox("All spells given!", 0, "");
}

// Fills one free slot for each outfit class. Existing items are kept, and a class is passed over
// when no slot is free or no kind suits the character.
void FrmEditChar::AutoOutfit() {
    auto& c = Active();
    const auto& items = RulesData().ItemTable;
    const int kinds = std::min<int>(RulesData().ItemCount, static_cast<int>(items.size()));
    for (int itemClass = 0; itemClass < Tables().data.ItemClassCount; ++itemClass) {
        if (!OutfitClass(itemClass)) continue;
        int slot = -1;
        // Searched again for each class, because the item added for the class before has taken its
        // slot.
        for (int s = 0; s < kSlots && slot < 0; ++s)
            if (c.Inventory[static_cast<std::size_t>(s)].TableIndex == -1) slot = s;
        if (slot < 0) continue;
        int best = -1;
        for (int k = 0; k < kinds; ++k) {
            const auto& item = items[static_cast<std::size_t>(k)];
            if (item.Class != itemClass || item.Cursed != 0) continue;
            // Each suitable kind replaces the one before, so the last in table order wins without
            // any comparison of strength: if kinds 12, 30 and 45 pass, 45 is taken.
            if (qvcharCheckItem(Party().ActiveCharacter, k, false, true)) best = k;
        }
        if (best > 0) AddItemToSlot(best, slot, 2);
    }
}

// Made on the first call and never deleted, so the reference stays valid however often the window
// is closed.
FrmEditChar& CharacterEditor() {
    // not game state: the window; the forms load and unload it
    static auto* editor = new FrmEditChar();
    return *editor;
}

void ShowCharacterEditor() {
    if (CharacterEditorRefused()) {
        qvMessageBox("The character editor is not available while connected to a server.", kExclamation,
                     "Sorry!");
        return;
    }
    auto& editor = CharacterEditor();
    editor.Load();
    // Load can end without a loaded form, and then there is nothing to show.
    if (!vx::IsFormLoaded(editor)) return;
    editor.Show(forms::vbModeless, forms::MainMdiForm());
}

} // namespace vx::screens
