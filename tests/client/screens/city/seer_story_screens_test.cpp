// The seer's shop and the lord's hall through the forms layer: their pictures from the
// graphic servers, the rune pages and the selection, the purchase, the lord's status,
// briefing, history and leaving, with screenshots of each look.
#include "client/city/story_missions.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/info_files.hpp"
#include "client/data/secured_files.hpp"
#include "client/data/small_record_files.hpp"
#include "client/data/system_state.hpp"
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/spell_record.hpp"
#include "client/screens/city/city_place_screens.hpp"
#include "client/screens/city/frm_city_seer.hpp"
#include "client/screens/city/frm_lords_hall.hpp"
#include "platform/forms/input.hpp"
#include "platform/graphics/graphic_server.hpp"
#include "platform/graphics/picture_pack.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/client/data/data_fixture.hpp"
#include "tests/client/screens/main/game_log_lines.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/client/screens/main/picture_packs.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using vx::screens::FrmCitySeer;
using vx::screens::FrmLordsHall;

// Added to sixteen times the picture number, so background 905 is filled with 0x300000 + 0x3890 =
// 0x303890. The three backgrounds come out in different colours, none of them in the 0x4040xx
// range of the buttons.
constexpr std::uint32_t kCityBase = 0x300000;

// Picture packs: every interface button picture a square of its own number, the frame 112
// with a transparent top-left pixel, and the three city backgrounds a colour of their number.
class CityServicePacks : public vxtest::MainWindowTest {
  protected:
    // The packs must be on disk and the pack folder set before the graphic servers are created
    // further down. The fixture's own folder is used ahead of the base SetUp, so it has to exist
    // from construction on.
    void SetUp() override {
        const std::string folder = dir.folder() + "packs/";
        std::filesystem::create_directories(folder);
        vxg::SetPackFolder(folder);
        std::map<std::int32_t, vxg::PackPicture> ui;
        // Fills a square with 0x404040 plus its number, the coding that Shown undoes. Picture 1116
        // (0x45C) becomes 0x40449C in all its pixels, so reading one of them is enough to tell
        // which picture a button has.
        const auto square = [](int n, int side) {
            return vxg::PackPicture{side, side,
                                    std::vector<std::uint32_t>(static_cast<std::size_t>(side * side),
                                                               0x404040u + static_cast<std::uint32_t>(n))};
        };
        ui[112] = square(112, 8);
        ui[112].pixels.assign(64, 0);
        // Indexes 0 to 7 and 56 to 63 are the first and last rows of the 8 by 8 frame. Both get
        // the colour of the corner pixel, while the six rows between stay 0.
        for (int i = 0; i < 8; ++i) {
            ui[112].pixels[static_cast<std::size_t>(i)] = 0x806040;
            ui[112].pixels[static_cast<std::size_t>(56 + i)] = 0x806040;
        }
        // The range takes in the pressed pictures as well as the resting ones, for example 1117
        // beside 1116.
        for (int n = 1100; n <= 1119; ++n)
            ui[n] = square(n, 16);
        std::map<std::int32_t, vxg::PackPicture> city;
        for (int n : {905, 908, 950})
            city[n] = vxg::PackPicture{
                4, 4, std::vector<std::uint32_t>(16, kCityBase + static_cast<std::uint32_t>(n) * 16)};
        vxtest::WritePicturePacks(folder, {.city = city, .ui = ui});
        MainWindowTest::SetUp();
        ASSERT_TRUE(vx::graCreateServers()) << (reports.empty() ? "" : reports.front());
        std::filesystem::create_directories(dir.folder() + "System/Vexmor/");
        vx::SetLoadedSystemHeader(vxtest::TestHeader());
    }
    // Hiding a screen leaves it loaded, so both are released here, whichever one the test opened,
    // before the base fixture is taken down. The pack folder and the graphic report are global and
    // would otherwise carry over into the next test.
    void TearDown() override {
        vx::screens::ReleaseSeerScreen();
        vx::screens::ReleaseLordsHall();
        MainWindowTest::TearDown();
        vxg::SetPackFolder("");
        vxg::SetGraphicReport(nullptr);
    }
    // Gives back the picture number painted into a button, or 0 when it has no picture. The mask
    // drops the top byte before the base is taken off: 0x40449C - 0x404040 = 0x45C, which is 1116.
    static std::uint32_t Shown(const forms::Image& button) {
        return button.GetPicture().IsNothing() ? 0 : (button.GetPicture().Pixel(0, 0) & 0xFFFFFF) - 0x404040u;
    }
    vxtest::GameLogLines log;
};

class SeerScreenTest : public CityServicePacks {
  protected:
    // Fills the tables before opening the seer, since the first page is built from them. Entry i
    // sells spell i for 50 + 10 * i gold at level 2 + i. Twelve entries are two more than the ten
    // rune slots, so one page cannot hold them all.
    void SetUp() override {
        CityServicePacks::SetUp();
        std::vector<vx::SpellRecord> spells;
        for (int i = 0; i < 12; ++i) {
            vx::SpellRecord spell;
            spell.Name = "Spell" + std::to_string(i);
            spells.push_back(spell);
        }
        SetSpells(spells);
        // The table is global, so it is cleared first; leftover entries would change the scroll
        // range and the indexes the tests count on.
        auto& seer = vx::Tables().data.SeerSpellTable;
        seer.clear();
        for (int i = 0; i < 12; ++i)
            seer.push_back({static_cast<std::int16_t>(i), 50 + 10 * i, static_cast<std::int16_t>(2 + i),
                            "A cast of spell " + std::to_string(i)});
        places.OpenSeer();
        seer_ = vx::screens::LoadedSeerScreen();
        ASSERT_NE(seer_, nullptr);
    }
    FrmCitySeer& Seer() { return *seer_; }
    vx::screens::CityPlaceScreens places;

  private:
    // Not owned: the pointer is good until ReleaseSeerScreen runs in TearDown, and hiding the form
    // does not end it.
    FrmCitySeer* seer_ = nullptr;
};

TEST_F(SeerScreenTest, OpeningShowsTheButtonsAndTheFirstPageOfRunes) {
    EXPECT_TRUE(forms::IsFormLoaded(Seer()));
    EXPECT_TRUE(Seer().Visible());
    // In order of button index, which is not the order of the picture numbers. Button 3 buys and
    // button 4 leaves, as later tests show.
    const std::uint32_t pictures[] = {1116, 1114, 1118, 1112, 1110};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Shown(Seer().imgCommand(i)), pictures[i]);
        EXPECT_TRUE(Seer().imgCommand(i).Visible());
    }
    EXPECT_EQ(Seer().RTVScrollbarSpells.MaxValue(), 3);
    EXPECT_EQ(Seer().TopSpellIndex(), 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Seer().imgSpell(i).Tag(), std::to_string(i));
        EXPECT_EQ(Seer().imgSpell(i).ToolTipText(), "A cast of spell " + std::to_string(i));
    }
    // -1 stands for no selection; 0 would be the first table entry.
    EXPECT_EQ(Seer().SelectedSpell(), -1);
    forms::input::SaveScreenshot(Seer(), "seer_first_page");
}

TEST_F(SeerScreenTest, ScrollingToTheEndShowsEmptyRunesThatSelectNothing) {
    Seer().RTVScrollbarSpells.SetValue(3);
    // Scroll value 3 puts entry 6 on top, which is two entries per step. Slots 0 to 5 then hold
    // entries 6 to 11, and slots 6 to 9 have nothing to show.
    EXPECT_EQ(Seer().TopSpellIndex(), 6);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const bool empty = 6 + i >= 12;
        EXPECT_EQ(Seer().imgSpell(i).Tag().empty(), empty);
        if (empty) {
            EXPECT_EQ(Seer().imgSpell(i).ToolTipText(), "Empty");
        }
    }
    // Slot 8 would be entry 14, past the end of the table, so the click must leave the selection
    // at -1. Slot 1 gives 6 + 1 = 7: the selection is a table index, not a slot number.
    forms::input::Click(Seer().imgSpell(8));
    EXPECT_EQ(Seer().SelectedSpell(), -1);
    forms::input::Click(Seer().imgSpell(1));
    EXPECT_EQ(Seer().SelectedSpell(), 7);
    // Entry 7 has level 2 + 7 = 9 and cost 50 + 70 = 120.
    EXPECT_EQ(Seer().lblSelectedSpell.Caption(), "Spell7\r\nCast at Level 9\r\nFor a cost of 120");
    forms::input::SaveScreenshot(Seer(), "seer_last_page_selected");
}

TEST_F(SeerScreenTest, BuyingWithoutASelectionTakesNothing) {
    // A member's gold is held in ten-thousandths, while the seer's costs are in whole gold. There
    // is plenty here, so the missing selection is what stops the purchase.
    Member(0).Gold = 500 * 10000;
    forms::input::Click(Seer().imgCommand(3));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"SEER: No spell selected!"}));
    EXPECT_EQ(Member(0).Gold, 500 * 10000);
}

TEST_F(SeerScreenTest, BuyingBeyondTheGoldIsToldInTheLog) {
    // Entry 2 costs 50 + 20 = 70, more than the 10 gold held. The rune is clicked first because
    // without a selection the other message would come.
    Member(0).Gold = 10 * 10000;
    forms::input::Click(Seer().imgSpell(2));
    forms::input::Click(Seer().imgCommand(3));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"SEER: Not enough gold!"}));
    EXPECT_EQ(Member(0).Gold, 10 * 10000);
}

TEST_F(SeerScreenTest, APaidCastTakesTheEntrysCost) {
    Member(0).Gold = 500 * 10000;
    forms::input::Click(Seer().imgSpell(2));
    forms::input::Click(Seer().imgCommand(3));
    EXPECT_EQ(Member(0).Gold, 430 * 10000);
    // The cost is scaled by 10000 to be taken from the gold; this check makes sure the scaled
    // value is not written back into the table.
    EXPECT_EQ(vx::Tables().data.SeerSpellTable[2].Cost, 70);
}

TEST_F(SeerScreenTest, EscapeAndLeavingHideWithoutUnloading) {
    forms::input::KeyDown(Seer(), 27);
    EXPECT_FALSE(Seer().Visible());
    EXPECT_TRUE(forms::IsFormLoaded(Seer()));
    // Opening again shows the form already loaded, which is why the pointer kept from SetUp still
    // sees it become visible.
    places.OpenSeer();
    EXPECT_TRUE(Seer().Visible());
    forms::input::Click(Seer().imgCommand(4));
    EXPECT_FALSE(Seer().Visible());
    EXPECT_TRUE(forms::IsFormLoaded(Seer()));
}

// The pressed look is the resting picture's number plus one, held until the button is let go.
TEST_F(SeerScreenTest, PressedButtonsShowTheNextPicture) {
    forms::input::MouseDown(Seer().imgCommand(0), forms::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(Shown(Seer().imgCommand(0)), 1117u);
    forms::input::MouseUp(Seer().imgCommand(0), forms::vbLeftButton, 0, 1, 1);
    EXPECT_EQ(Shown(Seer().imgCommand(0)), 1116u);
}

// Sets up a story of a single mission that has not begun. Tests can still change the story index
// or the inventory after SetUp, because the hall is opened by Open and not here.
class LordsHallTest : public CityServicePacks {
  protected:
    static constexpr std::int32_t kOwner = 0x2345;
    void SetUp() override {
        CityServicePacks::SetUp();
        vx::System().SystemOwnerValue = kOwner;
        // The blank first text takes index 0, so the text numbers in the story record index this
        // list directly: AssignText 1 is the briefing, CompleteText 2 the praise and NewsText 3
        // the news.
        SealInfo({"", "Go north and find the shining orb that the old king lost.", "You found it!",
                  "The orb is back."});
        auto& table = vx::Tables().StoryTable;
        table.assign(1, vx::StoryRecord{});
        table[0].MissionText = "find the orb";
        table[0].Requirements = "RITEM13";
        table[0].Reward = "G100";
        table[0].AssignText = 1;
        table[0].CompleteText = 2;
        table[0].NewsText = 3;
        table[0].StoryIndex = -1;
        // -1 means no mission has been given yet; 0 means the first one is under way. The call
        // returns 0 on success.
        ASSERT_EQ(vx::qvWriteStoryIndex(-1, true), 0);
    }
    // Writes the texts from SecuredDataStart on, then encrypts through the same file number, so
    // the file has to stay open until that is done.
    void SealInfo(const std::vector<std::string>& texts) {
        const auto data = vx::WriteInfoFileData(texts);
        const int fn = vb::FreeFile();
        vb::OpenBinary(fn, vx::sysGetFileName(vx::kInfoStoryFile));
        vb::PutBytes(fn, vx::SecuredDataStart, data);
        ASSERT_TRUE(vx::QVEncryptFile(fn, false, 0, false));
        vb::CloseFile(fn);
    }
    // Call this once the story index and inventory are as the test wants them, since the buttons
    // and the status text are worked out on opening. The reference stays good while the hall is
    // merely hidden.
    FrmLordsHall& Open() {
        places.OpenLordsHall();
        return *vx::screens::LoadedLordsHall();
    }
    vx::screens::CityPlaceScreens places;
};

TEST_F(LordsHallTest, AFreshStoryWelcomesWithTheLordsButtonOnly) {
    FrmLordsHall& hall = Open();
    EXPECT_EQ(hall.lblInfo.Caption(), "Welcome to the hall of Ridu Vuzadavo!  Go and see him at once!");
    EXPECT_TRUE(hall.imgCommand(1).Visible());
    EXPECT_FALSE(hall.imgCommand(0).Visible());
    EXPECT_TRUE(hall.imgCommand(2).Visible());
    EXPECT_FALSE(hall.imgCommand(3).Visible());
    EXPECT_FALSE(hall.imgCommand(4).Visible());
    EXPECT_EQ(Shown(hall.imgCommand(1)), 1102u);
    forms::input::SaveScreenshot(hall, "lords_hall_welcome");
}

// Follows button 1 into the briefing, where button 4 is the way on and the status label gives way
// to the text list. Closing the briefing brings back the status, now with the history button 0.
// Button 1 stays hidden because the required item is not in the inventory.
TEST_F(LordsHallTest, TheLordGivesTheFirstMissionWithItsBriefing) {
    FrmLordsHall& hall = Open();
    forms::input::Click(hall.imgCommand(1));
    EXPECT_TRUE(hall.imgCommand(4).Visible());
    EXPECT_FALSE(hall.imgCommand(1).Visible());
    EXPECT_FALSE(hall.imgCommand(2).Visible());
    EXPECT_FALSE(hall.lblInfo.Visible());
    EXPECT_TRUE(hall.RTVListTextHistory.Visible());
    EXPECT_EQ(hall.RTVListTextHistory.Text(), "Go north and find the shining orb that the old king lost.");
    EXPECT_FALSE(hall.UpdateStoryInfo()) << "nothing while the briefing is shown";
    forms::input::SaveScreenshot(hall, "lords_hall_briefing");
    forms::input::Click(hall.imgCommand(4));
    EXPECT_FALSE(hall.imgCommand(4).Visible());
    EXPECT_TRUE(hall.lblInfo.Visible());
    EXPECT_TRUE(hall.imgCommand(0).Visible());
    EXPECT_TRUE(hall.imgCommand(2).Visible());
    EXPECT_FALSE(hall.imgCommand(1).Visible());
    EXPECT_EQ(hall.lblInfo.Caption(),
              "Your current Mission is to find the orb\rYou have not completed the mission "
              "assigned by Ridu Vuzadavo.  Return when you have.");
    forms::input::SaveScreenshot(hall, "lords_hall_mission");
}

TEST_F(LordsHallTest, TheHistoryTogglesOverTheStatus) {
    // Index 0 puts the first mission under way without going through the briefing. The history
    // counts from one, so it appears as #1, with its briefing and its task but no completion text
    // yet.
    ASSERT_EQ(vx::qvWriteStoryIndex(0, true), 0);
    FrmLordsHall& hall = Open();
    forms::input::Click(hall.imgCommand(0));
    EXPECT_TRUE(hall.RTVListTextHistory.Visible());
    EXPECT_EQ(hall.RTVListTextHistory.Text(),
              "(START) STORY INDEX #1: Go north and find the shining orb that the old "
              "king lost.\r\n\r\n(MISSION) STORY INDEX #1: find the orb\r\n\r\n");
    forms::input::SaveScreenshot(hall, "lords_hall_history");
    forms::input::Click(hall.imgCommand(0));
    EXPECT_FALSE(hall.RTVListTextHistory.Visible());
    EXPECT_EQ(hall.RTVListTextHistory.Text(), "");
}

TEST_F(LordsHallTest, HandingInTheMissionPaysAndEndsTheStory) {
    ASSERT_EQ(vx::qvWriteStoryIndex(0, true), 0);
    auto& slot = Member(0).Inventory[0];
    slot.TableIndex = 0;
    // Item 13 meets the requirement RITEM13. It must be in place before the hall opens, as that is
    // what makes button 1 visible during a running mission.
    slot.ItemID = 13;
    FrmLordsHall& hall = Open();
    EXPECT_TRUE(hall.imgCommand(1).Visible());
    forms::input::Click(hall.imgCommand(1));
    // The reward G100 is 100 gold, stored as 100 * 10000. With one record in the table there is no
    // next mission, so the story ends here.
    EXPECT_EQ(Member(0).Gold, 100 * 10000);
    EXPECT_FALSE(hall.imgCommand(1).Visible());
    EXPECT_EQ(hall.lblInfo.Caption(), "Your missions with Ridu Vuzadavo are complete...\r");
    // Compares the last line alone, so lines logged earlier during the hand-in do not matter.
    EXPECT_EQ(log.Texts().back(), "You have already completed all of the missions!");
}

TEST_F(LordsHallTest, EscapeAndLeavingHideTheHall) {
    FrmLordsHall& hall = Open();
    forms::input::KeyDown(hall, 27);
    EXPECT_FALSE(hall.Visible());
    places.OpenLordsHall();
    forms::input::Click(hall.imgCommand(2));
    EXPECT_FALSE(hall.Visible());
    EXPECT_TRUE(forms::IsFormLoaded(hall));
}

} // namespace
