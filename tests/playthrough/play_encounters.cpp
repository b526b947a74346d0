#include "tests/playthrough/play_encounters.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/data/game_tables.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/maze/dungeon_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/movement_common.hpp"
#include "client/monsters/chest_opening.hpp"
#include "client/monsters/group_encounters.hpp"
#include "client/monsters/group_generation.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/monster_queries.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/combat_round.hpp"
#include "client/rules/death.hpp"
#include "client/rules/equipping.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/raising.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/spell_record.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/screens/dialogs/frm_interact.hpp"
#include "client/spells/casting_checks.hpp"
#include "client/spells/noncombat_effects.hpp"
#include "client/spells/spell_dispatcher.hpp"
#include "client/startup/renderer_library.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/playthrough/play_world.hpp"

namespace vxplay {
namespace {

constexpr int kMaxRounds = 200;
constexpr int kFramesPerTick = 30;

vx::PartyState& P() {
    return vx::Party();
}

std::int64_t WholeGold(std::int64_t currency) {
    return currency / vb::kCurrencyScale;
}

// The renderer point of the party (column - 1, level - 1, row - 1), as the encounter takes it.
std::array<float, 3> PartyPoint() {
    const auto& c = P().Member(0);
    return {static_cast<float>(c.MazeX - 1), static_cast<float>(c.MazeLevel - 1),
            static_cast<float>(c.MazeZ - 1)};
}

int CellGroupAt(int column, int row, int level) {
    return vx::CellAt(column, row, level).words[vx::WordGroup];
}

// The nearest cell of the party's level whose group is not the party's own, by open walls.
struct Cell {
    int column = 0, row = 0;
};
bool NearestOtherGroupCell(Cell& found) {
    const auto& c = P().Member(0);
    const auto& level = vx::LevelAt(c.MazeLevel);
    std::map<std::pair<int, int>, bool> seen;
    std::deque<Cell> queue{{c.MazeX, c.MazeZ}};
    seen[{c.MazeX, c.MazeZ}] = true;
    while (!queue.empty()) {
        const Cell here = queue.front();
        queue.pop_front();
        const int group = CellGroupAt(here.column, here.row, c.MazeLevel);
        // An open floor drops the party to the level below, away from the group met.
        const bool openFloor =
            vx::PassableWord(vx::CellAt(here.column, here.row, c.MazeLevel).words[vx::WordFloor], true);
        if (group > 0 && group != c.CellGroup && !openFloor) {
            found = here;
            return true;
        }
        for (int side = 1; side <= 4; ++side) {
            const vx::SideInfo* s = vx::Side(side);
            const Cell next{here.column + s->dColumn, here.row + s->dRow};
            if (next.column < 1 || next.row < 1 || next.column > level.columns || next.row > level.rows)
                continue;
            if (vx::CellAt(here.column, here.row, c.MazeLevel).words[static_cast<std::size_t>(s->wallWord)] !=
                0)
                continue;
            if (seen[{next.column, next.row}]) continue;
            seen[{next.column, next.row}] = true;
            queue.push_back(next);
        }
    }
    return false;
}

// The cell of the level a view position stands in.
Cell CellOf(const std::array<float, 6>& at) {
    return {static_cast<int>(std::floor(at[0] + 0.5f)) + 1, static_cast<int>(std::floor(at[2] + 0.5f)) + 1};
}

int TotalExperience() {
    std::int64_t sum = 0;
    for (int m = 0; m <= P().UpperBound(); ++m)
        sum += P().Member(m).Experience;
    return static_cast<int>(WholeGold(sum));
}

// The party's gold with what thieves still hold of it (Currency): the victory gives that back.
std::int64_t PartyWealth() {
    std::int64_t sum = 0;
    for (int m = 0; m <= P().UpperBound(); ++m)
        sum += P().Member(m).Gold + P().CombatActions[static_cast<std::size_t>(m)].StolenGold;
    return sum;
}

// The whole gold the sharing makes of a treasure (Currency): rounded, a half to the even.
std::int64_t SharedGold(std::int64_t currency) {
    return vb::CLng(vb::CurToDouble(currency));
}

// How many of the item-table row the party carries.
int Carried(int row) {
    int count = 0;
    for (int m = 0; m <= P().UpperBound(); ++m)
        for (const auto& entry : P().Member(m).Inventory)
            count += entry.TableIndex == row;
    return count;
}

// What the stages hand on: the group fought, what it held when it was met, and what was
// left at its defeat. A thief that runs off during the fight takes a share of the treasure
// and the gold it stole, so the party's gain is counted from the defeat.
struct EncounterRecord {
    int group = -1;
    vx::TreasureInfo treasure;
    int itemRow = -1; // the treasure's item row, -1 none
    int itemsBefore = 0;
    bool beaten = false;
    vx::TreasureInfo left;           // the treasure at the defeat
    std::int64_t wealthAtDefeat = 0; // PartyWealth at the defeat, before anything was shared
};
EncounterRecord& LastEncounter() {
    static EncounterRecord record;
    return record;
}

// The dungeon's fight command (the client has no screen for it): the group turns hostile,
// every member's orders are prepared, and those left without an order fight.
void FightCommand(int group) {
    vx::Environment().SetSubGroupHostile(vx::monGetSlotIndex(group, 0), 1);
    vx::qvmulLoadFight(group, -1);
    for (int m = 0; m <= P().UpperBound(); ++m) {
        const auto& order = P().CombatActions[static_cast<std::size_t>(m)];
        if (P().Member(m).DeathState == 0 && order.Action == 0 && order.Spell < 0) vx::SetCombatState(m, 1);
    }
}

// The frames the main loop draws between two ticks of the combat timer, in which the hostile
// monsters walk up to the party: until one stands within reach, or a second of frames. When
// none came (they fled, or wander out of sight), the party goes after the nearest figure of
// the group that stands in the group's own area, as a player would.
void Approach(PlayWorld& world, int group) {
    for (int frame = 0; frame < kFramesPerTick && vx::monGetNearestMonsterGroup(group) < 0; ++frame)
        world.Frame();
    if (vx::monGetNearestMonsterGroup(group) >= 0) return;
    const auto& leader = P().Member(0);
    const vx::ViewPoint here = vx::PartyViewPoint();
    float best = 1e9f;
    Cell target;
    for (int sub = 0; sub < 4; ++sub) {
        if (vx::GroupSlot(group, sub).Count <= 0) continue;
        const std::int32_t figure = vx::monGetNearestMonsterID(group, sub, -1, -1.0f, here, false, true);
        std::array<float, 6> at{};
        if (figure < 0 || vx::Service<vx::RendererObjectExports>().VXVGetObjectLocation(figure, at) == 0)
            continue;
        const Cell cell = CellOf(at);
        if (cell.column < 1 || cell.row < 1 || CellGroupAt(cell.column, cell.row, leader.MazeLevel) != group)
            continue;
        const float d = (at[0] - here[0]) * (at[0] - here[0]) + (at[2] - here[2]) * (at[2] - here[2]);
        if (d < best) {
            best = d;
            target = cell;
        }
    }
    if (best < 1e9f && (target.column != leader.MazeX || target.row != leader.MazeZ))
        world.WalkTo(target.column, target.row);
}

// Combat rounds on the combat timer until the group is beaten; false when the party could not
// win it within the rounds allowed (or the leader fell).
bool FightToVictory(PlayWorld& world, int group) {
    // The defeat of the remembered group, as the victory line comes: what is shared then.
    world.WatchMessages([group](const std::string& text) {
        EncounterRecord& r = LastEncounter();
        if (text != "Victory!" || r.group != group || r.beaten) return;
        r.beaten = true;
        r.left = vx::GroupTreasure(group);
        r.wealthAtDefeat = PartyWealth();
    });
    struct StopWatching {
        PlayWorld& world;
        ~StopWatching() { world.WatchMessages({}); }
    } stop{world};
    FightCommand(group);
    for (int round = 0; round < kMaxRounds && vx::monNumMonsters(group) > 0; ++round) {
        if (P().Member(0).DeathState != 0) return false;
        // Walking after the monsters may meet them anew, and a group met anew may make peace:
        // the fight command again.
        if (vx::GroupSlot(group, 0).Hostile != 1) FightCommand(group);
        Approach(world, group);
        world.Tick(1.0);
        // A member the round left without the fight order (a spell cast, no monster in reach)
        // is ordered to fight again.
        for (int m = 0; m <= P().UpperBound(); ++m) {
            const auto& order = P().CombatActions[static_cast<std::size_t>(m)];
            if (P().Member(m).DeathState == 0 && order.Action != 1 && order.Spell < 0)
                vx::SetCombatState(m, 1);
        }
    }
    return vx::monNumMonsters(group) == 0;
}

// A place beside a figure from which it stands one open side ahead: the cell and the side faced.
struct Lookout {
    Cell cell;
    int side = 0;
    std::int32_t figure = 0;
    float distance = 0;
};

// Every place of the party's level from which a figure of the group is seen one cell ahead,
// through an open side (no wall, no door), nearest to the party first.
std::vector<Lookout> LookoutsOf(int group) {
    const auto& leader = P().Member(0);
    const auto& level = vx::LevelAt(leader.MazeLevel);
    std::vector<Lookout> found;
    for (const auto& entry : vx::Maze().monsterObjects) {
        std::array<float, 6> at{};
        if (entry.handle <= 0 || entry.group != group ||
            vx::Service<vx::RendererObjectExports>().VXVGetObjectLocation(entry.handle, at) == 0)
            continue;
        const Cell figure = CellOf(at);
        for (int side = 1; side <= 4; ++side) {
            const vx::SideInfo* s = vx::Side(side);
            const Cell from{figure.column - s->dColumn, figure.row - s->dRow};
            if (from.column < 1 || from.row < 1 || from.column > level.columns || from.row > level.rows)
                continue;
            const auto& cell = vx::CellAt(from.column, from.row, leader.MazeLevel);
            if (cell.rock != 0 || cell.words[static_cast<std::size_t>(s->wallWord)] != 0) continue;
            // An open floor would drop the party to the level below.
            if (vx::PassableWord(cell.words[vx::WordFloor], true)) continue;
            const float dc = static_cast<float>(from.column - leader.MazeX);
            const float dr = static_cast<float>(from.row - leader.MazeZ);
            found.push_back({from, side, entry.handle, dc * dc + dr * dr});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Lookout& a, const Lookout& b) { return a.distance < b.distance; });
    return found;
}

// Where the figure stands from the party: cells ahead and aside (to the right).
std::array<float, 2> FigureOffset(std::int32_t figure) {
    const auto& leader = P().Member(0);
    std::array<float, 6> at{};
    if (vx::Service<vx::RendererObjectExports>().VXVGetObjectLocation(figure, at) == 0) return {-1, 0};
    const vx::SideInfo* ahead = vx::Side(leader.Facing);
    const float dx = at[0] - static_cast<float>(leader.MazeX - 1);
    const float dz = at[2] - static_cast<float>(leader.MazeZ - 1);
    return {dx * static_cast<float>(ahead->dColumn) + dz * static_cast<float>(ahead->dRow),
            dx * static_cast<float>(ahead->dRow) - dz * static_cast<float>(ahead->dColumn)};
}

// Whether the figure stands one cell ahead of the party, no more than `aside` from the middle.
bool FigureAhead(std::int32_t figure, float aside) {
    const auto [forward, across] = FigureOffset(figure);
    return forward >= 0.5f && forward < 1.5f && std::fabs(across) <= aside;
}

// The party walks up to a figure of the group met and faces it, as a player looks at the
// monsters met: the figure stands in the middle of the view, one cell ahead. Figures wander
// while the party walks, so the nearest place is sought again when the figure moved on. The
// figure's handle, 0 when no figure could be walked up to.
std::int32_t FaceAFigure(PlayWorld& world, int group) {
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        for (const Lookout& lookout : LookoutsOf(group)) {
            const auto& leader = P().Member(0);
            const bool there = leader.MazeX == lookout.cell.column && leader.MazeZ == lookout.cell.row;
            if (!there && !world.WalkTo(lookout.cell.column, lookout.cell.row)) continue;
            world.Face(lookout.side);
            if (FigureAhead(lookout.figure, 0.5f)) return lookout.figure;
            break;
        }
    }
    return 0;
}

// The share of the middle of the view that changes when the figure is carried off to another
// level of the view and the view settles again: the figure's own pixels in the encounter
// picture. The figure is put back where it stood.
double FigureShare(PlayWorld& world, std::int32_t figure) {
    using SetLocation = int (*)(std::uint32_t, const vxv::Location*);
    const auto set = reinterpret_cast<SetLocation>(vx::RendererExport("VXVSetObjectLocation"));
    std::array<float, 6> at{};
    if (set == nullptr || vx::Service<vx::RendererObjectExports>().VXVGetObjectLocation(figure, at) == 0)
        return 0;
    const forms::Picture shown = world.LastShot();
    const vxv::Location home{at[0], at[1], at[2], at[3], at[4], at[5]};
    vxv::Location away = home;
    const int levels = vx::Maze().dungeon.header.levelCount;
    away.y = static_cast<float>((static_cast<int>(at[1]) + 1) % std::max(levels, 2));
    const auto figureHandle = static_cast<std::uint32_t>(figure);
    if (set(figureHandle, &away) == 0) return 0;
    world.Shot("play_encounter_figure_away");
    set(figureHandle, &home);
    // The figure one cell ahead stands in the middle third of the view, from its feet below
    // the middle up to its head.
    return ChangedShare(shown, world.LastShot(), 1.0 / 3, 0.15, 2.0 / 3, 0.95);
}

// The meeting of a group the rules have just filled: its figures, mood and orders.
void Meet(int group) {
    vx::monCheckGroupInfo(group, PartyPoint());
}

int KindNamed(const std::string& name) {
    const auto& monsters = vx::Tables().monsters;
    for (int i = 0; i < monsters.MonsterCount; ++i)
        if (vx::MonsterKind(i).Name == name) return i;
    return -1;
}

int ItemRowOf(const vx::TreasureInfo& treasure) {
    return treasure.ItemID < 0 ? -1 : vx::FindItemIndex(treasure.ItemID);
}

void Remember(int group) {
    EncounterRecord& r = LastEncounter();
    r.group = group;
    r.treasure = vx::GroupTreasure(group);
    r.itemRow = ItemRowOf(r.treasure);
    r.itemsBefore = r.itemRow > 0 ? Carried(r.itemRow) : 0;
    r.beaten = false;
}

// The party's gold since the defeat of the remembered group is its treasure left then.
void ExpectTreasureShared() {
    const EncounterRecord& r = LastEncounter();
    ASSERT_TRUE(r.beaten) << "the defeat of group " << r.group << " was not seen";
    EXPECT_LE(r.left.Gold, r.treasure.Gold) << "only thieves take from a treasure during the fight";
    EXPECT_EQ(PartyWealth() - r.wealthAtDefeat, SharedGold(r.left.Gold) * vb::kCurrencyScale)
        << "the treasure held " << r.left.Gold << " (Currency) at the defeat";
}

// The last messages and error reports, for a failure's explanation.
std::string Recent(const PlayWorld& world) {
    std::string text;
    const auto& messages = world.Messages();
    for (std::size_t i = messages.size() > 12 ? messages.size() - 12 : 0; i < messages.size(); ++i)
        text += "\n  " + messages[i];
    const auto& boxes = world.Boxes();
    for (std::size_t i = boxes.size() > 4 ? boxes.size() - 4 : 0; i < boxes.size(); ++i)
        text += "\n  box: " + boxes[i];
    for (const auto& error : world.Errors())
        text += "\n  report: " + error;
    return text;
}

// Whether a message that arrived after the first `from` holds `part`.
bool SawSince(const PlayWorld& world, std::size_t from, const std::string& part) {
    const auto& messages = world.Messages();
    for (std::size_t i = from; i < messages.size(); ++i)
        if (messages[i].find(part) != std::string::npos) return true;
    return false;
}

// A living member and a spell of `spellKind` it may cast now and afford, chosen by `fits`.
template <class Fits> bool FindCaster(int spellKind, Fits fits, int& member, int& spell) {
    const int spells = vx::Tables().spells.SpellCount;
    for (int m = 0; m <= P().UpperBound(); ++m) {
        if (P().Member(m).DeathState != 0) continue;
        for (int s = 0; s < spells; ++s) {
            if (vx::qvcharSpellKind(s) != spellKind || !fits(vx::SpellAt(s))) continue;
            if (!vx::qvcharCheckCast(m, s, -1)) continue;
            const int cost = vx::qvcharGetSpellPoints(m, s);
            if (cost <= 0 || cost > P().Member(m).SpellPoints) continue;
            member = m;
            spell = s;
            return true;
        }
    }
    return false;
}

// Calls a group of `kindName` into the party's area through the rules' generation and meets it.
int CallGroup(const std::string& kindName) {
    const int group = P().Member(0).CellGroup;
    const int kind = KindNamed(kindName);
    if (group <= 0 || kind < 0) return -1;
    vx::GenerationRequest request;
    request.column = P().Member(0).MazeX;
    request.row = P().Member(0).MazeZ;
    request.forcedKind = kind;
    if (!vx::monGenerateMonsters(group, request)) return -1;
    Meet(group);
    return vx::monNumMonsters(group) > 0 ? group : -1;
}

// The player's choice in the choice dialog: the name picked from its list (or typed) and OK
// pressed, on the wait's pump before the world's own answering, which then finds it closed.
class ChoicePump : public vx::MultiplayerHooks {
  public:
    ChoicePump(std::string name, std::string typed)
        : name_(std::move(name)), typed_(std::move(typed)),
          previous_(vx::InstallService<vx::MultiplayerHooks>(this)) {}
    ~ChoicePump() override { vx::InstallService<vx::MultiplayerHooks>(previous_); }
    ChoicePump(const ChoicePump&) = delete;
    ChoicePump& operator=(const ChoicePump&) = delete;

    bool ProcessClientQueue() override {
        for (forms::Form* form : forms::Forms()) {
            auto* dialog = dynamic_cast<vx::screens::FrmInteract*>(form);
            if (dialog == nullptr || !dialog->Visible() || answered_) continue;
            answered_ = true;
            if (dialog->cmbCharacter.Visible())
                dialog->cmbCharacter.SetText(name_);
            else
                dialog->txtQuestion.SetText(typed_);
            dialog->OkCommand();
        }
        return previous_ != nullptr && previous_->ProcessClientQueue();
    }
    void RefreshConnection() override {
        if (previous_) previous_->RefreshConnection();
    }
    int OwnUserNumber() override { return previous_ ? previous_->OwnUserNumber() : -1; }

  private:
    std::string name_, typed_;
    vx::MultiplayerHooks* previous_;
    bool answered_ = false;
};

} // namespace

bool EnterNearestGroupArea(PlayWorld& world) {
    Cell target;
    if (!NearestOtherGroupCell(target) || !world.WalkTo(target.column, target.row)) return false;
    const int group = P().Member(0).CellGroup;
    return group > 0 && vx::monNumMonsters(group) > 0;
}

void MeetAndDefeatGroup(PlayWorld& world) {
    // Entering the area generated the group and met it.
    ASSERT_TRUE(EnterNearestGroupArea(world))
        << "no monster area with monsters reachable from the party, group " << P().Member(0).CellGroup;
    const int group = P().Member(0).CellGroup;
    EXPECT_GE(vx::GroupSlot(group, 0).KindIndex, 0);
    // Figures wander while the view settles: the party looks again when the figure faced moved
    // off the middle of the view.
    constexpr int kLooks = 24;
    std::int32_t figure = 0;
    for (int look = 0; look < kLooks; ++look) {
        const std::int32_t faced = FaceAFigure(world, group);
        if (faced <= 0) continue;
        figure = faced;
        world.Shot("play_encounter_met");
        if (FigureAhead(figure, 1.0f / 3)) break;
    }
    ASSERT_GT(figure, 0) << "no figure of group " << group << " stands where the party can see it";
    // The encounter picture shows the figure faced.
    EXPECT_GT(FigureShare(world, figure), 0.02) << "figure " << figure << " of group " << group;

    Remember(group);
    const int experience = TotalExperience();
    const std::size_t lines = world.Messages().size();
    ASSERT_TRUE(FightToVictory(world, group))
        << vx::monNumMonsters(group) << " monsters left" << Recent(world);
    // The victory emptied the group and stamped it; every blow and kill paid experience.
    for (int sub = 0; sub < 4; ++sub)
        EXPECT_EQ(vx::GroupSlot(group, sub).Count, 0) << "sub-group " << sub;
    EXPECT_EQ(vx::GroupSlot(group, 0).KindIndex, -1);
    EXPECT_GT(vx::GroupSlot(group, 0).LastTime, 0.0f);
    EXPECT_GT(TotalExperience(), experience);
    EXPECT_TRUE(SawSince(world, lines, "Victory!"));
    world.Shot("play_encounter_won");
}

void TakeTreasure(PlayWorld& world) {
    const EncounterRecord& r = LastEncounter();
    ASSERT_GT(r.group, 0) << "no group was beaten";
    // A treasure in a container waits for the chest to be opened; one without was handed out
    // at the victory.
    if (vx::GroupTreasure(r.group).Opened != -1) {
        ASSERT_GT(r.treasure.ContainerKind, 0);
        EXPECT_EQ(r.treasure.TrapKind, 0) << "this group's kind sets no traps";
        EXPECT_TRUE(vx::monOpenChest(P().ActiveCharacter, r.group));
    }
    const vx::TreasureInfo& after = vx::GroupTreasure(r.group);
    EXPECT_EQ(after.Opened, -1);
    EXPECT_EQ(after.Gold, 0);
    EXPECT_EQ(after.ItemID, -1);
    // All the gold left went to the party: whole shares to the living, the rest to the first.
    ExpectTreasureShared();
    if (SharedGold(r.left.Gold) >= 1) {
        EXPECT_TRUE(world.SawMessage("Your share is "));
    }
    if (r.itemRow > 0) {
        EXPECT_EQ(Carried(r.itemRow), r.itemsBefore + 1) << "the treasure's item was taken";
    }
    world.Shot("play_treasure_taken");
}

void OpenTrappedChest(PlayWorld& world) {
    const int group = P().Member(0).CellGroup;
    ASSERT_GT(group, 0);
    // A kind whose chests are always trapped, called into the party's area by the rules'
    // own generation (as a trap's guardian is).
    ASSERT_EQ(CallGroup("Grubkin Scavenger"), group);
    const vx::TreasureInfo trapped = vx::GroupTreasure(group);
    ASSERT_GT(trapped.ContainerKind, 0) << "the kind's treasure always comes in a container";
    ASSERT_GT(trapped.TrapKind, 0) << "the kind always traps its container";
    Remember(group);
    ASSERT_TRUE(FightToVictory(world, group));
    // The container waits for the party after the victory.
    ASSERT_NE(vx::GroupTreasure(group).Opened, -1);
    world.Shot("play_trapped_chest");

    const int opener = P().ActiveCharacter;
    std::vector<std::int16_t> hits;
    std::vector<float> poison;
    for (int m = 0; m <= P().UpperBound(); ++m) {
        hits.push_back(P().Member(m).Hits);
        poison.push_back(P().Member(m).Conditions[0]);
    }
    const std::int64_t experience = P().Member(opener).Experience;
    const std::size_t lines = world.Messages().size();
    const bool opened = vx::monOpenChest(opener, group);

    const vx::TreasureInfo& after = vx::GroupTreasure(group);
    const bool disarmed = SawSince(world, lines, "disarmed a '");
    const bool fired = SawSince(world, lines, "Opened Chest: ");
    EXPECT_NE(disarmed, fired) << "the trap was either disarmed or set off";
    if (disarmed) {
        EXPECT_EQ(after.TrapKind, trapped.TrapKind);
        EXPECT_GE(P().Member(opener).Experience, experience);
    } else {
        // A fired trap is spent, and struck the party: hits lost or an ailment taken.
        EXPECT_EQ(after.TrapKind, 0);
        bool struck = false;
        for (int m = 0; m <= P().UpperBound(); ++m)
            struck = struck || P().Member(m).Hits < hits[static_cast<std::size_t>(m)] ||
                     P().Member(m).Conditions[0] > poison[static_cast<std::size_t>(m)] ||
                     SawSince(world, lines, "The trap caused no damage!");
        EXPECT_TRUE(struck);
    }
    if (P().Member(opener).Hits > 0) {
        // The contents were taken either way.
        EXPECT_TRUE(opened);
        EXPECT_EQ(after.Opened, -1);
        EXPECT_EQ(after.Gold, 0);
        ExpectTreasureShared();
    }
    world.Shot("play_chest_opened");
}

void CastSpells(PlayWorld& world) {
    // Out of combat: a light, through the dispatcher's own light effect.
    int member = -1, spell = -1;
    ASSERT_TRUE(FindCaster(
        vx::kNonCombatSpell, [](const vx::SpellRecord& r) { return r.EffectCode == 103; }, member, spell))
        << "no member can cast a light";
    const int cost = vx::qvcharGetSpellPoints(member, spell);
    const std::int16_t points = P().Member(member).SpellPoints;
    std::int16_t level = 0, caster = -1;
    EXPECT_TRUE(vx::qvcharCastSpell(member, spell, level, caster, P().Member(0).CellGroup))
        << vx::SpellAt(spell).Name << Recent(world);
    EXPECT_EQ(P().Member(member).SpellPoints, points - cost);
    EXPECT_GT(vx::LightSpell().LightSpellTime, 0.0f);
    EXPECT_FALSE(vx::Casting().CastingInProgress);
    world.Shot("play_light_spell");

    // In combat: a damage spell as a member's order for the round, cast by the member's action.
    const int group = CallGroup("Tunnel Rat");
    ASSERT_GT(group, 0);
    ASSERT_TRUE(FindCaster(
        vx::kCombatSpell,
        [](const vx::SpellRecord& r) { return r.Power > 0 && r.Class <= 5 && r.EffectCode == 0; }, member,
        spell))
        << "no member can cast a damage spell";
    FightCommand(group);
    const int combatCost = vx::qvcharGetSpellPoints(member, spell);
    const std::int16_t before = P().Member(member).SpellPoints;
    // The member casts at the group through the dispatcher's combat path as soon as a monster
    // stands within the spell's reach; the others defend meanwhile.
    bool cast = false;
    for (int round = 0;
         round < kMaxRounds && !cast && vx::monNumMonsters(group) > 0 && P().Member(0).DeathState == 0;
         ++round) {
        for (int m = 0; m <= P().UpperBound(); ++m)
            if (m != member) P().CombatActions[static_cast<std::size_t>(m)].Action = 2;
        Approach(world, group);
        std::int16_t spellLevel = 0, by = -1;
        cast = vx::qvcharCastSpell(member, spell, spellLevel, by, group);
        if (!cast) world.Tick(1.0);
    }
    // The group may be gone (fled) before any of it came within the spell's reach; the cast
    // is then not checked here (the course of a fight still follows the frame timing).
    if (vx::monNumMonsters(group) > 0 || cast) {
        EXPECT_TRUE(cast) << vx::SpellAt(spell).Name << Recent(world);
        // Each cast is paid in full.
        const int spent = before - P().Member(member).SpellPoints;
        EXPECT_GT(spent, 0) << vx::SpellAt(spell).Name << Recent(world);
        EXPECT_EQ(spent % combatCost, 0) << spent << " " << combatCost;
    }
    world.Shot("play_combat_spell");
    ASSERT_TRUE(FightToVictory(world, group));
}

void EquipAnItem(PlayWorld& world) {
    // The first item whose wearing counts in its bearer's attack or defence: taken off and put
    // on again through the rules (or put on and taken off, when it was not worn), the ratings
    // following it each time.
    for (int m = 0; m <= P().UpperBound(); ++m) {
        vx::CharacterRecord& c = P().Member(m);
        if (c.DeathState != 0) continue;
        for (int slot = 0; slot < vx::kUsableSlots; ++slot) {
            const vx::InventoryEntry& item = c.Inventory[static_cast<std::size_t>(slot)];
            if (item.TableIndex <= 0) continue;
            const std::uint8_t worn = item.Equipped;
            const float attack = c.Attack, defence = c.Defence;
            vx::qvcharEquipItem(m, slot);
            if (item.Equipped == worn) continue; // the rules refused it
            if (c.Attack == attack && c.Defence == defence) {
                vx::qvcharEquipItem(m, slot);
                continue;
            }
            const float otherAttack = c.Attack, otherDefence = c.Defence;
            world.Shot(worn ? "play_item_taken_off" : "play_item_equipped");
            vx::qvcharEquipItem(m, slot);
            EXPECT_EQ(item.Equipped, worn);
            EXPECT_FLOAT_EQ(c.Attack, attack);
            EXPECT_FLOAT_EQ(c.Defence, defence);
            if (worn == 0) {
                vx::qvcharEquipItem(m, slot);
                EXPECT_EQ(item.Equipped, 1);
                EXPECT_FLOAT_EQ(c.Attack, otherAttack);
                EXPECT_FLOAT_EQ(c.Defence, otherDefence);
            }
            EXPECT_EQ(item.Equipped, 1) << "the item is worn at the end";
            world.Shot("play_item_equipped");
            return;
        }
    }
    std::string carried;
    for (int m = 0; m <= P().UpperBound(); ++m)
        for (const auto& item : P().Member(m).Inventory)
            if (item.TableIndex > 0)
                carried += " " + std::to_string(m) + ":" + vx::ItemKind(item.TableIndex).Name + "/" +
                           std::to_string(item.Equipped);
    ADD_FAILURE() << "no member carries an item that counts in its attack or defence when worn:" << carried
                  << Recent(world);
}

void DieAndBeRaised(PlayWorld& world) {
    // The raiser: a member whose guild teaches a raise spell. The client has no screen for the
    // guild's level-up: the driver gives the member the level the spell asks, and rest before a
    // cast.
    int caster = -1, spell = -1, needed = 0;
    for (int m = 0; m <= P().UpperBound() && caster < 0; ++m) {
        const vx::CharacterRecord& c = P().Member(m);
        if (c.DeathState != 0) continue;
        for (int s = 0; s < vx::Tables().spells.SpellCount; ++s) {
            const vx::SpellRecord r = vx::SpellAt(s);
            const int level = r.GuildLevel[static_cast<std::size_t>(c.CurrentGuild)];
            if (r.EffectCode < 20 || r.EffectCode > 23 || level <= 0) continue;
            if (spell < 0 || level < needed) {
                caster = m;
                spell = s;
                needed = level;
            }
        }
    }
    ASSERT_GE(caster, 0) << "no member's guild teaches a raise spell";
    vx::CharacterRecord& raiser = P().Member(caster);
    auto& guild = raiser.Guilds[static_cast<std::size_t>(raiser.CurrentGuild)];
    while (vx::SpellLevelForGuildLevel(guild.Level) < needed)
        ++guild.Level;

    // The one who dies: the sturdiest member that neither leads nor raises.
    int dead = -1;
    for (int m = 1; m <= P().UpperBound(); ++m)
        if (m != caster && P().Member(m).DeathState == 0 &&
            (dead < 0 || P().Member(m).Attributes[3] > P().Member(dead).Attributes[3]))
            dead = m;
    ASSERT_GE(dead, 0);
    const int slot = P().Member(dead).Slot;
    ASSERT_GT(slot, 0) << "the member was never saved";
    const std::string victimName = vb::RTrim(P().Member(dead).Name);
    const std::int16_t victimKey = P().Member(dead).UserKey;
    const int membersBefore = P().UpperBound();
    P().Member(dead).Hits = 0;
    vx::qvcharSetDead(dead, vx::kDeathDead);
    vx::qvcharIsDead(dead);
    // The party refresh takes the dead out of a party of two or more; it is saved as it leaves.
    EXPECT_EQ(P().UpperBound(), membersBefore - 1) << "the dead left the party";
    vx::CharacterRecord stored;
    ASSERT_EQ(vx::QVReadCharacter(slot, stored), 0);
    EXPECT_EQ(stored.DeathState, vx::kDeathDead) << "the death was saved";
    world.Shot("play_member_dead");

    // The raise: cast on the dead, arranged on its stored record, accepted when it rejoins.
    // A failed roll is the rules' answer too; the raiser tries again.
    const int effect = vx::SpellAt(spell).EffectCode;
    for (int attempt = 0; attempt < 5 && (dead > P().UpperBound() || P().Member(dead).DeathState != 0);
         ++attempt) {
        const int cost = vx::qvcharGetSpellPoints(caster, spell);
        raiser.SpellPoints = std::max<std::int16_t>(raiser.SpellPoints, static_cast<std::int16_t>(cost));
        ASSERT_TRUE(vx::qvcharCheckCast(caster, spell, -1)) << vx::SpellAt(spell).Name;
        const std::int16_t points = raiser.SpellPoints;
        std::int16_t level = 0, by = -1;
        {
            ChoicePump choice(victimName, std::to_string(victimKey));
            ASSERT_TRUE(vx::qvcharCastSpell(caster, spell, level, by, P().Member(0).CellGroup))
                << Recent(world);
        }
        EXPECT_EQ(raiser.SpellPoints, points - cost);
        ASSERT_EQ(vx::QVReadCharacter(slot, stored), 0);
        ASSERT_GT(stored.RaiseChance, 0);
        EXPECT_EQ(stored.RaiseKind, effect);
        // Rejoining the party (the client has no screen for it): the stored record comes back and
        // its player is asked to accept the pending raise.
        if (dead > P().UpperBound()) {
            dead = P().UpperBound() + 1;
            P().PartyCharacters.push_back(stored);
            P().PartyInfo.AddMember(std::to_string(victimKey));
        }
        P().Member(dead) = stored;
        P().Member(dead).UserKey = victimKey;
        world.BoxAnswers().push_back("6");
        if (vx::qvcharAttemptRaise(dead)) vx::qvcahrIsNotDead(dead);
    }
    const vx::CharacterRecord& raised = P().Member(dead);
    EXPECT_EQ(raised.DeathState, 0);
    EXPECT_GE(raised.Hits, 1);
    EXPECT_LE(raised.Hits, raised.MaxHits);
    EXPECT_EQ(raised.RaiseChance, 0);
    world.Shot("play_member_raised");
}

} // namespace vxplay
