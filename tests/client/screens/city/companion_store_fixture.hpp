// The companion store over the main window: the picture packs it draws from (every
// interface picture a solid square of its own number, the store's city picture a colour),
// twenty monster kinds, the store's stock, the active character's companions, and
// recorders for the boxes, the server, the users link and the main window's misc pane.
#pragma once

#include "client/city/companion_store_list.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/users_link.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/city/frm_city_companion.hpp"
#include "platform/forms/forms.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/screens/city/city_fixture.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/client/screens/main/picture_packs.hpp"
#include "tests/support/service_fakes.hpp"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vxtest {

// The users link as the store uses it: internet play by a flag.
class CompanionStoreUsers : public vx::UsersLink {
  public:
    bool game = false;
    bool MultiplayerGame() override { return game; }
    bool MultiplayerMode() override { return game; }
};

// The main window's shown stat page and chosen companion as the store reads them.
class MiscPaneRecorder : public vx::PartyPanes, public vx::CityShopScreens, public vx::MainWindowHooks {
  public:
    int page = 0;
    int ActiveStatButton() override { return page; }
    // The main window's chosen companion reaches the loaded store, as the client's party
    // screens pass it.
    void SelectCompanionStoreSlot(int slot) override {
        if (auto* store = vx::screens::LoadedCompanionStore()) store->SetSelectedCharacterSlot(slot);
    }
};

class CompanionStoreTest : public MainWindowTest {
  protected:
    static constexpr int kKinds = 20;
    static constexpr int kRat = 0, kWarg = 1, kWolf = 2, kWolfhound = 3;
    static constexpr std::uint32_t kStoreColour = 0xB00385;
    static constexpr std::int16_t kFigure = 7;

    void SetUp() override {
        WritePacks();
        MainWindowTest::SetUp();
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
        vx::InstallService<vx::MessageBoxes>(&answers);
        std::vector<vx::MonsterRecord> kinds(kKinds);
        for (int k = 0; k < kKinds; ++k) {
            auto& kind = kinds[static_cast<std::size_t>(k)];
            kind.Name = "Beast" + std::string(k < 10 ? "0" : "") + std::to_string(k);
            // Base price 751.4684: one held costs 115, the store pays 51 for one of none held.
            kind.AvgAttack = 10;
            kind.AvgDefence = 10;
            kind.BaseHits = 20;
            kind.Stats[0] = 10;
            kind.Stats[5] = 10;
            kind.Level = 5;
            kind.EncounterLevel = 2;
            kind.ID = static_cast<std::int16_t>(40 + k);
            kind.Figure = kFigure;
        }
        kinds[kRat].Name = "Rat";
        kinds[kWarg].Name = "Warg";
        kinds[kWolf].Name = "Wolf";
        kinds[kWolfhound].Name = "Wolfhound";
        SetMonsters(kinds);
        vx::Tables().monsters.MonsterTable.emplace_back();
        vx::Tables().CompanionStoreStock.assign(kKinds + 1, vx::StoreStockEntry{-1, 0, {}});
        vx::LibraryRecord unknown;
        unknown.Knowledge = -1;
        vx::Tables().MonsterLibrary.assign(kKinds + 1, unknown);
        for (auto& member : vx::Party().PartyCharacters)
            for (auto& companion : member.Companions)
                companion.MonsterType = -1;
        vx::Party().ActiveCharacter = 0;
        vx::Party().ShownCharacter = 0;
        vx::Party().PartyTimeMarks.assign(2, 0.0f);
        Member(0).Gold = 1000 * vb::kCurrencyScale;
        // Every kind is drawn with one picture of the interface pack.
        auto& pictures = vx::CompanionPictures();
        pictures.Count = 1;
        pictures.Keys[1] = kFigure;
        pictures.Pictures[1] = vx::GetGraphic("UI", 1050);
    }
    void TearDown() override {
        vx::screens::ReleaseCompanionStore();
        store = nullptr;
        vb::UseSystemClock();
        vb::ResetRandom();
        MainWindowTest::TearDown();
        vxg::SetPackFolder("");
        vxg::SetGraphicReport(nullptr);
    }

    // Kind `kind` offered with counts Good, Neutral, Evil.
    static void Offer(int kind, std::array<std::int16_t, 3> counts) {
        auto& entry = vx::Tables().CompanionStoreStock.at(static_cast<std::size_t>(kind));
        entry.Kind = static_cast<std::int16_t>(kind);
        entry.Number = static_cast<std::int16_t>(40 + kind);
        for (std::size_t a = 0; a < counts.size(); ++a)
            entry.Amount[a] = counts[a];
    }
    // Kinds 0 to count - 1 offered, one of each in Neutral.
    static void OfferFirst(int count) {
        for (int k = 0; k < count; ++k)
            Offer(k, {0, 1, 0});
    }
    static std::int16_t& Held(int kind, int alignment) {
        return vx::Tables()
            .CompanionStoreStock.at(static_cast<std::size_t>(kind))
            .Amount.at(static_cast<std::size_t>(alignment));
    }
    // A companion of kind `kind` in slot `slot` of the active character.
    static vx::CompanionEntry& Own(int slot, int kind, int idLevel = 0, int hits = 5) {
        auto& c = Member(0).Companions.at(static_cast<std::size_t>(slot));
        c.MonsterType = static_cast<std::int16_t>(kind);
        c.MonsterID = static_cast<std::int16_t>(40 + kind);
        c.Alignment = 1;
        c.Hits = static_cast<std::int16_t>(hits);
        c.MaxHits = 20;
        c.BindLevel = 1;
        c.IDLevel = static_cast<std::int16_t>(idLevel);
        return c;
    }
    // Opens a fresh store as the city does: loaded, shown and given the focus.
    void Open() {
        vx::screens::ReleaseCompanionStore();
        vx::screens::CityPlaceScreens().OpenCompanionStore();
        store = vx::screens::LoadedCompanionStore();
        ASSERT_NE(store, nullptr);
        forms::DoEvents();
    }
    void Press(vx::screens::CompanionCommand command) {
        forms::input::Click(store->imgCommand(static_cast<int>(command)));
    }
    bool Shown(vx::screens::CompanionCommand command) const {
        return store->imgCommand(static_cast<int>(command)).Visible();
    }
    std::vector<std::string> RowNames() const {
        std::vector<std::string> names;
        for (int row = 0; row < vx::companion_store::kListRows; ++row)
            names.push_back(store->lblComp(row).Caption());
        return names;
    }
    // The clock at noon of a fixed day: the time of day is 43200 s.
    static void SetNoon() { vb::SetClock(45000.5); }

    vx::screens::FrmCityCompanion* store = nullptr; // the city's one store while open
    RecordingMessageBoxes answers;
    CompanionStoreUsers users;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    MiscPaneRecorder miscPane;
    vx::ScopedService<vx::PartyPanes> panesSlot{miscPane};
    vx::ScopedService<vx::CityShopScreens> shopsSlot{miscPane};
    vx::ScopedService<vx::MainWindowHooks> mainWindowSlot{miscPane};
    RecordingServerLink server;
    vx::ScopedService<vx::ServerLink> serverSlot{server};
    KeySeams keySeams;
    vx::ScopedService<vx::screens::MainWindowSeams> keySeamsSlot{keySeams};

  private:
    void WritePacks() {
        const std::string folder = dir.folder() + "packs/";
        std::filesystem::create_directories(folder);
        vxg::SetPackFolder(folder);
        auto square = [](int w, int h, std::uint32_t colour) {
            return vxg::PackPicture{w, h,
                                    std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), colour)};
        };
        std::map<std::int32_t, vxg::PackPicture> ui;
        for (int n = 100; n <= 199; ++n)
            ui[n] = square(4, 4, static_cast<std::uint32_t>(n));
        ui[112].pixels[0] = 0;
        for (int n = 1050; n <= 1069; ++n)
            ui[n] = square(84, 58, 0x400000u + static_cast<std::uint32_t>(n));
        std::map<std::int32_t, vxg::PackPicture> city;
        city[vx::screens::kCompanionStorePicture] = square(2, 2, kStoreColour);
        WritePicturePacks(folder, {.city = city, .ui = ui});
    }
};

} // namespace vxtest
