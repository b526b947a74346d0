// Spells that act on the local party's characters, cast by the party itself (the target
// spells of the dispatcher) or by another player through the server (message 24): heals,
// the life-force heal, cures, levitation, invisibility, protection, resistances,
// breathing, and being pulled from rock or fetched by another player (answered with 25).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// Applies the spell's effect. `caster` -1: a cast of the own party; else the casting
// player's connection id (its GameUsers key). `target` 0 or more: a party index;
// -(10 + k): the active character's companion k; any other negative value: the active
// character. The heal raises `spellLevel` below 1 to 1. `wholeParty` widens the effects
// that act on the target list; `fromServer` refreshes the stat panel and portraits at the
// end. True after a normal end; false when the effect ended at once or an error was
// reported (what changed before stays changed).
bool qvcharProcessSpell(std::int16_t& caster, int target, std::int16_t& spell, std::int16_t& spellLevel,
                        bool wholeParty = false, bool fromServer = false);

// Whether a client ever sends the effect code (after the whole-party offset) to another
// player: the target spells and the fetch.
bool IsRemoteSpellEffect(int effect);

// The multiplayer client's handler of message 24 (another player cast a spell on the
// local character): `fields` are the message's fields after the code (caster, spell,
// spell level, ...). A cast from a caster not in GameUsers, of a spell outside the table or
// of an effect no client sends is ignored with a line in the multiplayer window's log;
// the level is held to 1..255. True when the spell was applied.
bool ProcessCastSpellMessage(const std::vector<std::string>& fields);

// The handler of message 25 (the answer of a fetched player): "Spell was successful!" when
// the first field after the code is 1, otherwise "Problem casting spell on the character!".
void ProcessCastSpellSub(const std::vector<std::string>& fields);

} // namespace vx
