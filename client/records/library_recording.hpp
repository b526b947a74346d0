// The library of found item kinds and met monster kinds, as the game records into it: the
// two tables in memory (the game's save writes them to the library file), the entries by
// index, and the recording of every find, identification, sighting and kill. While
// connected the server keeps the library and the recordings go to it instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/world_records.hpp"

namespace vx {

// Library kinds.
inline constexpr int kMonsterLibrary = 0;
inline constexpr int kItemLibrary = 1;

// The entry at `index` of the kind's table copied into `entry`; an index beyond the table
// leaves `entry` as it was. False, with a report, for a negative index or another kind.
bool qvGetLibraryEntry(int index, int kind, LibraryRecord& entry);
// Stores `entry` at `index`; false, with a report, outside the table.
bool qvPutLibraryEntry(int index, int kind, const LibraryRecord& entry);
// How many kinds of the table have been recorded at least once.
int qvGetNumLibraryEntries(int kind);
void SetLibraryCount(int kind, int count);

// The finder of an item or the recorder of a monster on the server: the user's connection
// id, and for a monster whether its party is lost and how well it identified the kind.
struct LibraryUser {
    std::int32_t connection = 0;
    bool noPlace = false; // items: the finder's place is not known
    bool lost = false;    // monsters
    int idLevel = 0;      // monsters
};

// qvhalRecordItemInLibrary: `item` is the item table row, negative for an anonymous
// record; `sourceMonster` the monster table row it came from (-2 from no monster, -1
// unchanged); `found` counts a find and records its place. True when recorded or sent.
bool qvhalRecordItemInLibrary(int character, int item, int idLevel, int sourceMonster, bool found,
                              const LibraryUser* user = nullptr);
// qvhalRecordMonsterInLibrary over a sub-group's 44-byte image: a negative type records
// anonymously (the image's type is made positive); a counted sighting sets the image's
// counted marker so that it counts once. `indirect` takes the identification level from
// the image instead of the character's view. True when recorded or sent.
bool qvhalRecordMonsterInLibrary(std::vector<std::uint8_t>& subGroupImage, bool killed, bool indirect,
                                 bool counted, int character, const LibraryUser* user = nullptr);
// A monster kind newly stocked by the companion store, recorded as an anonymous sighting.
bool RecordStockedMonster(int monsterRow);
// What the companion store told `character` of a monster kind: known at `idLevel`, no
// sighting counted.
bool RecordCompanionKnowledge(int character, int monsterRow, int idLevel);

} // namespace vx
