// The main menu and the front end's dialogs in a real window of an X display (./test runs
// this label under xvfb-run on the xcb platform), tried as a new player would: the menu's
// modes by its items, then the video options, the item destination question and the help
// page. Screenshots at each stage. Without a display on the xcb platform the test is skipped.
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/settings.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/screens/dialogs/frm_item_interact.hpp"
#include "client/screens/front/frm_menu.hpp"
#include "client/screens/front/frm_options_video.hpp"
#include "client/screens/front/frm_web_window.hpp"
#include "platform/forms/input.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/support/recording_sound_services.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

class FrontEndOnX : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
        FoundationTest::SetUp();
        CreateClientKey();
        vx::WriteSetting("NotFirstTime", "True");
        vx::graCreateServers();
        reports.clear();
        vb::SetClock(46000.5);
    }
    void TearDown() override {
        // A skipped test made no window and starts no toolkit.
        if (OnAnXDisplay()) FoundationTest::TearDown();
    }
    std::string Shot(forms::Visual& target, const std::string& name) {
        forms::DoEvents();
        const std::string path = forms::input::SaveScreenshot(target, name);
        EXPECT_TRUE(std::filesystem::exists(path)) << name;
        return path;
    }

    vxtest::RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
};

TEST_F(FrontEndOnX, TheMenuAndItsDialogsShowInARealWindow) {
    forms::MdiForm main{"frmMain"};
    main.Move(0, 0, 12300, 9500); // room for the menu's 800 by 600 pixels
    main.Load();
    main.Show();
    vx::screens::FrmMenu menu;
    menu.Load();
    menu.Show();
    Shot(menu, "x_main_menu");
    forms::input::MouseMove(menu.imgMenuItem(3), 0, 0, 5, 5);
    EXPECT_EQ(menu.HighlightedItem(), 3);
    menu.ItemClick(3); // "Options"
    ASSERT_EQ(menu.MenuMode(), vx::screens::FrmMenu::kOptions);
    Shot(menu, "x_options_menu");

    // The video options, opened from the menu and closed again by their close button.
    bool seen = false;
    pump.onPump = [&] {
        vb::AdvanceClock(0.25);
        boxes.AnswerNewest();
        for (forms::Form* form : forms::Forms()) {
            if (form->Name() != "frmOptionsVideo" || !form->Visible() || seen) continue;
            seen = true;
            auto* video = static_cast<vx::screens::FrmOptionsVideo*>(form);
            forms::input::MouseMove(video->lblMazeSpeed(2), 0, 0, 5, 5);
            Shot(*video, "x_video_options");
            forms::input::Click(video->panCommand(vx::screens::FrmOptionsVideo::kClose));
        }
    };
    menu.ItemClick(1);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(menu.ClickBusy());

    // A full pack asks where a found item goes.
    auto& rules = vx::RulesData();
    rules.ItemTable.assign(3, vx::ItemRecord{});
    rules.ItemTable[1].Name = "Long Sword";
    rules.ItemTable[2].Name = "Dagger";
    rules.ItemCount = 2;
    for (auto& item : vx::Party().Member(0).Inventory)
        item.TableIndex = 1;
    vx::screens::FrmItemInteract destination;
    pump.onPump = [&] {
        if (!destination.Visible()) return;
        Shot(destination, "x_item_destination");
        forms::input::Click(destination.imgCommand(vx::screens::FrmItemInteract::kKeep));
    };
    EXPECT_EQ(destination.GetDestinationSlot(0, "Dagger"), -1);

    // The first help lesson in the game's web window.
    vx::screens::FrmWebWindow web;
    pump.onPump = [&] {
        if (!web.Visible()) return;
        Shot(web, "x_help_lesson");
        forms::input::Click(web.panCommand);
    };
    EXPECT_TRUE(web.Initialize(1));
    menu.Unload();
    main.Unload();
    EXPECT_TRUE(reports.empty()) << reports.front();
}

} // namespace
