// The hall of records: for each of twelve categories the best value a character has
// reached, its holder and the day it was set. Kept in the game system's hall file, or by
// the game server while connected; a broken record is stored, announced in the message log
// and written to the holder's guild log.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "client/data/world_records.hpp"
#include "platform/vbrt/conversions.hpp"

namespace vx {

inline constexpr int kHallRecordCategories = 12;
inline constexpr int kDeadliestCreatureCategory = 6;
inline constexpr int kExperienceCategory = 7;
// The categories' texts in announcements.
extern const std::array<std::string_view, kHallRecordCategories> kHallCategoryTexts;

// The record of a category: 0; -2 the file refused unscrambling; -3 it could not be sealed
// again; -1 a damaged file, a category outside 0-11, or (connected) no answer from the
// server within 5 seconds, the record then left as it was.
int qvhalReadEntry(int category, HallRecord& record);
// True while the records come from the game server rather than the local hall file.
bool HallReadFromServer();
// Stores the record of a category in the hall file: 0, -2, -3, or -1 as above.
int qvhalWriteEntry(int category, const HallRecord& record);
// Checks a character's value against the category's record: a greater value is stored and,
// unless the holder improved an own record, announced. Category 6 takes a monster kind's
// ID and compares the kinds' worths; category 7 sums the character's experience itself.
// Connected, the value goes to the server, which compares and answers.
void qvhalCheckRecord(int category, int character, vb::Currency value);
// The measure category 6 (a monster kind's worth), 9, 10 or 11 (a rating in percent)
// compares; empty for the others, and after a reported error.
std::optional<double> qvhalGetIndexValue(int category, int character, int value);
// The fighting rating from the skill figures: each fifth added and rounded in turn (halves
// to even), out of 160.
double FightingRatingOf(int fighting, int criticalHit, int backstabbing, int multipleSwings);
// Announces a record set by the character and writes the guild log entry; true.
bool qvhalSetRecordMessage(int character, int category, const HallRecord& record);

} // namespace vx
