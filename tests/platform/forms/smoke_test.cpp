/*
 * Takes a form through its shortest life, from showing through one click to unloading, with
 * handlers that append to a log whose exact order is then compared.
 */
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "tests/platform/forms/forms_fixture.hpp"

namespace {

using namespace forms;

class Small : public Form {
  public:
    Small() : Form("frmSmall") {}
    Label lbl{*this, "lblInfo"};
    CommandButton cmd{*this, "cmdOk"};
};

class Smoke : public vxtest::FormsTest {};

TEST_F(Smoke, LoadShowClick) {
    Small f;
    std::vector<std::string> log;
    // The handlers are set before Show, because Load, Resize and Activate must all be logged
    // before the click.
    f.OnLoad = [&] { log.push_back("Load"); };
    f.OnResize = [&] { log.push_back("Resize"); };
    f.OnActivate = [&] { log.push_back("Activate"); };
    f.cmd.OnClick = [&] { log.push_back("Click"); };
    f.Show();
    input::Click(f.cmd);
    EXPECT_EQ(log, (std::vector<std::string>{"Load", "Resize", "Activate", "Click"}));
    EXPECT_TRUE(IsFormLoaded(f));
    f.Unload();
    EXPECT_FALSE(IsFormLoaded(f));
}

} // namespace
