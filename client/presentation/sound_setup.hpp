// Starting and ending the sound library for a game system, and the sound sets of monster kinds, items and
// spells (one of three picked at random).
#pragma once

#include "client/presentation/sound_library.hpp"

#include <cstdint>
#include <string>

namespace vx {

// Starts the engine on the window, asking to retry while it fails; false after "No" (effects
// are then off until the audio options switch them on again).
bool VXSInitializeSoundEngine(std::uint32_t window);
// Starts the engine, gives it its places and scale, starts the sound tables afresh and plays
// the "INTR" sound. False (doing nothing) before the resources are registered, without a
// current system, or with effects off.
bool qvInitializeFX(std::uint32_t window);
// Ends the background loop and the engine. Always true.
bool qvDeInitializeFX();
bool musApplySoundSettings();

// The monster kind's sound sets, by their place in the kind's record.
enum class MonsterSoundSet { Attack = 0, Hurt = 1, Death = 2, General = 3, Hit = 4 };
// One of the three sounds of a set (Int(Rnd * 3)); nothing while effects are off.
void musPlayMonsterSound(int kind, MonsterSoundSet set);
void musPlayMonsterAttackSound(int kind);
void musPlayMonsterHurtSound(int kind);
void musPlayMonsterDeathSound(int kind);
void musPlayMonsterHitSound(int kind);
// At `position`, and not told to the rest of the group.
void musPlayMonsterGeneralSound(int kind, const SoundVector& position);
// Item set 1 with the member's sex as the variant.
void musPlayItemSound1(int member, int item);
// Item set 2a when `flag` is 0, else set 2b.
void musPlayItemSound2(int item, int flag);
void musPlayItemSound3(int item);
// The spell's casting sound, or its class's default; false while effects are off.
bool qvPlaySpellCast(int spell);
// The monsters near the party make their general sounds (Count + 1 rolls of 50% per
// sub-group); `group` -1 is the party's current group. False when there is no group.
inline constexpr int kPartyGroup = -32768;
bool qvPlayMonsterGeneralSounds(int group = kPartyGroup);

// The spell's casting sound by its class when it has none of its own.
int DefaultSpellSound(int spellClass);

} // namespace vx
