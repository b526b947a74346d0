// The first level's encounters as a new party of two meets them, walking into each monster area
// it can reach and fighting there with F round by round: what the rules count in sight is what
// the view draws, a figure in reach is struck, a monster strikes only from the view and within
// its reach, the rounds with nothing in reach say so once, and a beaten group leaves no figure.
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/ui_codes.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_common.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_combat_services.hpp"
#include "client/monsters/monster_figures.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/rules/party_state.hpp"
#include "client/screens/dungeon/dungeon_texts.hpp"
#include "client/startup/renderer_library.hpp"
#include "tests/playthrough/play_world.hpp"
#include "tests/support/picture_changes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 25; // rounds fought in an area (a round is a second of play)
// A figure the rules do not count shows at most a few stray pixels at an edge or a corner.
constexpr double kMostUncountedShare = 0.001;

vx::PartyState& P() {
    return vx::Party();
}

struct Area {
    int group = 0, column = 0, row = 0;
};

// For every monster area of the party's level, its nearest cell reached through open sides and
// doors (no secret doors), nearest area first (open floors, which drop the party a level, are not
// stood on).
std::vector<Area> AreasOfTheLevel() {
    const auto& c = P().Member(0);
    const auto& level = vx::LevelAt(c.MazeLevel);
    std::map<std::pair<int, int>, bool> seen;
    std::map<int, bool> met;
    std::vector<Area> areas;
    std::deque<std::pair<int, int>> queue{{c.MazeX, c.MazeZ}};
    seen[{c.MazeX, c.MazeZ}] = true;
    while (!queue.empty()) {
        const auto [column, row] = queue.front();
        queue.pop_front();
        const auto& cell = vx::CellAt(column, row, c.MazeLevel);
        const int group = cell.words[vx::WordGroup];
        if (vx::PassableWord(cell.words[vx::WordFloor], true)) continue;
        if (group > 0 && !met[group]) {
            met[group] = true;
            areas.push_back({group, column, row});
        }
        for (int side = 1; side <= 4; ++side) {
            const vx::SideInfo* s = vx::Side(side);
            const int nc = column + s->dColumn, nr = row + s->dRow;
            if (nc < 1 || nr < 1 || nc > level.columns || nr > level.rows) continue;
            const std::int16_t word = cell.words[static_cast<std::size_t>(s->wallWord)];
            if (word < 0 || !vx::PassableWord(word, true) || vx::CellAt(nc, nr, c.MazeLevel).rock != 0 ||
                seen[{nc, nr}])
                continue;
            seen[{nc, nr}] = true;
            queue.emplace_back(nc, nr);
        }
    }
    return areas;
}

// The view's frames take no time while set: the figures stand still between two shots.
void HoldTime(bool hold) {
    if (auto fps = reinterpret_cast<int (*)(float)>(vx::RendererExport("VXVSetFpsOverride")))
        fps(hold ? 1e9f : 4.0f);
}

vx::RendererObjectExports& Objects() {
    return vx::Service<vx::RendererObjectExports>();
}

struct Figure {
    std::int32_t handle = 0;
    int sub = 0;
};

std::vector<Figure> FiguresOf(int group) {
    std::vector<Figure> figures;
    const auto& lists = vx::Maze().groupMonsterObjects.at(static_cast<std::size_t>(group));
    for (int sub = 0; sub < 4; ++sub) {
        if (lists.count[sub] <= 0) continue;
        for (std::int32_t e = lists.first[sub]; e > 0;) {
            const auto& entry = vx::Maze().monsterObjects.at(static_cast<std::size_t>(e));
            figures.push_back({entry.handle, sub});
            if (entry.next == e) break;
            e = entry.next;
        }
    }
    return figures;
}

// Whether the rules count the figure in the party's sight: the sight query started at it finds it.
bool CountedInSight(int group, const Figure& f) {
    return vx::monGetNearestMonsterID(group, f.sub, f.handle, -1.0f, vx::PartyViewPoint()) == f.handle;
}

// The share of the view that the figure alone draws: the view with no figure of the group against
// the view with this one only, time held still.
std::vector<double> DrawnShares(vxplay::PlayWorld& world, const std::vector<Figure>& figures) {
    constexpr float kGone = 0.0001f;
    HoldTime(true);
    // The texts over the view are taken away first: a figure they cover is still drawn.
    namespace screens = vx::screens;
    for (int kind :
         {screens::kTextInView, screens::kTextSurroundings, screens::kTextCombat, screens::kTextPartyPlaces})
        screens::ClearDungeonText(kind);
    for (int sub = 0; sub < 4; ++sub)
        screens::ClearDungeonText(screens::kTextMonsterLabel, sub);
    for (const Figure& f : figures)
        Objects().VXVSetObjectScale(static_cast<std::uint32_t>(f.handle), kGone);
    vxplay::SteadyLight();
    world.Redraw("encounter_sight_none");
    const forms::Picture none = world.LastShot();
    std::vector<double> shares;
    for (const Figure& f : figures) {
        Objects().VXVSetObjectScale(static_cast<std::uint32_t>(f.handle), 1.0f);
        vxplay::SteadyLight();
        world.Redraw("encounter_sight_one");
        shares.push_back(vxtest::ChangedShare(none, world.LastShot(), 0, 0, 1, 1));
        Objects().VXVSetObjectScale(static_cast<std::uint32_t>(f.handle), kGone);
    }
    for (const Figure& f : figures)
        Objects().VXVSetObjectScale(static_cast<std::uint32_t>(f.handle), 1.0f);
    HoldTime(false);
    return shares;
}

// Every figure of the group: counted in sight exactly when the view draws it. The number counted.
int ExpectSightAgreesWithTheView(vxplay::PlayWorld& world, int group, const std::string& when) {
    const std::vector<Figure> figures = FiguresOf(group);
    std::vector<bool> counted;
    for (const Figure& f : figures)
        counted.push_back(CountedInSight(group, f));
    const std::vector<double> drawn = DrawnShares(world, figures);
    int seen = 0;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        std::array<float, 6> at{};
        Objects().VXVGetObjectLocation(figures[i].handle, at);
        const std::string where =
            when + ", figure at " + std::to_string(at[0] + 1) + "," + std::to_string(at[2] + 1) +
            " from the party at " + std::to_string(P().Member(0).MazeX) + "," +
            std::to_string(P().Member(0).MazeZ) + " facing " + std::to_string(P().Member(0).Facing);
        if (counted[i]) {
            ++seen;
            EXPECT_GT(drawn[i], 0.0) << where << ": counted in sight, not drawn";
        } else {
            EXPECT_LT(drawn[i], kMostUncountedShare) << where << ": drawn, not counted in sight";
        }
    }
    int listed = 0;
    for (int sub = 0; sub < 4; ++sub)
        listed += vx::monGetNumMonstersInSight(sub);
    EXPECT_EQ(listed, seen) << when << ": the list under the view counts the figures in sight";
    return seen;
}

bool Says(const std::string& line, const char* part) {
    return line.find(part) != std::string::npos;
}

// A monster's breath, spit or spell on a member, as the view's combat text reports it (its blows
// are watched as they fall).
bool MonsterStrikesFromAfar(const std::string& line) {
    return Says(line, "Breathed on by") || Says(line, "Spit on by") ||
           (Says(line, " cast \"") && (Says(line, " on them for ") || Says(line, " on you for ")));
}

bool MemberSwings(const std::string& line) {
    return Says(line, " hit one ") || Says(line, " killed one ") || Says(line, " missed!");
}

struct RoundWatch {
    int outOfReach = 0, swings = 0, strikesUnseen = 0, damage = 0;
    std::string unseenStrike; // the last strike from out of the view or reach
    std::vector<std::string> lines;
};

// Every monster's blow on the party, checked as it falls (a blow's effects pause with frames going
// on before the turn's report is written): a figure of the striking sub-group stands in the party's
// view within the reach of a blow. Forwards each call to the game's own service.
class BlowWatch : public vx::MonsterCombatServices {
  public:
    explicit BlowWatch(vx::MonsterCombatServices& game) : game_(game) {}
    bool monMonsterAttack2(int& character, int& subGroup, vx::AttackReports& reports, int& subGroupIndex,
                           int& target, int& damage, int& group) override {
        ++blows;
        if (vx::monGetNearestMonsterID(group, subGroup, -1, vx::monGetRadius(0), vx::PartyViewPoint()) < 0)
            ++unseen;
        return game_.monMonsterAttack2(character, subGroup, reports, subGroupIndex, target, damage, group);
    }
    int monCastSpell(int kind) override { return game_.monCastSpell(kind); }
    void CombatPause(float seconds) override { game_.CombatPause(seconds); }

    int blows = 0, unseen = 0;

  private:
    vx::MonsterCombatServices& game_;
};

// Each living member made the active one (Alt and its digit) and given the fight order with F, as
// a player does; F turns a peaceful group on the party.
void OrderTheFight(vxplay::PlayWorld& world) {
    for (int m = 0; m <= P().UpperBound(); ++m) {
        if (P().Member(m).DeathState != 0) continue;
        world.Press(vx::keys::kDigit1 + m, vx::keys::kAlt);
        world.Press('F');
    }
}

TEST(EncounterSight, TheFirstLevelsFiguresAreCountedAsDrawnStruckInReachAndStrikeOnlyInSight) {
    vxplay::PlayWorld world;
    ASSERT_TRUE(world.EnterTheDungeonWithANewParty(2)) << testing::PrintToString(world.Errors());
    const std::vector<Area> areas = AreasOfTheLevel();
    ASSERT_GE(areas.size(), 3u) << "the first level has monster areas";

    BlowWatch blows(vx::MonsterCombat());
    const vx::ScopedService<vx::MonsterCombatServices> watchTheBlows(blows);
    RoundWatch watch;
    int group = 0;
    world.WatchMessages([&](const std::string& line) {
        watch.lines.push_back(line);
        if (line == "No monsters in this group within attack range!" ||
            Says(line, "No monsters in range for spell"))
            ++watch.outOfReach;
        if (MemberSwings(line)) ++watch.swings;
        if (Says(line, " hit one ") || Says(line, " killed one ")) ++watch.damage;
        if (MonsterStrikesFromAfar(line)) {
            int inSight = 0;
            for (int sub = 0; sub < 4; ++sub)
                inSight += vx::monGetNumMonstersInSight(sub);
            if (inSight == 0) {
                ++watch.strikesUnseen;
                watch.unseenStrike = line;
            }
        }
    });

    std::ostringstream table;
    int met = 0, seenAtAll = 0, struckInReach = 0, roundsInReach = 0;
    for (const Area& area : areas) {
        if (P().Member(0).DeathState != 0) break;
        if (!world.WalkTo(area.column, area.row) || P().Member(0).CellGroup != area.group) continue;
        group = area.group;
        if (vx::monNumMonsters(group) <= 0) continue;
        ++met;
        SCOPED_TRACE("group " + std::to_string(group));
        int seenRounds = 0, reachRounds = 0;
        world.Shot("encounter_sight_met_" + std::to_string(group));
        for (int round = 0; round < kRounds && vx::monNumMonsters(group) > 0; ++round) {
            if (P().Member(0).DeathState != 0) break;
            const std::string when = "group " + std::to_string(group) + " round " + std::to_string(round);
            if (ExpectSightAgreesWithTheView(world, group, when) > 0) ++seenRounds;
            const bool inReach = vx::monGetNearestMonsterGroup(group) >= 0;
            OrderTheFight(world);
            watch.outOfReach = watch.swings = watch.damage = watch.strikesUnseen = 0;
            world.Tick(1.0);
            EXPECT_LE(watch.outOfReach, 1) << when << ": one line a round says that nothing is in reach";
            EXPECT_EQ(watch.strikesUnseen, 0)
                << when << ": a monster breathed or cast from out of the view: " << watch.unseenStrike;
            if (inReach) {
                ++reachRounds;
                EXPECT_GT(watch.swings, 0) << when << ": a figure in reach, and no member swung at it";
                struckInReach += watch.damage;
            }
        }
        if (seenRounds > 0) ++seenAtAll;
        roundsInReach += reachRounds;
        table << group << ": " << vx::monNumMonsters(group) << " monsters left, seen in " << seenRounds
              << " rounds, in reach in " << reachRounds << "\n";
    }
    world.WatchMessages({});
    std::cout << table.str() << blows.blows << " blows of monsters, " << blows.unseen
              << " from out of view or reach\n";
    EXPECT_EQ(blows.unseen, 0) << "a monster struck a member from out of the party's view or reach";
    EXPECT_GT(blows.blows, 0) << "the monsters struck";
    EXPECT_GE(met, 3) << "groups met on the first level\n" << table.str();
    EXPECT_GE(seenAtAll, 2) << "groups seen\n" << table.str();
    EXPECT_GT(roundsInReach, 0) << table.str();
    EXPECT_GT(struckInReach, 0) << "F on a figure in reach damaged it\n" << table.str();
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

// The first group met is fought to its end: after the victory no figure of it is drawn, and the
// party walking into the cells where its monsters fell sees the maze, not a figure's picture.
TEST(EncounterSight, ABeatenGroupLeavesNoFigureInTheViewNorInTheCellsOfItsKills) {
    vxplay::PlayWorld world;
    ASSERT_TRUE(world.EnterTheDungeonWithANewParty(2)) << testing::PrintToString(world.Errors());
    int group = 0;
    for (const Area& area : AreasOfTheLevel()) {
        if (!world.WalkTo(area.column, area.row) || P().Member(0).CellGroup != area.group) continue;
        if (vx::monNumMonsters(area.group) > 0) {
            group = area.group;
            break;
        }
    }
    ASSERT_GT(group, 0) << "a group met on the first level";

    std::vector<Figure> fallen;
    std::vector<std::pair<int, int>> killCells;
    constexpr int kMostRounds = 40;
    for (int round = 0; round < kMostRounds && vx::monNumMonsters(group) > 0; ++round) {
        ASSERT_EQ(P().Member(0).DeathState, 0) << "the party's leader fell in round " << round;
        const std::vector<Figure> before = FiguresOf(group);
        std::vector<std::array<float, 6>> places(before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            Objects().VXVGetObjectLocation(before[i].handle, places[i]);
        OrderTheFight(world);
        world.Tick(1.0);
        const std::vector<Figure> after = FiguresOf(group);
        for (std::size_t i = 0; i < before.size(); ++i) {
            const bool left = std::none_of(after.begin(), after.end(),
                                           [&](const Figure& f) { return f.handle == before[i].handle; });
            if (!left) continue;
            fallen.push_back(before[i]);
            killCells.emplace_back(static_cast<int>(std::floor(places[i][0] + 0.5f)) + 1,
                                   static_cast<int>(std::floor(places[i][2] + 0.5f)) + 1);
        }
    }
    ASSERT_EQ(vx::monNumMonsters(group), 0) << "the group was beaten";
    ASSERT_FALSE(fallen.empty());
    world.Tick(2.0); // the last death played out
    world.Shot("encounter_sight_victory");
    for (const double drawn : DrawnShares(world, fallen))
        EXPECT_LT(drawn, kMostUncountedShare) << "a figure of the beaten group is drawn";

    const auto [column, row] = killCells.back();
    ASSERT_TRUE(world.WalkTo(column, row)) << "the cell of the last kill, " << column << "," << row;
    for (int facing = 1; facing <= 4; ++facing) {
        world.Face(facing);
        const std::string name = "encounter_sight_kill_cell_" + std::to_string(facing);
        world.Shot(name);
        EXPECT_LT(vxtest::LargestColourShare(world.LastShot()), 0.75)
            << name << ": one colour covers the view";
        for (const double drawn : DrawnShares(world, fallen))
            EXPECT_LT(drawn, kMostUncountedShare) << name << ": a fallen figure is drawn";
    }
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
}

} // namespace
