// The windows shown inside the server's main window, each in sight on a real X display (./test
// runs this label under xvfb-run on the xcb platform): opened as the administrator opens them,
// each lies wholly inside the free area between the top bar and the message list, with the
// main window as large as a 1280 x 1024 screen and at its smallest. A screenshot of each.
// Without a display on the xcb platform the test is skipped.
#include "server/console/console_windows.hpp"
#include "server/console/frm_character_view.hpp"
#include "server/console/frm_data_manager.hpp"
#include "server/console/frm_management.hpp"
#include "server/console/frm_parties.hpp"
#include "server/console/frm_server_billboard.hpp"
#include "server/console/frm_users.hpp"
#include "server/console/review_list.hpp"
#include "server/dungeon/frm_monster_manager.hpp"
#include "server/dungeon/server_dungeon.hpp"
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "tests/server/console/console_data_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "client/maze/maze_state.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace console_layout_x_test {

using namespace vx::server;

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

// A window inside the main window, opened as the administrator opens it.
struct ChildCase {
    const char* name;
    std::function<forms::Form&()> open;
};

void PrintTo(const ChildCase& c, std::ostream* os) {
    *os << c.name;
}

const std::vector<ChildCase>& Children() {
    static const std::vector<ChildCase> children = {
        {"StatusWindow",
         []() -> forms::Form& {
             ShowStatusWindow();
             return StatusWindow();
         }},
        {"MonsterManager", []() -> forms::Form& { return MonsterManager(); }},
        {"ServerManagement",
         []() -> forms::Form& {
             MainWindow().mnuManage.RaiseClick();
             return ManagementWindow();
         }},
        {"UserManagement",
         []() -> forms::Form& {
             OpenUsersWindow();
             return UsersWindow();
         }},
        {"ReviewTransfers",
         []() -> forms::Form& {
             OpenTransactionsWindow();
             return *TransactionsWindow();
         }},
        {"ReviewMessages",
         []() -> forms::Form& {
             OpenMessagesWindow();
             return *MessagesWindow();
         }},
        {"ReviewBillboard",
         []() -> forms::Form& {
             OpenBillboardWindow();
             return *BillboardWindow();
         }},
        {"DataManager",
         []() -> forms::Form& {
             OpenDataManagerWindow();
             return DataManagerForm();
         }},
        {"CurrentParties",
         []() -> forms::Form& {
             MainWindow().mnuParties.RaiseClick();
             return PartiesWindowForm();
         }},
        {"CharacterViewer",
         []() -> forms::Form& {
             OpenCharacterViewWindow(1);
             return *CharacterViewForm();
         }},
    };
    return children;
}

// The main window's outer size in twips: a 1280 x 1024 screen's, and far below its smallest
// (where it stops).
struct MainSize {
    const char* name;
    float width, height;
};
constexpr MainSize kMainSizes[] = {{"Screen1280x1024", 1280 * 15, 1024 * 15}, {"Smallest", 15, 15}};

class ConsoleLayoutOnX : public console_data_fixture::ConsoleDataTest,
                         public testing::WithParamInterface<ChildCase> {
  protected:
    void SetUp() override {
        if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
        ConsoleDataTest::SetUp();
    }
    void TearDown() override {
        if (!OnAnXDisplay()) return;
        UnloadMainWindow();
        ConsoleDataTest::TearDown();
    }
    ServerDungeonService dungeon;
    vx::ScopedService<ServerDungeon> dungeonSlot{dungeon};
};

// Whether `inner` lies wholly inside `outer`.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) +
           "," + std::to_string(r.bottom) + ")";
}

TEST_P(ConsoleLayoutOnX, LiesInsideTheFreeAreaAboveTheMessageList) {
    Connect(1);
    LogIn(1, "ann");
    // A dungeon of a few groups, so the status window's activation and the Monster Manager
    // have something to show.
    vx::Maze().dungeon.header.groupCount = 3;
    SizeServerDungeon();
    ShowMainWindow();
    FrmMain& main = MainWindow();
    forms::Form& child = GetParam().open();
    ASSERT_EQ(child.MdiParent(), &main);
    main.SetWindowState(forms::vbNormal);
    for (const MainSize& size : kMainSizes) {
        main.Move(0, 0, size.width, size.height);
        forms::DoEvents();
        forms::DoEvents();
        RECT area{}, shown{}, log{};
        ASSERT_TRUE(GetWindowRect(main.ClientArea(), &area));
        ASSERT_TRUE(GetWindowRect(child.hWnd(), &shown));
        ASSERT_TRUE(GetWindowRect(main.picMessages.hWnd(), &log));
        EXPECT_TRUE(child.Visible()) << size.name;
        EXPECT_TRUE(Inside(shown, area)) << size.name << ": " << Text(shown) << " in " << Text(area);
        EXPECT_LE(shown.bottom, log.top) << size.name << ": the message list covers the window";
        EXPECT_EQ(main.picMessages.Height(), 1845.0f) << size.name << ": the message list keeps its height";
        const std::string shot = forms::input::SaveScreenshot(main, std::string("server_layout_") +
                                                                        GetParam().name + "_" + size.name);
        EXPECT_TRUE(std::filesystem::exists(shot));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ConsoleLayoutOnX, testing::ValuesIn(Children()), vxtest::ParamName());

} // namespace console_layout_x_test
