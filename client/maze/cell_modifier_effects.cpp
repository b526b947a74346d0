// What the modifiers of the cell the party entered do to it (secret doors, water, lava,
// pits, rotators, teleporters and the like), applied by the cell-entry check.
#include <cmath>
#include <vector>

#include "client/data/info_files.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/main_loop.hpp"
#include "client/foundation/renderer_bridge.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/cell_entry.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/party_in_view.hpp"
#include "client/maze/perception.hpp"
#include "client/maze/vertical_moves.hpp"
#include "client/maze/walls_and_doors.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/item_identification.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/powers_and_timers.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr std::size_t kLevitation = 3;
// Indexes AbilityTimers, whereas kLevitation above indexes Conditions; the two numbers are not
// interchangeable.
constexpr std::size_t kBreathing = 7;
constexpr int kPerceptionAbility = 5;
constexpr int kRandomTeleportTries = 1000;

bool HasModifier(int kind) {
    return QVCheckForModifier(Int16(kind), Movement().PartyCellModifiers) >= 0;
}

// Raises a subscript error when the cell has no such modifier. The result refers into the party's
// list, so it must not be kept across a reload of that list.
const CellModifier& FirstModifier(int kind) {
    const auto& modifiers = Movement().PartyCellModifiers;
    const std::int16_t at = QVCheckForModifier(Int16(kind), modifiers);
    if (at < 0) vb::Raise(vb::ErrSubscript);
    return modifiers[static_cast<std::size_t>(at)];
}

bool Levitating(const CharacterRecord& c) {
    return c.Conditions[kLevitation] != 0;
}

// Folds any non-zero value to 1, since the result is passed on as the voice of a sound.
int ActiveSex() {
    return Party().Member(Party().ActiveCharacter).Sex != 0 ? 1 : 0;
}

void Sound(int sound) {
    Service<SoundServices>().VXSPlayWaveObject(sound);
}

void ActiveVoice(int sound) {
    Service<SoundServices>().VXSPlayWaveObject(sound, ActiveSex());
}

// The negated test also catches a NaN, which a plain value <= 0 would let through.
double NaturalLog(double value) {
    if (!(value > 0)) vb::Raise(vb::ErrInvalidCall);
    return std::log(value);
}

std::int16_t RaceHeight(const CharacterRecord& c) {
    const auto& races = RulesData().RaceTable;
    if (c.Race < 0 || static_cast<std::size_t>(c.Race) >= races.size()) vb::Raise(vb::ErrSubscript);
    return races[static_cast<std::size_t>(c.Race)].Field60;
}

// Cells are numbered from 1, and the last column and row belong to the level.
bool InLevel(int column, int row, int level) {
    const DungeonLevel& l = LevelAt(level);
    return column >= 1 && row >= 1 && column <= l.columns && row <= l.rows;
}

// Sets each given flag to -1 in the character and, when a game user with its key exists, in that
// user's Automap as well, so the two copies agree. The flags are indexes from 0 to 2; flags not
// named keep their value.
void SetLostFlags(int index, std::initializer_list<int> flags) {
    CharacterRecord& m = Party().Member(index);
    const std::string key = std::to_string(m.UserKey);
    for (int f : flags) {
        m.Disoriented[static_cast<std::size_t>(f)] = -1;
        if (HasGameUser(key)) GameUser(key).Automap[static_cast<std::size_t>(f)] = -1;
    }
}

void Rotator() {
    CharacterRecord& leader = Leader();
    RendererMazeExports& view = Service<RendererMazeExports>();
    // Rnd stays below 1, so this gives 10 to 19 quarter turns. Facing runs from 1 to 4 and wraps:
    // 13 turns from facing 2 end at 3. With 0.15 seconds a turn, the spin holds the caller for
    // roughly 1.5 to 3 seconds.
    const int turns = static_cast<int>(std::floor(vb::Rnd() * 10.0f)) + 10;
    SetCameraMoveAndTurnSpeed(5.0f, 5.0f);
    for (int t = 0; t < turns; ++t) {
        leader.Facing = Int16(leader.Facing + 1 > 4 ? 1 : leader.Facing + 1);
        view.VXVMovePlayer(7);
        qvHalt(0.15f);
    }
    // The view was only turned step by step, so it is now set to the leader's exact cell and final
    // facing before the player's own speed is restored.
    QVUpdateVXVPosition(leader.MazeX, leader.MazeLevel, leader.MazeZ, leader.Facing);
    const auto speed = static_cast<float>(Settings().GraphicsMazeSpeed);
    SetCameraMoveAndTurnSpeed(speed, speed);
    // On level 10 this lies between 20 and just under 90, so a perception of 90 keeps its
    // direction there while one of 20 nearly always loses it. Flag 0 is left alone.
    const float chance = vb::Rnd() * 70.0f + static_cast<float>(leader.MazeLevel * 2);
    if (chance > qvcharGetAbility(0, kPerceptionAbility, false)) {
        SetLostFlags(0, {1, 2});
        LogMessage(PartySize() > 1 ? "The party leader lost their sense of direction!"
                                   : "You've lost your sense of direction!");
    }
}

void UnderWater() {
    auto& state = Movement();
    DungeonHooks& dungeon = DungeonScreen();
    auto& party = Party();
    if (HasModifier(ModUnderWater)) {
        // A tag of 1 is taken to mean that the gauge has no scale yet. It is replaced by the
        // active character's full breathing time, and the fill is the share left: 30 of 120 shows
        // 25. A tag of 0 would divide by zero, so it shows an empty gauge.
        if (dungeon.BreathGaugeTag() == 1) {
            const float tag = QVGetBreathingTime(party.ActiveCharacter);
            dungeon.SetBreathGaugeTag(tag);
            const float left = party.Member(party.ActiveCharacter).AbilityTimers[kBreathing];
            dungeon.SetBreathGaugeFill(left > 0 && tag != 0 ? vb::CInt(left / tag * 100.0f) : 0);
        }
        dungeon.ShowBreathGauge(true);
        state.BreathingReset = false;
        return;
    }
    // BreathingReset makes the refill below run once after surfacing instead of on every dry step;
    // going under water again clears it.
    if (state.BreathingReset) return;
    if (dungeon.BreathGaugeVisible()) dungeon.ShowBreathGauge(false);
    dungeon.SetBreathGaugeFill(100);
    // Every member gets its full breathing time back, not just the active character whose gauge is
    // shown.
    for (int i = 0; i <= party.UpperBound(); ++i)
        QVSetAbilitiesTime(i, static_cast<int>(kBreathing), QVGetBreathingTime(i));
    auto& environment = Environment();
    for (int i = 0; i <= party.UpperBound(); ++i)
        for (int slot = 0; slot < kCompanionSlots; ++slot)
            environment.monCheckCompanionBreathing(i, slot, 0);
    state.BreathingReset = true;
}

} // namespace

// A negative wall word marks a wall still hidden, and its absolute value is the wall kind: -7
// looks up kind 7 and becomes 7 once sensed. The own cell is changed in a copy that is written
// back only if something was found, while a neighbour is changed directly.
void SenseSecretDoors() {
    const CharacterRecord& leader = Leader();
    const int column = leader.MazeX, row = leader.MazeZ, level = leader.MazeLevel;
    DungeonCell& cell = CellAt(column, row, level);
    DungeonCell copy = cell;
    std::vector<int> changed;
    for (int s = 1; s <= 4; ++s) {
        const SideInfo* side = Side(s);
        auto& own = copy.words[static_cast<std::size_t>(side->wallWord)];
        if (own >= 0) continue;
        const WallKind& kind = WallKindAt(-static_cast<int>(own));
        // A kind whose two secret values are equal has nothing to reveal, so no sensing attempt is
        // made.
        if (kind.secretValue1 == kind.secretValue2) continue;
        if (QVmazSenseWall(0, own, s) != -1) continue;
        own = Int16(-static_cast<int>(own));
        // A secret door in the level's outer wall has no neighbour: only its own cell changes.
        const int nColumn = column + side->dColumn, nRow = row + side->dRow;
        // The wall between two cells is stored in both, so the neighbour's word is flipped along
        // with the own one; otherwise the door would differ by side.
        if (InLevel(nColumn, nRow, level)) {
            auto& theirs = CellAt(nColumn, nRow, level).words[static_cast<std::size_t>(side->oppositeWord)];
            theirs = Int16(-static_cast<int>(theirs));
            changed.push_back(s);
        } else {
            // The sign records whether there is a neighbour to redraw: 3 refreshes the cell beyond
            // side 3 as well, -3 only the own cell.
            changed.push_back(-s);
        }
    }
    if (changed.empty()) return;
    cell = copy;
    const Point3i own = CellPoint(column, row, level);
    Service<RendererBridge>().UpdateAutomapCell(BridgeCell(own), cell.words);
    for (int s : changed) {
        if (s < 0) continue;
        const SideInfo* side = Side(s);
        const int nColumn = column + side->dColumn, nRow = row + side->dRow;
        Service<RendererBridge>().UpdateAutomapCell(BridgeCell(CellPoint(nColumn, nRow, level)),
                                                    CellAt(nColumn, nRow, level).words);
    }
}

void ApplyEntrySquares(CellEntryPass&) {
    const CharacterRecord& leader = Leader();
    // The leader alone decides about these sounds; the state of the other members is not looked
    // at.
    if ((HasModifier(ModWater) || HasModifier(ModQuickSand)) && !Levitating(leader)) Sound(45);
    // Called on dry cells too, because it also hides the gauge and refills breath after the party
    // surfaces.
    UnderWater();
    if (HasModifier(ModLava) && !Levitating(leader)) {
        Sound(72);
        ActiveVoice(35);
    }
    if (HasModifier(ModAntiMagic)) QVmazPerceiveSquare(ModAntiMagic, 0);
    if (HasModifier(ModStud)) QVmazPerceiveSquare(ModStud, 0);
    if (HasModifier(ModExtinguish)) {
        QVmazPerceiveSquare(ModExtinguish, 0);
        Sound(61);
    }
    // The four kinds must stay consecutive, as the facing is computed from their distance to
    // ModNorth: the first gives 1, the last 4. If a cell has several, the last one wins. The
    // rotator follows, so it spins from the facing set here.
    for (int kind = ModNorth; kind <= ModWest; ++kind) {
        if (!HasModifier(kind)) continue;
        QVmazPerceiveSquare(kind, 0);
        Leader().Facing = Int16(kind - ModNorth + 1);
    }
    if (HasModifier(ModRotator)) Rotator();
}

void ApplyMemberSquares(CellEntryPass& pass) {
    auto& state = Movement();
    auto& party = Party();
    // CurrentMember itself is the counter, so functions called in the loop can tell whose turn it
    // is. It ends one past the last member, and the caller restores it.
    for (state.CurrentMember = 0; state.CurrentMember <= party.UpperBound(); ++state.CurrentMember) {
        const int i = state.CurrentMember;
        CharacterRecord& m = party.Member(i);
        if (HasModifier(ModExtinguish)) {
            // The member's sight and height offset are worked out again after the reset, since
            // both may rest on what was just ended.
            qvcharResetSpecial(i);
            QVSetCharSight(i);
            QVSetHeightOffset(i);
            MainPanes().RefreshStats(false, 50);
        }
        if (pass.inPlace == 0 && HasModifier(ModPit)) {
            // The floating roll is drawn for every member the pit reaches.
            const float roll = vb::Rnd() * 100.0f;
            // Levitation can fail: on level 20 the value is 20 / 4 + 5 = 10, so a levitating
            // member falls in about one time in ten. Others fall whatever the roll.
            const float chance = static_cast<float>(m.MazeLevel / 4.0 + 5.0);
            if (Levitating(m) && roll > chance) {
                if (i == party.SelectedCharacter) pass.text += "You are hovering over a pit.  ";
            } else {
                // Tied to the leader's fall, so the sounds play at most once however many members
                // fall.
                if (i == 0) {
                    ActiveVoice(6);
                    Service<SoundServices>().qvQueueWave(2);
                }
                // Half a roll on level 4 gives floor(0.5 * 4 * 5.5) = 11. With a race value of 5
                // the factor is ln 7, about 1.95, and the damage is 22. The added 1 makes even a
                // roll of 0 cost a hit.
                const double rolled = std::floor(static_cast<double>(vb::Rnd()) * m.MazeLevel * 5.5);
                const int damage = vb::CInt(rolled * NaturalLog(RaceHeight(m) + 2.0) + 1);
                const std::string hits = std::to_string(damage) + " hits.";
                if (i == party.ActiveCharacter) {
                    pass.text += "You have fallen into a pit for " + hits + "  ";
                    if (party.UpperBound() == 0)
                        DungeonScreen().AddCombatMessage("You have fallen into a pit for " + hits, 1);
                    else
                        DungeonScreen().AddCombatMessage(
                            QuotedName(m.Name) + " has fallen into a pit for " + hits, -1);
                } else {
                    DungeonScreen().AddCombatMessage(
                        QuotedName(m.Name) + " has fallen into a pit for " + hits, 1);
                }
                // Hits may drop below 0 here. Nobody is declared dead in this loop; the hurt flag
                // tells the caller to refresh the displays.
                m.Hits = Int16(m.Hits - damage);
                pass.hurt = true;
            }
        }
        // Tested per member but added for the selected character only, so the description appears
        // once and after that member's pit text.
        if (i == party.SelectedCharacter && HasModifier(ModDescription))
            pass.text += qvReadInfoFile("VEXMORInfoDungeon.VXD", FirstModifier(ModDescription).value) + "  ";
    }
}

void ApplyItemSquare(CellEntryPass& pass) {
    if (!HasModifier(ModItem)) return;
    const std::int16_t number = FirstModifier(ModItem).value;
    if (number <= 0) return;
    const int row = FindItemIndex(number);
    const auto& items = RulesData().ItemTable;
    if (row < 0 || static_cast<std::size_t>(row) >= items.size()) vb::Raise(vb::ErrSubscript);
    // The world records are asked only about items with a uniqueness of -1; others can be found
    // here again and again.
    if (items[static_cast<std::size_t>(row)].Uniqueness() == -1 &&
        Service<WorldRecordsLink>().ItemFoundBefore(number)) {
        pass.text +=
            "This is obviously the resting location of a special item (which you can see the outline of), "
            "but it appears to be gone...";
        return;
    }
    ActiveVoice(41);
    std::int16_t idLevel = qvcharItemIDLevel(Party().ActiveCharacter, row);
    // An identification level of 0 is raised to 1 before the name is built. The item is only
    // announced here and stays in the cell.
    if (idLevel == 0) idLevel = 1;
    pass.text += "You've stumbled across the following item: '" + qvcharGetItemName(row, idLevel, 0, 0) +
                 "' (press 'g' to get).  ";
}

void ApplyTeleporter(CellEntryPass& pass) {
    // A destination's own teleporter is ignored in the nested check, so two teleporters aimed at
    // each other cannot bounce the party forever.
    if (pass.nested || !HasModifier(ModTeleporter)) return;
    auto& state = Movement();
    auto& party = Party();
    const MazeCoords coords = QVGetCoords(FirstModifier(ModTeleporter).text);
    int column = coords.X, row = coords.Y;
    const int level = coords.Z;
    Sound(29);
    const CharacterRecord& leader = party.Member(0);
    // A target equal to the leader's present cell would lead nowhere, so it is turned into a
    // random one: a column or row of 0 selects the search below.
    if (column == leader.MazeX && row == leader.MazeZ && level == leader.MazeLevel) column = row = 0;
    const DungeonLevel& here = LevelAt(leader.MazeLevel);
    // Taken before the loop, because moving member 0 changes leader.MazeLevel through the
    // reference while later members still need the starting level.
    const int searchLevel = leader.MazeLevel;
    for (state.CurrentMember = 0; state.CurrentMember <= party.UpperBound(); ++state.CurrentMember) {
        CharacterRecord& m = party.Member(state.CurrentMember);
        if (column != 0 && row != 0) {
            m.MazeX = Int16(column);
            m.MazeZ = Int16(row);
        } else {
            // The search is bounded: on a level where no cell passes, the member stays.
            for (int tries = 0; tries < kRandomTeleportTries; ++tries) {
                // Both draws are one-based: 30 columns give 1 to 30.
                const int c = static_cast<int>(std::floor(vb::Rnd() * here.columns)) + 1;
                const int r = static_cast<int>(std::floor(vb::Rnd() * here.rows)) + 1;
                const DungeonCell& cell = CellAt(c, r, searchLevel);
                // Rock and cells whose floor word is 0 or negative are refused, and so, just
                // below, are cells with a teleporter or a ModNoTP modifier. Each refusal uses up
                // one try.
                if (cell.rock != 0 || cell.words[WordFloor] <= 0) continue;
                std::vector<CellModifier> modifiers;
                std::vector<std::int32_t> ids;
                GetModifiers(m.MazeLevel, modifiers, ids, QVCurrentPosition(Int16(c), Int16(r), m.MazeLevel));
                if (QVCheckForModifier(ModTeleporter, modifiers) >= 0 ||
                    QVCheckForModifier(ModNoTP, modifiers) >= 0)
                    continue;
                m.MazeX = Int16(c);
                m.MazeZ = Int16(r);
                break;
            }
        }
        // Saved before CellGroup is replaced. The nested check then knows that the party came from
        // elsewhere and keeps its older LastStepGroup.
        state.PendingGroup = m.CellGroup;
        // A target level of 0 or less leaves the member on its level. The group is looked up only
        // after column, row and level are final.
        if (level > 0 && level != m.MazeLevel) m.MazeLevel = Int16(level);
        mazValidateLevel(0);
        m.CellGroup = GetCellGroup(m.MazeX, m.MazeZ, m.MazeLevel);
        // A member landing on a cell already marked 3 keeps its bearings; anywhere else all three
        // flags are set.
        if (CellAt(m.MazeX, m.MazeZ, m.MazeLevel).words[WordState] != 3) {
            SetLostFlags(state.CurrentMember, {1, 0, 2});
            QVCharIsLost(state.CurrentMember);
        }
    }
    Service<RendererMazeExports>().VXVAction(1, 1);
    const CharacterRecord& now = party.Member(0);
    QVUpdateVXVPosition(now.MazeX, now.MazeLevel, now.MazeZ, now.Facing);
    mazValidateLevel(0);
    // The caller runs the destination's check only when it sees this flag, once the rest of the
    // first cell's handling is done.
    pass.teleported = true;
}

} // namespace vx
