/*
 * Drives the renderer setup window without a user: the tests pick list entries, call its commands
 * directly, then read back what reached the settings. The fixture gives each test its own
 * temporary home, so nothing stored by one is seen by the next.
 */
#include "client/foundation/settings.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/input.hpp"
#include "platform/registry/registry.hpp"
#include "renderer_setup/renderer_setup.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace vxtest {
namespace {

class RendererSetupTest : public testing::Test {
  protected:
    void SetUp() override { setenv("VEXMOR_GRAPH_NULL", "1", 1); }
    void TearDown() override { unsetenv("VEXMOR_GRAPH_NULL"); }
    TempDir dir;
    // Must stay declared after `dir`: members are built in order and destroyed in reverse, so the
    // directory outlives its use here.
    ScopedXdgHome home{dir};
};

TEST_F(RendererSetupTest, ListsTheDriversBesideThePrograms) {
    const auto drivers = vx::rc::ListGraphDrivers();
    std::vector<std::string> names;
    for (const auto& d : drivers)
        names.push_back(d.name);
    // Searched by name, so the order of the list and further drivers do not matter.
    EXPECT_NE(std::find(names.begin(), names.end(), "GraphNull"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "GraphOGL"), names.end());
}

TEST_F(RendererSetupTest, OkStoresTheDriverAndTheDetailLevel) {
    vx::rc::RendererSetupWindow window(
        {{"GraphNull", "Recording - Null"}, {"GraphOGL", "OpenGL - GraphOGL"}});
    window.Show();
    forms::input::SaveScreenshot(window, "vexmor-rc");
    // Indexes count from zero: 1 picks the second pair, so "GraphOGL" is what must be stored, not
    // its caption.
    window.lstDrivers.SetListIndex(1);
    window.cboDetail.SetListIndex(2);
    window.OkCommand();
    EXPECT_TRUE(window.Saved());
    EXPECT_FALSE(forms::IsFormLoaded(window));
    EXPECT_EQ(vx::ReadSetting("GraphicsMode"), "GraphOGL");
    // Asserted, because the checks below mean nothing unless the stored values were read back.
    ASSERT_TRUE(vx::qvReadRegistry());
    EXPECT_EQ(vx::Settings().GraphicsMode, "GraphOGL");
    EXPECT_EQ(vx::Settings().GraphicsDetailLevel, 2);
}

TEST_F(RendererSetupTest, NothingIsStoredWithoutADriver) {
    vx::rc::RendererSetupWindow window({});
    window.Show();
    window.OkCommand();
    EXPECT_FALSE(window.Saved());
    // A refused OK leaves the window open, so Cancel can still be tried.
    EXPECT_TRUE(forms::IsFormLoaded(window));
    EXPECT_EQ(window.lblInfo.Caption(), "Choose a graph driver first.");
    window.CancelCommand();
    EXPECT_EQ(vx::ReadSetting("GraphicsMode"), "");
}

} // namespace
} // namespace vxtest
