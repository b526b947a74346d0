// The data console's windows on a real X display (./test runs this label under xvfb-run on
// the xcb platform): the Current Parties window from the main window's menu, the Character
// Viewer from the status window's command and the Server Data Manager, each opened once inside
// the main window with something to show. A screenshot of the main window with all three.
// Without a display on the xcb platform the test is skipped.
#include "server/shell/frm_main.hpp"
#include "server/shell/frm_server.hpp"
#include "tests/server/console/console_data_fixture.hpp"

#include "platform/forms/input.hpp"

#include <cstdlib>
#include <filesystem>

namespace data_console_x_test {

using namespace vx::server;

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

class DataConsoleOnX : public console_data_fixture::ConsoleDataTest {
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
};

TEST_F(DataConsoleOnX, TheThreeWindowsOpenInsideTheMainWindow) {
    for (const int id : {1, 2}) {
        Connect(id);
        LogIn(id, id == 1 ? "ann" : "bo");
    }
    ASSERT_EQ(Dispatch(1, "47~!:0~!:2"), MessageOutcome::Served);
    vx::Tables().StoreStock = {{}, vx::StoreStockEntry{1, 1, {99, 0, 0, 0, 0}}};
    ShowMainWindow();

    MainWindow().mnuParties.RaiseClick();
    ASSERT_TRUE(PartiesWindowLoaded());
    EXPECT_EQ(PartiesWindowForm().lstParties.ListCount(), 3);

    auto& connected = StatusWindow().lsvConnected;
    connected.SetSelectedItem(&connected.AddItem(std::nullopt, "*1", "1"));
    StatusWindow().ServerButtonClick(FrmServer::kViewCharacter);
    ASSERT_TRUE(CharacterViewLoaded());
    vx::CharacterRecord record;
    record.Race = 1;
    for (auto& companion : record.Companions)
        companion.MonsterType = -1;
    record.Inventory[0].TableIndex = 1;
    ASSERT_EQ(DispatchUnits(1, u"49~!:" + vx::CharacterToMessageUnits(record)), MessageOutcome::Served);
    EXPECT_EQ(CharacterViewForm()->lblName.Caption(), "ann's hero (ann)");

    OpenDataManagerWindow();
    ASSERT_TRUE(DataManagerLoaded());
    EXPECT_EQ(DataManagerForm().lstStore.ListCount(), 1);

    // Room for all three, the viewer and the parties beside the data manager.
    MainWindow().Move(0, 0, 18000, 13500);
    PartiesWindowForm().Move(12600, 0);
    CharacterViewForm()->Move(12600, 5100);
    forms::DoEvents();
    for (forms::Form* window :
         {static_cast<forms::Form*>(&PartiesWindowForm()), static_cast<forms::Form*>(CharacterViewForm()),
          static_cast<forms::Form*>(&DataManagerForm())}) {
        EXPECT_TRUE(window->Visible()) << window->Name();
        EXPECT_EQ(window->MdiParent(), &MainWindow()) << window->Name();
    }
    const std::string shot = forms::input::SaveScreenshot(MainWindow(), "server_data_console");
    EXPECT_TRUE(std::filesystem::exists(shot));
}

} // namespace data_console_x_test
