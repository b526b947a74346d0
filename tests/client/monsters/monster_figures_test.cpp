// Monster figures in the view: how many stand on each cell, the power correction, the
// order of the draws, one seed giving the same figures, removal and reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "client/data/game_tables.hpp"
#include "client/monsters/monster_figures.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "tests/client/monsters/monster_scene_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using monstertest::Cell;

// Checks how a sub-group becomes figures in the view, from the choice of cells to the removal of
// the objects. Random draws are scripted where a result depends on them, so cells and scales can
// be worked out by hand; the connected case uses the real generator with a group seed instead.
// Results are read from three places: the positions handed back, the calls and objects the fake
// view recorded, and the group's own list of figures. Errors show up as texts in reports_.
class MonsterFiguresTest : public monstertest::MonsterSceneTest {
  protected:
    // How many positions fall on each cell (keyed by column), in placement order of cells.
    static std::vector<std::pair<int, int>> PerCell(const std::vector<vx::ViewLocation6>& positions) {
        std::vector<std::pair<int, int>> counts;
        for (const auto& p : positions) {
            // Positions count columns from 0 and cells from 1, so an x of 2 is column 3.
            const int column = static_cast<int>(p[0]) + 1;
            // A new entry starts whenever the column changes, so a cell filled in two separate
            // runs would show up twice. The order of the entries is therefore part of what is
            // compared.
            if (counts.empty() || counts.back().first != column) counts.emplace_back(column, 0);
            ++counts.back().second;
        }
        return counts;
    }
};

// One row of the placement table. In these rows the draws equal the cells of the area, not the
// cells that get monsters: with power 0.4 two cells take all five monsters, yet three draws are
// expected.
struct PlacementCase {
    const char* name;
    float power;
    int monsters;
    int cells;                                // cells (column n, row 1) for n = 1..cells
    std::vector<std::pair<int, int>> perCell; // (column, monsters) in placement order
    std::uint64_t draws;
};

// Every pick draws 0.0: the first cell, then the last cell moved into its place, and so on.
const PlacementCase kPlacements[] = {
    {"power 0.27 gives four a cell, the first one more", 0.27f, 11, 3, {{1, 5}, {3, 4}, {2, 2}}, 3},
    {"power 0.4 rounds 2.5 to even", 0.4f, 5, 3, {{1, 3}, {3, 2}}, 3},
    {"power 1.5 gives one a cell, the first two", 1.5f, 4, 3, {{1, 2}, {3, 1}, {2, 1}}, 3},
    {"power above 2 puts one on the first cell and the rest on the next", 3.0f, 4, 2, {{1, 1}, {2, 3}}, 2},
    {"a single cell takes them all", 0.27f, 7, 1, {{1, 7}}, 1},
};

class PlacementTest : public MonsterFiguresTest, public testing::WithParamInterface<PlacementCase> {};

// Puts the cells in one row on level 1, so the column alone tells them apart.
TEST_P(PlacementTest, MonstersPerCell) {
    const PlacementCase& c = GetParam();
    std::vector<Cell> cells;
    for (int n = 1; n <= c.cells; ++n)
        cells.push_back({n, 1, 1});
    SetGroupCells(1, cells);
    const int kind = AddFigureKind("Orc", 10, c.power);
    // Eight values are more than any row draws, so the script does not run out.
    vb::ScriptRandom(std::vector<float>(8, 0.0f));
    std::vector<vx::ViewLocation6> positions;
    ASSERT_TRUE(vx::monGetMonsterPlacement(1, SubGroup(kind, c.monsters), positions));
    EXPECT_EQ(PerCell(positions), c.perCell);
    EXPECT_EQ(vb::RandomDraws(), c.draws);
    for (const auto& p : positions) {
        EXPECT_EQ(p[1], 0.0f); // level 1
        EXPECT_EQ(p[2], 0.0f); // row 1
        // The offsets of a placed figure are checked as a sum, which is enough while none of them
        // is set.
        EXPECT_EQ(p[3] + p[4] + p[5], 0.0f);
    }
}

// Test names may hold only letters, digits and underscores, so the free-text row names are
// converted first.
INSTANTIATE_TEST_SUITE_P(Table, PlacementTest, testing::ValuesIn(kPlacements), vxtest::SafeParamName());

// A power of 0 is replaced in the monster table itself, so the kind keeps the new value after the
// call. The Wisp borrows 0.5 from the Rat, the first kind.
TEST_F(MonsterFiguresTest, PowerZeroTakesTheFirstKindsPowerElseTheDefaultForGood) {
    SetGroupCells(1, {{1, 1, 1}, {2, 1, 1}});
    const int first = AddFigureKind("Rat", 1, 0.5f);
    const int weightless = AddFigureKind("Wisp", 2, 0.0f);
    std::vector<vx::ViewLocation6> positions;
    ASSERT_TRUE(vx::monGetMonsterPlacement(1, SubGroup(weightless, 2), positions));
    EXPECT_EQ(vx::MonsterKind(weightless).Power, 0.5f);

    vx::MonsterRecord rat = vx::MonsterKind(first);
    // Now the first kind itself has no power and there is nothing to borrow, so 0.27 is used,
    // although the Wisp holds 0.5 by now.
    rat.Power = 0;
    vx::SetMonsterKind(first, rat);
    ASSERT_TRUE(vx::monGetMonsterPlacement(1, SubGroup(first, 2), positions));
    EXPECT_EQ(vx::MonsterKind(first).Power, 0.27f);
}

TEST_F(MonsterFiguresTest, AnAreaWithoutACellForTheKindFailsAndSaysWhich) {
    SetGroupCells(1, {{1, 1, 1}});
    // The pit takes away the area's single cell for this kind, so there is no cell left to pick
    // from.
    AddModifier({1, 1, 1}, vx::ModPit);
    const int kind = AddFigureKind("Orc", 10, 1.0f);
    std::vector<vx::ViewLocation6> positions;
    EXPECT_FALSE(vx::monGetMonsterPlacement(1, SubGroup(kind, 2), positions));
    ASSERT_FALSE(reports_.empty());
    EXPECT_NE(reports_.back().find("monGetMonsterPlacement: Can't find group #1"), std::string::npos);
}

// Follows two monsters through the whole making of figures and pins the order of draws, of the
// group's list and of the calls to the view.
TEST_F(MonsterFiguresTest, FiguresArePlacedShapedAndToldTheirGroupInDrawOrder) {
    SetGroupCells(1, {{2, 3, 1}});
    const int kind = AddFigureKind("Orc", 10, 0.5f);
    // The pick, then per monster the side of the scale and its spread.
    vb::ScriptRandom({0.0f, 0.7f, 0.05f, 0.2f, 0.5f});
    std::vector<vx::ViewLocation6> positions;
    ASSERT_TRUE(vx::monCreateMonsterObjects(1, 2, positions, SubGroup(kind, 2)));
    // One pick for the single cell plus two draws for each of the two monsters.
    EXPECT_EQ(vb::RandomDraws(), 5u);

    ASSERT_EQ(mv_.added.size(), 2u);
    const std::vector<std::int32_t> handles{mv_.added[0].handle, mv_.added[1].handle};
    // The group's list must hold the handles in the order in which the view gave them out.
    EXPECT_EQ(Chain(1, 2), handles);
    for (const auto& a : mv_.added) {
        EXPECT_EQ(a.definition, 100 + monstertest::kWalkerKind);
        // Cell (2, 3) on level 1 becomes x 1, height 0 and z 2, since positions count from 0.
        EXPECT_EQ(a.location, (vx::ViewLocation6{1, 0, 2, 0, 0, 0}));
        EXPECT_EQ(mv_.groups[a.handle], 1);
    }
    // The figure kind's scale of 0 was corrected to 1.
    EXPECT_EQ(vx::Maze().objectKinds.kinds[monstertest::kWalkerKind].scale, 1.0f);
    // The first draw of a pair picks the side and the second how far, up to a tenth. 0.7 enlarges,
    // and 0.05 gives 1.005; for the next figure 0.2 shrinks, and 0.5 gives 0.95.
    EXPECT_FLOAT_EQ(mv_.scales[handles[0]], 1.0f + 0.05f * 0.1f);
    EXPECT_FLOAT_EQ(mv_.scales[handles[1]], 1.0f - 0.5f * 0.1f);
    std::vector<std::string> expected{"VXVSetObjectDefRadius " +
                                      std::to_string(100 + monstertest::kWalkerKind) + " 0.5"};
    // The radius belongs to the figure's definition and is set once, ahead of the calls that are
    // made per figure.
    for (const std::int32_t h : handles) {
        const std::string object = std::to_string(h);
        expected.push_back("VXVSetObjectTextureOverride " + object + " 5");
        expected.push_back("VXVSetMonsterGroup " + object + " 1");
        expected.push_back("VXVSetObjectScale " + object + " " + vxtest::N(mv_.scales[h]));
    }
    // The modes come in a pass of their own, after all figures have been shaped, hence the second
    // loop.
    for (const std::int32_t h : handles)
        expected.push_back("VXVSetMonsterMode " + std::to_string(h) + " 1");
    // The whole call list is compared, so an added, missing or reordered call fails here.
    EXPECT_EQ(mv_.calls, expected);
}

// The last argument asks for invisible figures. The texture override is then 1, where the visible
// Orc of the test before gets 5.
TEST_F(MonsterFiguresTest, InvisibleFiguresWearTheInvisTexture) {
    SetGroupCells(1, {{1, 1, 1}});
    const int kind = AddFigureKind("Ghost", 11, 1.0f);
    std::vector<vx::ViewLocation6> positions;
    ASSERT_TRUE(vx::monCreateMonsterObjects(1, 0, positions, SubGroup(kind, 1), true));
    EXPECT_EQ(mv_.Calls("VXVSetObjectTextureOverride").front(),
              "VXVSetObjectTextureOverride " + std::to_string(mv_.added[0].handle) + " 1");
}

TEST_F(MonsterFiguresTest, WithoutTheRenderersDataNothingIsMadeOrDrawn) {
    mv_.dataInstalled = false;
    SetGroupCells(1, {{1, 1, 1}});
    const int kind = AddFigureKind("Orc", 10, 1.0f);
    vx::Flags().Connected = true;
    std::vector<vx::ViewLocation6> positions;
    EXPECT_FALSE(vx::monCreateMonsterObjects(1, 0, positions, SubGroup(kind, 3)));
    EXPECT_TRUE(mv_.added.empty());
    // No draw at all shows that the call gives up before it picks a cell.
    EXPECT_EQ(vb::RandomDraws(), 0u);
}

TEST_F(MonsterFiguresTest, AFigureTheViewRefusesIsReportedAndTheRestIsNotMade) {
    SetGroupCells(1, {{1, 1, 1}});
    const int kind = AddFigureKind("Orc", 10, 1.0f);
    mv_.refuseAdd = true;
    std::vector<vx::ViewLocation6> positions;
    EXPECT_FALSE(vx::monCreateMonsterObjects(1, 0, positions, SubGroup(kind, 3)));
    ASSERT_FALSE(reports_.empty());
    EXPECT_NE(reports_.back().find("Error Adding Monster Object! 20"), std::string::npos);
    // The refused figure is still counted in the group's list. The count is 1 and not 3 because
    // the work stops at the first refusal.
    EXPECT_EQ(vx::Maze().groupMonsterObjects[1].count[0], 1);
}

TEST_F(MonsterFiguresTest, ConnectedOneSeedGivesTheSameFiguresOnEveryCall) {
    SetGroupCells(1, {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}});
    const int kind = AddFigureKind("Orc", 10, 1.0f);
    vx::Flags().Connected = true;
    // While connected, the figures depend on this seed and not on the state the generator happens
    // to be in.
    vx::Groups().GroupSeeds[1] = 4711.0f;
    auto makeOnce = [&] {
        std::vector<vx::ViewLocation6> positions;
        // The fake view keeps the figures of earlier calls in its list, so only those added from
        // here on belong to this call.
        const std::size_t before = mv_.added.size();
        EXPECT_TRUE(vx::monCreateMonsterObjects(1, 0, positions, SubGroup(kind, 3)));
        std::vector<float> scales;
        for (std::size_t i = before; i < mv_.added.size(); ++i)
            scales.push_back(mv_.scales[mv_.added[i].handle]);
        // Empties the group's list again, so that both calls start from the same state.
        vx::monRemoveMonsterObjects(1, 0, 3, true);
        return std::make_pair(positions, scales);
    };
    vb::Rnd(); // whatever the generator did before does not matter
    const auto first = makeOnce();
    // Two draws here against one before the first call leave the generator in a different state,
    // which must not show in the result.
    vb::Rnd();
    vb::Rnd();
    const auto second = makeOnce();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_EQ(vx::Maze().groupMonsterObjects[1].count[0], 0);
}

// Asking for three while the list holds one removes that one without a report. With an empty list
// the same call reports object 0, yet it still returns true.
TEST_F(MonsterFiguresTest, RemovingMoreThanTheListHoldsReportsOnlyWhenNothingWasRemoved) {
    monstertest::PlaceMonster(mv_, 1, 0, 41, {0, 0, 0});
    EXPECT_TRUE(vx::monRemoveMonsterObjects(1, 0, 3, true));
    EXPECT_EQ(mv_.removed, std::vector<std::int32_t>{41});
    EXPECT_TRUE(reports_.empty());

    EXPECT_TRUE(vx::monRemoveMonsterObjects(1, 0, 1, true));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("RemoveObject Error Object #0"), std::string::npos);
}

TEST_F(MonsterFiguresTest, RemovingAGivenObjectLeavesTheViewAloneUnlessAsked) {
    monstertest::PlaceMonster(mv_, 1, 1, 41, {0, 0, 0});
    monstertest::PlaceMonster(mv_, 1, 1, 42, {0, 0, 0});
    // The false leaves the object in the view, and 42 names the figure to take instead of leaving
    // the choice to the call. Figure 41 must stay in the list.
    EXPECT_TRUE(vx::monRemoveMonsterObjects(1, 1, 1, false, 42));
    EXPECT_EQ(Chain(1, 1), std::vector<std::int32_t>{41});
    EXPECT_TRUE(mv_.removed.empty());
}

TEST_F(MonsterFiguresTest, ReachByKind) {
    auto& spells = vx::Tables().spells;
    spells.SpellTable.assign(3, vx::SpellTableEntry{});
    spells.SpellCount = 2;
    // Kind 1 takes its reach from a spell: the 4 stored here in row 1 comes back as 4.0 when spell
    // 1 is asked for below.
    spells.SpellTable[1].SetIntegerAt(8, 4);
    // Kind 1 is left out because it needs a spell. Kind 9 has no reach of its own and gets 1, the
    // same as kind 0.
    const std::vector<std::pair<int, float>> reach{{0, 1.0f}, {2, 3.0f}, {3, 5.0f}, {4, 2.0f}, {9, 1.0f}};
    for (const auto& [kind, expected] : reach)
        EXPECT_EQ(vx::monGetRadius(kind), expected) << kind;
    EXPECT_EQ(vx::monGetRadius(1, 1), 4.0f);
}

} // namespace
