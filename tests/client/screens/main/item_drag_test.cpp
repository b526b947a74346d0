// Item drags of the main window through the forms layer's drag input: when a drag may begin,
// what each kind of dragged control does on each target (item pictures across a page turn,
// buffers, spells, the bank grid both ways, a portrait), the page arrows under a drag, the
// pane's clicks, and the pointer left as it was on every way out.
#include "client/foundation/form_layout.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/rules/party_windows.hpp"
#include "client/screens/city/city_shop_windows.hpp"
#include "client/screens/city/frm_city_bank.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "client/screens/main/message_log.hpp"
#include "client/screens/main/party_screens.hpp"
#include "platform/forms/input.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/client/screens/main/picture_packs.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using vx::screens::FrmCityBank;
using vx::screens::ItemsPane;

// A VB date counts days in its whole part and the time of day in its fraction, so .5 is noon.
constexpr double kNoon = 46000.5;
// Rows of the item table that SetUp builds. Row 0 is a real entry too ("Fist"), so an empty slot
// is marked by -1, not by 0.
constexpr int kDagger = 1, kShield = 2, kLamp = 3;

// Equipping, using and the keys the buffers send, recorded.
class ItemRules : public vxtest::CastingRules {
  public:
    // Returning true reports the use as done. Each entry reads "use", the member's index, then the
    // slot, so "use 0 1" is the leader using slot 1.
    bool qvcharUseItem(int index, int slot) override {
        calls.push_back("use " + std::to_string(index) + " " + std::to_string(slot));
        return true;
    }
    int monNumMonsters() override { return 0; }
    std::vector<std::string> calls;
};

// The main window's hooks with the menus asked for recorded instead of opened.
class MenuHooks : public vx::screens::FrmMainHooks {
  public:
    using FrmMainHooks::FrmMainHooks;
    void ActivatePopupMenu(int menuType) override { menus.push_back(menuType); }
    std::vector<int> menus;
};

// Takes the place of the key handler, so a double click on a buffer can be checked by the key it
// sends, without that key acting on the game.
class KeySeams : public vxtest::RecordingSeams {
  public:
    bool qvcharProcessKey(int keyCode, int shift) override {
        calls.push_back("key " + std::to_string(keyCode) + " " + std::to_string(shift));
        return true;
    }
};

// Controls of other windows that a drag may carry: a spell's rune and a companion picture.
class OtherSources : public forms::Form {
  public:
    // The tags repeat the spell names that SetUp stores in rows 0 to 2. A rune's index is
    // therefore also its spell row, and a buffer holds that row plus 40: rune 2 becomes 42.
    OtherSources() : forms::Form("frmOtherSources") {
        for (int i = 0; i < 3; ++i)
            rune.Add(i);
        rune[0].SetTag("Flame Dart");
        rune[1].SetTag("Mend");
        rune[2].SetTag("Frost Bolt");
        companion.Add(0).SetTag("COMP");
    }
    forms::ControlArray<forms::Image> rune{*this, "imgSpell"};
    forms::ControlArray<forms::Image> companion{*this, "imgPartyComp"};
};

class ItemDragTest : public vxtest::MainWindowTest {
  protected:
    void SetUp() override {
        WritePacks();
        MainWindowTest::SetUp();
        // Pictures can be drawn only once the servers exist, so a failure ends the set-up here.
        // The message tests for an empty list first because a failed start need not have left a
        // report.
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
        // The recorder needs the main window, which exists only after the base class's SetUp. That
        // is why it is held by pointer and not as a plain member.
        mainHooks = std::make_unique<MenuHooks>(*main);
        previousMain = vx::InstallService<vx::MainWindowHooks>(mainHooks.get());
        // The main window's panes answer the item rules' redraws; the bank's members reach
        // the bank while it is loaded, as the wiring's windows do.
        paneScreens = std::make_unique<vx::screens::MainWindowScreens>(*main, messages);
        previousPanes = vx::InstallService<vx::PartyPanes>(paneScreens.get());
        previousShops = vx::InstallService<vx::CityShopScreens>(&shops);
        previousRules = vx::InstallService<vx::RuleHooks>(&rules);
        // The same object answers both services, so uses of items and spell rules end up in one
        // recorder.
        previousSpellRules = vx::InstallService<vx::SpellRuleServices>(&rules);
        previousSeams = vx::InstallService<vx::screens::MainWindowSeams>(&keys);
        std::vector<vx::ItemRecord> items(4);
        items[0].Name = "Fist";
        items[kDagger].Name = "Dagger";
        items[kShield].Name = "Shield";
        items[kLamp].Name = "Lamp";
        SetItems(items);
        std::vector<vx::SpellRecord> spells(3);
        spells[0].Name = "Flame Dart";
        spells[1].Name = "Mend";
        spells[2].Name = "Frost Bolt";
        SetSpells(spells);
        // Clears the bank and the companions of each member to -1. Index 0 would otherwise count
        // as a real row of its table.
        for (auto& member : vx::Party().PartyCharacters) {
            for (auto& entry : member.BankItems)
                entry.TableIndex = -1;
            for (auto& companion : member.Companions)
                companion.MonsterType = -1;
            member.CellGroup = -1;
        }
        // The pack: a dagger in slot 0, a shield in slot 1 (in buffer 0), an equipped shield
        // in slot 5 and a lamp on the second page; the bank: a lamp and a shield.
        Put(Pack(0), kDagger);
        Put(Pack(1), kShield);
        Put(Pack(5), kShield);
        // Set after Put, which resets the whole entry and would clear the flag. Only the flag is
        // written here; the count in EquippedByClass is not touched.
        Pack(5).Equipped = 1;
        Put(Pack(12), kLamp);
        Put(Bank(0), kLamp);
        Put(Bank(2), kShield);
        auto& buffers = Member(0).QuickBuffers;
        // A value below 40 names a pack slot, 40 and up a spell row plus 40, and -1 a blank
        // buffer. This 1 is the shield in slot 1.
        buffers[0] = 1;
        buffers[1] = 40;  // Flame Dart
        buffers[10] = 41; // Mend, in the entry the pane does not show
        // Brings the items and then the buffers into view before the redraws below; a redraw of
        // the hidden items pane would only mark its button and draw nothing.
        main->QVActivateDataSection(1, 2);
        main->QVActivateDataSection(1, 4);
        Items().UpdateItems();
        Items().UpdateBuffers();
        // Holds the clock still, so the pause between page turns passes only when a test advances
        // it.
        vb::SetClock(kNoon);
        others.Load();
    }
    void TearDown() override {
        // A failed assertion can leave a test in the middle of a drag. The drag is ended first,
        // while its source control is still loaded.
        if (forms::input::Dragging()) forms::input::DragSource()->Drag(forms::vbCancel);
        others.Unload();
        vx::screens::ReleaseCityBank();
        // The services point at members of this fixture, which die after TearDown. Each slot gets
        // back the pointer it held before, so later tests do not reach a dead object.
        vx::InstallService<vx::screens::MainWindowSeams>(previousSeams);
        vx::InstallService<vx::RuleHooks>(previousRules);
        vx::InstallService<vx::SpellRuleServices>(previousSpellRules);
        vx::InstallService<vx::CityShopScreens>(previousShops);
        vx::InstallService<vx::PartyPanes>(previousPanes);
        vx::InstallService<vx::MainWindowHooks>(previousMain);
        vb::UseSystemClock();
        MainWindowTest::TearDown();
        vxg::SetPackFolder("");
        vxg::SetGraphicReport(nullptr);
    }
    // The bank screen's background and buttons.
    void WritePacks() {
        const std::string folder = dir.folder() + "packs/";
        std::filesystem::create_directories(folder);
        vxg::SetPackFolder(folder);
        // Fills w * h pixels with one colour; solid(4, 4, c) holds 16 of them. The size is cast
        // because the vector takes an unsigned count.
        auto solid = [](int w, int h, std::uint32_t colour) {
            return vxg::PackPicture{w, h,
                                    std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), colour)};
        };
        std::map<std::int32_t, vxg::PackPicture> ui, city;
        ui[112] = solid(8, 8, 0);
        // The panel buttons of the main window, lit and dark.
        for (int n = 113; n <= 130; ++n)
            ui[n] = solid(4, 4, 0x606060);
        for (int n = 1070; n <= 1081; ++n)
            ui[n] = solid(4, 4, 0x404040);
        city[vx::screens::kCityBankPicture] = solid(2, 2, 0x305030);
        vxtest::WritePicturePacks(folder, {.city = city, .ui = ui});
    }

    ItemsPane& Items() { return Panes().items; }
    // The slot counts through the whole pack, not the visible page. at() throws on a bad slot, so
    // a wrong number in a table row fails the test instead of reading past the end.
    static vx::InventoryEntry& Pack(int slot) {
        return Member(0).Inventory.at(static_cast<std::size_t>(slot));
    }
    static vx::InventoryEntry& Bank(int slot) {
        return Member(0).BankItems.at(static_cast<std::size_t>(slot));
    }
    static std::int16_t Buffer(int b) { return Member(0).QuickBuffers.at(static_cast<std::size_t>(b)); }
    // Starts from a fresh entry so that nothing of the old item, such as its Equipped flag, stays
    // behind.
    static void Put(vx::InventoryEntry& entry, int kind) {
        entry = vx::InventoryEntry{};
        entry.TableIndex = static_cast<std::int16_t>(kind);
    }
    // Loads the bank grid, whose pictures serve as drag sources and targets. TearDown releases it
    // again, also for tests that never opened it.
    static FrmCityBank& OpenBank() { return vx::screens::ShowCityBank(); }
    // A page arrow under the drag, with the clock moved on past the pause between turns.
    void DragOverArrow(int arrow) {
        vb::AdvanceClock(3);
        forms::input::DragOver(Items().imgItemScroll[arrow], 5, 5);
    }
    // A press and a move with the left button, as a drag of the item picture begins.
    void BeginItemDrag(int picture, float at = 10) {
        forms::input::MouseDown(Items().imgItem[picture], forms::vbLeftButton, 0, at, at);
        forms::input::MouseMove(Items().imgItem[picture], forms::vbLeftButton, 0, at + 60, at + 60);
    }
    // One unit of movement is enough: the move from 10 to 11 already starts the drag.
    void BeginBufferDrag(int buffer) {
        forms::input::MouseDown(Items().imgBuffer[buffer], forms::vbLeftButton, 0, 10, 10);
        forms::input::MouseMove(Items().imgBuffer[buffer], forms::vbLeftButton, 0, 11, 11);
    }

    // Declared before paneScreens, which refers to it. Members are destroyed in reverse order, so
    // the log outlives the screens that write to it.
    vx::screens::GameMessageLog messages;
    std::unique_ptr<vx::screens::MainWindowScreens> paneScreens;
    vx::screens::CityShopWindows shops;
    // The previous pointers keep what each service slot held before SetUp, for TearDown to put
    // back.
    vx::PartyPanes* previousPanes = nullptr;
    vx::CityShopScreens* previousShops = nullptr;
    std::unique_ptr<MenuHooks> mainHooks;
    vx::MainWindowHooks* previousMain = nullptr;
    ItemRules rules;
    vx::RuleHooks* previousRules = nullptr;
    vx::SpellRuleServices* previousSpellRules = nullptr;
    KeySeams keys;
    vx::screens::MainWindowSeams* previousSeams = nullptr;
    OtherSources others;
};

// ---- the table of sources and targets

enum class From { Item, Buffer, Bank, Spell, Companion };
// The target kind decides which control array the test takes its target from; a portrait stands
// for the member at that index.
enum class Onto { Item, Buffer, Bank, Portrait };

// One row of the table: a source, the page turns on the way, a target and the state expected
// afterwards. The maps list only the entries worth checking, so an empty map checks nothing.
struct DragCase {
    std::string name;
    From from;
    int index;      // the source's picture (or rune) index
    // Added to index to give the slot carried: picture 2 with first slot 10 is slot 12, the lamp.
    int sourcePage; // the items pane's first slot when the drag begins
    // Turning back moves the pictures under the drag. From 10 with one turn the first slot is 0,
    // so a drop on picture 4 lands on slot 4, while the drag must still carry slot 12.
    int pagesBack;  // pages turned back by the arrow during the drag
    Onto onto;
    // For items this is a picture on the page shown at the drop, not a pack slot; the two agree
    // only while the first slot is 0.
    int target;
    // A value of -1 means the slot must be empty. The page turn rows also list slot 2 as -1, to
    // show that the picture's index was not mistaken for the slot.
    std::map<int, int> pack;    // inventory slot -> item row afterwards
    std::map<int, int> bank;    // bank slot -> item row afterwards
    // Values are read as in SetUp: {3, 0} means entry 3 points at pack slot 0, {7, 42} that entry
    // 7 holds spell row 2, and -1 that the entry is blank.
    std::map<int, int> buffers; // buffer entry -> value afterwards
    // Compared in full and in order, so an empty list demands silence. In the gift row, the dagger
    // and two shields remain once the lamp has gone, which leaves 40 - 3 = 37 free slots.
    std::vector<std::string> log;
    // An item row; -1 skips the check.
    int gift = -1; // what the second member then holds in its first slot
};

// Untouched: pack 0 Dagger, 1 Shield, 5 Shield (equipped), 12 Lamp; bank 0 Lamp, 2 Shield;
// buffers 0 -> slot 1, 1 -> Flame Dart, 10 -> Mend.
const std::vector<DragCase> kDrags = {
    {"item_onto_another_item_swaps_the_slots",
     From::Item,
     0,
     0,
     0,
     Onto::Item,
     3,
     {{0, -1}, {3, kDagger}},
     {},
     {},
     {}},
    {"item_onto_its_own_picture_swaps_nothing",
     From::Item,
     0,
     0,
     0,
     Onto::Item,
     0,
     {{0, kDagger}},
     {},
     {},
     {}},
    {"item_dropped_after_a_page_turn_swaps_the_dragged_slot",
     From::Item,
     2,
     10,
     1,
     Onto::Item,
     4,
     {{12, -1}, {4, kLamp}, {2, -1}},
     {},
     {},
     {}},
    {"item_onto_an_equipped_item_swaps_them",
     From::Item,
     0,
     0,
     0,
     Onto::Item,
     5,
     {{0, kShield}, {5, kDagger}},
     {},
     {},
     {}},
    {"item_onto_a_buffer_fills_it", From::Item, 0, 0, 0, Onto::Buffer, 3, {}, {}, {{3, 0}}, {}},
    {"item_already_in_a_buffer_is_refused",
     From::Item,
     1,
     0,
     0,
     Onto::Buffer,
     5,
     {},
     {},
     {{5, -1}, {0, 1}},
     {"Item already in a buffer!"}},
    {"item_onto_a_buffer_after_a_page_turn_stores_the_dragged_slot",
     From::Item,
     2,
     10,
     1,
     Onto::Buffer,
     2,
     {},
     {},
     {{2, 12}},
     {}},
    {"buffer_onto_another_buffer_swaps_them",
     From::Buffer,
     0,
     0,
     0,
     Onto::Buffer,
     4,
     {},
     {},
     {{0, -1}, {4, 1}},
     {}},
    {"buffer_onto_itself_changes_nothing", From::Buffer, 1, 0, 0, Onto::Buffer, 1, {}, {}, {{1, 40}}, {}},
    {"blank_buffer_onto_a_filled_one_swaps_them",
     From::Buffer,
     6,
     0,
     0,
     Onto::Buffer,
     1,
     {},
     {},
     {{6, 40}, {1, -1}},
     {}},
    {"spell_onto_a_buffer_fills_it", From::Spell, 2, 0, 0, Onto::Buffer, 7, {}, {}, {{7, 42}}, {}},
    {"spell_already_in_a_buffer_is_refused",
     From::Spell,
     0,
     0,
     0,
     Onto::Buffer,
     7,
     {},
     {},
     {{7, -1}},
     {"Spell already in a buffer!"}},
    {"spell_in_the_hidden_eleventh_entry_is_refused",
     From::Spell,
     1,
     0,
     0,
     Onto::Buffer,
     7,
     {},
     {},
     {{7, -1}},
     {"Spell already in a buffer!"}},
    {"companion_onto_a_buffer_changes_nothing",
     From::Companion,
     0,
     0,
     0,
     Onto::Buffer,
     1,
     {},
     {},
     {{1, 40}},
     {}},
    {"bank_item_onto_an_empty_slot_takes_it_out",
     From::Bank,
     0,
     0,
     0,
     Onto::Item,
     6,
     {{6, kLamp}},
     {{0, -1}},
     {},
     {}},
    {"bank_item_onto_a_filled_slot_swaps_them",
     From::Bank,
     2,
     0,
     0,
     Onto::Item,
     0,
     {{0, kShield}},
     {{2, kDagger}},
     {},
     {}},
    {"bank_item_onto_an_equipped_item_is_refused",
     From::Bank,
     0,
     0,
     0,
     Onto::Item,
     5,
     {{5, kShield}},
     {{0, kLamp}},
     {},
     {"Source item on character is Equipped!"}},
    {"bank_item_onto_a_buffer_changes_nothing",
     From::Bank,
     0,
     0,
     0,
     Onto::Buffer,
     4,
     {},
     {{0, kLamp}},
     {{4, -1}},
     {}},
    {"item_onto_a_bank_slot_puts_it_in_the_bank",
     From::Item,
     0,
     0,
     0,
     Onto::Bank,
     5,
     {{0, -1}},
     {{5, kDagger}},
     {},
     {}},
    {"item_onto_a_filled_bank_slot_swaps_them",
     From::Item,
     0,
     0,
     0,
     Onto::Bank,
     2,
     {{0, kShield}},
     {{2, kDagger}},
     {},
     {}},
    {"equipped_item_onto_the_bank_stays",
     From::Item,
     5,
     0,
     0,
     Onto::Bank,
     5,
     {{5, kShield}},
     {{5, -1}},
     {},
     {"Item must be unequipped to place in bank!"}},
    {"bank_item_onto_another_bank_slot_swaps_them",
     From::Bank,
     0,
     0,
     0,
     Onto::Bank,
     2,
     {},
     {{0, kShield}, {2, kLamp}},
     {},
     {}},
    {"item_given_to_a_member_after_a_page_turn_is_the_dragged_one",
     From::Item,
     2,
     10,
     1,
     Onto::Portrait,
     1,
     {{12, -1}, {2, -1}},
     {},
     {},
     {"Arin has 37 free slots left.", "Give to \"Bela\" completed!"},
     kLamp},
};

class ItemDrags : public ItemDragTest, public testing::WithParamInterface<DragCase> {};

// Runs one table row from the start of the drag to the drop and compares what moved. The bank is
// opened for each row, even where it plays no part, so that both grids are there for any source or
// target.
TEST_P(ItemDrags, TheDropActsOnWhatTheDragCarries) {
    const auto& c = GetParam();
    FrmCityBank& bank = OpenBank();
    // The first slot is set and the pictures redrawn before the drag, so that the picture pressed
    // shows the item of the wanted page.
    Items().SetTopItemIndex(c.sourcePage);
    Items().UpdateItems();
    // Drops what the set-up may have logged, because the log is compared as a whole at the end.
    log.lines.clear();

    switch (c.from) {
    case From::Item:
        BeginItemDrag(c.index);
        break;
    case From::Buffer:
        BeginBufferDrag(c.index);
        break;
    case From::Bank:
        // A bank picture needs no press first: a move with the left button held begins its drag.
        forms::input::MouseMove(bank.imgItem(c.index), forms::vbLeftButton, 0, 10, 10);
        break;
    case From::Spell:
        // The rune's drag is begun directly, without mouse input, since these tests concern only
        // what the target does with it.
        others.rune[c.index].Drag(forms::vbBeginDrag);
        break;
    case From::Companion:
        others.companion[c.index].Drag(forms::vbBeginDrag);
        break;
    }
    // Stops here if no drag began. Rows that expect no change would otherwise pass without testing
    // anything.
    ASSERT_TRUE(forms::input::Dragging());
    // Arrow 0 turns back. Each call first moves the clock on, or a second turn would fall within
    // the pause and be ignored.
    for (int i = 0; i < c.pagesBack; ++i)
        DragOverArrow(0);
    // Visual is the common type of the possible targets, so one DragOver and one Drop serve all of
    // them.
    forms::Visual* target = nullptr;
    switch (c.onto) {
    case Onto::Item:
        target = &Items().imgItem[c.target];
        break;
    case Onto::Buffer:
        target = &Items().imgBuffer[c.target];
        break;
    case Onto::Bank:
        target = &bank.imgItem(c.target);
        break;
    case Onto::Portrait:
        target = &Panes().portraits.imgPartyChar[c.target];
        break;
    }
    forms::input::DragOver(*target, 10, 10);
    forms::input::Drop(*target, 10, 10);

    EXPECT_FALSE(forms::input::Dragging());
    for (const auto& [slot, row] : c.pack)
        EXPECT_EQ(Pack(slot).TableIndex, row) << "pack slot " << slot;
    for (const auto& [slot, row] : c.bank)
        EXPECT_EQ(Bank(slot).TableIndex, row) << "bank slot " << slot;
    for (const auto& [entry, value] : c.buffers)
        EXPECT_EQ(Buffer(entry), value) << "buffer " << entry;
    // Refusals show only here and in the unchanged slots, so the text has to match exactly.
    EXPECT_EQ(log.Texts(), c.log);
    if (c.gift >= 0) {
        EXPECT_EQ(Member(1).Inventory[0].TableIndex, c.gift);
    }
    // Checked after refused drops as well as after completed ones: neither may leave a changed
    // pointer behind.
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
    // front() is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The name field becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(SourcesAndTargets, ItemDrags, testing::ValuesIn(kDrags), vxtest::ParamName());

// ---- when a drag may begin

struct StartCase {
    std::string name;
    bool buffer;
    int picture;
    // The buttons held during the move, as a bit mask. Left and right together differ from left
    // alone, and that row expects no drag.
    int buttons;
    bool samePlace; // the move comes where the last one was
    bool drags;
};

// Empty things differ by kind: an empty slot cannot be dragged, but a blank buffer can, which is
// what lets it swap with a filled one.
const std::vector<StartCase> kStarts = {
    {"left_button_on_a_filled_slot", false, 0, forms::vbLeftButton, false, true},
    {"right_button_on_a_filled_slot", false, 0, forms::vbRightButton, false, false},
    {"both_buttons_on_a_filled_slot", false, 0, forms::vbLeftButton | forms::vbRightButton, false, false},
    {"left_button_on_an_empty_slot", false, 2, forms::vbLeftButton, false, false},
    {"a_move_to_the_last_place", false, 0, forms::vbLeftButton, true, false},
    {"no_button", false, 0, 0, false, false},
    {"left_button_on_a_filled_buffer", true, 0, forms::vbLeftButton, false, true},
    {"left_button_on_a_blank_buffer", true, 6, forms::vbLeftButton, false, true},
    {"right_button_on_a_buffer", true, 0, forms::vbRightButton, false, false},
};

class ItemDragStarts : public ItemDragTest, public testing::WithParamInterface<StartCase> {};

// Sends two moves and looks only at whether the second starts a drag. No press is sent, so the
// button state that comes with the move has to be enough.
TEST_P(ItemDragStarts, OnlyTheLeftButtonOverSomethingToCarry) {
    const auto& c = GetParam();
    auto& picture = c.buffer ? Items().imgBuffer[c.picture] : Items().imgItem[c.picture];
    // A move without buttons fixes the last place at 40, 40. The next move then either repeats it
    // or goes to 100, 100.
    forms::input::MouseMove(picture, 0, 0, 40, 40);
    const float at = c.samePlace ? 40 : 100;
    forms::input::MouseMove(picture, c.buttons, 0, at, at);
    EXPECT_EQ(forms::input::Dragging(), c.drags);
    if (c.drags) {
        EXPECT_EQ(forms::input::DragSource(), &picture);
        // The carried thing is selected as a click would select it.
        if (c.buffer) {
            // Captions count from 1, so buffer 6 reads "7.". Only the number is compared because
            // the rest depends on the content.
            EXPECT_EQ(Items().lblSelectedBuffer.Caption().substr(0, 2), std::to_string(c.picture + 1) + ".");
        } else {
            // The first page is showing, so picture index and slot are the same number here.
            EXPECT_EQ(Items().SelectedItem(), c.picture);
        }
        // A filled picture's drag shows its 32 x 32 icon, a blank buffer's the plain pointer.
        const bool blank = picture.GetPicture().IsNothing();
        EXPECT_EQ(picture.DragIcon().IsNothing(), blank);
        if (!blank) {
            EXPECT_EQ(picture.DragIcon().Width(), 32);
        }
        // Ends the drag without a drop, so nothing in the pack or the buffers moves.
        picture.Drag(forms::vbCancel);
    }
    EXPECT_TRUE(reports.empty()) << reports.front();
}

INSTANTIATE_TEST_SUITE_P(Moves, ItemDragStarts, testing::ValuesIn(kStarts), vxtest::ParamName());

// ---- the page arrows

TEST_F(ItemDragTest, ArrowsTurnPagesOfTenAndSoundTheEnds) {
    // Removes sounds from the set-up, because the whole sequence is compared at the end.
    sounds.calls.clear();
    auto& back = Items().imgItemScroll[0];
    auto& next = Items().imgItemScroll[1];
    // Already on the first page: the index stays at 0 and the end sound plays.
    forms::input::Click(back);
    EXPECT_EQ(Items().TopItemIndex(), 0);
    for (int page = 1; page <= 3; ++page) {
        forms::input::Click(next);
        EXPECT_EQ(Items().TopItemIndex(), page * 10);
    }
    // Slot 30 begins the last page of the 40 slots, so this click turns nothing.
    forms::input::Click(next);
    EXPECT_EQ(Items().TopItemIndex(), 30);
    forms::input::Click(back);
    EXPECT_EQ(Items().TopItemIndex(), 20);
    // One sound for each of the six clicks: 104 where there was no page to turn to, 66 for a turn.
    // The order is end, three turns, end, one turn back.
    EXPECT_EQ(sounds.Sounds("VXSPlayWave"), (std::vector<int>{104, 66, 66, 66, 104, 66}));
}

// Three further drag events follow the first turn, at 1, 2 and 2.5 seconds after it. Only the last
// may turn again.
TEST_F(ItemDragTest, ADragOverAnArrowTurnsAtMostOnePageEveryTwoSeconds) {
    BeginItemDrag(0);
    ASSERT_TRUE(forms::input::Dragging());
    auto& next = Items().imgItemScroll[1];
    forms::input::DragOver(next, 2, 2); // the clock's first reading lies far from 0
    EXPECT_EQ(Items().TopItemIndex(), 10);
    vb::AdvanceClock(1);
    forms::input::DragOver(next, 3, 3);
    // Exactly two seconds after the turn, which is still too soon: the pause must be exceeded, not
    // just reached.
    vb::AdvanceClock(1);
    forms::input::DragOver(next, 4, 4);
    EXPECT_EQ(Items().TopItemIndex(), 10);
    // Brings the total to 2.5 seconds since the last turn.
    vb::AdvanceClock(0.5);
    forms::input::DragOver(next, 5, 5);
    EXPECT_EQ(Items().TopItemIndex(), 20);
    // The page turned under the drag shows its items: slot 12's lamp is gone from view.
    forms::input::Drop(Items().imgItem[9], 10, 10);
    // The first slot is now 20, so picture 9 is slot 29. The dagger comes from slot 0, where the
    // drag began, although that page is no longer showing.
    EXPECT_EQ(Pack(29).TableIndex, kDagger);
    EXPECT_EQ(Pack(0).TableIndex, -1);
}

// ---- clicks

TEST_F(ItemDragTest, ARightClickOpensTheItemMenuOrUsesTheItemInTheDungeon) {
    forms::input::MouseDown(Items().imgItem[0], forms::vbRightButton, 0, 5, 5);
    EXPECT_EQ(Items().SelectedItem(), 0);
    EXPECT_EQ(Items().ItemMenuSource(), 1);
    EXPECT_EQ(mainHooks->menus, std::vector<int>{vx::screens::kPopupItemMenu});

    // An empty slot is only selected.
    forms::input::MouseDown(Items().imgItem[3], forms::vbRightButton, 0, 5, 5);
    EXPECT_EQ(Items().SelectedItem(), 3);
    // The count is still 1 from the first press, so the empty slot asked for no menu.
    EXPECT_EQ(mainHooks->menus.size(), 1u);

    // With Shift: used in the dungeon, refused in the city.
    forms::input::MouseDown(Items().imgItem[1], forms::vbRightButton, forms::vbShiftMask, 5, 5);
    // MazeLevel still has its city value at this point, so the item is refused with a message.
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Must be in Dungeon to Use items."});
    // A level above 0 puts the leader in the dungeon, where the same press uses the item.
    Member(0).MazeLevel = 2;
    // Ctrl is held this time instead of Shift and has the same effect.
    forms::input::MouseDown(Items().imgItem[1], forms::vbRightButton, forms::vbCtrlMask, 5, 5);
    // One entry only: the refused press in the city never reached the rules.
    EXPECT_EQ(rules.calls, std::vector<std::string>{"use 0 1"});

    // A pending item pick is only cancelled.
    Items().modEnableSelection(1, 3);
    forms::input::MouseDown(Items().imgItem[0], forms::vbRightButton, 0, 5, 5);
    EXPECT_EQ(Items().SelectionType(), 0);
    EXPECT_EQ(log.Texts().back(), "Item Selection Cancelled.");
    // Slot 1 was selected by the earlier presses. The cancelling press on picture 0 must not move
    // the selection.
    EXPECT_EQ(Items().SelectedItem(), 1);
    EXPECT_TRUE(casting.spellsOnItems.empty());
    EXPECT_EQ(mainHooks->menus.size(), 1u);
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
}

// Entry 2 of the layout belongs to the items section. It is set to show member 1 while member 0 is
// active, and the press has to bring it back to 0.
TEST_F(ItemDragTest, ALeftPressSwitchesBackToTheActiveMembersItems) {
    vx::ScreenLayout().at(2).ShownCharacter = 1;
    forms::input::MouseDown(Items().imgItem[0], forms::vbLeftButton, 0, 5, 5);
    EXPECT_EQ(vx::ScreenLayout().at(2).ShownCharacter, 0);
    EXPECT_TRUE(mainHooks->menus.empty());
    EXPECT_EQ(forms::Screen().MousePointer(), forms::vbDefault);
}

TEST_F(ItemDragTest, ADoubleClickEquipsTheSlot) {
    // Shields may be worn, two at most, by the leader's guild.
    vx::Tables().data.ItemClassTable = {{"Shield", 0}};
    vx::Tables().data.ItemCategoryTable = {{"Armour", 2}};
    vx::RulesData().ItemTable[kShield].GuildMask = 1;
    // A real double click follows a first click, which selects the slot; the test keeps that
    // order.
    forms::input::Click(Items().imgItem[1]);
    forms::input::DblClick(Items().imgItem[1]);
    EXPECT_EQ(Items().SelectedItem(), 1);
    EXPECT_EQ(Pack(1).Equipped, 1);
    // The count is 1 and not 2 because SetUp flagged the shield in slot 5 directly, without
    // counting it.
    EXPECT_EQ(Member(0).EquippedByClass[0], 1);
    EXPECT_EQ(Pack(5).Equipped, 1) << "the other shield as it was";
    EXPECT_TRUE(rules.calls.empty()) << "nothing used";
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The same double click is sent in the city and in the dungeon, and only the second may produce a
// key.
TEST_F(ItemDragTest, ABufferDoubleClickSendsItsDigitOnlyInTheDungeon) {
    forms::input::Click(Items().imgBuffer[0]);
    EXPECT_EQ(Items().lblSelectedBuffer.Caption().substr(0, 2), "1.");
    forms::input::DblClick(Items().imgBuffer[0]);
    EXPECT_TRUE(keys.calls.empty());
    Member(0).MazeLevel = 1;
    forms::input::DblClick(Items().imgBuffer[0]);
    forms::input::DblClick(Items().imgBuffer[8]);
    forms::input::DblClick(Items().imgBuffer[9]);
    // The codes are the characters "1", "9" and "0". Buffers 0 to 8 send their number counted from
    // 1, and buffer 9, the tenth, sends "0".
    EXPECT_EQ(keys.calls, (std::vector<std::string>{"key 49 1", "key 57 1", "key 48 1"}));
}

// ---- the pointer

// A renderer whose pictures fail with an error of its own, not the runtime's.
class FailingRenderer : public vx::RendererViewExports {
  public:
    HBITMAP VXVLoadBitmap(const std::string&) override { throw std::runtime_error("the renderer went away"); }
};

// The redraw changes the pointer before it draws, so the pointer has to be restored even when an
// exception leaves the function.
TEST_F(ItemDragTest, TheHourglassOfTheItemRedrawIsTakenBackWhenTheDrawingFails) {
    main->QVActivateDataSection(1, 2);
    // A slot whose picture is already drawn is not loaded again, and the failing renderer would
    // never be called. A newly filled slot forces a load.
    Put(Pack(3), kLamp); // a picture not drawn yet
    FailingRenderer failing;
    // The service is put back when the scope ends. The renderer is declared first, so it is still
    // alive at that moment.
    vx::ScopedService<vx::RendererViewExports> failingSlot{failing};
    // The error must reach the caller, not be swallowed by the clean-up.
    EXPECT_THROW(Items().ShowAllItems(), std::runtime_error);
    EXPECT_EQ(main->MousePointer(), forms::vbDefault);
}

// ---- a picture of a drag under way

TEST_F(ItemDragTest, ScreenshotOfAnItemDraggedOverTheBuffers) {
    vx::Flags().InGame = true;
    main->picCharData[0].SetVisible(true);
    main->picCharData[1].SetVisible(true);
    main->QVActivateDataSection(1, 2);
    main->QVActivateDataSection(1, 4);
    Items().UpdateItems();
    // Lets waiting events run, so that the window is up to date before the drag and the picture.
    forms::DoEvents();
    BeginItemDrag(0);
    ASSERT_TRUE(forms::input::Dragging());
    forms::input::DragOver(Items().imgBuffer[3], 10, 10);
    // Saved between DragOver and Drop, while the drag is still going on.
    forms::input::SaveScreenshot(*main, "main-window-item-drag");
    forms::input::Drop(Items().imgBuffer[3], 10, 10);
    // The value 0 is pack slot 0, the dagger; a blank buffer would hold -1.
    EXPECT_EQ(Buffer(3), 0);
    EXPECT_FALSE(Items().imgBuffer[3].GetPicture().IsNothing());
}

} // namespace
