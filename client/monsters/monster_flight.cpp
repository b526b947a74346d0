/*
 * Decides by percent rolls whether a monster gets away from a character and whether monsters stop
 * the party's step. Fear compares a member with the monster kind and feeds both decisions: the
 * flight check rolls against it and then against the character's block value, while the step check
 * rolls the monsters' block value first and their fear second. Companions change both block values
 * through a shared visitor. The figures' places come from the renderer, reached through linked
 * lists of object entries. The order of the rolls matters, since they all draw from one random
 * sequence.
 */
#include "client/monsters/monster_flight.hpp"

#include <array>
#include <cmath>
#include <string>

#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/presentation/sound_effects.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr std::size_t kDexterity = 5;
// Temperament 0 raises fear by half and doubles the monster's dexterity when it flees past a
// character; temperament 2 wipes out positive and negative fear alike. Other values change
// neither.
constexpr int kTimid = 0, kFearless = 2;
constexpr int kBlockedSound = 35;
constexpr int kStepBlockMode = 2;

int PercentRoll() {
    // The floor gives 0 to 99, so the result runs from 1 to 100. Comparing with `<=` therefore
    // gives exactly the percentage asked for, while `<` gives one less: a value of 40 succeeds on
    // 40 rolls with `<=` and on 39 with `<`.
    return static_cast<int>(std::floor(vb::Rnd() * 100.0f)) + 1;
}

// Companion slots 0 to 3 that count: a kind above 0 and hits left.
template <class Visit> void ForCountedCompanions(const CharacterRecord& c, Visit&& visit) {
    for (std::size_t slot = 0; slot < 4; ++slot) {
        const CompanionEntry& companion = c.Companions[slot];
        if (companion.MonsterType > 0 && companion.Hits > 0) visit(MonsterKind(companion.MonsterType));
    }
}

const MonsterObjectEntry& ObjectEntry(std::int32_t index) {
    const auto& entries = Maze().monsterObjects;
    // A broken link raises an error here instead of reading outside the table; the block value
    // that walks the chain then comes out as 0.
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) vb::Raise(vb::ErrSubscript);
    return entries[static_cast<std::size_t>(index)];
}

// The reports of the two procedures whose texts name another module.
void ReportMonsmod(const std::exception& error, const char* procedure, const char* mark) {
    ReportError("Error '" + AsRuntimeError(error).description() + "' occurred in MONSMOD:" + procedure +
                mark);
}

} // namespace

int monCheckMonsterAfraid(const MonsInfo& group, const TreasureInfo& treasure, int character) {
    int result = 0;
    RetryOrReport("modVEXMORMonsters", "monCheckMonsterAfraid", [&] {
        // Set again inside the body because the wrapper may run it more than once.
        result = 0;
        const MonsterRecord k = MonsterKind(group.KindIndex);
        const CharacterRecord& p = Party().Member(character);
        const double scale = k.EncounterLevel / 10.0 + 1.0;
        // Each of the three parts is rounded to a whole number before they are added. With
        // EncounterLevel 10 the scale is 2; guild level 30 against Level 5 gives (30 - 10) / 10 =
        // 2. An attack and a defence of 60 against averages of 10 give (40 + 40) / 20 = 4, and 90
        // hits against 30 give 2, so the sum is 8.
        const vb::Integer levels = vb::CInt((qvcharGetMaxGuildLevel(character) - scale * k.Level) / 10.0);
        const vb::Integer combat =
            vb::CInt(((p.Attack - scale * k.AvgAttack) + (p.Defence - scale * k.AvgDefence)) / 20.0);
        const vb::Integer hits = vb::CInt(vb::IntSub(p.Hits, k.BaseHits) / 30.0);
        float fear = vb::IntAdd(vb::IntAdd(levels, combat), hits);
        // Larger sub-groups fear less: a sum of 8 becomes 4 for three monsters, since (3 + 1) / 2
        // = 2. The added 1 keeps the divisor at 0.5 for a count of 0.
        fear = static_cast<float>(vb::Div(fear, vb::IntAdd(group.Count, 1) / 2.0));
        if (k.Temperament == kTimid)
            fear = static_cast<float>(fear * 1.5);
        else if (k.Temperament == kFearless)
            fear = 0;
        // A container makes the monsters hold their ground, so only positive fear is cut; dividing
        // a negative value would bring it closer to fleeing.
        if (fear > 0) {
            if (treasure.ContainerKind == 1)
                fear = fear / 2;
            else if (treasure.ContainerKind == 2)
                fear = fear / 4;
        }
        result = vb::CInt(fear);
    });
    return result;
}

bool monCheckMonsterFlee(const MonsInfo& group, const TreasureInfo& treasure, int character) {
    try {
        const MonsterRecord k = MonsterKind(group.KindIndex);
        if (k.Temperament == kFearless) return false;
        const int fear = monCheckMonsterAfraid(group, treasure, character);
        // Strictly below, so a fear of 1 or less never causes flight here, and 100 still leaves
        // one roll in a hundred that holds.
        bool flees = PercentRoll() < fear;
        const int woundRoll = PercentRoll();
        // A kind without average hits gives no wound flight (the roll is still drawn).
        if (k.BaseHits != 0) {
            // The chance grows from nothing at full hits towards a quarter at none. With 10 of 40
            // hits left it is 25 - 6.25 = 18.75, which beats rolls 1 to 18. Either this roll or
            // the fear roll is enough to flee.
            const float wound =
                static_cast<float>(25.0 - static_cast<double>(group.Hits) / k.BaseHits * 25.0);
            if (wound > static_cast<float>(woundRoll)) flees = true;
        }
        const CharacterRecord& p = Party().Member(character);
        if (p.MazeLevel > 0) {
            const auto& definitions = Maze().dungeon.groupDefinitions;
            const int cellGroup = Party().Member(0).CellGroup;
            if (cellGroup < 0 || static_cast<std::size_t>(cellGroup) >= definitions.size())
                vb::Raise(vb::ErrSubscript);
            // A monster named as the fixed one of the leader's cell group stays whatever was
            // rolled. This comes after the two rolls, so they are drawn for it too, but it clears
            // the flag before the block roll, which is then not drawn.
            const std::int16_t tied = FixedMonster(definitions[static_cast<std::size_t>(cellGroup)]);
            if (tied > 0 && tied == k.ID) flees = false;
        }
        if (flees) {
            const int block = monGetCharBlockValue(group, character);
            if (PercentRoll() <= block) flees = false;
        }
        return flees;
    } catch (const std::exception& error) {
        ReportMonsmod(error, "monCheckMonsterFlee", ".");
        return false;
    }
}

int monGetCharBlockValue(const MonsInfo& group, int character) {
    try {
        const CharacterRecord& p = Party().Member(character);
        // Example: dexterity 15 starts at 30, and a companion with BlockHelp 1 and dexterity 11
        // makes it 35.5, rounded to 36. Against a monster of dexterity 12 the chance is 36 - 12 +
        // 25 = 49, or 37 when the monster is timid.
        vb::Integer v = vb::IntMul(2, p.Attributes[kDexterity]);
        ForCountedCompanions(p, [&](const MonsterRecord& companion) {
            const vb::Integer d = companion.Stats[kDexterity];
            switch (companion.BlockHelp) {
            case 1:
                v = vb::CInt(d / 2.0 + v);
                break;
            case 2:
                v = vb::IntAdd(v, d);
                break;
            case 3:
                v = vb::IntAdd(v, vb::IntMul(2, d));
                break;
            default:
                break;
            }
        });
        const MonsterRecord k = MonsterKind(group.KindIndex);
        vb::Integer m = k.Stats[kDexterity];
        if (k.Temperament == kTimid) m = vb::IntMul(2, m);
        vb::Integer result = vb::IntAdd(vb::IntSub(v, m), 25);
        if (result > 95) result = 95;
        if (result < 5) result = 5;
        return result;
    } catch (const std::exception& error) {
        ReportMonsmod(error, "monGetCharBlockValue", "!");
        // Below the normal minimum of 5, and no roll from 1 to 100 can meet it, so after an error
        // the character does not block.
        return 0;
    }
}

int monGetMonBlockValue(int character, int group) {
    int result = 0;
    RetryOrReport("modVEXMORMonsers", "monGetMonBlockValue", [&] {
        result = 0;
        const CharacterRecord& p = Party().Member(character);
        // Maze positions in the record count from 1, the renderer's from 0. The second pair
        // becomes the cell ahead; with a facing outside 1 to 4 it stays the character's own cell.
        const int x0 = p.MazeX - 1, z0 = p.MazeZ - 1;
        int x1 = x0, z1 = z0;
        switch (p.Facing) {
        case 1:
            ++z1;
            break;
        case 2:
            ++x1;
            break;
        case 3:
            --z1;
            break;
        case 4:
            --x1;
            break;
        default:
            break;
        }
        const auto& lists = Maze().groupMonsterObjects;
        if (group < 0 || static_cast<std::size_t>(group) >= lists.size()) vb::Raise(vb::ErrSubscript);
        const GroupMonsterObjectList& list = lists[static_cast<std::size_t>(group)];
        // The figures are taken from `group`, but counts and kinds from the group of the leader's
        // cell. The two must be the same group, as they are when monCheckStepBlocked calls.
        const int stateGroup = Party().Member(0).CellGroup;
        vb::Integer total = 0;
        for (int s = 0; s <= 3; ++s) {
            std::int32_t e = list.first[s];
            const MonsInfo& state = GroupSlot(stateGroup, s);
            if (state.Count <= 0 || e < 0) continue;
            std::size_t steps = 0;
            for (;;) {
                // A cyclic chain is damaged data: an error, never an endless walk.
                if (++steps > Maze().monsterObjects.size()) vb::Raise(vb::ErrSubscript);
                const MonsterObjectEntry& entry = ObjectEntry(e);
                std::array<float, 6> location{};
                if (Service<RendererObjectExports>().VXVGetObjectLocation(entry.handle, location) == 0) {
                    // One figure that cannot be located voids the whole sum, including what
                    // earlier figures added.
                    total = 0;
                    result = 0;
                    return;
                }
                // Rounding assigns a figure to the nearest cell centre, so one at 4.3 stands in
                // cell 4.
                const int x = vb::CInt(location[0]), z = vb::CInt(location[2]);
                if ((x == x1 && z == z1) || (x == x0 && z == z0)) {
                    vb::Integer c = vb::IntMul(2, p.Attributes[kDexterity]);
                    ForCountedCompanions(p, [&](const MonsterRecord& companion) {
                        const double d = companion.Stats[kDexterity];
                        c = vb::CInt(companion.Temperament == kTimid ? c - 2 * d / 4 : c - d / 4);
                    });
                    const MonsterRecord kind = MonsterKind(state.KindIndex);
                    vb::Integer m = kind.Stats[kDexterity];
                    switch (kind.BlockHelp) {
                    case 0:
                        m = 0;
                        break;
                    case 2:
                        m = vb::IntMul(2, m);
                        break;
                    case 3:
                        m = vb::IntMul(4, m);
                        break;
                    default:
                        break;
                    }
                    // Each figure in the two cells adds its own share. Dexterity 14 with BlockHelp
                    // 2 counts 28; against a lone character of dexterity 10 that is 28 - 20 + 50 =
                    // 58, and two such figures reach 116, cut to 100. A share can be negative, so
                    // the limits apply only to the finished sum.
                    total = vb::IntAdd(total, vb::IntAdd(vb::IntSub(m, c), 50));
                }
                // A chain ends at -1 or at an entry that points to itself.
                if (entry.next == -1 || entry.next == e) break;
                e = entry.next;
            }
        }
        if (total > 100) total = 100;
        if (total < 0) total = 0;
        result = total;
    });
    return result;
}

bool monCheckStepBlocked() {
    auto& party = Party();
    const int group = party.Member(0).CellGroup;
    if (monNumMonsters(group) == 0 || GroupSlot(group, 0).Hostile != 1) return false;
    for (int member = 0; member <= party.UpperBound(); ++member) {
        const int block = monGetMonBlockValue(member, group);
        // This roll must fall below the block value, so 0 and 1 never block and 100 fails on one
        // roll. The first member who is stopped stops the whole party, and later members draw
        // nothing.
        if (PercentRoll() >= block) continue;
        int target = party.CombatActions.at(static_cast<std::size_t>(member)).TargetGroup;
        // A member without a target is feared by the first sub-group with monsters.
        if (target < 0) target = monGetGroup(target, group);
        if (target < 0) continue;
        const int fear = monCheckMonsterAfraid(GroupSlot(group, target), GroupTreasure(group), member);
        // Here fear works for the party: a fear of 100 or more lets the member pass every time,
        // and 0 or less never does.
        if (PercentRoll() <= fear) continue;
        ObjectWaveOptions options;
        options.variant = party.Member(party.ActiveCharacter).Sex;
        VXSPlayWaveObject(kBlockedSound, options);
        DungeonScreen().AddCombatMessage("Your way has been blocked!", -1);
        // The timer stands still during the group's turn and is started again after it; keep the
        // two calls paired, or combat stays halted after a blocked step.
        DungeonScreen().SetCombatTimer(false);
        qvmulMonsterAttack(group, kStepBlockMode);
        DungeonScreen().SetCombatTimer(true);
        return true;
    }
    return false;
}

} // namespace vx
