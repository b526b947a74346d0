// The item store over the main window, headless: picture packs with the store's background
// and command pictures (each a solid square of its own number), a small world of item kinds
// in five general classes, a stock, the active character's purse, and recorders for the
// party's windows, the users link and the server link.
#pragma once

#include "client/city/item_store_state.hpp"
#include "client/city/store_prices.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/utilities.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/city/frm_city_store.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/city/city_fixture.hpp"
#include "tests/client/screens/main/picture_packs.hpp"
#include "tests/support/service_fakes.hpp"

#include <array>
#include <memory>
#include <set>

namespace vxtest {

// The party's windows as the store uses them: the "No more room!" dialog (answering
// `destination`) and the bank's redraw.
class StoreWindows : public vx::PartyPanes, public vx::CityShopScreens, public vx::ChoiceDialogs {
  public:
    int GetDestinationSlot(int, const std::string& itemName) override {
        dialogs.push_back(itemName);
        return destination;
    }
    void UpdateBankItems() override { ++bankRedraws; }
    // The main window's chosen slot reaches the loaded store, as the client's party screens pass it.
    void SelectItemStoreSlot(int slot) override {
        if (auto* store = vx::screens::LoadedItemStore()) store->SetSelectedCharacterSlot(slot);
    }
    int destination = -1;
    int bankRedraws = 0;
    std::vector<std::string> dialogs;
};

// Connected now (`connected`) and playing in internet play (`game`).
class ItemStoreUsers : public vx::UsersLink {
  public:
    bool MultiplayerMode() override { return connected; }
    bool MultiplayerGame() override { return game; }
    bool connected = false;
    bool game = false;
};

class ItemStoreTest : public MainWindowTest {
  public:
    // Item kinds: general class 0 "Weapon", 1 "Armour", 2 "Charged", 3 "Jewel", 4 "Potion".
    enum Kind : int {
        kNothing = 0,
        kDagger = 1, // weapon, level 1 staple
        kSword = 2,  // weapon, comes in alignments
        kShield = 3, // armour
        kWand = 4,   // charged, class 23
        kRing = 5,   // jewel
        kPotion = 6, // class 29: charged but not combinable
        kGuildBlade = 7,
        kKinds = 8,
    };
    static constexpr int kActive = 0;

  protected:
    void SetUp() override {
        const std::string folder = dir.folder() + "packs/";
        std::filesystem::create_directories(folder);
        vxg::SetPackFolder(folder);
        std::map<std::int32_t, vxg::PackPicture> ui;
        ui[112] = Square(112);
        ui[112].pixels[0] = 0;
        for (int n = vx::screens::kStoreCommandPicture; n < vx::screens::kStoreCommandPicture + 22; ++n)
            ui[n] = Square(static_cast<std::uint32_t>(n));
        std::map<std::int32_t, vxg::PackPicture> city;
        city[vx::screens::kStoreBackgroundPicture] =
            vxg::PackPicture{2, 2, std::vector<std::uint32_t>(4, kBackground)};
        WritePicturePacks(folder, {.city = city, .ui = ui});
        MainWindowTest::SetUp();
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
        vx::InstallService<vx::PartyPanes>(&windows);
        vx::InstallService<vx::CityShopScreens>(&windows);
        vx::InstallService<vx::ChoiceDialogs>(&windows);
        vx::InstallService<vx::UsersLink>(&users);
        vx::InstallService<vx::ServerLink>(&server);
        vx::InstallService<vx::screens::MainWindowSeams>(&keySeams);
        vb::SetClock(45000.5); // noon: Timer() is 43200
        SetWorld();
    }
    void TearDown() override {
        vx::screens::UnloadItemStore();
        store = nullptr;
        MainWindowTest::TearDown();
        vxg::SetPackFolder("");
        vxg::SetGraphicReport(nullptr);
    }

    static std::uint32_t Shown(const forms::Image& image) {
        return image.GetPicture().IsNothing() ? 0 : image.GetPicture().Pixel(0, 0) & 0xFFFFFF;
    }
    static vxg::PackPicture Square(std::uint32_t colour) {
        return vxg::PackPicture{4, 4, std::vector<std::uint32_t>(16, colour)};
    }

    void SetWorld() {
        std::vector<vx::ItemRecord> items(kKinds);
        const std::array<const char*, kKinds> names{"Nothing", "Dagger", "Sword",  "Shield",
                                                    "Wand",    "Ring",   "Potion", "Guild Blade"};
        const std::array<int, kKinds> classes{0, 1, 1, 2, 23, 3, 29, 1};
        for (int i = 0; i < kKinds; ++i) {
            auto& kind = items[static_cast<std::size_t>(i)];
            kind.Name = names[static_cast<std::size_t>(i)];
            kind.ItemID = static_cast<std::int16_t>(100 + i);
            kind.Class = static_cast<std::int16_t>(classes[static_cast<std::size_t>(i)]);
            kind.Level = 2;
            kind.Price = 100;
        }
        items[kDagger].Level = 1;
        items[kDagger].Price = 20;
        items[kSword].AlignmentMask = 14;
        items[kWand].Charges = 10;
        items[kPotion].Charges = 3;
        items[kGuildBlade].GuildInterest = -1;
        items[kGuildBlade].AlignmentMask = 14;
        SetItems(items);
        // Class c belongs to general class: 0 for classes 0 and 1, 1 for 2, 3 for 3, 2 for the
        // charged classes, 4 for class 29.
        vx::ClassNameRecord weapon{"Blade", 0};
        vx::Tables().data.ItemClassTable.assign(32, weapon);
        vx::Tables().data.ItemClassTable[2] = {"Plate", 1};
        vx::Tables().data.ItemClassTable[3] = {"Band", 3};
        for (int c = 23; c <= 31; ++c)
            vx::Tables().data.ItemClassTable[static_cast<std::size_t>(c)] = {"Rod", 2};
        vx::Tables().data.ItemClassTable[29] = {"Flask", 4};
        vx::Tables().data.ItemCategoryTable = {
            {"Weapon", 2}, {"Armour", 1}, {"Charged", 1}, {"Jewel", 2}, {"Potion", 1}};
        vx::Tables().StoreStock.assign(kKinds + 1, vx::StoreStockEntry{});
        vx::LibraryRecord unknown;
        unknown.Knowledge = -1;
        vx::Tables().ItemLibrary.assign(kKinds + 1, unknown);
        vx::Party().PartyTimeMarks.assign(2, 0.0f);
        Character().Gold = 1000 * vb::kCurrencyScale;
        Character().BankGold = 0;
        for (auto& entry : Character().BankItems)
            entry.TableIndex = -1;
    }

    // Puts `count` pieces of `kind` in alignment `alignment` into the stock.
    static void Stock(int kind, int alignment, int count) {
        auto& entry = vx::Tables().StoreStock.at(static_cast<std::size_t>(kind));
        entry.Kind = static_cast<std::int16_t>(kind);
        entry.Number = static_cast<std::int16_t>(100 + kind);
        entry.Amount.at(static_cast<std::size_t>(alignment)) = static_cast<std::int16_t>(count);
    }
    static std::int16_t StockCount(int kind, int alignment) {
        return vx::Tables()
            .StoreStock.at(static_cast<std::size_t>(kind))
            .Amount.at(static_cast<std::size_t>(alignment));
    }
    static vx::CharacterRecord& Character() { return vx::Party().Member(kActive); }
    static vx::InventoryEntry& Slot(int slot) {
        return Character().Inventory.at(static_cast<std::size_t>(slot));
    }
    static vx::InventoryEntry& Carry(int slot, int kind, int alignment = 0, int charges = 0,
                                     int idLevel = 0) {
        vx::InventoryEntry& entry = Slot(slot);
        entry = vx::InventoryEntry{};
        entry.TableIndex = static_cast<std::int16_t>(kind);
        entry.ItemID = static_cast<std::int16_t>(100 + kind);
        entry.Alignment = static_cast<std::int16_t>(alignment);
        entry.Charges = static_cast<std::int16_t>(charges);
        entry.IDLevel = static_cast<std::int16_t>(idLevel);
        return entry;
    }
    static std::int64_t Gold() { return Character().Gold / vb::kCurrencyScale; }
    static std::string Money(std::int64_t amount) {
        return vx::FormatNumberText(amount * vb::kCurrencyScale, false);
    }

    // Opens a fresh store as the city does: loaded and shown, which activates it.
    void OpenStore() {
        vx::screens::UnloadItemStore();
        vx::screens::CityPlaceScreens().OpenItemStore();
        store = vx::screens::LoadedItemStore();
        ASSERT_NE(store, nullptr);
    }
    // Which command buttons show.
    std::set<int> ShownCommands() const {
        std::set<int> shown;
        for (int i = 0; i < vx::screens::kStoreCommands; ++i)
            if (store->imgCommand(i).Visible()) shown.insert(i);
        return shown;
    }
    // Clicks the cell showing `kind`; false when no cell shows it.
    bool ClickKind(int kind) {
        for (int cell = 0; cell < 9; ++cell) {
            if (store->imgItem(cell).Tag() != std::to_string(kind)) continue;
            forms::input::Click(store->imgItem(cell));
            return true;
        }
        return false;
    }
    void Command(int command) { forms::input::Click(store->imgCommand(command)); }

    static constexpr std::uint32_t kBackground = 0xA00384;
    vx::screens::FrmCityStore* store = nullptr; // the city's one store while open
    StoreWindows windows;
    ItemStoreUsers users;
    RecordingServerLink server;
    KeySeams keySeams;
};

} // namespace vxtest
