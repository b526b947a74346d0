/*
 * Draws the chest panel for the cell the party stands in and owns the busy flag that the opening
 * code shares. monShowChest calls Draw and reports its errors; Draw picks one of four views: no
 * panel, a chest the active member cannot make out, a magic lock, or the trap picture with its
 * odds. The trap shown is a guess rolled afresh on every full drawing, so two calls can show
 * different traps for the same chest. While the busy flag is -1 nothing is drawn, so callers lower
 * it first.
 */
#include "client/monsters/chest_panel.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/presentation/view_bridge.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

constexpr std::size_t kWisdom = 2, kDexterity = 5;
constexpr int kLastTrapKind = 17;
constexpr std::int16_t kBoxObject = 47, kChestObject = 8, kOtherContainerObject = 50;

// The logarithm of a value of 0 or below counts as 0, so the odds always show.
double SafeLog(double v) {
    return v <= 0 ? 0.0 : std::log(v);
}

// The defaults of 1 have a logarithm of 0, so an unknown owner takes nothing off the reader's
// figure in Draw.
struct KindFigures {
    double level = 1;
    double dexterity = 1;
};
// A kind's level and Dexterity; a missing kind counts as level and Dexterity 1.
KindFigures FiguresOf(int index) {
    if (index < 0 || index >= MonsterCount()) return {};
    const MonsterRecord kind = MonsterKind(index);
    return {static_cast<double>(kind.Level), static_cast<double>(kind.Stats[kDexterity])};
}

// Turns the view to the first object in the container's cell that matches its kind; when the cell
// holds none, the view stays as it is.
void LookAtChest(const TreasureInfo& t, std::int16_t facing) {
    const std::int16_t objectKind =
        t.ContainerKind == 1 ? kBoxObject : (t.ContainerKind == 2 ? kChestObject : kOtherContainerObject);
    const std::int16_t cell = QVCurrentPosition(t.ContainerColumn, t.ContainerRow, t.ContainerLevel);
    std::vector<MazeObject> objects;
    std::vector<std::int32_t> ids;
    if (GetObjects(t.ContainerLevel, objects, ids, cell) <= 0) return;
    const std::int16_t i = QVCheckForObject(objectKind, objects);
    if (i > -1)
        VXVLookAtObject(static_cast<std::uint32_t>(objects[static_cast<std::size_t>(i)].handle),
                        QVGetVXVDirectionFromQV(facing));
}

void Draw() {
    if (Chests().ChestBusy == -1) return;
    auto& party = Party();
    const CharacterRecord& p0 = party.Member(0);
    const int g = p0.CellGroup;
    if (p0.DeathState > 0 || g < 0) return;
    DungeonHooks& panel = DungeonScreen();
    // A copy, so the drawing works on one state of the record throughout.
    const TreasureInfo t = GroupTreasure(g);
    // The first member must stand on the container's own cell; being elsewhere in the same cell
    // group hides the panel.
    if (!(t.ContainerKind > 0 && t.Opened == 0 && p0.MazeX == t.ContainerColumn &&
          p0.MazeZ == t.ContainerRow && p0.MazeLevel == t.ContainerLevel)) {
        panel.SetChestControlVisible(DungeonHooks::kChestPanel, false);
        return;
    }
    LookAtChest(t, p0.Facing);
    const KindFigures owner = FiguresOf(monGetTypeIndex(t.OwnerID));
    const int active = party.ActiveCharacter;
    const CharacterRecord& a = party.Member(active);
    bool hidden = false;
    if (monNumMonsters() > 0) {
        const double mine = SafeLog(a.Attributes[kDexterity] / 4.0);
        const double theirs = SafeLog(FiguresOf(GroupSlot(g, 0).KindIndex).dexterity / 8.0);
        const double thieving = qvcharGetAbility(active, kThieving, false);
        // Compares ln(Dexterity / 4), scaled by 0.5 plus Thieving / 100, with the front monster's
        // ln(Dexterity / 8). For Dexterity 16 and Thieving 50 the left side is 1.39. A monster of
        // Dexterity 16 gives 0.69, and the gap of 0.69 shows the chest; one of Dexterity 24 gives
        // 1.10, and the gap of 0.29 hides it.
        if (std::fabs(mine + (thieving / 100.0 - 0.5) * mine) - theirs < 0.5) {
            panel.SetChestControlVisible(DungeonHooks::kChestTrap, false);
            panel.SetChestControlVisible(DungeonHooks::kChestDisarm, false);
            panel.SetChestGraphic(DungeonHooks::kChestLocked, kUnseenChestGraphic);
            panel.SetChestControlVisible(DungeonHooks::kChestLocked, true);
            panel.SetChestControlVisible(DungeonHooks::kChestPanel, true);
            hidden = true;
        }
    }
    if (hidden) {
        panel.SetChestControlVisible(DungeonHooks::kChestLabel, false);
        return;
    }
    if (!panel.ChestControlVisible(DungeonHooks::kChestPanel))
        panel.SetChestControlVisible(DungeonHooks::kChestPanel, true);
    // A magic lock hides trap and odds alike, and no guess is rolled.
    if (t.MagicLock > 0) {
        panel.SetChestControlVisible(DungeonHooks::kChestTrap, false);
        panel.SetChestControlVisible(DungeonHooks::kChestDisarm, false);
        panel.SetChestGraphic(DungeonHooks::kChestLocked, kLockedGraphic);
        panel.SetChestControlVisible(DungeonHooks::kChestLabel, false);
        panel.SetChestControlVisible(DungeonHooks::kChestLocked, true);
        return;
    }
    panel.SetChestControlVisible(DungeonHooks::kChestLocked, false);

    // w becomes the chance in percent of naming the trap rightly. Wisdom 20 without modifier
    // against an owner of Dexterity 12 and level 10 gives 20 - 14 = 6.
    vb::Integer w = vb::IntSub(vb::CInt(a.Attributes[kWisdom] + a.AttributeModifiers[kWisdom] / 4.0),
                               vb::CInt(SafeLog(owner.dexterity) * SafeLog(owner.level) * 2.5));
    vb::Integer d = vb::CInt(qvcharGetAbility(active, kThieving, false));
    // The floor of 5 applies before d enters w, the cap of 98 only after it, so a Thieving above
    // 98 still counts in full towards w.
    if (d < 5) d = 5;
    if (w < 2) w = 2;
    if (w > 98) w = 98;
    const double guildLevel = AbilityState().BestAbilityLevel;
    // With w 6, Thieving 40 and a best level of 10 this is floor(6 + 33.3) + 5.3 = 44.3, so 44.
    // The result may pass 100; it is capped only for display, after the roll.
    w = vb::CInt(std::floor(w + d / 1.2) + SafeLog(guildLevel) * SafeLog(guildLevel));
    if (d > 98) d = 98;

    const int roll = static_cast<int>(std::floor(vb::Rnd() * 100.0f)) + 1;
    int shown = 0;
    if (w >= roll) {
        // A trap kind outside the table is never used as a picture index: no trap.
        shown = t.TrapKind >= 0 && t.TrapKind <= kLastTrapKind ? t.TrapKind : 0;
    } else {
        // A missed roll shows a random kind from 0 to 16, which can by chance be the right one.
        shown = static_cast<int>(std::floor(vb::Rnd() * 17.0f));
    }
    panel.SetChestGraphic(DungeonHooks::kChestTrap, kTrapGraphic + shown);
    if (w > 100) w = 100;
    if (w < 1) w = 1;
    panel.SetChestGraphic(DungeonHooks::kChestDisarm, OddsGraphic(w));
    // Thieving comes first, then the chance w: the figures above read "40/44%".
    panel.SetChestCaption(std::to_string(d) + "/" + std::to_string(w) + "%");
    panel.SetChestControlVisible(DungeonHooks::kChestLabel, true);
    panel.SetChestControlVisible(DungeonHooks::kChestTrap, true);
    panel.SetChestControlVisible(DungeonHooks::kChestDisarm, true);
}

} // namespace

ChestState& Chests() {
    static ChestState state;
    return state;
}
void ResetChestState() {
    Chests() = ChestState{};
}
VX_GAME_STATE_PART(World, Monsters, "chests", ResetChestState)

int OddsGraphic(int chance) {
    // Upper bounds are inclusive and the steps uneven: 45 still gives the third picture, 46 the
    // fourth.
    if (chance <= 10) return kOddsGraphic;
    if (chance <= 25) return kOddsGraphic + 1;
    if (chance <= 45) return kOddsGraphic + 2;
    if (chance <= 55) return kOddsGraphic + 3;
    if (chance <= 75) return kOddsGraphic + 4;
    if (chance <= 95) return kOddsGraphic + 5;
    return kOddsGraphic + 6;
}

// Draw's exceptions are caught here, because monOpenChest calls this outside its own error
// handling.
void monShowChest() {
    try {
        Draw();
    } catch (const std::exception& error) {
        const std::string text =
            ErrorReportText(AsRuntimeError(error).description(), "modVEXMORMonsters", "monShowChest");
        // The last character of the report text is replaced by a period.
        ReportError(text.substr(0, text.size() - 1) + ".");
    }
}

} // namespace vx
