// Deleting a stored character: the file step first (its slot freed in the character file),
// then, only once the file is sealed, what the character gives up in the world: its user
// entry, a guild mastership it holds at its level, the unique items it carries or banks, and
// the registry value that names it as the last character.
#pragma once

#include "client/rules/character_record.hpp"

namespace vx {

enum DeletionResult {
    kDeleted = -1,
    kDeletionUnscrambleFailed = -2,
    kDeletionSealFailed = -3,
    kDeletionSlotRefused = -4, // the slot was outside 1..1000 or held no record (reported)
};

// Deletes `character` (its Slot names the slot) and releases what it held; one of the
// results above. Nothing but the file is touched unless the file step succeeded.
int DeleteStoredCharacter(const CharacterRecord& character);

// The steps after the seal, each on its own: the users collection (removed when not connected,
// its character name emptied when connected), the masterships, the unique items, and the
// registry values "Character" / "MPCharacter" naming the character.
void ReleaseDeletedUser(const CharacterRecord& character, bool connected);
// True when a mastership was emptied; the guild masters file is then written anew.
bool ReleaseMastership(const CharacterRecord& character);
// How many unique items were made findable again.
int ReleaseUniqueItems(const CharacterRecord& character);
void ForgetLastCharacter(const CharacterRecord& character);

} // namespace vx
