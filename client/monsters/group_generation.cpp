/*
 * Fills a group with up to four sub-groups of monsters and their treasure by weighted random
 * draws. Generate prepares one Generation with the area's definition, the cell's modifiers and a
 * copy of the monster table, then repeats ChooseFirstKind and BuildSubGroups until one of them
 * reports Done or Fail. The sub-groups grow in `work` and reach the group's slots only in
 * StoreGroup, after the power limit is met, while the treasure record is written directly and
 * overwritten by a new attempt. The server takes other branches wherever a party's skill, size or
 * position would count.
 */
#include "client/monsters/group_generation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "client/foundation/error_report.hpp"
#include "client/foundation/program_role.hpp"
#include "client/foundation/utilities.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_index.hpp"
#include "client/maze/maze_state.hpp"
#include "client/monsters/combat_rolls.hpp"
#include "client/monsters/group_containers.hpp"
#include "client/monsters/group_definition_fields.hpp"
#include "client/monsters/group_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/monsters/treasure_strings.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/character_texts.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

bool& BusyFlag() {
    static bool busy = false; // not game state: set and cleared by one generation (BusyGuard)
    return busy;
}

// Set while a generation runs; every way out clears it, errors too.
class BusyGuard {
  public:
    // Made only after monGenerateMonsters has found the flag clear; a guard made by a nested call
    // would clear the flag of the running one when it ends.
    BusyGuard() { BusyFlag() = true; }
    ~BusyGuard() { BusyFlag() = false; }
    // A copy's destructor would clear the flag while the generation is still running.
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

// Next goes on to the following stage, Restart chooses a new first kind with the working values
// kept, Fail ends the call with false and Done with true.
enum class Outcome { Next, Restart, Fail, Done };

constexpr int kTrapLikeType = 12;
constexpr int kSummoningTrap = 15;
constexpr int kAlarmTrap = 16;
// The server has no party whose identification skill sets the like-type chance: it takes the
// chance of a party whose skill matches the monster's figure.
constexpr int kServerLikeTypeChance = 50;
constexpr int kTrapDraws = 501;

// The message log's lines; the server keeps none.
void GenerationLog(const std::string& text) {
    if (!IsServer()) LogMessage(text);
}

// Rounds down, unlike CInt, which rounds to the nearest. Int(Rnd * 100) + 1 therefore gives 1 to
// 100, the usual roll here.
int Int(double v) {
    return static_cast<int>(std::floor(v));
}

// Kinds' levels are Bytes; a level value outside a Byte overflows as the comparison would.
int AsByte(int v) {
    if (v < 0 || v > 255) vb::Raise(vb::ErrOverflow);
    return v;
}

// Both ends of a span belong to it. A first index of -1 marks a like-type without kinds, which
// callers must test for before they walk the span.
MonsterKindSpan LikeTypeRange(int likeType) {
    const auto& ranges = RulesData().MonsterKindRange;
    if (likeType < 0 || static_cast<std::size_t>(likeType) >= ranges.size()) vb::Raise(vb::ErrSubscript);
    return ranges[static_cast<std::size_t>(likeType)];
}

int LikeTypeCount() {
    return static_cast<int>(RulesData().MonsterKindRange.size());
}

// Whether the cell's modifiers keep a chest unlocked.
bool CellBlocksLock(int column, int row, int level) {
    const auto c = static_cast<std::int16_t>(column), r = static_cast<std::int16_t>(row),
               l = static_cast<std::int16_t>(level);
    // Either modifier is enough; the ids that come with them are not used.
    std::vector<CellModifier> modifiers;
    std::vector<std::int32_t> ids;
    GetModifiers(l, modifiers, ids, QVCurrentPosition(c, r, l));
    return QVCheckForModifier(static_cast<std::int16_t>(ModAntiMagic), modifiers) > -1 ||
           QVCheckForModifier(static_cast<std::int16_t>(ModExtinguish), modifiers) > -1;
}

// The working values of one call, kept between the stages and across restarts.
struct Generation {
    int group = 0;
    int column = 0, row = 0, level = 0;
    GenerationRequest request;
    GroupDefinition definition;
    // 0 makes StoreGroup end without storing any monsters.
    std::int16_t powerLimit = 0;
    float startTime = 0;
    // Starts as the area's level, then becomes the encounter level of the kind chosen last. A
    // restart does not set it back.
    int baseLevel = 0;
    int levelSpread = 0;
    // Counts failed companion walks over the whole call, restarts included; companion mode 2 also
    // uses it as the depth of its level window.
    int likeTypeMisses = 0;
    // Comes from the request, or is set when the trap like-type is drawn. It stays set across
    // restarts and admits kinds reserved for traps.
    bool trapSummoned = false;
    bool stud = false, fog = false, noLock = false;
    int firstKind = -1;
    std::vector<MonsterRecord> kinds; // the loaded table, read once
    // Each kind's share of a draw in percent, by kind index. Both choosing stages use it, so each
    // clears the entries it is going to read.
    std::vector<float> weights;
    // Holds the sub-groups until the whole group is accepted; a restart leaves the stored group
    // untouched.
    std::array<MonsInfo, 4> work{};

    const MonsterRecord& Kind(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= kinds.size()) vb::Raise(vb::ErrSubscript);
        return kinds[static_cast<std::size_t>(index)];
    }
    float& Weight(int index) {
        if (index < 0 || static_cast<std::size_t>(index) >= weights.size()) vb::Raise(vb::ErrSubscript);
        return weights[static_cast<std::size_t>(index)];
    }

    Outcome ChooseFirstKind();
    Outcome BuildSubGroups();
    Outcome CompanionKind(int& kind, int& previous, int& compLikeType, int& compMode, int& compFamily,
                          int& down, int& up);
    void Identify(MonsInfo& sub, const MonsterRecord& kind, int kindIndex);
    void SubGroupTreasure(int s, const MonsInfo& sub);
    Outcome StoreGroup();
};

// The index after the last kind of the range at or below `top` (the first above it), or -1.
int FirstAbove(const Generation& g, const MonsterKindSpan& range, int top) {
    // The first hit is the right one only because the kinds of a span stand in rising encounter
    // level: with levels 2, 4, 4, 7 and `top` 4 it is the kind of level 7.
    for (int i = range.first; i <= range.last; ++i)
        if (g.Kind(i).EncounterLevel > top) return i;
    return -1;
}

Outcome Generation::ChooseFirstKind() {
    firstKind = -1;
    int likeType = -1;
    // This ends a generation that keeps restarting: after two seconds it fails. Timer falls back
    // to 0 at midnight, which gives a large difference and so also ends the call.
    if (std::fabs(startTime - vb::Timer()) > 2.0f) return Outcome::Fail;
    const std::int32_t mask = LikeTypeMask(definition);
    const int family = DefinitionFamily(definition);
    const int fixed = FixedMonster(definition);
    // An area that names no like-type, monster or family stays without new monsters, and that
    // counts as success. A summoning trap needs no such entry.
    if (mask == 0 && fixed <= 0 && family <= 0 && !trapSummoned) return Outcome::Done;

    // The fixed monster is tried first, the family next and the like-types last. The roll is drawn
    // only when there is a fixed monster; with a chance of 100 it cannot fail.
    if (fixed > 0 && !trapSummoned && vb::Rnd() * 100 <= ChanceClassPercent(FixedMonsterChance(definition))) {
        firstKind = monGetTypeIndex(static_cast<std::int16_t>(fixed));
        if (firstKind < 0) vb::Raise(vb::ErrSubscript); // no kind carries the fixed ID
        return Outcome::Next;
    }
    const bool useFamily =
        family > 0 && !trapSummoned && vb::Rnd() * 100 <= ChanceClassPercent(FamilyChance(definition));

    std::vector<int> candidates;
    // When the family is used, no like-type is drawn: `likeType` stays -1 and the search below
    // goes through the whole table.
    if (!useFamily && !trapSummoned) {
        // One time in a hundred the mask is ignored and any like-type may come up.
        if (Int(vb::Rnd() * 100) + 1 < 2) {
            likeType = Int(vb::Rnd() * LikeTypeCount());
        } else {
            for (int t = 0; t < LikeTypeCount(); ++t)
                if (IsBitSet(static_cast<std::int16_t>(t), mask) && LikeTypeRange(t).first != -1)
                    candidates.push_back(t);
            // With no allowed like-type that has kinds, any like-type is drawn, as in the one
            // percent case.
            if (candidates.empty()) likeType = Int(vb::Rnd() * LikeTypeCount());
        }
    }
    if (trapSummoned) likeType = kTrapLikeType;
    // Drawing this like-type by chance has the same effect as a trap's request.
    if (likeType == kTrapLikeType) trapSummoned = true;

    const int roll = Int(vb::Rnd() * 100) + 1;
    const int spread = roll < 10 ? 3 : roll < 30 ? 2 : roll < 50 ? 1 : 0;
    // A roll of 20 gives 2; with base level 25 the sum is 4.5, which CInt takes to the even 4. The
    // spread says how far below the base level a kind may lie.
    levelSpread = vb::CInt(spread + baseLevel / 10.0);
    // Holds for two draws in three and narrows the window to one level.
    if (stud && vb::Rnd() * 75 < 50) levelSpread = 1;
    // The server limits the spread by the generation cell's level.
    const int activeLevel = IsServer() ? level : Party().Member(Party().ActiveCharacter).MazeLevel;
    if (levelSpread > activeLevel) levelSpread = activeLevel;
    // Keeps the lowest level at 1: base level 3 with a spread of 5 is cut to 2.
    if (baseLevel - levelSpread < 1) levelSpread = baseLevel - 1;

    // Chooses among the allowed like-types in proportion to the frequencies of their kinds inside
    // the level window, so a like-type with many common kinds comes up more often.
    if (!candidates.empty() && likeType == -1) {
        const int bottom = AsByte(baseLevel - levelSpread), top = AsByte(baseLevel);
        std::vector<std::int64_t> weight(candidates.size(), 0);
        std::int64_t total = 0;
        int eligible = 0;
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const MonsterKindSpan range = LikeTypeRange(candidates[c]);
            for (int i = range.first; i <= range.last; ++i) {
                const MonsterRecord& k = Kind(i);
                // The kinds that follow in the span are higher still, so the walk can stop.
                if (k.EncounterLevel > top) break;
                if (k.EncounterLevel >= bottom && k.Frequency > 0) {
                    weight[c] += k.Frequency;
                    ++eligible;
                }
            }
            total += weight[c];
        }
        if (total == 0 || eligible == 0) {
            // Nothing fits the window, so each candidate gets the same chance and the loop below
            // widens the window.
            likeType =
                candidates[static_cast<std::size_t>(Int(vb::Rnd() * static_cast<double>(candidates.size())))];
        } else {
            const float r = vb::Rnd() * 101;
            std::int64_t running = 0;
            // The draw can exceed 100, which no running share reaches; the last candidate is the
            // answer then. With weights 30 and 70, a draw of 25 takes the first and 30.5 the
            // second.
            likeType = candidates.back();
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                running += weight[c];
                if (static_cast<double>(running) * 100 / static_cast<double>(total) >= r) {
                    likeType = candidates[c];
                    break;
                }
            }
        }
    }

    // Each pass adds up the frequencies inside the window and widens it by one level when there
    // are none. Once something fits, the weights are set and a kind is drawn.
    for (;;) {
        int low = 0, high = 0;
        MonsterKindSpan range;
        if (useFamily) {
            high = static_cast<int>(kinds.size()) - 1;
        } else {
            range = LikeTypeRange(likeType);
            if (range.first < 0) vb::Raise(vb::ErrSubscript); // a like-type without kinds
            low = range.first;
            const int above = FirstAbove(*this, range, AsByte(baseLevel));
            // The span ends before the first kind above the base level. When even its first kind
            // is too high, the single entry `low` remains, and the window test below rejects it.
            high = above < 0 ? range.last : std::max(above - 1, low);
        }
        if (low == -1 || high == -1) return Outcome::Restart;

        std::int64_t total = 0;
        // A window that would reach level 0 is not searched: the total stays 0 and the spread
        // grows until the restart.
        if (baseLevel - levelSpread > 0) {
            const int bottom = AsByte(baseLevel - levelSpread), top = AsByte(baseLevel);
            for (int i = low; i <= high; ++i) {
                const MonsterRecord& k = Kind(i);
                if (k.EncounterLevel < bottom || k.EncounterLevel > top) continue;
                // A kind reserved for traps is left out here and again when the weights are set.
                // Both walks must use the same conditions, or the shares would not add up to 100.
                if (k.TrapOnly != 0 && !trapSummoned) continue;
                if (useFamily) {
                    if (k.Family == family && k.Frequency > 0) total += k.Frequency;
                } else if (k.Frequency > 0) {
                    total += k.Frequency;
                } else if (trapSummoned && k.Frequency < 0) {
                    // A negative frequency keeps a kind out of ordinary draws; for a summoned
                    // group its size counts as the frequency.
                    total += -k.Frequency;
                }
            }
        }
        if (total == 0) {
            // Raised before the test, so a spread of 6 is the widest that is tried.
            if (++levelSpread > 6) return Outcome::Restart;
            continue;
        }

        const int bottom = AsByte(baseLevel - levelSpread), top = AsByte(baseLevel);
        const double sum = static_cast<double>(total);
        // Kinds of one family may stand anywhere in the table, so all weights are set and the draw
        // starts at the first match.
        if (useFamily) {
            low = -1;
            for (int i = 0; i < static_cast<int>(kinds.size()); ++i) {
                Weight(i) = 0;
                const MonsterRecord& k = Kind(i);
                if (k.EncounterLevel < bottom || k.EncounterLevel > top) continue;
                if (k.TrapOnly != 0 && !trapSummoned) continue;
                if (k.Family == family && k.Frequency > 0) {
                    Weight(i) = static_cast<float>(k.Frequency / sum * 100);
                    if (low == -1) low = i;
                }
            }
        } else {
            low = range.first;
            for (int i = range.first; i <= range.last; ++i) {
                // Cleared before any test, because an earlier pass or CompanionKind may have left
                // a value here.
                Weight(i) = 0;
                const MonsterRecord& k = Kind(i);
                if (k.EncounterLevel < bottom) continue;
                if (k.EncounterLevel > top) {
                    // The kind that ends the walk has just had its weight cleared, so the draw
                    // cannot give it a share.
                    high = std::max(i - 1, low);
                    break;
                }
                if (k.TrapOnly != 0 && !trapSummoned) continue;
                if (k.Frequency > 0)
                    Weight(i) = static_cast<float>(k.Frequency / sum * 100);
                else if (trapSummoned && k.Frequency < 0)
                    Weight(i) = static_cast<float>(-k.Frequency / sum * 100);
            }
        }
        if (high < low) high = low;

        const float r = vb::Rnd() * 100;
        if (low == -1) return Outcome::Restart;
        float acc = Weight(low);
        const int last = static_cast<int>(kinds.size()) - 1;
        // `acc` covers the kinds up to m - 1, so that is the one taken. With weights 20, 50, 30
        // from index 5 and a draw of 60: 20 is too small, 70 is enough, and index 6 is chosen.
        // Running past the table takes its last kind.
        for (int m = low + 1; m <= high + 1; ++m) {
            if (r <= acc || m > last) {
                firstKind = m - 1;
                return Outcome::Next;
            }
            acc += Weight(m);
        }
        return Outcome::Restart;
    }
}

// The companion rules come from the kind chosen last. Mode 3 repeats the previous kind, mode 4 or
// more takes the companion it names, and modes 0 to 2 draw from the companion like-type inside a
// level window around the base level.
Outcome Generation::CompanionKind(int& kind, int& previous, int& compLikeType, int& compMode, int& compFamily,
                                  int& down, int& up) {
    const int mode = std::min(compMode, 4);
    if (mode == 3) {
        kind = previous;
        return Outcome::Next;
    }
    if (mode == 4) {
        kind = monGetTypeIndex(Kind(previous).CompanionID);
        if (kind >= 0) return Outcome::Next;
        // No kind carries the companion ID: counted as a failed walk, and retried.
        for (;;) {
            GenerationLog("Error finding like-types for '" + Kind(firstKind).Name + "'.");
            // The count outlives the call, so once it is past 100 a later miss restarts after a
            // single message.
            if (++likeTypeMisses > 100) return Outcome::Restart;
        }
    }
    if (mode == 0) {
        // With base level 10, mode 0 allows levels 7 to 9 and mode 1 levels 7 to 10. Mode 2 starts
        // at the base level alone and reaches one level lower for each miss counted so far.
        down = 3;
        up = -1;
    } else if (mode == 1) {
        down = 3;
        up = 0;
    } else if (mode == 2) {
        down = likeTypeMisses;
        up = 0;
    }
    // At base level 1 a window ending one level lower would hold no kinds.
    if (baseLevel + up < 1) up = 0;

    const MonsterKindSpan range = LikeTypeRange(compLikeType);
    if (range.first < 0) vb::Raise(vb::ErrSubscript); // a companion like-type without kinds
    const int bottom = baseLevel - down, top = baseLevel + up;
    const auto isCandidate = [&](int i) {
        const MonsterRecord& k = Kind(i);
        // Kinds that come alone, the previous kind and those without a positive frequency cannot
        // accompany. A companion family above 0 must match, 0 admits every family, and a negative
        // one admits none, which leads to the restart below.
        if (k.EncounterLevel < bottom || k.GroupSize == 1 || i == previous || k.Frequency <= 0) return false;
        if (compFamily > 0) return k.Family == compFamily;
        return compFamily == 0;
    };
    std::int64_t total = 0;
    // Stops at the first kind above the window, which again relies on the rising levels within a
    // span.
    for (int i = range.first; i <= range.last && Kind(i).EncounterLevel <= top; ++i)
        if (isCandidate(i)) total += Kind(i).Frequency;
    if (total == 0) return Outcome::Restart;

    const int low = range.first;
    int high = range.last;
    for (int i = range.first; i <= range.last; ++i) {
        Weight(i) = 0;
        if (Kind(i).EncounterLevel > top) {
            // Weights beyond this point are not cleared, but the walk below starts at `high` and
            // does not read them.
            high = i - 1;
            break;
        }
        if (isCandidate(i))
            Weight(i) = static_cast<float>(Kind(i).Frequency / static_cast<double>(total) * 100);
    }
    if (high < 0) high = low;

    int misses = 0;
    for (;;) {
        // Drawn below 99 although the weights add up to about 100, so rounding in the weights
        // cannot leave the draw out of reach.
        const float r = vb::Rnd() * 99;
        float sum = 0;
        bool reached = false;
        for (int i = high; i >= low; --i) {
            sum += Weight(i);
            if (!reached && r > sum) continue;
            // Once the draw is reached the walk stays open: if the kind there is refused, the next
            // one below it is considered whatever its own weight.
            reached = true;
            // The first kind does not accompany itself in a drawn mode; only mode 3 repeats it.
            if (i == firstKind) continue;
            if (compFamily > 0 && Kind(i).Family != compFamily) {
                ++misses;
                // After more than 150 misses the family no longer matters, and the walk takes the
                // next kind that is not the first one.
                if (misses > 150) compFamily = 0;
                if (misses > 300) {
                    GenerationLog("TryNumber > 300!");
                    return Outcome::Fail;
                }
                continue;
            }
            kind = i;
            return Outcome::Next;
        }
        GenerationLog("Error finding like-types for '" + Kind(firstKind).Name + "'.");
        // Reached when the whole span gave no companion. With a family rule a new draw is made,
        // until more than 100 misses lead to a restart.
        ++likeTypeMisses;
        // Without a family rule the walk cannot find more on a retry.
        if (compFamily == 0) vb::Raise(vb::ErrSubscript);
        if (likeTypeMisses > 100) return Outcome::Restart;
    }
}

// Decides what the sub-group looks like to the party. Only ShownKindIndex changes, to another kind
// of the same family and like-type; KindIndex and the fighting values stay those of the real kind.
void Generation::Identify(MonsInfo& sub, const MonsterRecord& kind, int kindIndex) {
    // Skill equal to the level factor gives 50, and each point of difference moves it by 10: skill
    // 3 against factor 1 gives 70. The clamp leaves 5 percent for luck either way.
    const int chance =
        IsServer()
            ? kServerLikeTypeChance
            : std::clamp<int>(vb::CInt((qvcharGetIDSkill(0) - monGetLevelFactor(sub)) * 10 + 50), 5, 95);
    const int r = Int(vb::Rnd() * 100) + 1;
    std::vector<int> similar;
    int pos = 0;
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i)
        if (Kind(i).Family == kind.Family) {
            // Remembers where the real kind stands among its family, since the wrong guess is a
            // step up or down from there.
            if (i == kindIndex) pos = static_cast<int>(similar.size());
            similar.push_back(i);
        }
    // A good roll shows the real kind, and a family of one has nothing to be mistaken for.
    if (r <= chance || similar.size() <= 1) return;
    const MonsterKindSpan range = LikeTypeRange(kind.LikeType);
    // Higher monsters can be mistaken by more places: at encounter level 20 the logarithm is about
    // 3.04, the limit 5.54, and a draw of 0.5 gives 2.77, rounded to 3.
    const int span = vb::CInt(vb::Rnd() * (std::log(kind.EncounterLevel + 1.0) + 2.5));
    for (int tries = 1;; ++tries) {
        const bool upward = Int(vb::Rnd() * 100) + 1 < chance;
        // Gives 0 up to one more than the span: with 3 the product stays below 4.5, so 4 is the
        // most. A step of 0 shows the real kind after all.
        const int d = Int(vb::Rnd() * (span + 1.5));
        const int at = upward ? pos + d : pos - d;
        int shown = -1;
        if (at >= 0 && at < static_cast<int>(similar.size())) {
            shown = similar[static_cast<std::size_t>(at)];
            if (shown < range.first || shown > range.last) shown = -1;
        }
        // Ends the search when no step lands inside both the family and the like-type.
        if (tries > 100) shown = kindIndex;
        if (shown != -1) {
            sub.ShownKindIndex = static_cast<std::int16_t>(shown);
            return;
        }
    }
}

void Generation::SubGroupTreasure(int s, const MonsInfo& sub) {
    TreasureInfo& treasure = GroupTreasure(group);
    const MonsterRecord& first = Kind(firstKind);
    // Container, item and trap are settled once, from the group's first kind; gold is then added
    // by every sub-group, which is why it starts at 0 here.
    if (s == 0) {
        treasure.Gold = 0;
        std::vector<TreasureClause> clauses;
        if (monParseTreasureString(first.Treasure, clauses)) {
            const TreasurePick pick = monSelectTreasureFromParseString(clauses);
            // A pick below 1 means no container and becomes 0, the value the chest code tests for.
            treasure.ContainerKind = pick.Container >= 1 ? pick.Container : std::int16_t{0};
            treasure.ItemID = pick.ItemID;
        }
        treasure.TrapKind = 0;
        treasure.Opened = 0;
        // Chests are trapped more often than boxes: with a trap chance of 30 the roll must be
        // below 55 for a chest, but below 30 for a box.
        const int bonus = first.TrapChance > 0 && treasure.ContainerKind == 2 ? 25 : 0;
        if (treasure.ContainerKind > 0 && first.TrapKinds > 0 &&
            Int(vb::Rnd() * 100) + 1 < first.TrapChance + bonus) {
            // Alarm is kept only by the last draw.
            for (int draw = 1; draw <= kTrapDraws && treasure.TrapKind == 0; ++draw) {
                const int r = Int(vb::Rnd() * 17) + 1;
                if (IsBitSet(static_cast<std::int16_t>(r), first.TrapKinds))
                    treasure.TrapKind = static_cast<std::int16_t>(r);
                if (treasure.TrapKind == kAlarmTrap && draw < kTrapDraws) treasure.TrapKind = 0;
                // A summoning trap on the server would call monsters into a group players stand in.
                if (IsServer() && treasure.TrapKind == kSummoningTrap && draw < kTrapDraws)
                    treasure.TrapKind = 0;
            }
        }
    }
    const MonsterRecord& kind = Kind(sub.KindIndex);
    // Multiplied in 64 bits and then held to the 32-bit range: 50,000 gold for each of 50,000
    // monsters would raise the overflow error.
    const std::int64_t base = static_cast<std::int64_t>(kind.GoldPerMonster) * sub.Count;
    if (base > INT32_MAX || base < INT32_MIN) vb::Raise(vb::ErrOverflow);
    double gold = static_cast<double>(base);
    const int r = Int(vb::Rnd() * 2);
    // Shifts the amount by up to a tenth either way: 200 gold ends up between 180 and 220.
    const double cut = vb::Rnd() * (gold / 10);
    std::int32_t g = vb::CLng(r == 0 ? gold - cut : gold + cut);
    if (g < 0) g = 0;
    treasure.Gold = vb::CurAdd(treasure.Gold, static_cast<vb::Currency>(g) * vb::kCurrencyScale);
}

Outcome Generation::BuildSubGroups() {
    const MonsterRecord& first = Kind(firstKind);
    const bool server = IsServer();
    if (server) GenerationHooks().ShowBaseMonster("Base Monster " + first.Name);
    // Companions form a chain: each one drawn hands on its own like-type, mode and family for the
    // next, and the first kind starts it.
    int previous = firstKind;
    int compLikeType = first.CompanionLikeType, compMode = first.CompanionMode,
        compFamily = first.CompanionFamily;
    int down = 0, up = 0;
    TreasureInfo& treasure = GroupTreasure(group);
    treasure.ItemID = -1;
    treasure.OwnerID = first.ID;

    int count = first.SubGroups;
    // The server's groups do not grow with a party.
    if (first.ScalesWithParty > 0 && !server) {
        // The two draws are kept in variables to fix their order, which one expression would leave
        // open. With 6 beings, 0.5 and 0.9: 3 + 1 is 4, over 5 is 0.8, times 0.9 is 0.72, so one
        // sub-group is added.
        const float r1 = vb::Rnd();
        const int beings = qvcharCountBeings();
        const float r2 = vb::Rnd();
        count += vb::CInt((vb::CInt(r1 * beings) + 1) / 5.0 * r2);
        count = std::min(count, 4);
    }
    // Larger groups are thinned more often: four sub-groups give 50, so half the rolls succeed and
    // take away 0 to 2 of them. The clamp below keeps at least one.
    if (count / 8.0 * 100 > Int(vb::Rnd() * 100)) count -= Int(vb::Rnd() * (first.SubGroups / 2.0 + 1));
    count = std::clamp(count, 1, 4);

    // The mood is settled before the loop, which leaves it alone and needs it for the join offer.
    MonsInfo& lead = work[0];
    if (first.AlwaysPeaceful != 0) {
        lead.Hostile = 0;
    } else if (server) {
        lead.Hostile = Int(vb::Rnd() * 100) < 40 ? 0 : 1;
    } else {
        lead.Hostile = 1;
        const int activeAlignment = Party().Member(Party().ActiveCharacter).Alignment;
        if (first.Alignment == 0 && activeAlignment == 0) lead.Hostile = 0;
        // A neutral first kind rolls whatever the party's alignment, and is peaceful in 40 of 100
        // cases.
        if (first.Alignment == 1) lead.Hostile = Int(vb::Rnd() * 100) < 40 ? 0 : 1;
    }
    lead.Count = 1;
    if (!server) {
        const CharacterRecord& leader = Party().Member(0);
        if (group == leader.CellGroup && leader.MazeLevel > 0) monShowMood();
    }

    for (int s = 0; s < count; ++s) {
        int kindIndex = firstKind;
        if (s == 0) {
            // Companions are measured against the level of the group's first kind, and then
            // against that of the companion before them.
            baseLevel = first.EncounterLevel;
        } else {
            if (likeTypeMisses > 10000) {
                GenerationLog("MONGEN:iTry>10000");
                return Outcome::Fail;
            }
            const int mode = std::min(compMode, 4);
            const Outcome found =
                CompanionKind(kindIndex, previous, compLikeType, compMode, compFamily, down, up);
            if (found != Outcome::Next) return found;
            // After mode 3 or 4 the rules and the previous kind stay as they are, so the following
            // sub-groups repeat the same choice.
            if (mode != 3 && mode != 4) {
                const MonsterRecord& k = Kind(kindIndex);
                compLikeType = k.LikeType;
                compMode = k.CompanionMode;
                compFamily = k.CompanionFamily;
                previous = kindIndex;
                baseLevel = k.EncounterLevel;
            }
        }
        const MonsterRecord kind = Kind(kindIndex);
        MonsInfo& sub = work[static_cast<std::size_t>(s)];
        int c = kind.GroupSize;
        // Six beings raise a group size of 5 by the factor 1.6 to 8.
        if (kind.ScalesWithParty > 0 && !server) c = vb::CInt((qvcharCountBeings() / 10.0 + 1) * c);
        // Takes away up to half: a size of 8 gives 4 to 8 monsters, and a small size still leaves
        // one.
        sub.Count = static_cast<std::int16_t>(std::max(c - vb::CInt(vb::Rnd() * (c / 2.0)), 1));
        sub.Attack = kind.AvgAttack;
        sub.Defence = kind.AvgDefence;
        const int side = Int(vb::Rnd() * 2);
        // Hits vary by at most a quarter: base hits of 40 give a shift of 1 to 10, so 30 to 50. A
        // weak kind keeps at least 1 hit.
        const int d = Int(vb::Rnd() * kind.BaseHits * 0.5 / 2) + 1;
        sub.Hits = static_cast<std::int16_t>(
            std::max<int>(vb::CInt(side == 0 ? kind.BaseHits - d : kind.BaseHits + d), 1));
        sub.MaxHits = sub.Hits;
        sub.Alignment = kind.Alignment;
        sub.KindIndex = static_cast<std::int16_t>(kindIndex);
        sub.ShownKindIndex = static_cast<std::int16_t>(kindIndex);
        sub.LastTime = vb::Timer();
        sub.AttacksOnMove = kind.AttacksOnMove;
        sub.NameLevel = fog && !server ? 1 : 0;
        // Comes after the fields are set, since the level factor is worked out from this record
        // and the real kind is the default for the shown one.
        Identify(sub, kind, kindIndex);
        if (s == 0) {
            sub.JoinCount = 0;
            // Two in a hundred peaceful groups make an offer, with one to four monsters but no
            // more than the sub-group has. A summoned group makes none.
            if (sub.Hostile == 0 && !trapSummoned && Int(vb::Rnd() * 100) < 2)
                sub.JoinCount = static_cast<std::int16_t>(Int(vb::Rnd() * std::min<int>(sub.Count, 4)) + 1);
        }
        SubGroupTreasure(s, sub);
    }
    return StoreGroup();
}

Outcome Generation::StoreGroup() {
    for (MonsInfo& sub : work)
        sub.BountyNumber = -1;
    if (powerLimit == 0) return Outcome::Done;
    double limit = powerLimit;
    // Adds up the power of all monsters in doubles, so large counts cannot overflow. With a limit
    // of 100, three of power 20 and two of 25 come to 110, and the group is drawn anew.
    for (const MonsInfo& sub : work)
        if (sub.Count > 0) limit -= sub.Count * static_cast<double>(Kind(sub.KindIndex).Power);
    if (limit < 0) return Outcome::Restart;

    TreasureInfo& treasure = GroupTreasure(group);
    if (!request.keepChest && treasure.ContainerKind > 0) {
        // Cleared so that the hook looks for a new cell instead of keeping the old one.
        treasure.ContainerColumn = treasure.ContainerRow = treasure.ContainerLevel = 0;
        GenerationHooks().QVAddChestToMaze(IsServer() ? -1 : level, group, treasure);
        // The server has no party's cell: the lock follows the modifiers of the chest's own.
        if (IsServer() && treasure.ContainerKind > 0)
            noLock = CellBlocksLock(treasure.ContainerColumn, treasure.ContainerRow, level);
        bool locked = false;
        if (noLock) {
            treasure.MagicLock = -1;
        } else {
            // A box rolls up to 125, so it is locked less often: a lock chance of 50 means 40
            // percent for a box and 50 for others.
            const int r = treasure.ContainerKind == 1 ? Int(vb::Rnd() * 125) + 1 : Int(vb::Rnd() * 100) + 1;
            locked = r <= Kind(firstKind).LockChance;
            treasure.MagicLock = locked ? 1 : -1;
        }
        // Currency keeps four places; half a ten-thousandth goes to the even neighbour.
        if (locked) treasure.Gold = vb::CCur(vb::CurToDouble(treasure.Gold) * 1.5);
    }
    // All four slots are written, the unused ones too, so nothing of the former group remains.
    for (int s = 0; s < 4; ++s)
        GroupSlot(group, s) = work[static_cast<std::size_t>(s)];
    // Called after the slots are filled, because the hook is told only the group's number.
    if (!IsServer()) GenerationHooks().monCheckBounty(group);
    return Outcome::Done;
}

bool Generate(int group, const GenerationRequest& request) {
    Generation g;
    g.group = group;
    g.request = request;
    g.startTime = vb::Timer();
    const bool server = IsServer();
    if (!server) {
        const CharacterRecord& leader = Party().Member(0);
        // Coordinates missing from the request are taken from the leader's position.
        g.column = request.column.value_or(leader.MazeX);
        g.row = request.row.value_or(leader.MazeZ);
        g.level = request.level.value_or(leader.MazeLevel);
    }
    g.trapSummoned = request.trapSummoned;
    // Group 0 is never given monsters.
    if (group == 0) return false;
    if (server) {
        // The server generates at the first cell of the group's area, wherever players are.
        std::vector<GroupCellEntry> cells;
        // Every cell is accepted, suitable or not, since only a position is wanted; an area
        // without cells cannot be generated.
        if (!mazGetGroupCoords(group, cells, 0, true)) return false;
        g.column = cells.front().column;
        g.row = cells.front().row;
        g.level = cells.front().level;
    }
    monGetMonsters(group);

    if (server) {
        // Read before the new treasure is written, as the notice concerns the chest of the old
        // group.
        const TreasureInfo& chest = GroupTreasure(group);
        if (chest.ContainerKind > 0 || chest.Opened > 0) GenerationHooks().ChestNotice(group);
        GenerationHooks().GroupRenewed(group);
    } else {
        // The old figures are taken away while the maze's lists still hold their counts.
        auto& lists = Maze().groupMonsterObjects;
        if (static_cast<std::size_t>(group) < lists.size())
            for (int s = 0; s < 4; ++s) {
                const int count = lists[static_cast<std::size_t>(group)].count[s];
                if (count > 0) GenerationHooks().monRemoveMonsterObjects(group, s, count);
            }
    }

    const auto column = static_cast<std::int16_t>(g.column), row = static_cast<std::int16_t>(g.row),
               level = static_cast<std::int16_t>(g.level);
    std::vector<CellModifier> modifiers;
    std::vector<std::int32_t> ids;
    GetModifiers(level, modifiers, ids, QVCurrentPosition(column, row, level));
    const auto carries = [&](int kind) {
        return QVCheckForModifier(static_cast<std::int16_t>(kind), modifiers) > -1;
    };
    g.stud = carries(ModStud);
    g.fog = carries(ModFog);
    g.noLock = carries(ModAntiMagic) || carries(ModExtinguish);

    const auto& cells = Maze().dungeon.cells;
    const std::int32_t cell = QVCurrentDataPosition(column, row, level);
    if (cell < 0 || static_cast<std::size_t>(cell) >= cells.size()) vb::Raise(vb::ErrSubscript);
    // A generation cell of rock gets no monsters, and the call still counts as done. The chest
    // record is not touched either.
    if (cells[static_cast<std::size_t>(cell)].rock > 0) return true;
    // The server's chest record stays: the clients were told to take the chest away.
    if (!request.keepChest && !server) QVRemoveChestFromMaze(group);
    if (server && request.forcedKind < 0) GenerationHooks().ShowGenerating(group);

    const auto& dungeon = Maze().dungeon;
    if (static_cast<std::size_t>(group) >= dungeon.groupDefinitions.size() ||
        static_cast<std::size_t>(group) >= dungeon.groupValues.size())
        vb::Raise(vb::ErrSubscript);
    g.definition = dungeon.groupDefinitions[static_cast<std::size_t>(group)];
    g.powerLimit = dungeon.groupValues[static_cast<std::size_t>(group)];
    // A definition without a positive level counts as level 1, which the level window needs as its
    // lowest.
    g.baseLevel = std::max<int>(DefinitionBaseLevel(g.definition), 1);
    if (g.stud) ++g.baseLevel;

    const int count = MonsterCount();
    g.kinds.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        g.kinds.push_back(MonsterKind(i));
    g.weights.assign(static_cast<std::size_t>(count) + 1, 0.0f);

    // A forced kind skips the choice once, along with its level spread and time test. If the group
    // it leads to is too powerful, the next round chooses from the area's definition.
    bool forced = request.forcedKind >= 0;
    // Has no limit of its own: repeated restarts end through the time test at the start of
    // ChooseFirstKind.
    for (;;) {
        Outcome outcome = Outcome::Next;
        if (forced) {
            g.firstKind = request.forcedKind;
            forced = false; // a restart chooses freely
        } else {
            outcome = g.ChooseFirstKind();
        }
        if (outcome == Outcome::Next) outcome = g.BuildSubGroups();
        switch (outcome) {
        case Outcome::Done:
            return true;
        case Outcome::Fail:
            return false;
        case Outcome::Restart:
        case Outcome::Next:
            break;
        }
    }
}

} // namespace

VX_DEFINE_SERVICE(GroupGenerationHooks, GroupGenerationHooks)

bool MonsterGenerationBusy() {
    return BusyFlag();
}

int ChanceClassPercent(int chanceClass) {
    // Used with a draw from 0 to below 100 that must not exceed the result; any class not listed
    // is certain.
    switch (chanceClass) {
    case 1:
        return 65;
    case 2:
        return 35;
    case 3:
        return 0;
    default:
        return 100;
    }
}

bool monGenerateMonsters(int group, const GenerationRequest& request) {
    // The server has no character editor's switch.
    if (Groups().NoMonsterGeneration && !IsServer()) return true;
    // A nested call leaves the running generation alone.
    if (BusyFlag()) return false;
    if (IsServer() && GenerationHooks().ShuttingDown()) return false;
    // Set only after the tests above, so a refused call does not touch the flag.
    BusyGuard busy;
    bool result = false;
    // An error inside Generate leaves the result false, and the guard still clears the flag.
    RunReported("modVEXMORMonstersShared", "monGenerateMonsters", [&] { result = Generate(group, request); });
    return result;
}

} // namespace vx
