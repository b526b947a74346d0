// Pictures of every pane of the main window with a character loaded, saved under the
// test-shots folder: the four stat panes and the bottom panes (the automap pane needs the
// renderer and has its own pictures with the dungeon layouts).
#include "client/foundation/graphic_helpers.hpp"
#include "platform/forms/input.hpp"
#include "tests/client/screens/main/main_window_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <filesystem>

namespace {

struct Shot {
    std::string name;
    int pane;
    int section;
};

class PaneShots : public vxtest::MainWindowTest, public testing::WithParamInterface<Shot> {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The shipped interface pictures when the packs are beside the program; plain panes otherwise.
        if (!vx::graCreateServers()) reports.clear();
        auto& c = Member(0);
        c.Attributes = {17, 12, 14, 16, 9, 23};
        c.AttributeModifiers[5] = 1;
        c.Guilds[0].Level = 7;
        c.AgeDays = 9125;
        c.Attack = 14.5f;
        c.Defence = 9.2f;
        c.Hits = 13;
        c.SpellPoints = 40;
        c.Gold = std::int64_t{1250} * 10000;
        c.Conditions[0] = 1;
        c.Conditions[3] = 2.5f;
        c.Resistances = {10, 20, 5, 0, 15, 25, 30, 0, 5, 10, 40, 0};
        c.Inventory[0].TableIndex = 1;
        c.Inventory[0].Equipped = 1;
        c.Inventory[6].TableIndex = 1;
        c.QuickBuffers[0] = 0;
        c.QuickBuffers[1] = 40;
        auto& items = vx::RulesData();
        items.ItemTable.assign(3, vx::ItemRecord{});
        items.ItemTable[1].Name = "Long Sword";
        items.ItemCount = 2;
        vx::SpellRecord dart;
        dart.Name = "Flame Dart";
        dart.GuildLevel[0] = 1;
        SetSpells({dart});
        vx::Flags().InGame = true;
        main->picCharData[0].SetVisible(true);
        main->picCharData[1].SetVisible(true);
        Panes().spells.modLoadSpellClasses(0);
        int top = 0;
        Panes().spells.modShowSpellClasses(top);
        main->QVActivateDataSection(1, 5);
        main->QVActivateDataSection(0, 0);
        Panes().stats.qvcharStats(true, 50);
        Panes().items.UpdateBuffers();
    }
};

TEST_P(PaneShots, AreSaved) {
    main->QVActivateDataSection(GetParam().pane, GetParam().section);
    forms::DoEvents();
    const std::string shot = forms::input::SaveScreenshot(*main, "main-window-pane-" + GetParam().name);
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}
INSTANTIATE_TEST_SUITE_P(Panes, PaneShots,
                         testing::Values(Shot{"character", 0, 0}, Shot{"resistances", 0, 1},
                                         Shot{"guilds", 0, 2}, Shot{"misc", 0, 3}, Shot{"spells", 1, 0},
                                         Shot{"items", 1, 2}, Shot{"area", 1, 3}, Shot{"buffers", 1, 4},
                                         Shot{"messages", 1, 5}),
                         vxtest::ParamName());

} // namespace
