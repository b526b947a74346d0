// Stage 4's loot: an item the game scatters on the second level while the party waits, walked
// to and taken with G.
#include "client/maze/maze_object_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "tests/uiplay/dungeon_walk.hpp"
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vxui {

namespace keys = vx::screens::keys;

namespace {

const std::string kMain = "frmMain"; // the main window, by its form's name (its timers keep the game's time)
constexpr int kMostMinutes = 60;     // the longest the party waits for an item
constexpr int kStairColumn = 16, kStairRow = 8; // the second level's stair up, under the first's stairwell

// An item the game left on the second level where the map shows a way to it from the stair.
std::optional<vx::MazeItemPlace> ItemOnTheSecondLevel() {
    for (const auto& place : vx::Maze().mazeItems.entries)
        if (place.level == 2 && !Way(kStairColumn, kStairRow, place.column, place.row, 2).empty())
            return place;
    return std::nullopt;
}

// A figure of the party's group in its sight: a group came up to it.
bool GroupNear() {
    const int group = vx::Party().Member(0).CellGroup;
    if (group <= 0 || vx::monNumMonsters(group) <= 0) return false;
    int seen = 0;
    for (int sub = 0; sub < 4; ++sub)
        seen += vx::monGetNumMonstersInSight(sub);
    return seen > 0;
}

// The item the view's text names on the square ("... item: 'Name' (press 'g' to get)"); empty
// when it names none.
std::string ItemTheViewNames() {
    const std::string lead = "You've stumbled across the following item: '";
    std::string text;
    for (const auto& line : vx::screens::ShownDungeonText(vx::screens::kTextSurroundings))
        text += line + " ";
    const auto at = text.find(lead);
    if (at == std::string::npos) return {};
    const auto from = at + lead.size();
    const auto to = text.find("' (press 'g' to get)", from);
    return to == std::string::npos ? std::string{} : text.substr(from, to - from);
}

std::vector<std::string> MainTips() {
    auto* main = Player::Window(kMain);
    return main == nullptr ? std::vector<std::string>{} : Player::ToolTips(*main);
}

} // namespace

void StageLoot(Player& p) {
    ASSERT_EQ(Here(), (Spot{kStairColumn, kStairRow, 2, South})) << "where the stairwell left the party";
    // The camp's bandits press the party at the foot of the stair; it waits up the stair, by the
    // stairwell, where no group is. The game scatters its items on the second level and deeper
    // at its minute's tick, and only in a minute the user played: a key each minute.
    int facing = Here().facing;
    Walk(p, facing, "N");
    p.Play("up the stair to wait");
    ASSERT_EQ(Here(), (Spot{16, 9, 1, North}));
    // The dens' group, still alive, meets the party there: it is fought before the wait, and
    // the party goes back to the stairwell's cell.
    if (GroupNear()) {
        FightTheGroupHere(p);
        if (testing::Test::HasFatalFailure()) return;
        WalkTo(p, facing, {16, 9}, "the stairwell's cell");
        if (testing::Test::HasFatalFailure()) return;
        Face(p, North);
        facing = North;
        p.Play("back by the stairwell");
    }
    std::optional<vx::MazeItemPlace> item;
    for (int minute = 0; minute < kMostMinutes && !(item = ItemOnTheSecondLevel()); ++minute) {
        ASSERT_FALSE(GroupNear()) << "a group came up to the waiting party after " << minute << " minutes";
        p.Key(kDungeon, keys::kLeft);
        p.Key(kDungeon, keys::kRight);
        p.Wait(kMain, 60);
        p.Play("a minute waited");
    }
    ASSERT_TRUE(item) << "no item lies on the second level after " << kMostMinutes << " minutes";

    // Down the stairwell and along the second level to the item.
    Walk(p, facing, "S");
    p.Play("down the stairwell");
    ASSERT_EQ(Here(), (Spot{kStairColumn, kStairRow, 2, South}));
    WalkTo(p, facing, {item->column, item->row},
           "the item at " + std::to_string(item->column) + "," + std::to_string(item->row));
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(Here(), (Spot{item->column, item->row, 2, facing})) << "the party stands on the item";
    std::string name;
    p.See("the item named in the view", [&] { return !(name = ItemTheViewNames()).empty(); });
    p.Play("the item seen");
    p.Shot("stage4_item_seen");

    // The thief, made the active member with Alt and its digit, takes it with G: it shows in
    // its items pane (each picture's tool tip its slot and name) and leaves the square.
    p.Click(kMain, Player::Tip("Items"), "the items pane");
    const int thief = MemberNamed("Pip");
    ASSERT_GE(thief, 0) << "the thief is in the party";
    p.Key(kDungeon, keys::kDigit1 + thief, keys::kAlt);
    p.Play("the thief's items");
    const auto tipsBefore = MainTips();
    p.Key(kDungeon, 'G');
    p.Idle(2);
    p.Play("the item taken");
    EXPECT_TRUE(LogHas("Pip has ") && LogHas(" free slots left.")) << "the log tells the thief's free slots";
    std::vector<std::string> added;
    for (const auto& tip : MainTips())
        if (std::find(tipsBefore.begin(), tipsBefore.end(), tip) == tipsBefore.end()) added.push_back(tip);
    ASSERT_EQ(added.size(), 1u) << "one new picture in the thief's items pane";
    // "N. Name": the slot it went to, then the name the view gave it.
    const auto dot = added.front().find(". ");
    ASSERT_NE(dot, std::string::npos) << added.front();
    EXPECT_EQ(added.front().substr(dot + 2), name) << added.front();
    const auto& cell = vx::Movement().PartyCellModifiers;
    EXPECT_TRUE(std::none_of(cell.begin(), cell.end(), [](const vx::CellModifier& m) {
        return m.kind == vx::ModItem;
    })) << "the item left the square";
    p.Shot("stage4_item_taken");
    ExpectNoErrorReport(p, "the item taken");
}

} // namespace vxui
