// The main window with companions to show: three monster kinds whose figures have cached
// pictures, the party screens that reach the companion pictures and the carry line, and the
// menus the main window opens recorded.
#pragma once

#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/presentation/character_sketches.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/party_windows.hpp"
#include "client/screens/main/companion_slots.hpp"
#include "client/screens/main/frm_main.hpp"
#include "client/screens/main/quick_buffers.hpp"
#include "platform/winapi/gdi.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace vxtest {

// The companion pictures and the carry line as the client's party screens reach them.
class CompanionScreens : public vx::PartyPanes, public vx::CityShopScreens {
  public:
    explicit CompanionScreens(vx::screens::FrmMain& main) : main_(main) {}
    void ShowCompanionPortrait(int slot, const vx::CompanionPortrait& portrait) override {
        main_.Panes().companions.ShowCompanionPortrait(slot, portrait);
    }
    void SetCarryLine(const std::string& text) override {
        main_.Panes().companions.lblCarryInfo.SetCaption(text);
    }
    void RefreshCarryLine() override { main_.Panes().companions.RefreshCarryLine(); }
    void qvcharSetInfo(const std::array<std::int16_t, 6>& numbers) override {
        main_.lblCall.SetTag(vx::screens::CallTagText(numbers));
    }
    void RefreshCompanionStore() override { ++storeRefreshes; }
    int storeRefreshes = 0;

  private:
    vx::screens::FrmMain& main_;
};

// The main window's hooks with the popup menus recorded instead of opened.
class MenuRecordingHooks : public vx::screens::FrmMainHooks {
  public:
    using FrmMainHooks::FrmMainHooks;
    void ActivatePopupMenu(int menuType) override { menus.push_back(menuType); }
    std::vector<int> menus;
};

// A plain picture of one colour, `size` pixels square.
inline forms::Picture SolidPicture(std::uint32_t colour, int size = 22) {
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size), colour);
    return vx::PictureFromBitmap(CreateBitmap(size, size, 1, 32, pixels.data()));
}

class CompanionPaneTest : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        std::vector<vx::MonsterRecord> kinds(3);
        const char* names[] = {"Ogre", "Wolf", "Bat"};
        for (std::size_t i = 0; i < kinds.size(); ++i)
            kinds[i].Name = names[i];
        SetMonsters(kinds);
        // What the misc pane names a described companion by.
        vx::Tables().data.MonsterClassTable = {{"Brute", 0}};
        vx::Tables().data.MonsterCategoryTable = {{"Beast", 0}};
        // Each kind's figure texture has its picture in the cache: red, green, blue.
        const std::uint32_t colours[] = {0x00c03020u, 0x0030a040u, 0x003050d0u};
        auto& cache = vx::CompanionPictures();
        for (int i = 0; i < 3; ++i) {
            auto& row = vx::Tables().monsters.MonsterTable[static_cast<std::size_t>(i)];
            row.SetIntegerAt(vx::MonsterTableEntry::kTexture, static_cast<std::int16_t>(70 + i));
            cache.Keys[static_cast<std::size_t>(i + 1)] = static_cast<std::int16_t>(70 + i);
            cache.Pictures[static_cast<std::size_t>(i + 1)] = SolidPicture(colours[i]);
        }
        cache.Count = 3;
        hooks = std::make_unique<MenuRecordingHooks>(*main);
        hooksSlot = std::make_unique<vx::ScopedService<vx::MainWindowHooks>>(*hooks);
        screens = std::make_unique<CompanionScreens>(*main);
        panesSlot = std::make_unique<vx::ScopedService<vx::PartyPanes>>(*screens);
        shopsSlot = std::make_unique<vx::ScopedService<vx::CityShopScreens>>(*screens);
        for (auto& entry : Member(0).Companions)
            entry.MonsterType = -1;
        for (auto& entry : Member(1).Companions)
            entry.MonsterType = -1;
        main->picCharData[0].SetVisible(true);
        main->picCharData[1].SetVisible(true);
    }
    void TearDown() override {
        shopsSlot.reset();
        panesSlot.reset();
        hooksSlot.reset();
        vx::ResetCompanionPictures();
        MainWindowTest::TearDown();
    }
    vx::screens::CompanionSlots& Slots() { return Panes().companions; }
    // Binds a companion of kind `kind` into the member's slot, then shows the member's companions.
    static vx::CompanionEntry& Bind(int member, int slot, int kind, int hits, int maxHits,
                                    const std::string& name = "") {
        auto& entry = Member(member).Companions[static_cast<std::size_t>(slot)];
        entry.MonsterType = static_cast<std::int16_t>(kind);
        entry.Hits = static_cast<std::int16_t>(hits);
        entry.MaxHits = static_cast<std::int16_t>(maxHits);
        entry.BindLevel = 35;
        entry.Name = vx::PadText(name, 15);
        return entry;
    }
    static void Show(int member = 0) { vx::qvcharShowCompanions(member); }
    // The kinds in the member's first four slots, -1 for an empty one.
    static std::vector<int> Kinds(int member = 0) {
        std::vector<int> kinds;
        for (int slot = 0; slot < vx::screens::kCompanionPictures; ++slot)
            kinds.push_back(Member(member).Companions[static_cast<std::size_t>(slot)].MonsterType);
        return kinds;
    }

    std::unique_ptr<MenuRecordingHooks> hooks;
    std::unique_ptr<vx::ScopedService<vx::MainWindowHooks>> hooksSlot;
    std::unique_ptr<CompanionScreens> screens;
    std::unique_ptr<vx::ScopedService<vx::PartyPanes>> panesSlot;
    std::unique_ptr<vx::ScopedService<vx::CityShopScreens>> shopsSlot;
};

} // namespace vxtest
