// The rules of making a new character, apart from its screen: which race, alignment and
// guild choices fit together and what a new choice undoes, the info and explanation texts,
// the statistic points (dealing, limits, single steps, the guild rebalancing) and finishing
// the character into the character file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/rules/character_record.hpp"
#include "client/rules/race_guild_records.hpp"

namespace vx {

inline constexpr int kCreationStats = 6;
using StatValues = std::array<std::int16_t, kCreationStats>;

// The panels of the wizard whose choices the rules know.
enum CreationPanel {
    kPanelName = 0,
    kPanelRace,
    kPanelSex,
    kPanelAlignment,
    kPanelGuild,
    kPanelStats,
    kPanelSketch
};

// The statistic points of the character being made: the unspent pool (-1 = not dealt) and
// the limits of each statistic.
struct StatPoints {
    std::int16_t Pool = -1;
    StatValues Minimum{};
    StatValues Maximum{};
};

// The race of the loaded tables, or null outside them.
const RaceRecord* CreationRace(int race);
const GuildRecord* CreationGuild(int guild);

bool RaceAllowsAlignment(int race, int alignment);
// A guild is open when its race mask holds the race and its alignment mask the alignment;
// with no race or no alignment chosen, none is.
bool GuildOpenTo(int guild, int race, int alignment);
// The guild's minimums for the six statistics.
StatValues GuildMinimums(const GuildRecord& guild);
// True when some statistic is below the guild's minimum for it (the label shows italics).
bool GuildMinimumsUnmet(int guild, const StatValues& stats);

// Undoes the earlier choices that conflict with `value` chosen on `panel` (race, alignment
// or guild); a cleared race or a new race makes the points to be dealt again.
void UndoConflictingChoices(int panel, int value, CharacterRecord& c, StatPoints& points);

// "Requires: 12 St, 10 In, ..." for a guild's info box.
std::string GuildRequirementText(const GuildRecord& guild);
// "Highest: 18 St, 17 In, ..." for a race's info box: how far the statistics panel lets each go.
std::string RaceMaximumText(const RaceRecord& race);
// The explanation text of a panel (race, alignment or statistics; empty for the others).
std::string CreationExplanation(int panel, int describedRace, const CharacterRecord& c);

// Opening the statistics: without a race, race 0 is taken and the points dealt anew; the
// race's points are dealt when they are not (the pool at -1); the limits are the race's.
void DealStatPoints(CharacterRecord& c, StatPoints& points);
// The sum a dealt character keeps: the race's bonus plus base + 5 for each statistic.
int StatPointTotal(const RaceRecord& race);

enum class StatStep { Moved, Refused, RefusedAtLimit };
// Moves one point between the pool and statistic `stat`: adding when `up`, else taking.
// Refused: nothing moved (the repeat stops); RefusedAtLimit as well, and the shown values
// are to be refreshed.
StatStep StepStatPoint(int stat, bool up, CharacterRecord& c, StatPoints& points);

// Resets the statistics to the guild's minimums (never below the race's base), keeping the
// total. False, with nothing changed, when the race has too few points for that guild.
bool RebalanceForGuild(int guild, CharacterRecord& c, StatPoints& points);
inline constexpr const char* kTooFewStatPoints =
    "This race does not have enough stat points to start off in this guild!";

// The portrait: the default sketches (DefaultSketchTable entries) of a race and sex in
// table order, or the single number 0 when there are none.
std::vector<std::int16_t> DefaultSketchList(int race, int sex);
// The default sketch a race or sex choice picks: the last of that race and sex, else the
// first of that race; `current` when there is neither.
std::int16_t PickDefaultSketch(int race, int sex, std::int16_t current);
// One step of the portrait choice, previous or next (`up`), through the custom sketches
// (`sketch` below 0) or the list of default sketches; false when the step hit an end (the
// repeat stops). The position is kept inside the list.
bool StepSketch(bool up, std::int16_t& sketch, int& listPos, const std::vector<std::int16_t>& list,
                int customCount);

// The reason a typed name cannot be a new character's (reserved, or holding a character
// that would break the lists and messages that carry it), or empty.
std::string NewCharacterNameRefusal(const std::string& name);

enum class FinishResult { Stored, NameRefused, NameTaken, DataRefused, SaveFailed };
// Turns the choices in party entry 0 into a stored character: the name is tested first,
// then the record is filled, saved, loaded back as the party's first member, its name
// remembered and its statistics offered to the hall of records. Anything but Stored
// leaves the choices in place for another try.
FinishResult FinishNewCharacter(const std::string& typedName);

} // namespace vx
