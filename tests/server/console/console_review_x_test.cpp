// The review windows and the billboard review on a real X display (./test runs this label under
// xvfb-run on the xcb platform): each opened inside the main window from its opener, with a line
// selected, and a screenshot of the main window. Without a display on the xcb platform the tests
// are skipped.
#include "server/console/frm_server_billboard.hpp"
#include "server/console/review_list.hpp"
#include "server/records/billboard_records.hpp"
#include "tests/server/console/console_review_fixture.hpp"

#include "platform/forms/input.hpp"

#include <cstdlib>
#include <filesystem>

namespace console_review_x_test {

using namespace vx::server;

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

class ConsoleReviewOnX : public vxtest::ReviewConsoleTest {
  protected:
    void SetUp() override {
        if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
        ReviewConsoleTest::SetUp();
    }
    void TearDown() override {
        if (!OnAnXDisplay()) return;
        ReviewConsoleTest::TearDown();
    }
    void ExpectInsideTheMainWindow(forms::Form& window, const std::string& shot) {
        forms::DoEvents();
        EXPECT_TRUE(window.Visible());
        EXPECT_EQ(window.MdiParent(), &MainWindow());
        EXPECT_TRUE(std::filesystem::exists(forms::input::SaveScreenshot(MainWindow(), shot)));
    }
};

TEST_F(ConsoleReviewOnX, TheReviewListsOpenInsideTheMainWindow) {
    WriteTransfers({Transfer("Ann", "Annika", "Bob", "Bobby", "Gave 10 Gold")});
    WriteChat({ChatLine("Ann", "Annika", "Annika -- \"hello\"")});
    ShowMainWindow();
    OpenTransactionsWindow();
    TransactionsWindow()->lstRecords.SetListIndex(0);
    ExpectInsideTheMainWindow(*TransactionsWindow(), "console_x_transactions");
    EXPECT_EQ(TransactionsWindow()->txtRecord.Text(), "Gave 10 Gold");
    OpenMessagesWindow();
    MessagesWindow()->lstRecords.SetListIndex(0);
    ExpectInsideTheMainWindow(*MessagesWindow(), "console_x_messages");
}

TEST_F(ConsoleReviewOnX, TheBillboardReviewOpensInsideTheMainWindow) {
    clsBaseMessage m;
    m.MessageID = 41;
    m.UserName = "Bob";
    m.CharacterName = "Bobby";
    m.Message = "The door on level 2 will not open.";
    BillboardRecords().ServerMessages.Add(m, "41");
    ShowMainWindow();
    OpenBillboardWindow();
    BillboardWindow()->lstBillboard[FrmServerBillboard::kMessages].SetListIndex(0);
    ExpectInsideTheMainWindow(*BillboardWindow(), "console_x_billboard");
}

} // namespace console_review_x_test
