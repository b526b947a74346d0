// The item store's stock browser: the class strip, the item grid with its scroll bar, the
// stock line under the grid, the search, and the polling of the stock in internet play.
#include "client/city/item_store_state.hpp"
#include "client/city/store_browser.hpp"
#include "client/city/store_stock.hpp"
#include "client/data/game_tables.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/city/frm_city_store.hpp"
#include "client/screens/main/renderer_pictures.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"

#include <algorithm>
#include <cmath>

namespace vx::screens {
namespace {

using namespace item_store;

constexpr const char* kModule = "frmCityStore";
constexpr const char* kWaitForStock = "Wait until inventory is finished loading!";
// PollStock goes idle once the stock time has stood still for the first span, and takes the list
// as finished after the second.
constexpr float kStaleSeconds = 5.0f, kSettledSeconds = 2.0f;

forms::Picture KindPicture(int item) {
    return RendererBitmap(ItemKind(item).Name + ".bmp");
}

int GeneralClassOfKind(int item) {
    return GeneralClassOf(ItemKind(item).Class);
}

} // namespace

bool FrmCityStore::modLoadClasses() {
    return RunReported(kModule, "modLoadClasses", [&] { classList_ = StoreClassList(); });
}

// Fills the strip from class position `top` on and blanks the buttons outside the list. The result
// stays false when there are no classes or an error cuts the drawing short.
bool FrmCityStore::modShowClasses(int top) {
    bool shown = false;
    RunReported(kModule, "modShowClasses", [&] {
        if (classList_.empty()) return;
        const int last = static_cast<int>(classList_.size()) - 1;
        for (int button = 0; button < kStripButtons; ++button) {
            const int position = top + button;
            auto& image = imgItemClass(button);
            if (position < 0 || position > last) {
                image.SetPicture(forms::Picture());
                continue;
            }
            const int general = classList_[static_cast<std::size_t>(position)];
            const auto& kinds = RulesData().ItemTable;
            // The smaller of the stated count and the table's real size, so the search cannot run
            // past the table.
            const int count = std::min<int>(RulesData().ItemCount, static_cast<int>(kinds.size()));
            for (int item = 0; item < count; ++item) {
                if (GeneralClassOfKind(item) != general) continue;
                // The first item kind of the class in table order lends its picture to the button.
                image.SetPicture(KindPicture(item));
                break;
            }
            image.SetToolTipText("Show " + GeneralClassName(general));
        }
        shown = true;
    });
    return shown;
}

// The position is taken by reference: one outside the class list becomes 0 in the caller's
// variable too, so the stored selection matches the list loaded. -1 means no class is chosen and
// leaves the list alone.
void FrmCityStore::modLoadItems(std::int16_t& position) {
    RunReported(kModule, "modLoadItems", [&] {
        if (classList_.empty() || position == -1) return;
        if (position < 0 || position >= static_cast<int>(classList_.size())) position = 0;
        itemList_ = StoreItemsOfClass(classList_[static_cast<std::size_t>(position)]);
        vsbItems.SetMinValue(0);
        vsbItems.SetMaxValue(ItemScrollMaximum(static_cast<int>(itemList_.size())));
        // The scroll bar counts rows and topItemIndex_ counts items: index 12 becomes row 4. The
        // range is set first so that the row is applied to the new list.
        vsbItems.SetValue(vb::CInt(topItemIndex_ / 3.0));
    });
}

void FrmCityStore::modSelectClass(int position) {
    RunReported(kModule, "modSelectClass", [&] {
        if (classList_.empty()) return;
        // Choosing the current class again does nothing, except for class 0, which PollStock lists
        // again through this method.
        if (position == selection_.SelectedClass && position != 0) return;
        selection_.SelectedClass = static_cast<std::int16_t>(position);
        modLoadItems(selection_.SelectedClass);
        // modLoadItems has just restored the old scroll row; a newly chosen class starts at the
        // top instead.
        vsbItems.SetValue(0);
    });
}

void FrmCityStore::ScrollChanged() {
    // The scroll bar's events carry on past an error.
    try {
        topItemIndex_ = vsbItems.Value() * kGridColumns;
        modShowItems(topItemIndex_);
    } catch (const std::exception&) {
        // The scroll bar's events carry on past an error.
    }
}

// Each filled cell keeps its item number in the tag, where modSelectItem reads it back. An empty
// tag marks a cell with nothing to choose.
bool FrmCityStore::modShowItems(int top) {
    return RunReported(kModule, "modShowItems", [&] {
        for (int cell = 0; cell < kGridCells; ++cell) {
            auto& image = imgItem(cell);
            const int position = top + cell;
            if (position < 0 || position >= static_cast<int>(itemList_.size())) {
                image.SetPicture(forms::Picture());
                image.SetTag("");
                image.SetToolTipText("Empty");
                continue;
            }
            const int item = itemList_[static_cast<std::size_t>(position)];
            image.SetPicture(KindPicture(item));
            image.SetToolTipText(ItemKind(item).Name);
            image.SetTag(std::to_string(item));
        }
    });
}

bool FrmCityStore::modShowSelectedItem(int item) {
    return RunReported(kModule, "modShowSelectedItem", [&] { lblSelectedItem.SetCaption(StockLine(item)); });
}

// Returns true only when the cell held an item and the selection went through without an error.
bool FrmCityStore::modSelectItem(int cell) {
    bool chosen = false;
    RunReported(kModule, "modSelectItem", [&] {
        const std::string& tag = imgItem(cell).Tag();
        if (tag.empty()) return;
        const int item = std::stoi(tag);
        // A store item and a character slot are not selected together, so the slot is dropped
        // before the store item is set.
        selection_.SelectedCharacterSlot = -1;
        selection_.SelectedStoreItem = static_cast<std::int16_t>(item);
        selection_.SelectedAlignment = static_cast<std::int16_t>(SingleStockedAlignment(item));
        modUpdateItemInfo();
        chosen = true;
    });
    return chosen;
}

void FrmCityStore::ItemClick(int cell) {
    RunReported(kModule, "imgItem_Click", [&] {
        if (loadingShown_) {
            LogMessage(kWaitForStock);
            return;
        }
        modSelectItem(cell);
    });
}

void FrmCityStore::ClassClick(int button) {
    try {
        if (loadingShown_) {
            LogMessage(kWaitForStock);
            return;
        }
        // A button number counts from the left edge of the strip, so the strip's first class is
        // added to get the position in the list.
        modSelectClass(topClassIndex_ + button);
    } catch (const std::exception&) {
        // A class that cannot be shown leaves the list as it was.
    }
}

void FrmCityStore::ClassArrowClick(int arrow, bool toTheEnd) {
    try {
        if (loadingShown_) return;
        // Arrow 1 moves in one direction and any other arrow in the opposite one.
        topClassIndex_ = StripTop(topClassIndex_, static_cast<int>(classList_.size()), arrow == 1, toTheEnd);
        modShowClasses(topClassIndex_);
    } catch (const std::exception&) {
        // The class strip stays where it was.
    }
}

// Asks for a name, then switches to the item's class, scrolls to it and selects it as a click
// would. Cancelling or an empty text ends quietly, and a missing or ambiguous name gets a message;
// all of these return false.
bool FrmCityStore::modSearchForItem() {
    bool found = false;
    RunReported(kModule, "modSearchForItem", [&] {
        const std::string text =
            qvInputBox("Search for Item", "Enter the name of the item you wish to search for!");
        if (text.empty()) return;
        const SearchResult result = FindStockItem(text);
        if (result.outcome == SearchOutcome::NotFound) {
            qvMessageBox("Item Not Found!", kInformation, "Sorry!");
            return;
        }
        if (result.outcome == SearchOutcome::Ambiguous) {
            qvMessageBox("Item name is ambiguous!", kInformation, "Sorry!");
            return;
        }
        const int item = StockEntry(Tables().StoreStock, result.stockPosition).Kind;
        const int general = GeneralClassOfKind(item);
        const auto classAt = std::find(classList_.begin(), classList_.end(), general);
        // The class is switched first because itemList_ holds one class at a time, and the lookup
        // below needs the item's own.
        if (classAt != classList_.end()) modSelectClass(static_cast<int>(classAt - classList_.begin()));
        const auto listed = std::find(itemList_.begin(), itemList_.end(), item);
        if (item > 0 && listed != itemList_.end()) {
            const int position = static_cast<int>(listed - itemList_.begin());
            vsbItems.SetValue(SearchTopRow(position));
            // The row is read back from the scroll bar, so the cell is worked out from the row it
            // really holds. With three columns, position 14 and row 2 give cell 14 - 6 = 8.
            const int row = vsbItems.Value();
            modShowItems(row * kGridColumns);
            ItemClick(position - kGridColumns * row);
        }
        found = true;
    });
    return found;
}

bool FrmCityStore::modRequestItemlist() {
    return RunReported(kModule, "modRequestItemList", [&] {
        // Old entries are emptied before the request goes out, so the reply does not mix with the
        // previous stock.
        for (auto& entry : Tables().StoreStock)
            entry = StoreStockEntry{};
        LinkToServer().Send(msg::ItemStockRequest{});
        // The new time differs from the last one seen, which wakes PollStock.
        ItemStoreStock().StoreStockTime = vb::Timer();
    });
}

// Rebuilds the class strip and item list while stock is arriving, keeping the player's place where
// it still exists. The stock time serves as the change mark, compared with the one seen at the
// last full pass.
void FrmCityStore::PollStock() {
    RunReported(kModule, "timUpdateItemInfo_Timer", [&] {
        const float now = vb::Timer();
        ItemStoreStockState& stock = ItemStoreStock();
        // With 100 last seen and the clock at 106, a stock time still at 100 means nothing new, so
        // the poll stops here. The absolute difference also covers Timer falling back to 0 at
        // midnight.
        if (std::fabs(now - lastSeenStockTime_) > kStaleSeconds &&
            stock.StoreStockTime == lastSeenStockTime_) {
            storeLoading_ = false;
            return;
        }
        storeLoading_ = true;
        const int top = topClassIndex_;
        const int selected = selection_.SelectedClass;
        modLoadClasses();
        if (classList_.empty()) return;
        const int last = static_cast<int>(classList_.size()) - 1;
        // The new class list can be shorter. With four classes left, a strip top of 5 becomes 3,
        // and the item scroll restarts because it belonged to another place in the list.
        if (top > last) {
            topClassIndex_ = last;
            topItemIndex_ = 0;
        }
        modShowClasses(topClassIndex_);
        if (selection_.SelectedClass == -1) selection_.SelectedClass = 0;
        if (selected > last) {
            selection_.SelectedClass = static_cast<std::int16_t>(last);
            topItemIndex_ = 0;
        }
        modLoadItems(selection_.SelectedClass);
        if (stock.StoreStockComplete) storeLoading_ = false;
        // Two seconds without a new stock time count as finished even if the completion mark never
        // comes: stock time 100 is settled at 103 but not at 101.
        if (std::fabs(now - stock.StoreStockTime) > kSettledSeconds || stock.StoreStockComplete) {
            storeLoading_ = false;
            ShowLoading(false);
            if (selection_.SelectedClass == 0) {
                // The first class is always listed again from the top.
                modSelectClass(0);
            }
        } else {
            ShowLoading(true);
            lblSelectedItem.SetCaption("");
        }
        // Stored last, so a pass that ended early on an empty class list leaves a newer stock time
        // unseen for the next poll.
        lastSeenStockTime_ = stock.StoreStockTime;
    });
}

} // namespace vx::screens
