// The companions and the spells pane in a real window of an X display (./test runs this label
// under xvfb-run on the xcb platform): companions drawn, selected, described and swapped by
// the mouse, and a spell chosen by its class icon and row and cast with the cast button.
// Without a display on the xcb platform the tests are skipped.
#include "client/rules/carried_characters.hpp"
#include "client/screens/main/frm_popup.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/main/companion_pane_fixture.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vxtest {
namespace {

bool OnAnXDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    return platform != nullptr && std::string(platform) == "xcb" && display != nullptr && *display != 0;
}

class CompanionsOnX : public CompanionPaneTest {
  protected:
    void SetUp() override {
        if (!OnAnXDisplay()) GTEST_SKIP() << "needs the xcb platform on an X display (xvfb-run)";
        CompanionPaneTest::SetUp();
        main->SizeMainForm();
        vx::Flags().InGame = true;
        main->QVActivateDataSection(0, 0);
        main->QVActivateDataSection(1, 0);
    }
    std::string Shot(const std::string& name) {
        forms::DoEvents();
        const std::string path = forms::input::SaveScreenshot(*main, name);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
        return path;
    }
};

TEST_F(CompanionsOnX, CompanionsAreSelectedDescribedAndSwapped) {
    SetSpells({});
    Bind(0, 0, 0, 20, 20, "Grum");
    Bind(0, 1, 1, 7, 20);
    Bind(0, 2, 2, 0, 20);
    Member(0).CarriedCharacter = 2;
    Show();
    vx::qvcharShowCharry();
    Shot("xvfb-companions");
    auto& slots = Panes().companions;
    forms::input::MouseDown(slots.imgPartyComp[1], forms::vbRightButton, 0, 5, 5);
    EXPECT_EQ(Panes().items.SelectedCompanion(), 1);
    EXPECT_EQ(hooks->menus, std::vector<int>{vx::screens::kPopupCompanionMenu});
    forms::input::DblClick(slots.imgPartyComp[0]);
    EXPECT_EQ(main->ActiveStatFrame(), 3);
    EXPECT_EQ(MiscTitle().empty(), false);
    Shot("xvfb-companions-described");
    forms::input::MouseMove(slots.imgPartyComp[0], forms::vbLeftButton, 0, 5, 5);
    forms::input::DragOver(slots.imgPartyComp[1], 5, 5);
    forms::input::Drop(slots.imgPartyComp[1], 5, 5);
    EXPECT_EQ(Kinds(), (std::vector<int>{1, 0, 2, -1}));
    EXPECT_EQ(slots.imgPartyComp[1].ToolTipText(), "2. \"Grum\" 20\\20 (Bind level 35)");
    Shot("xvfb-companions-swapped");
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(CompanionsOnX, ASpellIsChosenAndCastFromThePane) {
    std::vector<vx::SpellRecord> spells(3);
    const char* names[] = {"Flame Dart", "Ember", "Frost Bite"};
    const int classes[] = {0, 0, 1};
    for (std::size_t i = 0; i < spells.size(); ++i) {
        spells[i].Name = names[i];
        spells[i].Class = static_cast<std::int16_t>(classes[i]);
        spells[i].GuildLevel[0] = 1;
    }
    SetSpells(spells);
    Member(0).MazeLevel = 1;
    Member(0).CellGroup = -1;
    auto& pane = Panes().spells;
    pane.modLoadSpellClasses(0);
    int top = 0;
    pane.modShowSpellClasses(top);
    forms::input::Click(pane.imgSpellClass[1]);
    EXPECT_EQ(pane.lblSpellInfo[0].Caption(), "Frost Bite");
    forms::input::Click(pane.imgSpellClass[0]);
    forms::input::Click(pane.lblSpellInfo[1]);
    EXPECT_EQ(pane.SelectedSpell(), 1);
    Shot("xvfb-spell-selected");
    forms::input::Click(pane.imgCast);
    // The cast button goes through the main window's seam to the pane.
    EXPECT_EQ(seams.calls, std::vector<std::string>{"imgCast_Click"});
    pane.imgCast_Click();
    EXPECT_EQ(casting.casts, std::vector<std::string>{"0 1 -1 -1"});
    EXPECT_EQ(pane.lblSelectedSpell.Caption(), "CAST Ember");
    Shot("xvfb-spell-cast");
}

} // namespace
} // namespace vxtest
