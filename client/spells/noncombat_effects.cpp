/*
 * Routes a non-combat spell to its handler by effect code and carries out the simpler effects on
 * the spot. RunSpellEffect is the entry; the handlers work on one SpellCast, in which they leave
 * the target and the announced flag for the dispatcher, and return false to end the cast.
 * TargetSpell decides whether a spell runs on this client or is sent to another player's. The
 * light spell alone outlives its cast: its start time stays in LightSpell() until
 * EndLightSpellIfDue or a reset clears it.
 */
#include "client/spells/noncombat_effects.hpp"
#include "client/foundation/renderer_maze_exports.hpp"
#include "client/rules/game_users.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "client/foundation/game_state.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/vertical_moves.hpp"
#include "client/rules/abilities.hpp"
#include "client/rules/companions.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/raising.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/spell_record.hpp"
#include "client/spells/location_spells.hpp"
#include "client/spells/movement_spells.hpp"
#include "client/spells/spell_effect_handlers.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

const std::string Q = "\"";

void ShowDungeonMessage(const std::string& text) {
    MainPanes().ShowDungeonMessage(text);
}

std::string Title(const SpellRecord& spell) {
    return "Cast " + Q + spell.Name + Q;
}

// Only the number -1 cancels; companion answers such as -12 are negative too and must get through.
bool Cancelled(const std::string& answer) {
    return vb::Val(answer) == -1;
}

bool Light(SpellCast& cast) {
    LightSpell().LightSpellTime = vb::Timer();
    Service<RendererMazeExports>().VXVAmbientLightEffect({0.9f, 0.9f, 0.9f}, 2.0f, 2.0f);
    cast.target = -1;
    return true;
}

// The spell's ExtraPower becomes the sight range when half as much again beats the
// present one, even when that lowers it: kept as the game has always done it.
bool Sight(SpellCast& cast, const SpellRecord& spell) {
    CharacterRecord& c = Party().Member(cast.character);
    const int x = spell.ExtraPower;
    // With ExtraPower 4 and a present range of 5, 4 * 1.5 = 6 beats it and the range drops to 4,
    // while a present 6 stays. LightLevel below is only raised, not lowered.
    if (x * 1.5 > c.SpellLight) c.SpellLight = static_cast<std::int16_t>(x);
    if (c.SpellLight > c.LightLevel) c.LightLevel = c.SpellLight;
    QVSetCharSight(cast.character);
    cast.target = -1;
    return true;
}

// IsRemoteSpellEffect accepts every code listed here; a code added only here would be ignored by
// the receiving client.
bool IsTargetSpell(int e) {
    return (e >= 0 && e <= 6) || e == 10 || e == 18 || (e >= 50 && e <= 60) || e == 105;
}

// The spell runs on this client when the answer names a local character, or when it covers the
// whole party outside multiplayer. Otherwise it is only sent, and the target's own client applies
// it.
bool TargetSpell(SpellCast& cast, const SpellRecord& spell) {
    auto& party = Party();
    UsersLink& users = Users();
    const std::string tag =
        cast.effect == 0 || cast.effect == 10 || cast.effect == 18 ? "SPELLHEAL" : "SPELL";
    std::string answer;
    if (!cast.wholeParty) {
        answer = Dialogs().InteractPrompt(Title(spell), "Cast on Who?", "", tag);
        if (Cancelled(answer)) return false;
    }
    const bool multiplayer = users.MultiplayerGame();
    if (QVCheckForLocalCharacer(answer) || (cast.wholeParty && !multiplayer)) {
        // A whole-party cast asks for no name, so the leader's key stands in to give a valid
        // target.
        if (answer.empty()) answer = std::to_string(party.Member(0).UserKey);
        const double value = vb::Val(answer);
        // Companion numbers pass through unchanged, -12 meaning slot 2, and -1 is refused below.
        // In multiplayer the local character is party index 0.
        if (value <= -1)
            cast.target = vb::CInt(value);
        else
            cast.target = multiplayer ? 0 : GameUser(answer).CIIndex;
        if (cast.target == -1) return false;
        auto level = static_cast<std::int16_t>(cast.level);
        EffectHandlers().qvcharProcessSpell(-1, cast.target, cast.spell, level, cast.wholeParty);
        return true;
    }
    if (cast.wholeParty) {
        for (const std::int32_t id : users.PartyMemberConnectionIds())
            SendCastSpell(id, cast.spell, cast.level, true);
    } else {
        SendCastSpell(UserConnectionID(answer), cast.spell, cast.level, false);
    }
    cast.announced = true;
    return true;
}

// The companion slot a "COMP" answer names (-(10 + k)); -1 when cancelled.
int AskCompanion(const SpellRecord& spell) {
    const std::string answer = Dialogs().InteractPrompt(Title(spell), "Cast on Which Companion?", "", "COMP");
    if (Cancelled(answer)) return -1;
    // An answer of -12 gives slot 2. The range is not checked here; a slot outside the companion
    // list makes the callers' at() throw.
    return std::abs(vb::CInt(vb::Val(answer))) - 10;
}

bool CompanionDetailsShown() {
    // Searching backwards from position 0 looks at the first character alone, so this tests how
    // the tag starts; an empty tag gives false.
    return MainPanes().StatPaneCallTag().rfind('4', 0) == 0;
}

void RepaintCompanionPane() {
    MainPanes().RepaintStatPage(3);
}

bool BindForLife(SpellCast& cast, const SpellRecord& spell) {
    const int k = AskCompanion(spell);
    if (k == -1) return false;
    Party().Member(cast.character).Companions.at(static_cast<std::size_t>(k)).BindLevel = 100;
    ShowDungeonMessage(qvcharGetCompName(cast.character, k) + " is now bound to you for life!");
    if (CompanionDetail().slot != -1 && CompanionDetailsShown()) RepaintCompanionPane();
    qvcharShowCompanions(Party().ActiveCharacter);
    cast.announced = true;
    return true;
}

bool RaiseBindLevel(SpellCast& cast, const SpellRecord& spell) {
    const int k = AskCompanion(spell);
    if (k == -1) return false;
    const int b = CompanionBindLevel(spell.Level, GetBestSpellGuildLevel(cast.character, cast.spell));
    CompanionEntry& companion = Party().Member(cast.character).Companions.at(static_cast<std::size_t>(k));
    if (companion.BindLevel >= b) {
        LogMessage(Q + spell.Name + Q + " had no effect!");
    } else {
        companion.BindLevel = static_cast<std::int16_t>(b);
        ShowDungeonMessage(Q + spell.Name + Q + " raised the Bind Level of companion #" +
                           std::to_string(k + 1) + " to " + std::to_string(b) + ".");
        const bool details = CompanionDetailsShown();
        // The detail page has its own entry for the companion, so when it shows this slot its bind
        // level must be raised too, before the repaint.
        if (details && MainWindow().ActiveStatButton() == 3 && CompanionDetail().slot == k)
            CompanionDetail().entry.BindLevel = static_cast<std::int16_t>(b);
        if (details) RepaintCompanionPane();
    }
    qvcharShowCompanions(Party().ActiveCharacter);
    cast.announced = true;
    return true;
}

bool Locate(SpellCast& cast, bool items) {
    const bool ran = items ? Service<SeerLocating>().modLocateItem(cast.character, cast.spell, cast.level)
                           : Service<SeerLocating>().modLocateMonster(cast.character, cast.spell, cast.level);
    if (!ran) return false;
    cast.target = -1;
    return true;
}

// The cost is paid when the selection starts, whether or not an item is then picked.
bool PickItem(SpellCast& cast, const SpellRecord& spell) {
    const bool identify = cast.effect == 35;
    ShowDungeonMessage("Cast " + Q + spell.Name + Q + " -- Select item to " +
                       (identify ? "Identify" : "Uncurse") + " from character inventory.");
    MainPanes().modEnableSelection(identify ? 1 : 2, cast.level);
    cast.announced = true;
    return true;
}

// qvcharCastSpell2 has a case for each of these codes; one added only here would complete there
// without an effect.
bool IsMovementFamily(int e) {
    return e == 7 || e == 8 || e == 9 || e == 11 || e == 38;
}

} // namespace

LightSpellState& LightSpell() {
    static LightSpellState state;
    return state;
}

void ResetLightSpellState() {
    LightSpell() = LightSpellState{};
}
VX_GAME_STATE_PART(World, Spells, "light spell", ResetLightSpellState)

void EndLightSpellIfDue(float now) {
    auto& light = LightSpell();
    // The timer restarts at midnight, so the difference is taken without its sign: a light cast at
    // 86390 and checked at 10 is 86380 apart and ends, instead of lasting nearly another day.
    // Clearing the time keeps the renderer call to one per light.
    if (light.LightSpellTime > 0 && std::fabs(light.LightSpellTime - now) > 5) {
        Service<RendererMazeExports>().VXVAction(2, 0);
        light.LightSpellTime = 0;
    }
}

// With spell level 4 and a best level of 15, ln(25 / 5) is 1.61 and 5.61 rounds to 6; a best level
// of 90 gives 7. The best level must stay above -10 for the logarithm to exist.
int CompanionBindLevel(int spellLevel, int bestSpellLevel) {
    return vb::CInt(spellLevel + std::log((bestSpellLevel + 10) / 5.0));
}

// The first match wins, so a code accepted by both IsTargetSpell and IsLocationSpell would ask for
// a target. A code that no test knows returns true and completes without an effect.
bool RunSpellEffect(SpellCast& cast) {
    const SpellRecord spell = SpellAt(cast.spell);
    const int e = cast.effect;
    if (e == 103) return Light(cast);
    if (e == 104) return Sight(cast, spell);
    if (IsMovementFamily(e))
        return qvcharCastSpell2(cast.character, cast.spell, cast.spellLevel, cast.caster, cast.fromItem,
                                cast.announced);
    if (e == 150) return BindForLife(cast, spell);
    if (e >= 40 && e <= 42) return RaiseBindLevel(cast, spell);
    if (e == 19) {
        qvcharRollHits(cast.character);
        return true;
    }
    if (IsTargetSpell(e)) return TargetSpell(cast, spell);
    if (IsLocationSpell(e)) return RunLocationSpell(cast);
    if (e == 101 || e == 102) return Locate(cast, e == 101);
    if (e >= 20 && e <= 25) {
        // Set before the call, so the flag stands whether or not the raising succeeds.
        cast.announced = true;
        return Users().QVInterfaceRaise(cast.character, cast.spell);
    }
    if (e == 35 || e == 36) return PickItem(cast, spell);
    return true;
}

} // namespace vx
