// The popup menu: its pictures by type and item, the items each type shows (the companion
// menu by the companion's state), the letter keys of visible items only, its place at the
// cursor kept on the screen in both modes, closing, and every command with its refusals
// (which keep the menu form loaded).
#include "client/data/data_paths.hpp"
#include "client/foundation/form_layout.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/record_forms.hpp"
#include "client/screens/main/automap_annotations.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "client/screens/main/popup_commands.hpp"
#include "platform/forms/input.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace vxtest {
namespace popup_menu_test {

using vx::screens::FrmPopup;
using vx::screens::PopupPicture;

// The keys the menu hands to the common key commands.
class KeySeams : public RecordingSeams {
  public:
    // Each entry holds the key code and then the shift state, so the join case can compare its
    // whole call as "ProcessKey 65 0". Returning true reports the key as handled.
    bool qvcharProcessKey(int keyCode, int shift) override {
        calls.push_back("ProcessKey " + std::to_string(keyCode) + " " + std::to_string(shift));
        return true;
    }
};

// The rules the commands reach: equipping and using record their calls; the monsters of the
// current group are `monsters`.
class MenuRules : public CastingRules {
  public:
    // Nothing is really used. The text holds the member's index and then the slot, so slot 3 of
    // the first member gives "use 0 3", and an empty list proves that a command stopped before the
    // rule.
    bool qvcharUseItem(int index, int slot) override {
        calls.push_back("use " + Pair(index, slot));
        return true;
    }
    // Cases that need a fight set the count above 0 before the click. At the default 0 the party
    // options and the companion's renaming are not held back by combat.
    int monNumMonsters() override { return monsters; }
    static std::string Pair(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }
    int monsters = 0;
    std::vector<std::string> calls;
};

// What the commands ask of the city's shops and the choice dialogs.
class MenuScreens : public vx::CityShopScreens, public vx::ChoiceDialogs {
  public:
    void RefreshBankGold() override { calls.push_back("BankGold"); }
    // Title, question and tag are recorded, and the unnamed third argument is left out. The call
    // is recorded before the answer is returned, so even a cancelled prompt can be seen in the
    // list.
    std::string InteractPrompt(const std::string& title, const std::string& question, const std::string&,
                               const std::string& tag) override {
        calls.push_back("Prompt " + title + "|" + question + "|" + tag);
        return promptAnswer;
    }
    // This default is the answer that the cancelled rename case runs with, and the companion's
    // name then stays as it was. A case that wants a new name sets this first.
    std::string promptAnswer = "-1";
    std::vector<std::string> calls;
};

// Drives the real popup form inside the main window, while the key commands, rules, shop screens
// and dialogs are replaced by recorders. The base fixture supplies the party, the log, the message
// boxes and the sounds. Tests open the menu through the installed hooks and then read panels,
// party records and recorded calls.
class PopupMenuTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        forms::DoEvents(); // the main window's own activation, before any menu opens
        // The hooks keep hold of the main window, so they can only be built once the base set-up
        // has made it. They must be installed before a test calls ShowPopupMenu, which reaches the
        // menu through them.
        mainHooks = std::make_unique<vx::screens::FrmMainHooks>(*main);
        mainHooksSlot = std::make_unique<vx::ScopedService<vx::MainWindowHooks>>(*mainHooks);
        InstallMenuPictures();
        auto& items = vx::RulesData();
        // Four rows give the indexes 0 to 3, which is why ItemCount is 3 and not 4. The tests
        // carry only row 1, an ordinary sword, and row 2, the guild's item.
        items.ItemTable.assign(4, vx::ItemRecord{});
        items.ItemTable[1].Name = "Long Sword";
        items.ItemTable[2].Name = "Guild Badge";
        items.ItemTable[2].UseCode = 500; // issued by guild 0
        items.ItemCount = 3;
        // A MonsterType of -1 marks an empty companion slot. Clearing every member's slots leaves
        // just the companions that a test binds, and lets the drop case recognise a slot emptied
        // again.
        for (auto& member : vx::Party().PartyCharacters)
            for (auto& companion : member.Companions)
                companion.MonsterType = -1;
    }
    // The full screen flag is global and is set by the placement and screenshot tests, so it is
    // put back for the tests that follow. The hooks are uninstalled before the base tear-down
    // because they refer to the main window.
    void TearDown() override {
        vx::Flags().FullScreenActive = false;
        mainHooksSlot.reset();
        MainWindowTest::TearDown();
    }
    // A UI server whose menu pictures are one pixel each, the shade being the number.
    static void InstallMenuPictures() {
        std::map<std::int32_t, vxg::PackPicture> pictures;
        // Fifty numbers cover five types with ten pictures each, two for every item. The last one
        // needed is the normal picture of type 4, item 4: 3211 + 40 + 8 = 3259.
        for (int number = 3210; number <= 3259; ++number)
            pictures[number] = vxg::PackPicture{1, 1, {static_cast<std::uint32_t>(number)}};
        const auto bytes = vxg::WritePicturePack(pictures, {});
        std::string problem;
        auto server = vxg::GraphicServer::FromBytes("UIGraphicServer.Interface", bytes, problem);
        // A failed assertion here leaves only this helper. The calling set-up goes on without the
        // server, but the test is already marked as failed.
        ASSERT_TRUE(server) << problem;
        vx::GraphicServers().servers.emplace_back("UI", std::move(server));
    }
    FrmPopup& Popup() { return Panes().popup; }
    // The mask drops the top byte of the pixel, so what remains can be compared directly with the
    // picture's number.
    static int Shade(const forms::SSPanel& panel) {
        return static_cast<int>(panel.GetPicture().Pixel(0, 0) & 0xFFFFFFu);
    }
    // Reads the panels themselves and not the menu's flags, so a flag that was set but not applied
    // to its panel would show up as a difference.
    std::vector<bool> ShownPanels() {
        std::vector<bool> shown;
        for (int i = 0; i < vx::screens::kPopupPanels; ++i)
            shown.push_back(Popup().panMenu[i].Visible());
        return shown;
    }
    // Writes straight into the first member's inventory, past the rules for receiving items.
    // Fields not named here, such as the alignment, keep what the record held before.
    static void Carry(int slot, int row, bool equipped = false, bool cursed = false) {
        auto& entry = Member(0).Inventory[static_cast<std::size_t>(slot)];
        entry.TableIndex = static_cast<std::int16_t>(row);
        entry.Equipped = equipped ? 1 : 0;
        entry.Cursed = cursed ? 1 : 0;
        entry.IDLevel = 0;
    }
    // Returns the live record and not a copy, so checks made after a command see what the command
    // changed.
    static vx::CompanionEntry& Companion(int slot) {
        return Member(0).Companions[static_cast<std::size_t>(slot)];
    }
    // Fills a slot of the first member. Hits of 0 make a dead companion, for whom the menu offers
    // dropping, and anything above 0 a living one, who can be kicked out or attacked. An alignment
    // of 0 is the good one in the attack case, so the default of 1 keeps other cases clear of that
    // refusal.
    static void Bind(int slot, const std::string& name, int hits, int bindLevel = 0, int alignment = 1) {
        auto& c = Companion(slot);
        c.Name = vx::PadText(name, 15);
        c.MonsterType = 1;
        c.Hits = static_cast<std::int16_t>(hits);
        c.MaxHits = 10;
        c.BindLevel = static_cast<std::int16_t>(bindLevel);
        c.Alignment = static_cast<std::int16_t>(alignment);
    }
    // The companion menu takes its subject from this selection. It has to be set before the menu
    // opens, because the item flags are built at that moment.
    void SelectCompanion(int slot) { Panes().items.SetSelectedCompanion(slot); }
    // Suits only menus that are expected to appear. Tests of a menu that stays closed call
    // ShowPopupMenu directly, since the assertion here would fail them.
    void OpenMenu(int type) {
        vx::ShowPopupMenu(type);
        ASSERT_TRUE(Popup().Visible());
    }
    // Joins title and prompt of every box asked so far, in order, so one comparison checks the
    // wording, the number and the sequence of the questions.
    std::vector<std::string> Questions() const {
        std::vector<std::string> out;
        for (const auto& box : boxes.asked)
            out.push_back(box.title + ": " + box.prompt);
        return out;
    }

    // The menu is reached through the main window's hooks, as the wiring installs them.
    std::unique_ptr<vx::screens::FrmMainHooks> mainHooks;
    // Declared after the hooks it installs, so it is destroyed before them even if the tear-down
    // did not reset it. The other slots below follow their objects for the same reason.
    std::unique_ptr<vx::ScopedService<vx::MainWindowHooks>> mainHooksSlot;
    KeySeams keySeams;
    vx::ScopedService<vx::screens::MainWindowSeams> keySeamsSlot{keySeams};
    MenuRules rules;
    vx::ScopedService<vx::RuleHooks> menuRulesSlot{rules};
    // The same object serves both rule interfaces, so whichever way a command reaches the rules,
    // it meets the same monster count and the same list of calls.
    vx::ScopedService<vx::SpellRuleServices> menuRulesSlotSpells{rules};
    MenuScreens screens;
    vx::ScopedService<vx::CityShopScreens> shopsSlot{screens};
    vx::ScopedService<vx::ChoiceDialogs> dialogsSlot{screens};
};

// ---- pictures and items

TEST_F(PopupMenuTest, EveryItemShowsItsNormalPictureAndLightsUpWithTheLineSoundWhileTheMouseIsOverIt) {
    for (int type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        // The companion menu needs a selected companion. The other types are opened with the same
        // one, which does not matter to them.
        Bind(0, "Wolf", 5);
        SelectCompanion(0);
        OpenMenu(type);
        const int count = vx::screens::PopupItemCount(type);
        for (int item = 0; item < count; ++item) {
            auto& panel = Popup().panMenu[item];
            EXPECT_EQ(Shade(panel), PopupPicture(type, item, false));
            // Emptied just before the mouse enters, so the list compared below holds the sound of
            // this one panel and a second sound would fail.
            sounds.calls.clear();
            forms::input::MouseEnter(panel);
            // Even numbers are the lit pictures and the odd number after each is the normal one.
            // For type 2 and item 3 that is 3210 + 20 + 6 = 3236 lit and 3237 normal.
            EXPECT_EQ(Shade(panel), 3210 + 10 * type + 2 * item);
            EXPECT_EQ(sounds.Sounds("VXSPlayWave"), std::vector<int>{66});
            forms::input::MouseExit(panel);
            EXPECT_EQ(Shade(panel), 3211 + 10 * type + 2 * item);
        }
        // Marking the focus as lost closes the menu but leaves the form loaded, so the next pass
        // opens another type on the same form.
        Popup().SetLostFocusX(true);
    }
}

// One opening of the menu and the visibility expected of each panel, listed from the top panel
// down.
struct ShownItemsCase {
    std::string name;
    int type;
    int companionHits; // -1: no companion selected
    // One flag for every panel, hidden or not, since the whole list is compared with what
    // ShownPanels reads. A shorter list would fail.
    std::vector<bool> shown;
};

// Only the companion menu varies. A living companion hides item 2, the drop, and a dead one hides
// items 3 and 4, the kick and the attack. The bank menu has three items, yet its spare panels
// still count as visible.
const std::vector<ShownItemsCase> kShownItems = {
    {"item_menu_four_items_and_a_spare_panel", 0, -1, {true, true, true, true, true}},
    {"member_menu", 1, -1, {true, true, true, true, true}},
    {"automap_menu", 2, -1, {true, true, true, true, true}},
    {"living_companion_name_info_kick_attack", 3, 4, {true, true, false, true, true}},
    {"dead_companion_name_info_drop", 3, 0, {true, true, true, false, false}},
    {"bank_menu_three_items_in_multiplayer_too", 4, -1, {true, true, true, true, true}},
};

class PopupShownItems : public PopupMenuTest, public testing::WithParamInterface<ShownItemsCase> {};

TEST_P(PopupShownItems, TheTypeShowsItsItemsAndHiddenOnesLeaveAGap) {
    const auto& c = GetParam();
    // Hits of 0 are a real case, the dead companion, so the test is for 0 or more and only -1
    // skips the binding.
    if (c.companionHits >= 0) {
        Bind(2, "Wolf", c.companionHits);
        SelectCompanion(2);
    }
    // Set for every row and not just for the bank's, so the expected lists also show that a
    // multiplayer character changes none of the menus.
    Member(0).MultiplayerCharacter = 1;
    OpenMenu(c.type);
    EXPECT_EQ(ShownPanels(), c.shown);
    const float top4 = Popup().panMenu[4].Top();
    // The last panel must sit at 1695 twips, 113 pixels, even when panels above it are hidden. A
    // menu that closed its gaps would move it up, and a click would then land on another command.
    EXPECT_FLOAT_EQ(top4, 1695) << "panels never move";
}

INSTANTIATE_TEST_SUITE_P(Types, PopupShownItems, testing::ValuesIn(kShownItems), ParamName());

// The flags are built when the type changes or the form has just been loaded, not at each opening.
// The dead Ghost gives true, true, true, false, false, and the living Wolf sees the same list
// until an unload. Running a command usually unloads the form, so the old flags matter only after
// a menu was closed without a choice.
TEST_F(PopupMenuTest, AMenuOfTheSameTypeClosedWithoutAChoiceKeepsItsFlagsUntilTheFormIsUnloaded) {
    Bind(0, "Ghost", 0);
    Bind(1, "Wolf", 6);
    SelectCompanion(0);
    OpenMenu(vx::screens::kPopupCompanionMenu);
    EXPECT_EQ(ShownPanels(), (std::vector<bool>{true, true, true, false, false}));
    Popup().SetLostFocusX(true);
    // The selection changes but the type does not, so the reopened menu has no reason to build its
    // flags again.
    SelectCompanion(1);
    OpenMenu(vx::screens::kPopupCompanionMenu);
    EXPECT_EQ(ShownPanels(), (std::vector<bool>{true, true, true, false, false}))
        << "the first companion's flags";
    Popup().SetLostFocusX(true);
    // Unloading drops the remembered flags. The next opening loads the form and builds them from
    // the Wolf, who has 6 hits.
    Popup().Unload();
    OpenMenu(vx::screens::kPopupCompanionMenu);
    EXPECT_EQ(ShownPanels(), (std::vector<bool>{true, true, false, true, true}))
        << "built afresh after loading";
}

// A caller may prepare a menu by initialising its type and then hiding single items. Opening the
// same type afterwards must not build the flags anew, or the caller's choice would be lost.
TEST_F(PopupMenuTest, FlagsACallerSetsForATypeStayWhenThatMenuOpensAndAMenuWithEveryItemHiddenIsNotShown) {
    Popup().Load();
    // Must come before the item is hidden, because initialising a type sets all its flags again.
    Popup().InitializeMenu(vx::screens::kPopupAutomapMenu, true);
    Popup().SetMenuItemInvisible(0, true);
    OpenMenu(vx::screens::kPopupAutomapMenu);
    EXPECT_EQ(ShownPanels(), (std::vector<bool>{false, true, true, true, true}));
    Popup().SetLostFocusX(true);
    // Starts from fresh flags, since item 0 is still hidden from the first half of the test.
    Popup().InitializeMenu(vx::screens::kPopupAutomapMenu, true);
    // Four items are all that the automap menu has. The fifth panel is a spare, and its own flag
    // must not keep an otherwise empty menu open.
    for (int i = 0; i < 4; ++i)
        Popup().SetMenuItemInvisible(i, true);
    // Called directly because OpenMenu insists on a visible form, while here neither the form nor
    // the global flag may report an open menu.
    vx::ShowPopupMenu(vx::screens::kPopupAutomapMenu);
    EXPECT_FALSE(Popup().Visible());
    EXPECT_FALSE(vx::Flags().PopupMenuShown);
}

TEST_F(PopupMenuTest, ATypeWithoutAMenuShowsNothingAndItsCommandsDoNothing) {
    // Opened and closed first so that the form holds a filled set of flags, which a type without a
    // menu could wrongly take over.
    OpenMenu(vx::screens::kPopupBankMenu);
    Popup().SetLostFocusX(true);
    vx::ShowPopupMenu(5);
    EXPECT_FALSE(Popup().Visible()) << "the bank menu's flags are not shown under another type";
    vx::Party().Member(0).Gold = 9 * 10000;
    // Item 0 would deposit the gold under the bank's type. Under type 5 the purse must stay at 9 *
    // 10000 and the log must stay empty.
    Popup().ActivateMenuItem(5, 0);
    EXPECT_EQ(vx::Party().Member(0).Gold, 9 * 10000);
    EXPECT_TRUE(log.Texts().empty());
}

// ---- keys

struct KeyCase {
    std::string name;
    int type;
    int companionHits; // -1: no companion
    // Letters are given as their upper-case character codes, and 27 is the Escape key.
    int key;
    bool runs;
};

// Covers letters that no item has, letters that belong to another type, and letters whose item is
// hidden. D is refused for a companion with 5 hits, and K and A for one with 0 hits.
const std::vector<KeyCase> kKeys = {
    {"item_I_on_no_selection_runs", 0, -1, 'I', true},
    {"item_unknown_letter_does_nothing", 0, -1, 'X', false},
    {"member_S_runs", 1, -1, 'S', true},
    {"member_escape_does_not_close", 1, -1, 27, false},
    {"automap_R_runs", 2, -1, 'R', true},
    {"automap_letter_of_another_type_does_nothing", 2, -1, 'N', false},
    {"living_companion_D_is_hidden", 3, 5, 'D', false},
    {"dead_companion_K_is_hidden", 3, 0, 'K', false},
    {"dead_companion_A_is_hidden", 3, 0, 'A', false},
    {"bank_P_runs", 4, -1, 'P', true},
    {"bank_has_no_fourth_key", 4, -1, 'I', false},
};

class PopupKeys : public PopupMenuTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(PopupKeys, OnlyTheLetterOfAVisibleItemRunsItsCommand) {
    const auto& c = GetParam();
    if (c.companionHits >= 0) {
        Bind(0, "Wolf", c.companionHits);
        SelectCompanion(0);
    }
    OpenMenu(c.type);
    forms::input::KeyDown(Popup(), c.key);
    // Whether the form is still loaded tells if a command ran. A key that matches no visible item
    // must leave the menu both loaded and open.
    EXPECT_EQ(Popup().Loaded(), !c.runs) << "a command unloads the menu";
    EXPECT_EQ(Popup().Visible(), !c.runs);
}

INSTANTIATE_TEST_SUITE_P(Letters, PopupKeys, testing::ValuesIn(kKeys), ParamName());

// A note on the square the automap menu was opened on; without the maze view started no note
// is written, so only reading and deleting ask anything.
TEST_F(PopupMenuTest, TheAutomapLettersRunTheirAnnotationCommands) {
    // The note is written to a text file, and its folder has to exist before the file can be
    // created.
    std::filesystem::create_directories(
        std::filesystem::path(vx::sysGetFileName(vx::screens::kAnnotationTextFile)).parent_path());
    // The box title shows the first, third and second number of the cell, each raised by 1, so {1,
    // 0, 2} is read as "2,3,1".
    vx::ViewBridge().AutomapMenuCell = {1, 0, 2};
    vx::screens::AppendAnnotation({1, 0, 2}, "Trap -- Arin");
    boxes.answers = {"1", "7"}; // the note seen, its deletion refused
    // Each command unloads the menu, so it is opened again for every letter. R takes the first
    // queued answer and D the second. A or E asking anything would use up an answer and add a
    // question to the list.
    for (int key : {'A', 'R', 'E', 'D'}) {
        OpenMenu(vx::screens::kPopupAutomapMenu);
        forms::input::KeyDown(Popup(), key);
    }
    EXPECT_EQ(Questions(),
              (std::vector<std::string>{
                  "Annotation at 2,3,1: Trap -- Arin",
                  "Delete Annotation: Do you wish to delete this annotation?:\r\r\"Trap -- Arin\""}));
    EXPECT_EQ(vx::screens::ReadAnnotation({1, 0, 2}), "Trap -- Arin");
}

// ---- placement

struct PlacementCase {
    std::string name;
    bool fullScreen;
    // The cursor position asked for, in pixels. Values such as 100000 lie far beyond the screen
    // and make the system stop the cursor at its edge.
    int cursorX, cursorY;
    // Expected place in pixels; -1 stands for "the screen's edge minus the menu".
    int x, y;
};

// The menu is 120 by 142 pixels and the full screen mode counts as 800 by 600 whatever the real
// screen is. A cursor at 790 therefore moves the menu to 800 - 120 = 680, and one at 590 to 600 -
// 142 = 458.
const std::vector<PlacementCase> kPlacements = {
    {"window_at_the_cursor", false, 100, 80, 100, 80},
    {"window_right_edge", false, 100000, 80, -1, 80},
    {"window_lower_edge", false, 100, 100000, 100, -1},
    {"full_screen_at_the_cursor", true, 300, 200, 300, 200},
    {"full_screen_right_edge_of_800", true, 790, 200, 800 - 120, 200},
    {"full_screen_lower_edge_of_600", true, 300, 590, 300, 600 - 142},
};

class PopupPlacement : public PopupMenuTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(PopupPlacement, TheMenuOpensAtTheCursorAndIsMovedBackOntoTheScreen) {
    const auto& c = GetParam();
    vx::Flags().FullScreenActive = c.fullScreen;
    SetCursorPos(c.cursorX, c.cursorY);
    POINT cursor{};
    // The system keeps the cursor on the real screen, so the position is read back and not assumed
    // to be the one asked for.
    GetCursorPos(&cursor);
    OpenMenu(vx::screens::kPopupMemberMenu);
    // Forms measure in twips, 15 to a pixel, so a cursor at 100 pixels means a left edge of 1500.
    const float twips = 15;
    const float width = Popup().Width(), height = Popup().Height();
    const float screenWidth = forms::Screen().Width(), screenHeight = forms::Screen().Height();
    const float x = c.x < 0 ? screenWidth - width : static_cast<float>(std::min(c.x, cursor.x)) * twips;
    const float y = c.y < 0 ? screenHeight - height : static_cast<float>(std::min(c.y, cursor.y)) * twips;
    // In a window the exact place is compared only if the cursor really reached the column asked
    // for, which depends on the size of the screen the test runs on. The rows are treated in the
    // same way below.
    if (c.fullScreen || (c.x >= 0 && cursor.x == c.cursorX)) {
        EXPECT_FLOAT_EQ(Popup().Left(), x);
    }
    if (c.fullScreen || (c.y >= 0 && cursor.y == c.cursorY)) {
        EXPECT_FLOAT_EQ(Popup().Top(), y);
    }
    // These bounds hold for every case, including those whose exact place was not compared. In
    // full screen the limit is 800 * 15 = 12000 twips and not the real screen's width.
    EXPECT_LE(Popup().Left() + width, c.fullScreen ? 800 * twips : screenWidth);
    EXPECT_LE(Popup().Top() + height, c.fullScreen ? 600 * twips : screenHeight);
}

INSTANTIATE_TEST_SUITE_P(Cursor, PopupPlacement, testing::ValuesIn(kPlacements), ParamName());

// Covers two ways of closing: the form's own loss of activation, and the call the main window
// makes when the program is left. Both close the menu without unloading it.
TEST_F(PopupMenuTest, LosingTheFocusClosesTheMenuAndTheMainLoopClosesItWhenTheProgramIsSwitchedAway) {
    OpenMenu(vx::screens::kPopupMemberMenu);
    EXPECT_TRUE(vx::Flags().PopupMenuShown);
    // Opening clears the mark left by an earlier closing. Without that, a reopened menu would
    // already count as abandoned.
    EXPECT_FALSE(Popup().LostFocusX());
    Popup().OnDeactivate();
    EXPECT_FALSE(Popup().Visible());
    EXPECT_FALSE(vx::Flags().PopupMenuShown);
    EXPECT_TRUE(Popup().Loaded()) << "closing is not unloading";
    OpenMenu(vx::screens::kPopupMemberMenu);
    vx::MainWindow().PopupLostFocus();
    EXPECT_FALSE(Popup().Visible());
    EXPECT_TRUE(Popup().LostFocusX());
}

// ---- commands

struct CommandCase {
    std::string name;
    // Runs before the menu opens. It takes the base fixture, so a case reaches the further helpers
    // through Self.
    std::function<void(PopupMenuTest&)> setUp;
    int type;
    int item;
    std::vector<std::string> answers; // the boxes' answers in order
    // The complete log expected after the click. An empty list demands silence, so an unexpected
    // message fails the case.
    std::vector<std::string> log;
    // True only for refusals that return before the form is unloaded. Other refusals, such as
    // using an item in the city, still unload it.
    bool staysLoaded;
    std::function<void(PopupMenuTest&)> check;
};

// The cases are lambdas outside the class, so the fixture's protected helpers and members are
// opened to them here by public using lines and accessors.
class PopupCommands : public PopupMenuTest, public testing::WithParamInterface<CommandCase> {
  public:
    // Reached by the cases' set-up and checks.
    using PopupMenuTest::Bind;
    using PopupMenuTest::Carry;
    using PopupMenuTest::Companion;
    using PopupMenuTest::Questions;
    using PopupMenuTest::SelectCompanion;
    void SelectItem(int slot) { Panes().items.SetSelectedItem(slot); }
    forms::Image& Slot(int slot) { return Panes().items.imgItem[slot]; }
    MenuRules& Rules() { return rules; }
    MenuScreens& Screens() { return screens; }
    KeySeams& Keys() { return keySeams; }
    vx::screens::FrmMain& Main() { return *main; }
};

// The cast is unchecked. It holds because the table is run only by PopupCommandTable, which
// derives from PopupCommands; running a case from another fixture would be undefined behaviour.
PopupCommands& Self(PopupMenuTest& t) {
    return static_cast<PopupCommands&>(t);
}
// Builds the expected list from literals. Its parentheses also keep the commas of a braced list
// from being read as separate arguments of the test macros.
std::vector<std::string> Strings(std::initializer_list<const char*> items) {
    return {items.begin(), items.end()};
}

// Every case clicks one item of one type. Neighbouring cases often differ in a single condition,
// such as the maze level, the answer or the equipped mark, so a failure points at the rule which
// that condition decides.
const std::vector<CommandCase> kCommands = {
    {"equip_the_selected_slot",
     [](PopupMenuTest& t) {
         // A sword the leader's guild may wield, two at most.
         vx::Tables().data.ItemClassTable = {{"Blade", 0}};
         vx::Tables().data.ItemCategoryTable = {{"Weapon", 2}};
         // The mask has only its lowest bit set, which admits guild 0. Without it the sword could
         // not be wielded by the leader.
         vx::RulesData().ItemTable[1].GuildMask = 1;
         Self(t).Carry(5, 1);
         Self(t).SelectItem(5);
     },
     0,
     0,
     {},
     {},
     false,
     [](PopupMenuTest& t) {
         EXPECT_EQ(vx::Party().Member(0).Inventory[5].Equipped, 1);
         EXPECT_EQ(vx::Party().Member(0).WieldedItem[0], 1);
         EXPECT_TRUE(Self(t).Rules().calls.empty()) << "nothing used";
     }},
    {"nothing_without_a_selected_slot",
     [](PopupMenuTest&) {},
     0,
     0,
     {},
     {},
     false,
     [](PopupMenuTest& t) { EXPECT_TRUE(Self(t).Rules().calls.empty()); }},
    {"use_in_the_city_is_refused",
     [](PopupMenuTest& t) { Self(t).SelectItem(3); },
     0,
     1,
     {},
     {vx::screens::kUseOutsideDungeon},
     false,
     [](PopupMenuTest& t) { EXPECT_TRUE(Self(t).Rules().calls.empty()); }},
    {"use_in_the_dungeon",
     [](PopupMenuTest& t) {
         Self(t).SelectItem(3);
         // Any level above 0 puts the member in the dungeon. The case before selects the same slot
         // but stays in the city, and is refused.
         vx::Party().Member(0).MazeLevel = 2;
     },
     0,
     1,
     {},
     {},
     false,
     [](PopupMenuTest& t) { EXPECT_EQ(Self(t).Rules().calls, Strings({"use 0 3"})); }},
    {"drop_asks_and_removes",
     [](PopupMenuTest& t) {
         PopupCommands::Carry(4, 1);
         // A redraw of the slot writes "ITEM" into the tag, so a false value placed here shows
         // afterwards whether the slot was drawn again.
         Self(t).Slot(4).SetTag("stale");
         Self(t).SelectItem(4);
     },
     0,
     2,
     {"6"},
     {"Arin has 40 free slots left."},
     false,
     [](PopupMenuTest& t) {
         EXPECT_EQ(Self(t).Questions(), Strings({"Drop Item: Drop the Long Sword?"}));
         // A table index below 0 marks an empty slot, so this proves the removal without naming
         // the exact value.
         EXPECT_LT(vx::Party().Member(0).Inventory[4].TableIndex, 0);
         EXPECT_EQ(Self(t).Slot(4).Tag(), "ITEM") << "the slot redrawn";
     }},
    {"drop_answered_no_keeps_the_item",
     [](PopupMenuTest& t) {
         PopupCommands::Carry(4, 1);
         Self(t).Slot(4).SetTag("stale");
         Self(t).SelectItem(4);
     },
     0,
     2,
     {"7"},
     {},
     false,
     [](PopupMenuTest& t) {
         EXPECT_EQ(vx::Party().Member(0).Inventory[4].TableIndex, 1);
         // The tag set beforehand is still there, so an answer of 7, No, ends the command before
         // anything is redrawn.
         EXPECT_EQ(Self(t).Slot(4).Tag(), "stale");
     }},
    {"drop_of_a_guild_item_refused_without_a_question",
     [](PopupMenuTest& t) {
         PopupCommands::Carry(4, 2);
         Self(t).SelectItem(4);
     },
     0,
     2,
     {},
     {vx::screens::kGuildItemKept},
     true,
     [](PopupMenuTest& t) {
         // The guild's item is refused before the box would appear, so the player is not asked
         // about something that cannot happen.
         EXPECT_TRUE(Self(t).Questions().empty());
         EXPECT_EQ(vx::Party().Member(0).Inventory[4].TableIndex, 2);
     }},
    {"drop_of_the_traded_item_refused_without_a_question",
     [](PopupMenuTest& t) {
         PopupCommands::Carry(4, 1);
         // Points the running trade at the very slot that is dropped. The sword itself could be
         // dropped otherwise, so the refusal comes from the trade alone.
         vx::Party().TradeSlot = 4;
         Self(t).SelectItem(4);
     },
     0,
     2,
     {},
     {vx::screens::kTradedItemKept},
     true,
     [](PopupMenuTest& t) { EXPECT_TRUE(Self(t).Questions().empty()); }},
    {"drop_of_an_equipped_cursed_item_refused_after_the_question",
     [](PopupMenuTest& t) {
         // Both marks are needed: the same sword, cursed but not equipped, is dropped without
         // trouble in the next case.
         PopupCommands::Carry(4, 1, true, true);
         Self(t).SelectItem(4);
     },
     0,
     2,
     {"6"},
     {vx::screens::kCursedItemKept},
     true,
     [](PopupMenuTest& t) {
         // Here the refusal comes after the question, so one box was asked and the answer Yes
         // still leaves the item in its slot.
         EXPECT_EQ(Self(t).Questions().size(), 1u);
         EXPECT_EQ(vx::Party().Member(0).Inventory[4].TableIndex, 1);
     }},
    {"an_unequipped_cursed_item_can_be_dropped",
     [](PopupMenuTest& t) {
         PopupCommands::Carry(4, 1, false, true);
         Self(t).SelectItem(4);
     },
     0,
     2,
     {"6"},
     {"Arin has 40 free slots left."},
     false,
     [](PopupMenuTest&) { EXPECT_LT(vx::Party().Member(0).Inventory[4].TableIndex, 0); }},
    {"item_information_sets_the_call_tag",
     [](PopupMenuTest& t) {
         PopupCommands::Carry(6, 1);
         vx::Party().Member(0).Inventory[6].Alignment = 2;
         vx::Party().Member(0).Inventory[6].IDLevel = 1;
         Self(t).SelectItem(6);
     },
     0,
     3,
     {},
     {},
     false,
     [](PopupMenuTest& t) {
         EXPECT_EQ(Self(t).Main().lblCall.Tag(), vx::screens::CallTagText({1, 1, 2, 1, 0, 0}));
         EXPECT_EQ(Self(t).Main().ActiveStatFrame(), 3);
     }},
    {"join_is_the_key_A",
     [](PopupMenuTest&) {},
     1,
     0,
     {},
     {},
     false,
     [](PopupMenuTest& t) { EXPECT_EQ(Self(t).Keys().calls, Strings({"ProcessKey 65 0"})); }},
    {"select_shows_the_active_member",
     [](PopupMenuTest&) { vx::Party().ActiveCharacter = 1; },
     1,
     1,
     {},
     {},
     false,
     [](PopupMenuTest&) { EXPECT_EQ(vx::Party().ShownCharacter, 1); }},
    {"party_options_refused_in_combat",
     [](PopupMenuTest& t) { Self(t).Rules().monsters = 2; },
     1,
     2,
     {},
     {vx::screens::kOptionsInCombat},
     false,
     [](PopupMenuTest&) {}},
    {"party_options_without_the_window_say_so",
     [](PopupMenuTest&) {},
     1,
     2,
     {},
     {"The party options are not available."},
     false,
     [](PopupMenuTest&) {}},
    {"rename_cancelled_keeps_the_name",
     [](PopupMenuTest& t) {
         PopupCommands::Bind(1, "Wolf", 5);
         Self(t).SelectCompanion(1);
     },
     3,
     0,
     {},
     {},
     false,
     [](PopupMenuTest& t) {
         EXPECT_EQ(Self(t).Screens().calls, Strings({"Prompt Name \"Wolf\"|New Name?|COMPNAME"}));
         // The stored name has a fixed width of 15, so the comparison needs the padded form and
         // not the bare "Wolf".
         EXPECT_EQ(PopupCommands::Companion(1).Name, vx::PadText("Wolf", 15));
     }},
    {"rename_cuts_a_long_name_to_15",
     [](PopupMenuTest& t) {
         PopupCommands::Bind(1, "Wolf", 5);
         Self(t).SelectCompanion(1);
         // The first 15 characters are "Fangmaster of t", the spaces included, and the rest is cut
         // off. A name this long needs no padding.
         Self(t).Screens().promptAnswer = "Fangmaster of the North";
     },
     3,
     0,
     {},
     {},
     false,
     [](PopupMenuTest&) { EXPECT_EQ(PopupCommands::Companion(1).Name, "Fangmaster of t"); }},
    {"rename_not_in_combat",
     [](PopupMenuTest& t) {
         PopupCommands::Bind(1, "Wolf", 5);
         Self(t).SelectCompanion(1);
         // A single monster is enough for a fight. The prompt must then not be asked at all, and
         // the refusal leaves no message.
         Self(t).Rules().monsters = 1;
     },
     3,
     0,
     {},
     {},
     false,
     [](PopupMenuTest& t) { EXPECT_TRUE(Self(t).Screens().calls.empty()); }},
    {"drop_a_dead_companion",
     [](PopupMenuTest& t) {
         PopupCommands::Bind(0, "Ghost", 0);
         Self(t).SelectCompanion(0);
     },
     3,
     2,
     {},
     {"\"Arin\" is no longer carrying \"Ghost\"."},
     false,
     [](PopupMenuTest&) { EXPECT_EQ(PopupCommands::Companion(0).MonsterType, -1); }},
    {"a_paralysed_character_drops_no_companion",
     [](PopupMenuTest& t) {
         PopupCommands::Bind(0, "Ghost", 0);
         // Any count above 0 in this entry makes the character paralysed. The drop is then refused
         // silently and the Ghost keeps its slot.
         vx::Party().Member(0).Conditions[2] = 3;
         Self(t).SelectCompanion(0);
     },
     3,
     2,
     {},
     {},
     false,
     [](PopupMenuTest&) { EXPECT_EQ(PopupCommands::Companion(0).MonsterType, 1); }},
    {"kick_out_refused_in_the_city_before_any_question",
     [](PopupMenuTest& t) {
         PopupCommands::Bind(0, "Wolf", 5);
         Self(t).SelectCompanion(0);
     },
     3,
     3,
     {},
     {vx::screens::kKickOutInCity},
     true,
     [](PopupMenuTest& t) { EXPECT_TRUE(Self(t).Questions().empty()); }},
    {"kick_out_of_a_bound_companion_warns",
     [](PopupMenuTest& t) {
         // The fourth argument is the bind level. At 2 the question gains the warning, which an
         // unbound companion has no cause for.
         PopupCommands::Bind(0, "Wolf", 5, 2);
         // Kicking out is refused in the city before any question, so the member has to be in the
         // maze for the warning to be reached.
         vx::Party().Member(0).MazeLevel = 1;
         Self(t).SelectCompanion(0);
     },
     3,
     3,
     {"7"},
     {},
     false,
     [](PopupMenuTest& t) {
         EXPECT_EQ(
             Self(t).Questions(),
             Strings({"Kick Out Companion: Kick out \"Wolf\"?\r\rWARNING: Since the companion is bound, you "
                      "will risk them turning on you!"}));
         EXPECT_EQ(PopupCommands::Companion(0).MonsterType, 1) << "answered No";
     }},
    {"attack_needs_the_maze",
     [](PopupMenuTest& t) {
         PopupCommands::Bind(0, "Wolf", 5);
         Self(t).SelectCompanion(0);
     },
     3,
     4,
     {},
     {},
     false,
     [](PopupMenuTest& t) { EXPECT_TRUE(Self(t).Questions().empty()); }},
    {"a_good_character_spares_a_good_companion_after_saying_yes",
     [](PopupMenuTest& t) {
         // The last two arguments are a bind level of 0 and an alignment of 0, which matches the
         // character's alignment set below. The match is what spares the companion.
         PopupCommands::Bind(0, "Wolf", 5, 0, 0);
         vx::Party().Member(0).Alignment = 0;
         vx::Party().Member(0).MazeLevel = 1;
         Self(t).SelectCompanion(0);
     },
     3,
     4,
     {"6"},
     {vx::screens::kGoodCompanionSpared},
     false,
     [](PopupMenuTest& t) {
         // The question comes first and is answered Yes; only then does the good character refuse.
         EXPECT_EQ(Self(t).Questions(), Strings({"Attack Companion: Attack your companion?"}));
     }},
    {"bank_each_into_its_own_account",
     [](PopupMenuTest&) {
         vx::Party().Member(0).Gold = 30 * 10000;
         vx::Party().Member(1).Gold = 20 * 10000;
         // A balance already in the account shows that the deposit is added and not written over
         // it: 5 + 20 gives 25, in units of 10000.
         vx::Party().Member(1).BankGold = 5 * 10000;
     },
     4,
     0,
     {},
     {"All party members have deposited their gold into their accounts!"},
     false,
     [](PopupMenuTest& t) {
         EXPECT_EQ(vx::Party().Member(0).BankGold, 30 * 10000);
         EXPECT_EQ(vx::Party().Member(1).BankGold, 25 * 10000);
         // A sum of 0 shows that both purses were emptied, as long as neither went below 0.
         EXPECT_EQ(vx::Party().Member(0).Gold + vx::Party().Member(1).Gold, 0);
         EXPECT_EQ(Self(t).Main().Panes().stats.lblCharInfo[0].Caption(), "0") << "the gold line redrawn";
         // The gold line refreshes the bank's in the city, then the command does.
         EXPECT_EQ(Self(t).Screens().calls, Strings({"BankGold", "BankGold"}));
     }},
    {"bank_all_gold_into_the_active_account",
     [](PopupMenuTest&) {
         // Makes the second member the active one, so the deposit cannot be mistaken for one that
         // always goes to the leader. That account receives 30 + 20 = 50, in units of 10000.
         vx::Party().ActiveCharacter = 1;
         vx::Party().Member(0).Gold = 30 * 10000;
         vx::Party().Member(1).Gold = 20 * 10000;
         vx::Party().Member(0).BankGold = 7 * 10000;
     },
     4,
     1,
     {},
     {"All party members have deposited their gold into active character's account!"},
     false,
     [](PopupMenuTest&) {
         EXPECT_EQ(vx::Party().Member(1).BankGold, 50 * 10000);
         EXPECT_EQ(vx::Party().Member(0).BankGold, 7 * 10000) << "bank balances stay";
         EXPECT_EQ(vx::Party().Member(0).Gold + vx::Party().Member(1).Gold, 0);
     }},
    {"bank_everything_to_the_active_account",
     [](PopupMenuTest&) {
         vx::Party().Member(0).Gold = 30 * 10000;
         vx::Party().Member(0).BankGold = 1 * 10000;
         vx::Party().Member(1).Gold = 20 * 10000;
         vx::Party().Member(1).BankGold = 7 * 10000;
     },
     4,
     2,
     {},
     {"All party members gold has been transfered to active character's account!"},
     false,
     [](PopupMenuTest&) {
         // Purses and accounts are gathered together: 30 + 1 + 20 + 7 = 58, in units of 10000. The
         // other account ends at 0, which sets this command apart from depositing only the carried
         // gold.
         EXPECT_EQ(vx::Party().Member(0).BankGold, 58 * 10000);
         EXPECT_EQ(vx::Party().Member(1).BankGold, 0);
         EXPECT_EQ(vx::Party().Member(0).Gold + vx::Party().Member(1).Gold, 0);
     }},
    {"bank_party_of_one_into_its_own_account",
     [](PopupMenuTest&) {
         // Leaves the leader alone in the party, so a command meant for several members has to
         // work with one as well.
         vx::Party().PartyCharacters.resize(1);
         vx::Party().Member(0).Gold = 12 * 10000;
     },
     4,
     1,
     {},
     {"All party members have deposited their gold into active character's account!"},
     false,
     [](PopupMenuTest&) {
         EXPECT_EQ(vx::Party().Member(0).BankGold, 12 * 10000);
         EXPECT_EQ(vx::Party().Member(0).Gold, 0);
     }},
};

// Adds nothing of its own, but being derived from PopupCommands it gives the test the object type
// that Self casts to.
class PopupCommandTable : public PopupCommands {};

TEST_P(PopupCommandTable, AClickRunsTheCommandAndRefusalsKeepTheMenuLoaded) {
    const auto& c = GetParam();
    // Runs before the menu opens, because the companion menu decides at its opening which items
    // are shown from the selected companion.
    c.setUp(*this);
    for (const auto& answer : c.answers)
        boxes.answers.push_back(answer);
    OpenMenu(c.type);
    forms::input::Click(Popup().panMenu[c.item]);
    // Checked for refused commands too. The menu must be gone before a command asks or reports
    // anything, even when the form then stays loaded.
    EXPECT_FALSE(Popup().Visible()) << "the menu closes first";
    EXPECT_FALSE(vx::Flags().PopupMenuShown);
    EXPECT_EQ(Popup().Loaded(), c.staysLoaded);
    EXPECT_EQ(log.Texts(), c.log);
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Items, PopupCommandTable, testing::ValuesIn(kCommands), ParamName());

// A command can be run by type and item without the form ever being shown. The deposit must still
// happen, and the menu must afterwards report the type it was run under.
TEST_F(PopupMenuTest, ARunWithoutTheMenuShownActsTheSameWay) {
    vx::Party().Member(0).Gold = 9 * 10000;
    Popup().ActivateMenuItem(vx::screens::kPopupBankMenu, 0);
    EXPECT_EQ(vx::Party().Member(0).BankGold, 9 * 10000);
    EXPECT_EQ(Popup().MenuType(), vx::screens::kPopupBankMenu);
}

} // namespace popup_menu_test
} // namespace vxtest

namespace vxtest {
namespace popup_menu_test {

// ---- pictures of the menu open over the main window

struct MenuShot {
    // These names contain hyphens, which test names do not allow, so the cases are registered with
    // SafeParamName. The same text also goes into the name of the saved picture.
    std::string name;
    bool panels; // false: the full-size layout, both panels hidden
    int type;
};

class PopupShots : public PopupMenuTest, public testing::WithParamInterface<MenuShot> {};

TEST_P(PopupShots, TheMenuOpenOverEitherLayoutIsSaved) {
    const auto& c = GetParam();
    // The shipped interface pictures when the packs are beside the program.
    vx::ResetGraphicServers();
    // If the real pictures cannot be loaded, the reports of that attempt are dropped and the
    // one-pixel pictures are installed instead, so the test runs in both situations.
    if (!vx::graCreateServers()) {
        reports.clear();
        InstallMenuPictures();
    }
    // Puts a sword into the first slot, so the item panel has something to show beneath the open
    // menu.
    Member(0).Inventory[0].TableIndex = 1;
    vx::Flags().InGame = true;
    main->picCharData[0].SetVisible(c.panels);
    main->picCharData[1].SetVisible(c.panels);
    main->SetMazeFullSize(!c.panels);
    if (c.panels) main->QVActivateDataSection(1, 2);
    // Full screen: the menu is a child of the main window, so the window's picture shows it.
    vx::Flags().FullScreenActive = true;
    // A place well inside the window, so the whole menu falls within the area that is saved.
    SetCursorPos(340, 300);
    OpenMenu(c.type);
    // Lets pending paint messages through before the picture is taken.
    forms::DoEvents();
    // Asserted and not just expected: if the menu were a window of its own, the saved picture of
    // the main window would not contain it.
    ASSERT_EQ(GetParent(Popup().hWnd()), main->hWnd());
    const std::string shot = forms::input::SaveScreenshot(*main, "main-window-menu-" + c.name);
    // Only the saving is tested. The content of the picture is not compared with anything.
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PopupShots,
                         testing::Values(MenuShot{"item-panels", true, vx::screens::kPopupItemMenu},
                                         MenuShot{"member-full-size", false, vx::screens::kPopupMemberMenu}),
                         SafeParamName());

} // namespace popup_menu_test
} // namespace vxtest
