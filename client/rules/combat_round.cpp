/*
 * Resolves one exchange of blows between the party and the monster group in the leader's cell
 * group. qvmulInitiateCombatRound builds a Round, lets MayStart decide without side effects,
 * raises the shared RoundBusy flag and calls Run, which plays the members' orders, the target
 * repair and the monsters' turn, or else the peaceful branch. ProcessServerCombatRound enters the
 * same path after turning the group hostile and loading the orders. The leader's cell group and
 * the monster count are read again during the round, so it stops attacking once either no longer
 * fits.
 */
#include "client/rules/combat_round.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/renderer_object_exports.hpp"
#include "client/foundation/sound_services.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/monster_attack.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rule_reports.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {
namespace {

constexpr int kCharisma = 4;
constexpr int kRunAwaySound = 34;
// Server-ordered rounds closer together than this are refused.
constexpr float kRoundSpacing = 1.5F;
// The monster groups are asked for only past the leader's checks, so a round out of the
// dungeon needs none.

// Int(Rnd x 100) + 1: a whole number from 1 to 100.
int RollD100() {
    // Rnd stays below 1, so a draw of 0.0 gives 1 and 0.999 gives 100; the percent checks below
    // rely on 0 never coming up.
    return static_cast<int>(std::floor(vb::Rnd() * 100.0F)) + 1;
}

CharacterRecord& Leader() {
    return Party().Member(0);
}

// A member without an entry raises the range error, which qvmulInitiateCombatRound catches and
// reports, instead of reading past the array.
std::int16_t& ChestRoundsOf(int member) {
    auto& rounds = Party().ChestRounds;
    if (member < 0 || member >= static_cast<int>(rounds.size())) vb::Raise(vb::ErrSubscript);
    return rounds[static_cast<std::size_t>(member)];
}

CombatAction& OrderOf(int member) {
    auto& actions = Party().CombatActions;
    if (member < 0 || member >= static_cast<int>(actions.size())) vb::Raise(vb::ErrSubscript);
    return actions[static_cast<std::size_t>(member)];
}

// The chance that a peaceful group turns on the leader, by the monster kind's alignment
// (rows) and the leader's (columns); -1 keeps the group's fear.
int TurnHostileChance(int monsterAlignment, int leaderAlignment, int fear) {
    // A monster of alignment 0 facing a leader of alignment 2 gives 100, the reverse gives 10, and
    // two of alignment 0 hit the -1 and fall back to the fear passed in.
    static constexpr int kTable[3][3] = {{-1, 10, 100}, {10, 5, 10}, {10, 10, 5}};
    // An alignment outside the table also falls back to the fear, so no row or column is read out
    // of bounds.
    if (monsterAlignment < 0 || monsterAlignment > 2 || leaderAlignment < 0 || leaderAlignment > 2)
        return fear;
    const int chance = kTable[monsterAlignment][leaderAlignment];
    return chance < 0 ? fear : chance;
}

// One round against a fixed cell group. MayStart has to return true, and the caller has to set
// RoundBusy, before Run is called.
class Round {
  public:
    Round(int cellGroup, bool ordered) : cellGroup_(cellGroup), ordered_(ordered) {}

    // Steps 1 and 2: the early exits, in their order, changing nothing.
    bool MayStart() {
        auto& party = Party();
        const auto& l = Leader();
        if (l.MazeLevel == 0) return false;
        // A lone leader without hits cannot fight; in a larger party the others may still act, so
        // the round goes on.
        if (party.UpperBound() == 0 && l.Hits < 1) return false;
        if (l.DeathState > 0) return false;
        if (l.CellGroup != cellGroup_) return false;
        // Refuses a nested call while a round is running, which keeps the orders from being played
        // twice.
        if (CombatRound().RoundBusy) return false;
        if (Environment().monNumMonsters(cellGroup_) == 0) return false;
        if (!InMultiplayerMode()) return true;
        // In multiplayer the loaded monster data must belong to the leader's group and be
        // complete, or the round would work on another group's records.
        if (Environment().LoadedGroup() != l.CellGroup || !Environment().GroupDataReady()) return false;
        // Timer falls back to 0 at midnight, hence the absolute difference: a last round at 86399
        // and a clock at 1 differ by 86398 and pass, where the plain difference would be negative
        // and refuse rounds for most of the day.
        return std::fabs(CombatRound().LastRoundTime - vb::Timer()) >= kRoundSpacing;
    }

    // Steps 4 to 12 with the busy flag set; true when the round ran to its end.
    bool Run() {
        if (InMultiplayerMode()) {
            // An unordered call stops after the message: no order is played and LastRoundTime
            // stays, so the spacing counts from ordered rounds only.
            if (!ordered_) {
                LinkToServer().Send(msg::CombatStarted{Leader().CellGroup});
                return false;
            }
            if (Lead().Hostile == 0) {
                Environment().SetSubGroupHostile(Slot(0), 1);
                Environment().monShowMood();
            }
            CombatRound().LastRoundTime = vb::Timer();
        }
        if (Lead().Hostile == 1) PartyTurn();
        Environment().monShowCursor();
        // Checked afresh because the party's turn may have killed the last monster or taken the
        // leader elsewhere. In those cases a hostile group also ends up in PeacefulGroup, which
        // copes with an empty group.
        if (Monsters() > 0 && Lead().Hostile == 1 && SameGroup()) {
            qvmulMonsterAttack(cellGroup_, 0);
        } else if (!PeacefulGroup()) {
            return false;
        }
        MainPanes().UpdatePartyInfo();
        return true;
    }

  private:
    int Slot(int subGroup) const { return monGetSlotIndex(cellGroup_, subGroup); }
    // Fetched anew on each call, so a change of mood or count made earlier in the round is seen.
    // Sub-group 0 carries the mood that decides for the whole group.
    MonsterSubGroup Lead() { return Environment().MonsInfo(Slot(0)); }
    int Monsters() { return Environment().monNumMonsters(cellGroup_); }
    bool SameGroup() { return cellGroup_ == Leader().CellGroup; }

    // Steps 5 to 7: each member on its order, then the targets repaired.
    void PartyTurn() {
        auto& party = Party();
        const int last = party.UpperBound();
        for (int i = 0; i <= last; ++i) {
            // The party can shrink while members act, so the bound is tested again; a member who
            // joins meanwhile is past `last` and waits for the next round.
            if (i > party.UpperBound()) break;
            DirectCompanions(i);
            // Comes after DirectCompanions, so the figures of a dead member's companions are still
            // redirected.
            if (party.Member(i).DeathState != 0) continue;
            if (Monsters() == 0) break;
            OpenChest(i);
            const auto& order = OrderOf(i);
            // An order counts as an attack when the action is 1 or a spell row is set; row 0 is a
            // valid spell, so only negative rows mean none.
            if (Monsters() > 0 && (order.Action == 1 || order.Spell >= 0) && SameGroup())
                Environment().monCharacterAttack(i, cellGroup_);
            if (!SameGroup()) break;
            // Depends on the group and not on the member's order, so companions attack even when
            // their owner defends.
            if (Monsters() > 0 && Lead().Hostile == 1 && SameGroup())
                Environment().monCompanionsAttack(i, cellGroup_);
        }
        bool anyDead = false;
        for (int i = 0; i <= party.UpperBound(); ++i) {
            const auto& c = party.Member(i);
            if (c.DeathState != 0) anyDead = true;
            auto& order = OrderOf(i);
            // Members without a target and dead members keep their order untouched.
            if (order.TargetGroup < 0 || c.DeathState != 0) continue;
            if (Environment().MonsInfo(Slot(order.TargetGroup)).MonsterCount > 0) continue;
            // The target was wiped out, so the member moves on to the sub-group monGetGroup names.
            // A negative answer means no monster is left, and later repairs then skip this member.
            order.TargetGroup = static_cast<std::int16_t>(Environment().monGetGroup(Leader().CellGroup));
            if (i == party.ShownCharacter) Environment().monShowCursor();
        }
        if (anyDead) {
            MainPanes().UpdatePartyList();
        }
    }

    // The member's companion figures follow the nearest monster of its target sub-group.
    void DirectCompanions(int i) {
        const auto& c = Party().Member(i);
        const std::string key = std::to_string(c.UserKey);
        if (!HasGameUser(key)) return;
        auto& companions = GameUser(key).Companions;
        if (companions.empty()) return;
        const std::int32_t figure = Environment().monGetNearestMonsterID(
            c.CellGroup, OrderOf(i).TargetGroup, static_cast<float>(c.MazeX - 1),
            static_cast<float>(c.MazeLevel - 1), static_cast<float>(c.MazeZ - 1));
        if (figure < 0) return;
        // Each companion figure follows the monster figure in the view.
        for (const auto& [slot, companion] : companions)
            if (companion.ObjectID != 0)
                Service<RendererObjectExports>().VXVMonsterSetMaster(
                    static_cast<std::uint32_t>(companion.ObjectID), static_cast<std::uint32_t>(figure));
    }

    // Counts down the member's work on a chest, one step a round. With 2 rounds left, this round
    // leaves 1, the next reaches 0, stores -1 for idle and opens the chest. If the treasure has
    // been looted meanwhile, the countdown is dropped without opening anything.
    void OpenChest(int i) {
        auto& rounds = ChestRoundsOf(i);
        if (rounds < 1) return;
        if (Environment().TreasureLooted(Leader().CellGroup)) {
            rounds = -1;
        } else {
            --rounds;
            if (rounds < 1) {
                rounds = -1;
                Environment().monOpenChest(i, cellGroup_);
            }
        }
        Environment().monShowChestRounds();
    }

    // The largest fear of sub-group slot `slot` toward any member.
    int Fear(int slot) {
        // Starting at 0 keeps the result from going negative, whatever the single checks return.
        int fear = 0;
        for (int j = 0; j <= Party().UpperBound(); ++j)
            fear = std::max(fear, Environment().monCheckMonsterAfraid(slot, Leader().CellGroup, j));
        return fear;
    }

    // Steps 9 to 11 next to a peaceful group (or a hostile one with no monster left). False
    // when the round ends early because the last monster ran away.
    bool PeacefulGroup() {
        // A copy taken before anything changes: a group with join offers, without a kind or
        // outside a valid cell group is left in peace.
        const auto lead = Lead();
        if (Leader().CellGroup <= 0 || lead.TypeIndex < 0 || lead.JoinOffers != 0) return true;
        const int first = Environment().monGetGroup(Leader().CellGroup);
        // A group with no monster left has nobody to run away or attack.
        if (first < 0) return true;
        const int slotS = Slot(first);
        const auto s = Environment().MonsInfo(slotS);
        const int fear = Fear(slotS);
        // Fear 40 gives 10, so rolls 1 to 9 make a monster flee; at fear 4 or less even a roll of
        // 1 is not below the quotient and nobody runs.
        if (static_cast<float>(fear) / 4.0F > static_cast<float>(RollD100())) return RunAway();

        // The leader's charisma lowers the chance logarithmically: 16 gives 2.77 times 7.5,
        // rounded to 21. A table chance of 100 then leaves 79, so rolls 1 to 78 go on, while a
        // chance of 10 turns negative and the group stays peaceful.
        const int charisma = vb::CInt(vb::Log(Leader().Attributes[kCharisma]) * 7.5);
        int chance = TurnHostileChance(MonsterFields(s.TypeIndex).Alignment, Leader().Alignment, fear);
        if (!(RollD100() < chance - charisma)) return true;
        // A second hurdle, where fear holds the group back: at fear 30 only rolls 31 to 100
        // attack. The cap of 95 leaves even the most frightened group the rolls 96 to 100.
        chance = std::min(Fear(slotS), 95);
        if (!(RollD100() > chance)) return true;
        BattleCry();
        Environment().SetSubGroupHostile(Slot(0), 1);
        // The orders are prepared only now that the group is hostile. The monsters strike at once,
        // and the party first uses these orders in a later round.
        qvmulLoadFight(cellGroup_, -1);
        Environment().monShowMonsters(Leader().CellGroup);
        qvmulMonsterAttack(cellGroup_, 0);
        return true;
    }

    bool RunAway() {
        Service<SoundServices>().VXSPlayWaveObject(kRunAwaySound);
        DungeonScreen().AddCombatMessage("One creature ran away!", -1);
        Environment().monKillMonster(Environment().monGetGroup(Leader().CellGroup), cellGroup_, true);
        // With monsters left the view is refreshed and the round completes; otherwise the view is
        // emptied and the false result makes Run skip the party panel.
        if (Environment().monGetGroup(Leader().CellGroup) >= 0) {
            Environment().monShowMonsters(Leader().CellGroup);
            return true;
        }
        Environment().monShowMonsters(0);
        return false;
    }

    void BattleCry() {
        const int active = Party().ActiveCharacter;
        // The speaker comes from the sub-group the active character is targeting, which need not
        // be sub-group 0.
        const int slot = Slot(OrderOf(active).TargetGroup);
        const auto target = Environment().MonsInfo(slot);
        const int cry = MonsterFields(target.TypeIndex).BattleCryTalk;
        if (cry > 0) {
            LogMessage(Environment().monGetMonsterName(active, 1, slot) + ": \"" +
                       Environment().monGetTalkTalk(active, Environment().monGetTalkIndex(cry)));
        } else {
            LogMessage("You are being attacked!");
        }
    }

    int cellGroup_;
    bool ordered_;
};

// The round's report keeps its own tag, without the closing mark of the common form.
void ReportRoundError(const std::exception& error) {
    const vb::RuntimeError err = AsRuntimeError(error);
    std::string text = ErrorReportText(err.description(), "modMultiData", "qvmulInitiateCombatRound");
    if (!text.empty() && text.back() == '!') text.pop_back();
    // The same records fail the same way on every tick of the combat timer: reported once.
    ReportRuleErrorOnce(text);
}

} // namespace

CombatRoundState& CombatRound() {
    static CombatRoundState state;
    return state;
}

void ResetCombatRound() {
    CombatRound() = {};
}
VX_GAME_STATE_PART(World, Rules, "combat round", ResetCombatRound)

bool FirstOutOfReachLineOfTheRound() {
    auto& state = CombatRound();
    if (!state.RoundBusy) return true;
    if (state.OutOfReachSaid) return false;
    state.OutOfReachSaid = true;
    return true;
}

// Wraps the round so that an error inside it is reported, counts as not finished and still
// releases the busy flag.
bool qvmulInitiateCombatRound(int cellGroup, bool ordered) {
    auto& state = CombatRound();
    bool started = false;
    bool finished = false;
    try {
        Round round(cellGroup, ordered);
        if (!round.MayStart()) return false;
        started = state.RoundBusy = true;
        // Cleared once per accepted round, so the out-of-reach line can appear again in each new
        // one.
        state.OutOfReachSaid = false;
        finished = round.Run();
    } catch (const std::exception& error) {
        ReportRoundError(error);
        finished = false;
    }
    // A refused nested call leaves the running round's flag alone.
    if (started) state.RoundBusy = false;
    return finished;
}

void ProcessServerCombatRound(int request, int cellGroup) {
    RunReported("modMultiData", "ProcessServerCombatRound", [&] {
        const int group = Party().Member(0).CellGroup;
        // Other requests, and orders for a group the leader has since left, are dropped without a
        // report.
        if (request != 0 || cellGroup != group) return;
        auto& environment = Environment();
        if (environment.monNumMonsters(group) <= 0) return;
        environment.SetSubGroupHostile(monGetSlotIndex(group, 0), 1);
        // Hostility and orders must be in place before the round starts. They stay in place even
        // when MayStart then refuses the round, for instance because of the spacing.
        qvmulLoadFight(group, -1);
        qvmulInitiateCombatRound(group, true);
    });
}

} // namespace vx
