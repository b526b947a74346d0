// ./run opens the main menu: the built client started by the script ./run starts it with, on the
// X display (./test runs this label under xvfb-run), in a fresh home, met as a new user meets
// it. The first start's set-up utility and boxes are answered with keys through the X server
// (xdotool), the menu is seen in the pixels the X server shows, and a click on Quit there ends
// the program by itself. Without a display on the xcb platform the test is skipped.
#include "platform/forms/input.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/uiplay/x_desktop.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vxdesk;

std::string FileText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

constexpr Area kWhole{0, 0, 800, 600};

TEST(RunOpensTheMenu, TheFirstStartReachesTheMenuAndQuitEndsTheProgram) {
    if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
    ASSERT_NO_FATAL_FAILURE(PrepareDesktop());

    const vxtest::TempDir home;
    MakeHome(home.path());
    DesktopClient client(home.path(), "client");
    ASSERT_TRUE(client.Started()) << "the start script did not start";

    // The renderer set-up utility of a first start, then the main window and the first start's
    // boxes (the install notice, the word that backups are off, the welcome), each answered by
    // Return once it shows, up to the menu.
    ASSERT_TRUE(client.AnswerRendererSetup()) << client.Failure();
    ASSERT_TRUE(client.FindMainWindow()) << client.Failure();
    std::vector<std::string> boxes;
    ASSERT_TRUE(client.AnswerBoxesUntilMenu("uiplay_run_box", boxes))
        << client.Failure() << "\nboxes answered: " << testing::PrintToString(boxes);
    EXPECT_EQ(boxes.size(), 3u)
        << "the install notice, the backups notice and the welcome, and no other box: "
        << testing::PrintToString(boxes);

    const forms::Picture shown = client.Window();
    const std::string shot = forms::input::SavePicture(shown, "uiplay_run_menu");
    EXPECT_FALSE(shot.empty());
    for (const Region& r : MenuRegions())
        EXPECT_GE(Share(shown, r.area, *r.colour), r.least) << r.what << " (" << shot << ")";
    EXPECT_LT(Share(shown, kWhole, kBlack), 0.05) << "a black window (" << shot << ")";

    // Quit, clicked through the X server: the program ends by itself, successfully.
    client.Click(kQuitX, kQuitY);
    client.Program().WaitFor(std::chrono::seconds(90));
    EXPECT_TRUE(client.Program().EndedWithCode(0)) << client.Program().HowItEnded() << "\n"
                                                   << client.Program().LogTail();
    EXPECT_EQ(VisibleWindow("^VEXMOR \\("), 0u) << "the main window is gone";

    // What the first start left in the home: the driver chosen in the set-up utility, an exit
    // the program counts as clean, and no error report.
    std::string settings, errors;
    for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
        if (entry.path().filename() == "Vexmor.ini") settings += FileText(entry.path());
        if (entry.path().filename() == "RADOZE.TXT") errors += FileText(entry.path());
    }
    EXPECT_NE(settings.find("\"GraphicsMode\"=\"GraphOGL\""), std::string::npos) << settings;
    EXPECT_NE(settings.find("\"SuccessfulExit\"=\"True\""), std::string::npos) << settings;
    EXPECT_EQ(errors, "");
}

} // namespace
