/*
 * Carries a cast from request to completion. qvcharCastSpell refuses or accepts the request,
 * settles which item pays for it, fills a SpellCast and sends it down one of two paths:
 * CastNonCombat, or the combat spells when a companion casts or monsters stand in the way of a
 * movement spell. The SpellCast is shared by reference, so an effect handler can change its target
 * or character, or mark it as announced, and the later steps act on what it left. The flag in
 * Casting() spans the whole run, which is why each exit after it is set has to clear it.
 */
#include "client/spells/spell_dispatcher.hpp"
#include "client/rules/game_users.hpp"

#include <cstdlib>
#include <string>

#include "client/foundation/error_report.hpp"
#include "client/foundation/game_state.hpp"
#include "client/monsters/monster_lists.hpp"
#include "client/presentation/monster_view.hpp"
#include "client/presentation/sound_setup.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/combat_orders.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/item_use.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/spells/casting_checks.hpp"
#include "client/spells/combat_spells.hpp"
#include "client/spells/noncombat_effects.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/strings.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

const std::string Q = "\"";

void ShowDungeonMessage(const std::string& text) {
    MainPanes().ShowDungeonMessage(text);
}

// The one "thrown" line of a completed non-combat cast; may move the character index to 0.
void ShowCastLine(SpellCast& cast, const std::string& spellName) {
    auto& party = Party();
    const std::string spell = Q + spellName + Q;
    // The order of these tests matters. The character index is checked first because the effect
    // may have left fewer members than before, and a whole-party cast is reported as such whatever
    // its target says. Companion targets are decoded from -(10 + k): -12 gives abs(-12 + 10) = 2,
    // companion 2. The Member lookup by target in the last two branches is reached only with a
    // target of 0 or more.
    if (cast.character > party.UpperBound()) {
        ShowDungeonMessage(spell + " was thrown...");
        cast.character = 0;
    } else if (cast.wholeParty) {
        ShowDungeonMessage(spell + " thrown on the party.");
    } else if (cast.target == -1) {
        ShowDungeonMessage(spell + " thrown.");
    } else if (cast.target < -1) {
        ShowDungeonMessage(spell + " thrown on " +
                           qvcharGetCompName(party.ActiveCharacter, std::abs(cast.target + 10)) + ".");
    } else if (party.UpperBound() == 0) {
        ShowDungeonMessage(spell + " thrown on yourself.");
    } else if (cast.target == party.ActiveCharacter) {
        const auto& target = party.Member(cast.target);
        ShowDungeonMessage(Q + vb::RTrim(target.Name) + Q + " threw " + spell +
                           (target.Sex == 0 ? " on himself." : " on herself."));
    } else {
        ShowDungeonMessage(Q + vb::RTrim(party.Member(party.ActiveCharacter).Name) + Q + " threw " + spell +
                           " on " + Q + vb::RTrim(party.Member(cast.target).Name) + Q + ".");
    }
}

// The cast's particle effect on the active character's figure. A character without a
// user entry has no figure to show it on, so the effect is left out. The other players are
// told whose figure it starts from and at which user it aims (`target`): without them their
// clients could place it on no figure and would refuse the notice.
void StartCastParticle(const SpellRecord& spell, std::int32_t target) {
    const std::string key = std::to_string(Party().Member(Party().ActiveCharacter).UserKey);
    if (!HasGameUser(key)) return;
    const std::int32_t figure = GameUser(key).PlayerObjectID;
    ParticleParties parties;
    parties.sourceKind = "0";
    parties.sourceKey = key;
    parties.targetKind = "0";
    parties.targetKey = std::to_string(target);
    MonsterViewHooks().VXVActivateSharedParticle(spell.Particle, figure, figure, false, parties);
}

// Steps of a non-combat cast after the path was chosen: false when a handler ended it.
bool CastNonCombat(SpellCast& cast, const SpellRecord& spell) {
    auto& party = Party();
    // Codes from 200 up are the whole-party form of a base effect: 209 becomes effect 9 with
    // wholeParty set. This has to come first, since the Portal question, HasEffectHandler and the
    // handlers all compare base codes.
    if (cast.effect >= 200) {
        cast.wholeParty = true;
        cast.effect -= 200;
    }
    // Answer 7 is the message box's No. Asking before the sound, the effect and the payment means
    // that a declined Portal costs nothing.
    if (cast.effect == 9 && AskMessageBox("Are you sure you want to Portal?", 36, "") == 7) return false;
    qvPlaySpellCast(cast.spell);
    // A handler that returns false ends the cast before any points are taken or a line is shown. A
    // code without a handler skips this step and is still paid for and reported.
    if (HasEffectHandler(cast.effect) && !RunSpellEffect(cast)) return false;

    // Spell points are taken only for a cast from the character's own knowledge: not for an item,
    // the Seer or a combat order with an item slot. The bound test comes first because it guards
    // the array access and the Member call after a handler that shrank the party.
    if (cast.character <= party.UpperBound() && !cast.fromItem && !cast.bySeer &&
        party.CombatActions.at(static_cast<std::size_t>(cast.character)).ItemSlot == -1) {
        auto& c = party.Member(cast.character);
        c.SpellPoints = vb::IntSub(
            c.SpellPoints, static_cast<std::int16_t>(qvcharGetSpellPoints(cast.character, cast.spell)));
    }
    MainPanes().RefreshStats(true, 50);
    MainPanes().UpdatePartyInfo();
    if (cast.bySeer)
        LogMessage("The Seer cast " + Q + spell.Name + Q + " on you...");
    else if (!cast.announced)
        ShowCastLine(cast, spell.Name);

    if (cast.character == party.ActiveCharacter && cast.effect != 7 && cast.effect != 8 && cast.effect != 9)
        qvPlaySpellCast(cast.spell);
    if (cast.target == 0) cast.target = Users().OwnConnectionId();
    StartCastParticle(spell, cast.target);
    return true;
}

} // namespace

CastingState& Casting() {
    static CastingState state;
    return state;
}

void ResetCastingState() {
    Casting() = CastingState{};
}
VX_GAME_STATE_PART(World, Spells, "casting", ResetCastingState)

bool HasEffectHandler(int e) {
    // Expects the code with the 200 offset already removed. Gaps are deliberate results: 26 gives
    // false, so CastNonCombat runs no handler for it.
    return (e >= 0 && e <= 25) || (e >= 30 && e <= 31) || (e >= 35 && e <= 42) || (e >= 50 && e <= 60) ||
           (e >= 101 && e <= 105) || e == 150;
}

// Works in a fixed order: refusal, casting check, item charge, effect, then use of the charge.
// Failures before the effect leave the item untouched, and an exception is reported and returned
// as false.
bool qvcharCastSpell(int character, int spell, std::int16_t& spellLevel, std::int16_t& caster, int group,
                     bool fromItem, bool bySeer) {
    bool result = false;
    auto& casting = Casting();
    try {
        auto& party = Party();
        // The Seer bypasses this guard, so a Seer cast also works on maze level 0 and while
        // another cast is running.
        if (!bySeer && (party.Member(character).MazeLevel == 0 || casting.CastingInProgress || spell == -1))
            return false;
        // Only a character's own spell is checked here; items, companions and the Seer skip it. A
        // failed check also sets the combat state to 1.
        if (caster == -1 && !fromItem && !bySeer) {
            if (!qvcharCheckCast(character, spell, 0)) {
                SetCombatState(character, 1);
                casting.CastingInProgress = false;
                return false;
            }
            party.CombatActions.at(static_cast<std::size_t>(character)).Action = 0;
        }
        // An item's row of 1012 becomes 12, the index SpellAt and the later calls work with.
        if (spell >= kItemSpellOffset) spell -= kItemSpellOffset;

        int itemSlot = -1;
        // A slot of 0 or more means the character's combat order uses an item. An empty item
        // cancels the cast here, before CastingInProgress is set, so this exit has no flag to
        // clear.
        const int orderedSlot = party.CombatActions.at(static_cast<std::size_t>(character)).ItemSlot;
        if (orderedSlot >= 0) {
            if (party.Member(character).Inventory.at(static_cast<std::size_t>(orderedSlot)).Charges > 0) {
                itemSlot = orderedSlot;
            } else {
                if (character == party.ActiveCharacter)
                    LogMessage("Your item has run out of charges!");
                else
                    LogMessage("The item " + Q + vb::RTrim(party.Member(character).Name) + Q +
                               " was using is out of charges!");
                SetCombatState(character, -1);
                return false;
            }
        }

        casting.CastingInProgress = true;
        const SpellRecord record = SpellAt(spell);
        SpellCast cast{character, spell, spellLevel, caster, group, fromItem, bySeer};
        // A level of 0, as qvcharCastKnownSpell passes, selects the character's best level; 3
        // stays 3. The result goes into the SpellCast only, while the combat path receives the
        // caller's spellLevel unchanged.
        cast.level = spellLevel > 0 ? spellLevel : GetBestSpellGuildLevel(character, spell);
        cast.effect = record.EffectCode;
        const int kind = qvcharSpellKind(spell);
        // A movement spell counts as non-combat only while the leader's cell group holds no
        // monsters. A companion's cast (caster other than -1) takes the combat path whatever its
        // kind.
        const bool nonCombat =
            caster == -1 && (kind == kNonCombatSpell ||
                             (kind == kMovementSpell && monNumMonsters(party.Member(0).CellGroup) < 1));
        if (nonCombat) {
            if (!CastNonCombat(cast, record)) {
                casting.CastingInProgress = false;
                return false;
            }
        } else if (!qvcharCastCombatSpell(cast.character, spell, spellLevel, caster, group)) {
            casting.CastingInProgress = false;
            return false;
        }

        // The charge is used up only after a successful cast, and the count is read again so that
        // an item already at 0 is not charged further.
        if (itemSlot >= 0 &&
            party.Member(cast.character).Inventory.at(static_cast<std::size_t>(itemSlot)).Charges > 0)
            qvcharSubtractItemUse(cast.character, itemSlot);
        if (caster == -1 && !bySeer) {
            monShowMonsters(group);
            monShowCursor();
        }
        result = true;
    } catch (const std::exception& error) {
        std::string text =
            ErrorReportText(AsRuntimeError(error).description(), "modMainModule2", "qvcharCastSpell");
        // Overwrites the last character of the report text so the sentence ends in a period before
        // the request is appended; the text must not be empty.
        text.back() = '.';
        ReportError(text + "  Please Report.");
    }
    casting.CastingInProgress = false;
    return result;
}

} // namespace vx
