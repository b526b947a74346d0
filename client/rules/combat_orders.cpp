/*
 * Keeps each party member's combat order: the action, spell, item slot and target group for the
 * coming round. When a fight loads, qvmulLoadFight walks the members and gives those without an
 * order their preset one, which may be a plain action, an item use or a spell. The orders live in
 * the shared party state, and a busy flag stops the loading from entering itself. The remaining
 * functions set, clear and describe an order, or decide whether a spell has to become one.
 */
#include "client/rules/combat_orders.hpp"

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_environment.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/table_lookups.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "QVMainModule2";

CombatAction& Order(int member) {
    auto& actions = Party().CombatActions;
    if (member < 0 || member >= static_cast<int>(actions.size())) vb::Raise(vb::ErrSubscript);
    return actions[static_cast<std::size_t>(member)];
}

std::int16_t& ChestRoundsOf(int member) {
    auto& rounds = Party().ChestRounds;
    if (member < 0 || member >= static_cast<int>(rounds.size())) vb::Raise(vb::ErrSubscript);
    return rounds[static_cast<std::size_t>(member)];
}

int Monsters(int cellGroup) {
    return Environment().monNumMonsters(cellGroup);
}

MonsterSubGroup SubGroup(int cellGroup, int subGroup) {
    return Environment().MonsInfo(monGetSlotIndex(cellGroup, subGroup));
}

void PrepareMember(int cellGroup, int i) {
    auto& order = Order(i);
    // The target is repaired before the early return below, so a member who already has an order
    // also stops aiming at an empty group.
    if (order.TargetGroup < 0) order.TargetGroup = 0;
    if (SubGroup(cellGroup, order.TargetGroup).MonsterCount == 0) order.TargetGroup = 0;
    // The preset applies only to a member with no action, no spell and no chest being opened, and
    // only against a lead group whose Hostile is 1.
    if (order.Action != 0 || order.Spell != -1 || ChestRoundsOf(i) >= 1 || Monsters(cellGroup) <= 0 ||
        SubGroup(cellGroup, 0).Hostile != 1)
        return;
    const auto& c = Party().Member(i);
    const std::int16_t option = c.PartyOptions[5];
    // Options 1 and 2 are themselves the action. From 3 on the option picks a quick buffer, 3
    // being buffer 0 and 13 buffer 10, so the action stored here is taken back to 0 below.
    if (option > 0) order.Action = option;
    if (option < 3) return;
    order.Action = 0;
    const int buffer = option - 3;
    if (buffer < 0 || buffer >= static_cast<int>(c.QuickBuffers.size())) vb::Raise(vb::ErrSubscript);
    const std::int16_t v = c.QuickBuffers[static_cast<std::size_t>(buffer)];
    // One number holds two things: below 40 it is an item slot, from 40 on a spell row raised by
    // 40, so 52 means row 12.
    if (v < 40) {
        // An empty buffer (-1) uses nothing.
        if (v >= 0) Hooks().qvcharUseItem(i, v);
        return;
    }
    if (Monsters(cellGroup) <= 0) return;
    auto& party = Party();
    const std::int16_t saved = party.CurrentCharacter;
    // The member is made current for the length of the cast check. If the check raises an error,
    // the restore below is skipped and qvmulLoadFight puts the old value back.
    party.CurrentCharacter = static_cast<std::int16_t>(i);
    order.Spell = static_cast<std::int16_t>(v - 40);
    const bool allowed = SpellRules().qvcharCheckCast(i, order.Spell, false);
    // A refused spell is dropped and the member gets action 1 instead; an allowed one stays as the
    // order.
    if (!allowed) SetCombatState(i, 1);
    party.CurrentCharacter = saved;
}

} // namespace

bool& LoadFightBusy() {
    static bool busy = false;
    return busy;
}

namespace {
// A call ended by an error before it clears its flag leaves it set; a fresh run has none.
void ClearLoadFightBusy() {
    LoadFightBusy() = false;
}
} // namespace
VX_GAME_STATE_PART(Session, Rules, "fight load busy flag", ClearLoadFightBusy)

void SetCombatState(int member, int state) {
    auto& order = Order(member);
    std::int16_t action = static_cast<std::int16_t>(state);
    // State -1 toggles: action 0 or 1 without a spell becomes 2, and anything else becomes 1. This
    // must be worked out before the spell is cleared below.
    if (state == -1) action = (order.Action == 0 || order.Action == 1) && order.Spell == -1 ? 2 : 1;
    order.Spell = -1;
    order.ItemSlot = -1;
    order.Action = action;
}

void ResetCombatStates() {
    for (int i = 0; i <= Party().UpperBound(); ++i) {
        auto& order = Order(i);
        order.Spell = -1;
        order.ItemSlot = -1;
        order.Action = 0;
        order.StolenGold = 0;
    }
}

void qvmulLoadFight(int cellGroup, int member) {
    // Preparing a member can use an item through a hook; should that lead back here, the inner
    // call ends without touching the orders.
    if (LoadFightBusy()) return;
    auto& party = Party();
    const std::int16_t saved = party.CurrentCharacter;
    RunReported(kModule, "qvmulLoadFight", [&] {
        if (Monsters(cellGroup) == 0) return;
        LoadFightBusy() = true;
        const int first = member == -1 ? 0 : member;
        const int last = member == -1 ? party.UpperBound() : member;
        for (int i = first; i <= last; ++i)
            PrepareMember(cellGroup, i);
    });
    // Both are reset after RunReported returns, not inside the lambda, so leaving early or failing
    // at one member does not leave another member current or the flag set.
    party.CurrentCharacter = saved;
    LoadFightBusy() = false;
}

bool SpellBecomesCombatOrder(int cellGroup, int spellRow) {
    if (cellGroup < 0) return false;
    auto& environment = Environment();
    if (environment.monNumMonsters(cellGroup) <= 0) return false;
    const auto lead = environment.MonsInfo(monGetSlotIndex(cellGroup, 0));
    // Against a lead group with Hostile 1 every spell becomes an order; with 0 only spell kinds 0
    // and 2 do, and with other values none.
    if (lead.Hostile == 1) return true;
    if (lead.Hostile != 0) return false;
    const int kind = SpellRules().qvcharSpellKind(spellRow);
    return kind == 0 || kind == 2;
}

std::string qvcharGetCombatStatus(int member) {
    std::string text;
    const bool done = RunReported("MAINMOD2", "qvcharGetCombatStatus", [&] {
        const auto& order = Order(member);
        if (order.Action < 0 || order.Action >= static_cast<int>(ActionNames.size()))
            vb::Raise(vb::ErrSubscript);
        text = std::string(ActionNames[static_cast<std::size_t>(order.Action)]);
        if (order.Spell > 0) {
            // Values from 1000 on name the same table row less 1000, so 1012 and 12 show the same
            // spell name.
            const int row = order.Spell >= 1000 ? order.Spell - 1000 : order.Spell;
            text = "\"" + SpellRow(row).Name + "\"";
        } else if (ChestRoundsOf(member) > 0) {
            text = "Open";
        }
    });
    // The text may already hold the action's name when the spell lookup fails, so it is dropped
    // unless the whole block finished.
    return done ? text : std::string();
}

} // namespace vx
