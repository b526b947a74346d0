// The bank and the morgue through the forms layer over the main window: their pictures,
// the bank's status line, slots, pages, gold buttons and drags both ways, the morgue's raise
// offer and commands, and the keys that leave them.
#include "client/city/morgue.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/rules/party_windows.hpp"
#include "client/screens/city/city_shop_windows.hpp"
#include "client/screens/city/frm_city_bank.hpp"
#include "client/screens/city/frm_city_morgue.hpp"
#include "client/screens/dungeon/frm_dungeon_main.hpp"
#include "client/screens/main/message_log.hpp"
#include "platform/forms/input.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/client/screens/main/picture_packs.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>

namespace {

using vx::screens::FrmCityBank;
using vx::screens::FrmCityMorgue;

// The choice prompt answered from a script; the gold line's refreshes counted.
class PromptScreens : public vx::PartyPanes, public vx::CityShopScreens, public vx::ChoiceDialogs {
  public:
    // Used up from the front, one for each prompt; once the script is empty, a prompt gets an
    // empty answer.
    std::deque<std::string> answers;
    std::vector<std::string> asked;
    int goldRefreshes = 0;
    // Keeps the tag, title and question for checks; the third text is dropped.
    std::string InteractPrompt(const std::string& title, const std::string& question, const std::string&,
                               const std::string& tag) override {
        asked.push_back(tag + " " + title + ": " + question);
        if (answers.empty()) return "";
        std::string next = answers.front();
        answers.pop_front();
        return next;
    }
    void RefreshStats(bool, int part) override {
        // Part 10 is the gold line; refreshes of other parts are not counted.
        if (part == 10) ++goldRefreshes;
    }
    // The item rules redraw the bank's slots through the party's windows, as the wiring's do.
    void ShowBankItem(int slot) override {
        // The bank may not be loaded, and then there is nothing to redraw. Without this forwarding
        // a change made by the item rules would not reach the pictures that the drag test looks
        // at.
        if (auto* bank = vx::screens::LoadedCityBank()) bank->ShowBankItem(slot);
    }
};

// Counts the requests to pick up the dead and reports success each time.
class PickupUsers : public vx::UsersLink {
  public:
    int pickups = 0;
    bool QVInterfacePickup() override {
        ++pickups;
        return true;
    }
};

// Runs the real bank and morgue forms over a main window, with small generated picture packs and
// the prompts replaced by scripts.
class BankMorgueScreenTest : public vxtest::MainWindowTest {
  protected:
    static constexpr std::uint32_t kCityBase = 0xA00000;

    // The packs have to be on disk and their folder set before the picture servers are created.
    // The main window hooks come after the base set-up, since they need its window.
    void SetUp() override {
        const std::string folder = dir.folder() + "packs/";
        std::filesystem::create_directories(folder);
        vxg::SetPackFolder(folder);
        std::map<std::int32_t, vxg::PackPicture> ui, city;
        // One colour for the whole picture, so a single pixel is enough to recognise it.
        auto solid = [](int w, int h, std::uint32_t colour) {
            return vxg::PackPicture{w, h,
                                    std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), colour)};
        };
        ui[112] = solid(8, 8, 0); // the frame: all see-through
        // Each button picture is filled with its own number as the colour, so the pixel read back
        // from a control tells which picture it shows.
        for (int n = 1070; n <= 1081; ++n)
            ui[n] = solid(4, 4, static_cast<std::uint32_t>(n));
        for (int n = 1120; n <= 1127; ++n)
            ui[n] = solid(4, 4, static_cast<std::uint32_t>(n));
        // The offset keeps the city pictures apart from the interface pictures, whose colours are
        // their bare numbers.
        city[906] = solid(2, 2, kCityBase + 906);
        city[910] = solid(2, 2, kCityBase + 910);
        vxtest::WritePicturePacks(folder, {.city = city, .ui = ui});
        MainWindowTest::SetUp();
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
        mainHooks = std::make_unique<vx::screens::FrmMainHooks>(*main);
        previousMain = vx::InstallService<vx::MainWindowHooks>(mainHooks.get());
        std::vector<vx::ItemRecord> items(4);
        items[1].Name = "Dagger";
        items[2].Name = "Shield";
        items[3].Name = "Lamp";
        SetItems(items);
        // -1 marks an empty slot or a missing companion. 0 is a valid table row, so a slot left at
        // 0 would count as filled.
        for (auto& member : vx::Party().PartyCharacters) {
            for (auto& entry : member.BankItems)
                entry.TableIndex = -1;
            for (auto& companion : member.Companions)
                companion.MonsterType = -1;
        }
        // Gold is kept in ten-thousandths: 100 in hand and 2,500 in the bank.
        Member(0).Gold = 100 * 10000;
        Member(0).BankGold = 2500 * 10000;
    }
    // Takes things down in reverse: first the two forms, then the hooks into the main window, then
    // the window itself in the base class.
    void TearDown() override {
        vx::screens::ReleaseCityBank();
        vx::screens::ReleaseCityMorgue();
        vx::InstallService<vx::MainWindowHooks>(previousMain);
        MainWindowTest::TearDown();
        vxg::SetPackFolder("");
        vxg::SetGraphicReport(nullptr);
    }
    // Gives the picture number that the set-up painted in, or 0 for a control without a picture.
    // The mask drops the top byte, which is no part of the number.
    static std::uint32_t Shown(const forms::Image& picture) {
        return picture.GetPicture().IsNothing() ? 0 : picture.GetPicture().Pixel(0, 0) & 0xFFFFFF;
    }
    static vx::InventoryEntry& Bank(int slot) {
        return Member(0).BankItems.at(static_cast<std::size_t>(slot));
    }
    static vx::InventoryEntry& Pack(int slot) {
        return Member(0).Inventory.at(static_cast<std::size_t>(slot));
    }
    // Starts from a fresh entry so that nothing of the earlier item stays, such as its equipped
    // mark. Set other fields after this call, not before it.
    static void Put(vx::InventoryEntry& entry, int kind) {
        entry = vx::InventoryEntry{};
        entry.TableIndex = static_cast<std::int16_t>(kind);
    }
    static FrmCityBank& OpenBank() { return vx::screens::ShowCityBank(); }
    static FrmCityMorgue& OpenMorgue() { return vx::screens::ShowCityMorgue(); }

    std::unique_ptr<vx::screens::FrmMainHooks> mainHooks;
    vx::MainWindowHooks* previousMain = nullptr;
    PromptScreens screens;
    // These three come after screens on purpose: members are destroyed in reverse order, so each
    // service is withdrawn before the object behind it goes.
    vx::ScopedService<vx::PartyPanes> panesSlot{screens};
    vx::ScopedService<vx::CityShopScreens> shopsSlot{screens};
    vx::ScopedService<vx::ChoiceDialogs> dialogsSlot{screens};
};

TEST_F(BankMorgueScreenTest, TheBankShowsItsButtonsStatusAndSlots) {
    Put(Bank(0), 1);
    Put(Bank(3), 2);
    Put(Bank(12), 3);
    FrmCityBank& bank = OpenBank();
    // The pictures of the buttons at rest. The information button has its picture too, although it
    // is hidden until a filled slot is selected.
    const int pictures[] = {1070, 1072, 1074, 1076, 1078, 1080};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Shown(bank.imgCommand(i)), static_cast<std::uint32_t>(pictures[i])) << i;
    EXPECT_FALSE(bank.imgCommand(FrmCityBank::kInformation).Visible());
    // The bank has 40 slots and three are taken, one of them on the second page, so the count
    // covers all pages and not just the visible one.
    EXPECT_EQ(bank.lblStatus.Caption(), "You have 2,500 gold and 37 free Bank slots available.");
    // 40 slots in pages of ten make four pages, with the values 0 to 3.
    EXPECT_EQ(bank.RTVScrollItems.MaxValue(), 3);
    EXPECT_FALSE(bank.imgItem(0).GetPicture().IsNothing());
    EXPECT_EQ(bank.imgItem(0).Tag(), "BANK");
    EXPECT_TRUE(bank.imgItem(1).GetPicture().IsNothing());
    EXPECT_FALSE(bank.imgItem(3).GetPicture().IsNothing());
    forms::input::SaveScreenshot(bank, "city_bank");

    // Pages of ten: value 1 shows slots 10 to 19, value 3 slots 30 to 39.
    bank.RTVScrollItems.SetValue(1);
    EXPECT_EQ(bank.TopItemIndex(), 10);
    // Slot 12 is picture 2 on the page that begins at 10.
    EXPECT_FALSE(bank.imgItem(2).GetPicture().IsNothing());
    EXPECT_TRUE(bank.imgItem(0).GetPicture().IsNothing());
    bank.RTVScrollItems.SetValue(3);
    EXPECT_EQ(bank.TopItemIndex(), 30);
    bank.RTVScrollItems.SetValue(0);

    // Selecting: the information button only for a filled slot.
    forms::input::Click(bank.imgItem(3));
    EXPECT_EQ(bank.SelectedItem(), 3);
    EXPECT_TRUE(bank.imgCommand(FrmCityBank::kInformation).Visible());
    EXPECT_NE(bank.lblSelectedItem.Caption().find("Shield"), std::string::npos)
        << bank.lblSelectedItem.Caption();
    forms::input::Click(bank.imgItem(1));
    EXPECT_FALSE(bank.imgCommand(FrmCityBank::kInformation).Visible());
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(BankMorgueScreenTest, GoldButtonsMoveGoldAndRedrawTheStatus) {
    FrmCityBank& bank = OpenBank();
    // With a shift value of 1 the whole amount moves without a question: 100 gold joins the 2,500.
    forms::input::MouseDown(bank.imgCommand(FrmCityBank::kDeposit), forms::vbLeftButton, 1, 0, 0);
    forms::input::MouseUp(bank.imgCommand(FrmCityBank::kDeposit), forms::vbLeftButton, 1, 0, 0);
    EXPECT_EQ(Member(0).Gold, 0);
    EXPECT_EQ(bank.lblStatus.Caption(), "You have 2,600 gold and 40 free Bank slots available.");
    // With no shift the amount is asked for, and the full balance is offered as the default.
    boxes.answers = {"600"};
    forms::input::MouseDown(bank.imgCommand(FrmCityBank::kWithdraw), forms::vbLeftButton, 0, 0, 0);
    forms::input::MouseUp(bank.imgCommand(FrmCityBank::kWithdraw), forms::vbLeftButton, 0, 0, 0);
    ASSERT_FALSE(boxes.asked.empty());
    EXPECT_EQ(boxes.asked.back().prompt, "Withdraw how much?");
    EXPECT_EQ(boxes.asked.back().defaultText, "2600");
    EXPECT_EQ(Member(0).Gold, 600 * 10000);
    EXPECT_EQ(bank.lblStatus.Caption(), "You have 2,000 gold and 40 free Bank slots available.");
    // Back to its resting picture after the button is released.
    EXPECT_EQ(Shown(bank.imgCommand(FrmCityBank::kWithdraw)), 1072u);
    // One refresh of the main window's gold line for each of the two transfers.
    EXPECT_EQ(screens.goldRefreshes, 2);
    // A typed text that is no amount changes nothing.
    boxes.answers = {"plenty"};
    // The press alone is enough to trigger the question; no release is sent here.
    forms::input::MouseDown(bank.imgCommand(FrmCityBank::kDeposit), forms::vbLeftButton, 0, 0, 0);
    EXPECT_EQ(Member(0).Gold, 600 * 10000);
    EXPECT_EQ(log.Texts().back(), "\"plenty\" is not an amount of gold!");
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(BankMorgueScreenTest, ItemsAreDraggedBetweenBankSlotsAndFromTheInventory) {
    Put(Bank(0), 1);
    Put(Pack(2), 3);
    FrmCityBank& bank = OpenBank();
    // A bank slot onto another bank picture: the two slots swap.
    forms::input::MouseMove(bank.imgItem(0), forms::vbLeftButton, 0, 10, 10);
    ASSERT_TRUE(forms::input::Dragging());
    forms::input::Drop(bank.imgItem(4), 10, 10);
    EXPECT_EQ(Bank(0).TableIndex, -1);
    EXPECT_EQ(Bank(4).TableIndex, 1);
    EXPECT_FALSE(bank.imgItem(4).GetPicture().IsNothing());
    // An empty slot starts no drag.
    forms::input::MouseMove(bank.imgItem(0), forms::vbLeftButton, 0, 12, 12);
    EXPECT_FALSE(forms::input::Dragging());

    // An inventory picture of the main window onto a bank picture: into that slot.
    auto& items = Panes().items;
    items.UpdateItems();
    // The tag tells where a dragged picture comes from: "ITEM" for the inventory, "BANK" for the
    // bank. The picture has to be drawn first, hence the update above.
    ASSERT_EQ(items.imgItem(2).Tag(), "ITEM");
    items.imgItem(2).Drag(forms::vbBeginDrag);
    forms::input::Drop(bank.imgItem(7), 10, 10);
    EXPECT_EQ(Bank(7).TableIndex, 3);
    EXPECT_EQ(Pack(2).TableIndex, -1);
    // Slots 4 and 7 are filled now, so 38 of the 40 are free.
    EXPECT_EQ(bank.lblStatus.Caption(), "You have 2,500 gold and 38 free Bank slots available.");
    // And back: the main window takes a dragged bank picture's slot from the bank's page.
    bank.RTVScrollItems.SetValue(0);
    forms::input::MouseMove(bank.imgItem(7), forms::vbLeftButton, 0, 10, 10);
    ASSERT_TRUE(forms::input::Dragging());
    ASSERT_EQ(forms::input::DragSource(), &bank.imgItem(7));
    forms::input::Drop(bank.imgItem(7), 10, 10); // onto itself: nothing moves
    EXPECT_EQ(Bank(7).TableIndex, 3);
    // A picture index only means something together with the page, so the top index is added to
    // get the bank slot. The second argument is the inventory slot.
    items.GrabItemFromBank(7 + bank.TopItemIndex(), 2);
    EXPECT_EQ(Pack(2).TableIndex, 3);
    EXPECT_EQ(Bank(7).TableIndex, -1);
    // The call swaps the two slots instead of copying one way, so repeating it puts the lamp back
    // in the bank.
    items.GrabItemFromBank(7, 2);
    EXPECT_EQ(Bank(7).TableIndex, 3);
    // An equipped one stays where it is.
    Put(Pack(3), 2);
    // Set after Put, which would have cleared it.
    Pack(3).Equipped = 1;
    items.imgItem(3).Drag(forms::vbBeginDrag);
    forms::input::Drop(bank.imgItem(8), 10, 10);
    EXPECT_EQ(Pack(3).TableIndex, 2);
    EXPECT_EQ(log.Texts().back(), "Item must be unequipped to place in bank!");
    forms::input::SaveScreenshot(bank, "city_bank_items");
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(BankMorgueScreenTest, EscapeLeavesAndAnUnloadedBankComesBackFresh) {
    FrmCityBank& bank = OpenBank();
    bank.RTVScrollItems.SetValue(2);
    // 27 is the Escape key.
    forms::input::KeyDown(bank, 27);
    EXPECT_FALSE(bank.Visible());
    EXPECT_EQ(OpenBank().TopItemIndex(), 20); // hidden, not unloaded: the page stays
    // From here on the reference taken at the start must not be used; the form is looked up again,
    // and the new one opens on page 0.
    vx::screens::LoadedCityBank()->Unload();
    EXPECT_EQ(vx::screens::LoadedCityBank(), nullptr);
    EXPECT_EQ(OpenBank().TopItemIndex(), 0);
}

TEST_F(BankMorgueScreenTest, TheMorgueOffersTheFirstDeadCompanionAndRunsItsCommands) {
    vxtest::MainWindowTest::SetMonsters({[] {
        vx::MonsterRecord warg;
        warg.Name = "Warg";
        warg.EncounterLevel = 2;
        warg.Level = 10;
        return warg;
    }()});
    auto& companion = Member(0).Companions[1];
    // Row 0 of the monster table, which holds only the warg.
    companion.MonsterType = 0;
    companion.MaxHits = 20;
    // No hits left out of 20: that is what makes the companion dead and open to an offer.
    companion.Hits = 0;
    FrmCityMorgue& morgue = OpenMorgue();
    const int pictures[] = {1126, 1122, 1124, 1120};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Shown(morgue.imgCommand(i)), static_cast<std::uint32_t>(pictures[i])) << i;
    EXPECT_EQ(morgue.RaiseCompanionSlot(), 1);
    EXPECT_EQ(morgue.CompanionRaiseCostShown(), 94);
    // The slot is counted from 0 inside and from 1 for the player, so slot 1 appears as Companion
    // #2.
    EXPECT_EQ(morgue.imgCommand(FrmCityMorgue::kRaise).ToolTipText(),
              std::string(vx::kMorgueRaiseTip) + "    right-click to raise Companion #2 for 94");
    forms::input::SaveScreenshot(morgue, "city_morgue");

    PickupUsers users;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    forms::input::Click(morgue.imgCommand(FrmCityMorgue::kCarry));
    EXPECT_EQ(users.pickups, 1);

    // The companion raised: the tool tip goes back to its plain text.
    screens.answers = {"-11"};
    boxes.answers = {"6"};
    vb::ScriptRandom({0.1F});
    forms::input::Click(morgue.imgCommand(FrmCityMorgue::kRaise));
    EXPECT_EQ(companion.Hits, 20);
    // The 94 shown in the offer is the price taken, and 6 gold remain.
    EXPECT_EQ(Member(0).Gold, (100 - 94) * 10000);
    EXPECT_EQ(morgue.imgCommand(FrmCityMorgue::kRaise).ToolTipText(), vx::kMorgueRaiseTip);
    // Hands the generator back, so that later tests do not run on the scripted number.
    vb::ResetRandom();

    forms::input::KeyDown(morgue, 27);
    EXPECT_FALSE(morgue.Visible());
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The party's windows reach the bank and the morgue only while they are loaded.
TEST_F(BankMorgueScreenTest, ThePartysWindowsRefreshTheLoadedBankAndMorgue) {
    vx::screens::CityShopWindows party;
    // Nothing loaded: nothing drawn, and no bank page to count a dragged picture from.
    party.RefreshBankScreen();
    party.RefreshBankGold();
    party.ShowBankItem(0);
    party.UpdateBankItems();
    party.RefreshMorgue();
    EXPECT_THROW(party.BankTopItemIndex(), vb::RuntimeError);

    FrmCityBank& bank = OpenBank();
    bank.RTVScrollItems.SetValue(1);
    EXPECT_EQ(party.BankTopItemIndex(), 10);
    // Changes the data behind the form's back; the caption follows only through the refresh below.
    Member(0).BankGold = 7 * 10000;
    party.RefreshBankGold();
    EXPECT_EQ(bank.lblStatus.Caption(), "You have 7 gold and 40 free Bank slots available.");
    // On the page that starts at 10, slot 11 is picture 1, slot 12 picture 2 and slot 13 picture
    // 3. Each refresh gets a slot of its own, so a picture that appears must come from the call
    // just made.
    Put(Bank(11), 2);
    party.ShowBankItem(11);
    EXPECT_FALSE(bank.imgItem(1).GetPicture().IsNothing());
    Put(Bank(12), 3);
    party.UpdateBankItems();
    EXPECT_FALSE(bank.imgItem(2).GetPicture().IsNothing());
    Put(Bank(13), 3);
    party.RefreshBankScreen();
    EXPECT_FALSE(bank.imgItem(3).GetPicture().IsNothing());
    // The full refresh redraws the status along with the pictures: three slots are filled by now,
    // which leaves 37.
    EXPECT_EQ(bank.lblStatus.Caption(), "You have 7 gold and 37 free Bank slots available.");

    FrmCityMorgue& morgue = OpenMorgue();
    // -1 means there is no companion to raise.
    EXPECT_EQ(morgue.RaiseCompanionSlot(), -1);
    vxtest::MainWindowTest::SetMonsters({vx::MonsterRecord{}});
    Member(0).Companions[3].MonsterType = 0;
    Member(0).Companions[3].MaxHits = 5;
    // The morgue was opened before this companion existed, so the offer changes only when it is
    // refreshed.
    party.RefreshMorgue();
    EXPECT_EQ(morgue.RaiseCompanionSlot(), 3);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

} // namespace
