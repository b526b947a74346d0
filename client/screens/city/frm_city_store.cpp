/*
 * Runs the item store: class buttons and a grid of stock on one side, and an information pane with
 * command buttons on the other. The selection is either a store item or an inventory slot of the
 * active character, and modUpdateItemInfo derives the text, the picture and the visible buttons
 * from it. Commands act on that selection, and deals call back into the screen to reload the stock
 * or redraw the pane. In a multiplayer game the stock is requested on activation and polled by a
 * timer, while otherwise it is loaded at once.
 */
#include "client/screens/city/frm_city_store.hpp"

#include "client/city/item_store_state.hpp"
#include "client/city/store_prices.hpp"
#include "client/city/store_stock.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/screen_focus.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/game_time.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/item_checks.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/main/dialog_art.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/renderer_pictures.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"

#include <array>
#include <cmath>
#include <memory>

namespace vx::screens {
namespace {

constexpr const char* kModule = "frmCityStore";
constexpr const char* kLineEnd = "\r\n";
constexpr int kLightGreen = 0x80FF80, kYellow = 0x00FFFF; // BGR
constexpr double kRealignFactor = 0.72;
constexpr int kInfoPanel = 0, kInfoSection = 3;

// The key is compared with the key code of the key down event, where a letter key has the code of
// its capital, so the letters here must be upper case.
struct CommandButton {
    int command;
    int key; // 0: no key
    const char* toolTip;
};

// Each row names its command, so the table's order does not matter. The command also gives the
// button index and the picture number, kStoreCommandPicture + 2 * command. There must be
// kStoreCommands rows, as missing ones would be filled with zeros and a null tip.
constexpr std::array<CommandButton, kStoreCommands> kCommands{{
    {kLeaveCommand, 0, "Leave the store"},
    {kBuyCommand, 'B', "Buy"},
    {kNeutralCommand, 'N', "Neutral"},
    {kSearchCommand, 0, "Search for an item"},
    {kSellCommand, 'S', "Sell"},
    {kUncurseCommand, 'U', "Uncurse"},
    {kCombineCommand, 'C', "Combine"},
    {kEvilCommand, 'E', "Evil"},
    {kGoodCommand, 'G', "Good"},
    {kInfoCommand, 0, "Information"},
    {kIdentifyCommand, 'I', "Identify"},
}};

// The buttons visible before the first refresh.
bool ShownAtDesign(int command) {
    return command == kLeaveCommand || command == kBuyCommand || command == kSearchCommand ||
           command == kCombineCommand;
}

// The alignment buttons by alignment number 1 (Good) to 3 (Evil).
constexpr std::array<int, 4> kAlignmentButton{-1, kGoodCommand, kNeutralCommand, kEvilCommand};

// True while the player may be typing a message. StoreKeyDown then takes no keys, so that letters
// such as B or S do not buy or sell. The form is checked for being loaded before its text box is
// read.
bool ChatBoxVisible() {
    auto* main = TheMainWindow();
    return main != nullptr && forms::IsFormLoaded(*main) && main->txtMessage.Visible();
}

// The formatter takes an amount scaled by kCurrencyScale. The 64-bit parameter gives the product
// room when a 32-bit price is passed in.
std::string Gold(std::int64_t amount) {
    return FormatNumberText(amount * vb::kCurrencyScale, false);
}

// The kind's bitmap (its name and ".bmp").
forms::Picture ItemPicture(int item) {
    return RendererBitmap(ItemKind(item).Name + ".bmp");
}

// Made on the first call. The functions at the end of the file share this slot, so opening,
// finding and unloading concern the same window.
PlaceScreenSlot<FrmCityStore>& StoreInstance() {
    // not game state: the window; the forms load and unload it
    static PlaceScreenSlot<FrmCityStore> store;
    return store;
}

} // namespace

FrmCityStore::FrmCityStore() : CityScreenBase("frmCityStore") {
    LayOut();
    BindPictureButtons(imgCommand);
    imgCommand.Handle(&forms::Visual::OnClick, [this](int command) { CommandClick(command); });
    imgItem.Handle(&forms::Visual::OnClick, [this](int cell) { ItemClick(cell); });
    imgItem.Handle(&forms::Visual::OnMouseMove, [this](int cell, int, int, float, float) {
        // A hover that fails shows nothing new.
        try {
            // A filled cell carries its item number as text in the tag, and an empty tag means
            // that there is nothing to show. Text that is not a number makes std::stoi throw,
            // which the handler swallows.
            const std::string& tag = imgItem(cell).Tag();
            if (!tag.empty()) modShowSelectedItem(std::stoi(tag));
        } catch (const std::exception&) {
            // A hover that fails shows nothing new.
        }
    });
    imgItemClass.Handle(&forms::Visual::OnClick, [this](int button) { ClassClick(button); });
    imgItemClassScroll.Handle(&forms::Visual::OnClick, [this](int arrow) { ClassArrowClick(arrow, false); });
    imgItemClassScroll.Handle(&forms::Visual::OnDblClick,
                              [this](int arrow) { ClassArrowClick(arrow, true); });
    vsbItems.OnChange = [this] { ScrollChanged(); };
    // The scroll bar gets the same key handler as the form, so the store's shortcuts work while
    // the bar has the focus.
    vsbItems.OnKeyDown = [this](int& keyCode, int shift) { StoreKeyDown(keyCode, shift); };
    OnKeyDown = [this](int& keyCode, int shift) { StoreKeyDown(keyCode, shift); };
    OnLoad = [this] { FormLoad(); };
    OnActivate = [this] { FormActivate(); };
    OnUnload = [this](int&) { FormUnload(); };
    // The timer is created stopped. FormActivate starts it in a multiplayer game, and leaving or
    // unloading the store stops it.
    timUpdateItemInfo.OnTimer = [this] { PollStock(); };
}

FrmCityStore::~FrmCityStore() = default;

void FrmCityStore::LayOut() {
    Move(0, 0, 8715, 5910);
    SetBackColor(0);
    imgItemPicture.Move(300, 300, 1200, 1200);
    imgItemPicture.SetStretch(true);
    lblSelectedItemInfo.Move(1650, 300, 2700, 3000);
    lblSelectedItemInfo.SetForeColor(kLightGreen);
    lblSelectedItemInfo.SetBackStyle(0);
    lblSelectedItemInfo.SetWordWrap(true);
    // Two rows of buttons under the info pane: 0 to 5 above, 6 to 10 below.
    for (int i = 0; i < kStoreCommands; ++i) {
        auto& button = imgCommand.Add(i);
        // Button 7 falls in row 1, column 1, so it sits at left 150 + 705 = 855 and top 3900 + 555
        // = 4455.
        const int row = i / 6, column = i % 6;
        button.Move(static_cast<float>(150 + column * 705), static_cast<float>(3900 + row * 555), 690, 540);
        button.SetStretch(true);
        button.SetVisible(ShownAtDesign(i));
    }
    for (int i = 0; i < 3; ++i) {
        auto& button = imgItemClass.Add(i);
        button.Move(static_cast<float>(4650 + i * 1050), 300, 960, 960);
        button.SetStretch(true);
    }
    // Without a picture the strip's arrows cannot be seen, and the strip reads as a grid row.
    imgItemClassScroll.Add(1).Move(7860, 300, 450, 450);
    imgItemClassScroll.Add(0).Move(7860, 810, 450, 450);
    for (int arrow = 0; arrow < 2; ++arrow) {
        auto& image = imgItemClassScroll(arrow);
        image.SetStretch(true);
        image.SetPicture(CommandButtonPicture(30, 30, false, arrow == 1 ? ">" : "<"));
        image.SetToolTipText(arrow == 1 ? "Next classes" : "Previous classes");
    }
    for (int i = 0; i < 9; ++i) {
        auto& cell = imgItem.Add(i);
        // Three cells to a row: cell 5 is column 2 of row 1, at left 6750 and top 2550.
        cell.Move(static_cast<float>(4650 + (i % 3) * 1050), static_cast<float>(1500 + (i / 3) * 1050), 960,
                  960);
        cell.SetStretch(true);
        cell.SetToolTipText("Empty");
    }
    // The cells are gathered once they are in place, since the frame behind them is built from
    // this list.
    std::vector<const forms::Control*> cells;
    for (const forms::Image* cell : imgItem.Elements())
        cells.push_back(cell);
    ShowListFrame(imgItemList, 4575, 1425, 3210, 3240, cells);
    vsbItems.Move(7860, 1500, 255, 3090);
    vsbItems.SetMinValue(0);
    // The range stays at the single value 0 until there is a list to scroll.
    vsbItems.SetMaxValue(0);
    lblSelectedItem.Move(4650, 4680, 3660, 255);
    lblSelectedItem.SetForeColor(kYellow);
    lblSelectedItem.SetBackStyle(0);
    lblSelectedItem.SetAlignment(forms::vbCenter);
    lblSelectedItem.SetToolTipText(kStockLineTip);
    lblLoading.Move(4650, 2850, 3060, 255);
    lblLoading.SetCaption("Loading Inventory...");
    lblLoading.SetForeColor(kYellow);
    lblLoading.SetBackStyle(0);
    lblLoading.SetAlignment(forms::vbCenter);
    lblLoading.SetVisible(false);
    timUpdateItemInfo.SetInterval(1000);
    timUpdateItemInfo.SetEnabled(false);
}

// ---- lifecycle

void FrmCityStore::FormLoad() {
    forms::Screen().SetMousePointer(forms::vbHourglass);
    RunReported(kModule, "Form_Load", [&] {
        itemList_.clear();
        // Set for the whole of the load, because Sell refuses to work while it is set.
        storeLoading_ = true;
        selection_.SelectedClass = -1;
        ComposeBackground(kStoreBackgroundPicture);
        for (const auto& c : kCommands) {
            auto& button = imgCommand(c.command);
            ShowPictureButton(button, kStoreCommandPicture + 2 * c.command, c.toolTip);
            button.SetVisible(ShownAtDesign(c.command));
        }
        FitIntoMainWindow(true);
        // The order matters: the class list must exist before its first page is shown, and the
        // page before its first class is selected.
        modLoadClasses();
        modShowClasses(0);
        modSelectClass(0);
        // Single player can sell as soon as loading ends. In multiplayer mode the flag stays set
        // here, so Sell keeps refusing until it is cleared.
        storeLoading_ = Users().MultiplayerMode();
    });
    forms::Screen().SetMousePointer(0);
}

// Errors here reach the caller, as the screen has no handler of its own for activation.
void FrmCityStore::FormActivate() {
    SetCurrentForm(this);
    // Each activation starts afresh, with no items marked for combining and neither a store item
    // nor an inventory slot selected.
    item_store::ResetCombineList(combineList_);
    selection_.SelectedStoreItem = -1;
    selection_.SelectedCharacterSlot = -1;
    // Zero means that no stock has arrived yet. Buy tests for this value in a multiplayer game and
    // refuses until it changes.
    ItemStoreStock().StoreStockTime = 0.0f;
    // A multiplayer game shows the loading label, starts the polling timer and then asks for the
    // list. Otherwise the items of the selected class are loaded directly and the grid is scrolled
    // to its top.
    if (Users().MultiplayerGame()) {
        ShowLoading(true);
        lblSelectedItem.SetCaption("");
        timUpdateItemInfo.SetEnabled(true);
        modRequestItemlist();
    } else {
        modLoadItems(selection_.SelectedClass);
        vsbItems.SetValue(0);
        qvcharUpdateTime();
    }
    // With both selections just cleared, this blanks the pane and hides the commands that need an
    // item.
    modUpdateItemInfo();
}

void FrmCityStore::FormUnload() {
    timUpdateItemInfo.SetEnabled(false);
    RunReported(kModule, "Form_Unload", [] {
        // An empty party has no active character to save, so the record is written only when there
        // is one.
        if (!Party().PartyCharacters.empty()) SaveCharacterRecord(Party().ActiveCharacter);
    });
}

void FrmCityStore::ShowLoading(bool shown) {
    loadingShown_ = shown;
    lblLoading.SetVisible(shown);
}

void FrmCityStore::ShowButton(int command, bool shown) {
    imgCommand(command).SetVisible(shown);
}

// ---- the members the client calls

void FrmCityStore::UpdateCharData(const std::string&) {
    // The character's items may have changed, so a remembered slot could now hold something else.
    // Dropping it lets the pane fall back to the selected store item, if there is one.
    SetSelectedCharacterSlot(-1);
    vsbItems.SetValue(vsbItems.Value());
}

// Selects an inventory slot, or none with -1. A slot whose TableIndex is -1 is empty and counts as
// none. A filled slot clears the store selection, so the pane has one subject. Passing -1 leaves
// the store selection alone. The pane is redrawn in either case.
void FrmCityStore::SetSelectedCharacterSlot(int slot) {
    RunReported(kModule, "SelectedCharacterSlot(Let)", [&] {
        if (slot != -1) {
            if (ActiveInventorySlot(slot).TableIndex == -1)
                slot = -1;
            else
                selection_.SelectedStoreItem = -1;
        }
        selection_.SelectedCharacterSlot = static_cast<std::int16_t>(slot);
    });
    modUpdateItemInfo();
}

// Builds the text for the selected store item and sets the buttons to match. With no item (a
// number below 1) it clears the pane itself and sets stop, which tells modUpdateItemInfo to skip
// the caption and the picture.
std::string FrmCityStore::DescribeStoreItem(bool& stop) {
    const int item = selection_.SelectedStoreItem;
    ShowButton(kIdentifyCommand, false);
    if (item < 1) {
        lblSelectedItemInfo.SetCaption("");
        imgItemPicture.SetPicture(forms::Picture());
        for (int command : {kBuyCommand, kSellCommand, kUncurseCommand, kCombineCommand, kInfoCommand})
            ShowButton(command, false);
        stop = true;
        return {};
    }
    for (int command : {kSellCommand, kUncurseCommand, kCombineCommand})
        ShowButton(command, false);
    ShowButton(kInfoCommand, true);
    // A negative alignment means that none has been chosen. The item cannot be bought yet, and its
    // name is made with alignment 0 in the meantime.
    const int alignment = selection_.SelectedAlignment;
    ShowButton(kBuyCommand, alignment >= 0);
    const ItemRecord& kind = ItemKind(item);
    std::string text = std::string("STORE ITEM") + kLineEnd +
                       qvcharGetItemName(item, 0, std::max(alignment, 0), kind.Charges) + kLineEnd;
    if (alignment < 0) {
        text += "SELECT AN ALIGNMENT";
        // Offers only the alignments that are in stock: with stock for 1 and 3, the Good and Evil
        // buttons appear. The text then ends without a cost, because the price depends on the
        // alignment.
        for (int a = 1; a <= 3; ++a)
            if (StockCount(Tables().StoreStock, item, a) > 0)
                ShowButton(kAlignmentButton[static_cast<std::size_t>(a)], true);
        return text;
    }
    const std::int32_t cost =
        item_store::modItemCost(static_cast<std::int16_t>(alignment), static_cast<std::int16_t>(item));
    return text + "Cost: " + Gold(cost) + kLineEnd;
}

// Builds the text for the selected inventory slot and sets its buttons. The slot must hold an
// item, which modUpdateItemInfo checks before it calls. Sell, Uncurse and Combine are always
// offered here, while Identify and the alignment buttons depend on how well the item is known.
std::string FrmCityStore::DescribeCharacterItem() {
    const int slot = selection_.SelectedCharacterSlot;
    const InventoryEntry entry = ActiveInventorySlot(slot);
    const ItemRecord& kind = ItemKind(entry.TableIndex);
    for (int command : {kSellCommand, kUncurseCommand, kCombineCommand, kInfoCommand, kIdentifyCommand})
        ShowButton(command, true);
    ShowButton(kBuyCommand, false);
    // IDLevel 0 stands for a fully identified item. Any other level hides the alignment behind a
    // question mark and leaves out the note on extra charges.
    const bool known = entry.IDLevel == 0;
    const std::int32_t value = item_store::modSellItemValue(static_cast<std::int16_t>(slot));
    // Slots count from 0 but are shown from 1, so slot 0 reads "CHAR ITEM #1". For a known item of
    // a charged class whose kind holds 10 charges, an entry with 25 adds "(25->15)".
    std::string text =
        "CHAR ITEM #" + std::to_string(slot + 1) + kLineEnd +
        qvcharGetItemName(entry.TableIndex, entry.IDLevel, entry.Alignment, entry.Charges) + kLineEnd +
        (known ? std::string(AlignmentMarks.at(static_cast<std::size_t>(entry.Alignment))) : "?") +
        " Value: " + Gold(value) + kLineEnd;
    // A combined item tells how many charges lie above one full item.
    if (kind.Charges > 0 && item_store::IsChargedClass(kind.Class) && entry.Charges > kind.Charges && known)
        text += " (" + std::to_string(entry.Charges) + "->" + std::to_string(entry.Charges - kind.Charges) +
                ")" + kLineEnd;
    if (!known) {
        ShowButton(kIdentifyCommand, true);
        text += "ID Cost: (?) " + Gold(item_store::modIDItemCost(static_cast<std::int16_t>(slot))) + kLineEnd;
    } else {
        ShowButton(kIdentifyCommand, false);
        // Realigning is offered only for identified items whose kind passes both tests, and only
        // towards the other alignments. A Neutral item (2) shows the Good and Evil buttons.
        if (kind.GuildInterest != -1 && kind.AlignmentMask > 1)
            for (int a = 1; a <= 3; ++a)
                if (a != entry.Alignment) ShowButton(kAlignmentButton[static_cast<std::size_t>(a)], true);
    }
    return text + qvcharIDLevelName(entry.IDLevel) + kLineEnd;
}

// Redraws the pane from the current selection, with an inventory slot taking precedence over a
// store item. Code that changes the selection or the item calls this afterwards, because nothing
// else brings the visible buttons back in line with it.
bool FrmCityStore::modUpdateItemInfo() {
    return RunReported(kModule, "modUpdateItemInfo", [&] {
        // The describing methods only ever show alignment buttons, so the ones left from the
        // previous item have to be hidden first.
        for (int command : {kGoodCommand, kNeutralCommand, kEvilCommand})
            ShowButton(command, false);
        // The item may have been sold or moved since its slot was selected. An emptied slot is
        // dropped, and the store item is described in its place.
        if (selection_.SelectedCharacterSlot >= 0 &&
            ActiveInventorySlot(selection_.SelectedCharacterSlot).TableIndex == -1)
            selection_.SelectedCharacterSlot = -1;
        std::string text;
        int item = 0;
        if (selection_.SelectedCharacterSlot < 0) {
            bool stop = false;
            text = DescribeStoreItem(stop);
            // The pane has already been blanked, and there is no item whose picture could be
            // looked up.
            if (stop) return;
            item = selection_.SelectedStoreItem;
        } else {
            text = DescribeCharacterItem();
            item = ActiveInventorySlot(selection_.SelectedCharacterSlot).TableIndex;
        }
        lblSelectedItemInfo.SetCaption(item_store::modUpdateCombineInfo(combineList_, text));
        imgItemPicture.SetPicture(ItemPicture(item));
    });
}

// ---- the commands

void FrmCityStore::CommandClick(int command) {
    RunReported(kModule, "imgCommand_Click", [&] {
        switch (command) {
        case kLeaveCommand:
            // Stopped before the screen is left, so no further poll runs for a store that is no
            // longer in front.
            timUpdateItemInfo.SetEnabled(false);
            ReturnToCity();
            break;
        case kBuyCommand:
            Buy();
            break;
        case kNeutralCommand:
            Realign(2);
            // Realign takes the alignment number, 1 for Good, 2 for Neutral and 3 for Evil, not
            // the command number.
            break;
        case kSearchCommand:
            modSearchForItem();
            break;
        case kSellCommand:
            Sell();
            break;
        case kUncurseCommand:
            if (selection_.SelectedCharacterSlot >= 0)
                item_store::modUncurseItem(selection_.SelectedCharacterSlot);
            break;
        case kCombineCommand:
            Combine();
            break;
        case kEvilCommand:
            Realign(3);
            break;
        case kGoodCommand:
            Realign(1);
            break;
        case kInfoCommand:
            ShowInfo();
            break;
        case kIdentifyCommand:
            // The selection is passed along with the redraw callbacks, so that the deal can
            // refresh the screen itself.
            item_store::modIDItem(selection_, DealRedraws());
            break;
        default:
            break;
        }
    });
}

// Bundles the two redraws that a deal may ask for: first the full reload of classes and items,
// then the pane alone. Both callbacks hold a pointer to this screen, so they must not be kept
// longer than it lives.
item_store::DealRefresh FrmCityStore::DealRedraws() {
    return {[this] { RefreshAfterDeal(); }, [this] { modUpdateItemInfo(); }};
}

// A deal can change which classes and items are in stock, so both lists are loaded again. The
// class strip keeps its page through topClassIndex_, while the item grid goes back to its top.
void FrmCityStore::RefreshAfterDeal() {
    modLoadClasses();
    modShowClasses(topClassIndex_);
    modLoadItems(selection_.SelectedClass);
    vsbItems.SetValue(0);
}

void FrmCityStore::Buy() {
    // A stock time of 0 means that the list asked for on activation has not come yet. Outside a
    // multiplayer game the stock is loaded directly, so the time is not tested.
    if (Users().MultiplayerGame() && ItemStoreStock().StoreStockTime == 0.0f) {
        LogMessage("Still loading store!");
        return;
    }
    item_store::modBuyItem(selection_, DealRedraws());
}

void FrmCityStore::Sell() {
    if (storeLoading_) {
        LogMessage("Wait until the store inventory is finishing loading!");
        return;
    }
    if (Users().MultiplayerMode()) storeLoading_ = true;
    const int slot = selection_.SelectedCharacterSlot;
    if (slot < 0) return;
    const InventoryEntry& entry = ActiveInventorySlot(slot);
    // Guild-issued items are refused, and the slot is deselected.
    if (!qvcharIsNotGuildCoded(entry.TableIndex)) {
        LogMessage("Cannot sell Guild-Issued Items!");
        selection_.SelectedCharacterSlot = -1;
        return;
    }
    // While the loading label shows, another piece of the item sold last is refused. A different
    // item passes this test.
    if (entry.ItemID == selection_.LastSoldItemNumber && loadingShown_) {
        LogMessage(std::string("Wait until the store is finished loading before ") +
                   "trying to sell more of the same item!");
        return;
    }
    item_store::modSellItem(selection_, DealRedraws());
    // The sale changes the shared stock, so a multiplayer game asks for the list again.
    if (Users().MultiplayerGame()) modRequestItemlist();
}

void FrmCityStore::Combine() {
    const int slot = selection_.SelectedCharacterSlot;
    if (slot < 0) return;
    // The callback lets the combining code redraw the pane itself. An item that cannot be combined
    // ends the command without a further redraw. Otherwise the pane is redrawn so that
    // modUpdateCombineInfo can show the current marks.
    if (item_store::MarkOrCombine(combineList_, slot, [this] { modUpdateItemInfo(); }) ==
        item_store::CombineStep::NotCombinable)
        return;
    modUpdateItemInfo();
}

// Does one of two things. With no inventory slot selected it merely chooses the alignment in which
// the store item is to be bought, free of charge. With a slot selected it changes the alignment of
// the character's own item, after a question and a payment.
void FrmCityStore::Realign(int alignment) {
    const int slot = selection_.SelectedCharacterSlot;
    if (slot < 0) {
        selection_.SelectedAlignment = static_cast<std::int16_t>(alignment);
        modUpdateItemInfo();
        return;
    }
    InventoryEntry& entry = ActiveInventorySlot(slot);
    // Worn items are refused before any price is worked out, so the player has to take the item
    // off first.
    if (entry.Equipped == 1) {
        qvMessageBox("Cannot realign Equipped item!", kExclamation, "SORRY!");
        return;
    }
    // A step to a neighbouring alignment costs the single rate, and from Good to Evil or back the
    // double one. For a price of 1000, going from 1 to 2 costs 720 and going from 1 to 3 costs
    // 1440.
    const int factor = std::abs(entry.Alignment - alignment) <= 1 ? 1 : 2;
    const double price = static_cast<double>(ItemKind(entry.TableIndex).Price);
    const std::int32_t cost = vb::CLng(std::abs(price * kRealignFactor) * factor);
    if (qvMessageBox("Cost to realign is " + Gold(cost) + ".\rDo you wish to pay?", kYesNoQuestion,
                     "Realign Item") != kYes)
        return;
    // The payment comes before the change, so an item keeps its alignment when the gold does not
    // suffice.
    if (!qvcharBuy(cost)) {
        qvMessageBox("Not enough gold!", kExclamation, "Sorry!");
        return;
    }
    entry.Alignment = static_cast<std::int16_t>(alignment);
    // The main window shows the inventory too, so the changed slot is redrawn there when that
    // window exists.
    if (FrmMain* main = TheMainWindow()) main->ShowItem(Party().ActiveCharacter, slot);
    modUpdateItemInfo();
}

void FrmCityStore::ShowInfo() {
    // Both branches send the item number, alignment and identification level in the same places. A
    // store item has no such level of its own and sends 0, the value for fully identified.
    std::array<std::int16_t, 6> numbers{1, 0, 0, 0, 0, 0};
    if (selection_.SelectedCharacterSlot >= 0) {
        const InventoryEntry& entry = ActiveInventorySlot(selection_.SelectedCharacterSlot);
        numbers = {1, entry.TableIndex, entry.Alignment, entry.IDLevel, 0, 0};
    } else {
        numbers = {1, selection_.SelectedStoreItem, selection_.SelectedAlignment, 0, 0, 0};
    }
    if (FrmMain* main = TheMainWindow()) {
        main->qvcharSetInfo(numbers);
        main->QVActivateDataSection(kInfoPanel, kInfoSection);
    }
}

// Handles keys for the form and its scroll bar. The order of the tests matters: an open chat box
// keeps all keys, Escape goes to the common screen handling, and keys the store does not use
// itself reach that handling last. Setting keyCode to 0 marks a key as used.
void FrmCityStore::StoreKeyDown(int& keyCode, int shift) {
    // A key that fails here ends quietly: the store stays.
    try {
        if (ChatBoxVisible()) return;
        if (keyCode == keys::kEscape) {
            ScreenKeyDown(keyCode, shift);
            return;
        }
        // Space is swallowed here and does nothing in the store.
        if (keyCode == keys::kSpace) {
            keyCode = 0;
            return;
        }
        if (keyCode == keys::kUp || keyCode == keys::kDown) {
            // Up moves the scroll bar back by one and Down moves it on by one.
            vsbItems.SetValue(vsbItems.Value() + (keyCode == keys::kUp ? -1 : 1));
            keyCode = 0;
            return;
        }
        for (const auto& c : kCommands) {
            if (c.key == 0 || c.key != keyCode) continue;
            // Taken whether or not the button shows, so the scroll bar does not see it again.
            keyCode = 0;
            // A shortcut works only while its button is visible, so it obeys the same conditions
            // that modUpdateItemInfo applies to the mouse.
            if (imgCommand(c.command).Visible()) CommandClick(c.command);
            return;
        }
        ScreenKeyDown(keyCode, shift);
    } catch (const std::exception&) {
        // A key that cannot be handled is simply not taken.
    }
}

// ---- what the client reaches

FrmCityStore* LoadedItemStore() {
    return StoreInstance().Loaded();
}

void UnloadItemStore() {
    StoreInstance().Release();
}

// Defined in this file because the slot that holds the window is local to it.
void CityPlaceScreens::OpenItemStore() {
    StoreInstance().Show();
}

} // namespace vx::screens
