/*
 * Carries the choices of a new character, from race, alignment and guild over the stat points to
 * the saved record. A choice of -1 means not chosen yet, and a later choice clears earlier ones it
 * conflicts with through UndoConflictingChoices. StatPoints holds the points left and the limits
 * for each stat; a Pool of -1 asks DealStatPoints for a fresh deal. Dealing, stepping and
 * rebalancing all keep the pool plus the creation stats equal to StatPointTotal.
 * FinishNewCharacter comes last: it checks the name again, builds the record, saves it and loads
 * it back.
 */
#include "client/rules/character_creation.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "client/data/data_paths.hpp"
#include "client/data/game_tables.hpp"
#include "client/data/world_records_link.hpp"
#include "client/foundation/game_boxes.hpp"
#include "client/foundation/settings.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/new_character.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/strings.hpp"

namespace vx {
namespace {

constexpr const char* kLineBreak = "\r\n";

std::size_t Index(int i) {
    return static_cast<std::size_t>(i);
}

// "A", "A, or B", "A, B, or C": every name after a blank and before a comma, the conjunction
// in front of the last when two or more are listed, the last comma dropped.
std::string JoinChoices(const std::vector<std::string>& names, const std::string& conjunction) {
    // For A and B with "or" the text grows from " A," to " A, or B," and loses its last comma. The
    // leading blank stays, so callers add the result directly after a word; an empty list gives an
    // empty text.
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i + 1 == names.size() && names.size() >= 2) text += " " + conjunction;
        text += " " + names[i] + ",";
    }
    if (!text.empty()) text.pop_back();
    return text;
}

std::vector<std::string> GuildNamesForRace(int race) {
    std::vector<std::string> names;
    const auto& guilds = RulesData().GuildTable;
    for (std::size_t g = 0; g < guilds.size(); ++g)
        if (race >= 0 && IsBitSet(static_cast<std::int16_t>(race), guilds[g].AllowedRaces))
            names.push_back(vb::Trim(guilds[g].Name));
    return names;
}

std::string StatList(const StatValues& values, std::size_t letters) {
    std::string text;
    for (int s = 0; s < kCreationStats; ++s) {
        if (s > 0) text += ", ";
        text += std::to_string(values[Index(s)]) + " " + std::string(StatNames[Index(s)].substr(0, letters));
    }
    return text;
}

std::string UpperTrimmed(const std::string& text) {
    std::string upper = vb::Trim(text);
    // std::toupper is undefined for negative values, which a plain char can hold for letters
    // beyond ASCII, hence the unsigned char.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

} // namespace

// Answers nullptr for -1 (not chosen) and for a number past the table, so callers test the pointer
// instead of the range. It points into the rules table and is not the caller's to free.
const RaceRecord* CreationRace(int race) {
    const auto& races = RulesData().RaceTable;
    return race >= 0 && Index(race) < races.size() ? &races[Index(race)] : nullptr;
}

const GuildRecord* CreationGuild(int guild) {
    const auto& guilds = RulesData().GuildTable;
    return guild >= 0 && Index(guild) < guilds.size() ? &guilds[Index(guild)] : nullptr;
}

bool RaceAllowsAlignment(int race, int alignment) {
    const RaceRecord* r = CreationRace(race);
    return r != nullptr && alignment >= 0 &&
           IsBitSet(static_cast<std::int16_t>(alignment), r->AllowedAlignments);
}

// An unknown guild, or a race or alignment not chosen yet, counts as closed.
bool GuildOpenTo(int guild, int race, int alignment) {
    const GuildRecord* g = CreationGuild(guild);
    if (g == nullptr || race < 0 || alignment < 0) return false;
    return IsBitSet(static_cast<std::int16_t>(race), g->AllowedRaces) &&
           IsBitSet(static_cast<std::int16_t>(alignment), g->AllowedAlignments);
}

StatValues GuildMinimums(const GuildRecord& guild) {
    StatValues minimums{};
    std::copy_n(guild.StatRequirement.begin(), kCreationStats, minimums.begin());
    return minimums;
}

// A stat equal to the minimum meets it, and an unknown guild has no minimums to miss.
bool GuildMinimumsUnmet(int guild, const StatValues& stats) {
    const GuildRecord* g = CreationGuild(guild);
    if (g == nullptr) return false;
    const StatValues minimums = GuildMinimums(*g);
    for (int s = 0; s < kCreationStats; ++s)
        if (minimums[Index(s)] > stats[Index(s)]) return true;
    return false;
}

// The newest choice wins: what no longer fits it goes back to -1. The value itself is only tested
// here, not stored in the record.
void UndoConflictingChoices(int panel, int value, CharacterRecord& c, StatPoints& points) {
    switch (panel) {
    case kPanelRace:
        if (c.Alignment >= 0 && !RaceAllowsAlignment(value, c.Alignment)) c.Alignment = -1;
        // The guild is cleared even when the new race would be admitted, and the stats are dealt
        // again because they start from the race's minimums.
        c.CurrentGuild = -1;
        points.Pool = -1;
        break;
    case kPanelAlignment:
        // Losing the race also voids the points dealt for it; an alignment that suits the race
        // leaves the stats as they are.
        if (c.Race >= 0 && !RaceAllowsAlignment(c.Race, value)) {
            c.Race = -1;
            points.Pool = -1;
        }
        if (const GuildRecord* g = CreationGuild(c.CurrentGuild);
            g != nullptr && !IsBitSet(static_cast<std::int16_t>(value), g->AllowedAlignments))
            c.CurrentGuild = -1;
        break;
    case kPanelGuild:
        if (const GuildRecord* g = CreationGuild(value)) {
            if (c.Race >= 0 && !IsBitSet(c.Race, g->AllowedRaces)) {
                c.Race = -1;
                points.Pool = -1;
            }
            if (c.Alignment >= 0 && !IsBitSet(c.Alignment, g->AllowedAlignments)) c.Alignment = -1;
        }
        break;
    default:
        break;
    }
}

std::string GuildRequirementText(const GuildRecord& guild) {
    return "Requires: " + StatList(GuildMinimums(guild), 2);
}

std::string RaceMaximumText(const RaceRecord& race) {
    return "Highest: " + StatList(race.StatMaximum, 2);
}

std::string CreationExplanation(int panel, int describedRace, const CharacterRecord& c) {
    // Empties the text for every panel, including those that go on to read the race from the
    // record instead of describedRace.
    if (describedRace < 0) return {};
    switch (panel) {
    case kPanelRace: {
        const RaceRecord* race = CreationRace(describedRace);
        if (race == nullptr) return {};
        std::vector<std::string> alignments;
        for (int a = 0; a < static_cast<int>(AlignmentNames.size()); ++a)
            if (IsBitSet(static_cast<std::int16_t>(a), race->AllowedAlignments))
                alignments.emplace_back(AlignmentNames[Index(a)]);
        return "This race can be of" + JoinChoices(alignments, "or") + " alignment, and a member of the" +
               JoinChoices(GuildNamesForRace(describedRace), "or") + " guilds.";
    }
    case kPanelAlignment: {
        const RaceRecord* race = CreationRace(c.Race);
        if (race == nullptr) return {};
        return "With the chosen race of " + vb::Trim(race->Name) +
               ", your character will be able to join the" + JoinChoices(GuildNamesForRace(c.Race), "and") +
               " guilds.";
    }
    case kPanelStats: {
        std::string text = "Use the right and left mouse buttons to add and ";
        text += "subtract stat points.  Guild requirements are as follows:";
        // The first break is made a std::string because two character pointers cannot be added.
        text += std::string(kLineBreak) + kLineBreak;
        const auto& guilds = RulesData().GuildTable;
        for (std::size_t g = 0; g < guilds.size(); ++g) {
            // With the race or the alignment still at -1 no guild passes, and the text ends after
            // the introduction.
            if (!GuildOpenTo(static_cast<int>(g), c.Race, c.Alignment)) continue;
            text += vb::Trim(guilds[g].Name) + " -- " + StatList(GuildMinimums(guilds[g]), 3) + kLineBreak;
        }
        return text;
    }
    default:
        return {};
    }
}

// The sum that stays constant while points move: the race's free points plus every stat at its
// starting value, its minimum + 5.
int StatPointTotal(const RaceRecord& race) {
    int total = race.StatPoints;
    for (int s = 0; s < kCreationStats; ++s)
        total += race.StatMinimum[Index(s)] + 5;
    return total;
}

// Fills in race 0 when none is chosen. With a Pool other than -1 the present stats are kept and
// only the limits are set again, so returning to the panel does not undo the player's steps.
void DealStatPoints(CharacterRecord& c, StatPoints& points) {
    if (c.Race < 0) {
        c.Race = 0;
        points.Pool = -1;
    }
    const RaceRecord* race = CreationRace(c.Race);
    if (race == nullptr) return;
    if (points.Pool == -1) {
        points.Pool = race->StatPoints;
        // Stats start 5 above the race's minimum: a minimum of 4 starts at 9, and stepping down to
        // 4 frees 5 more points for other stats.
        for (int s = 0; s < kCreationStats; ++s)
            c.Attributes[Index(s)] = static_cast<std::int16_t>(race->StatMinimum[Index(s)] + 5);
    }
    points.Minimum = race->StatMinimum;
    points.Maximum = race->StatMaximum;
}

// Moves one point between the pool and a stat, so their sum does not change. Each refusal comes
// before the first change and leaves both untouched.
StatStep StepStatPoint(int stat, bool up, CharacterRecord& c, StatPoints& points) {
    if (stat < 0 || stat >= kCreationStats) return StatStep::Refused;
    auto& value = c.Attributes[Index(stat)];
    if (up) {
        // The empty pool is tested first, so a stat already at its maximum answers Refused here
        // and RefusedAtLimit only while points remain.
        if (points.Pool < 1) return StatStep::Refused;
        if (value >= points.Maximum[Index(stat)]) return StatStep::RefusedAtLimit;
        --points.Pool;
        ++value;
    } else {
        // DealStatPoints sets the race's minimums alone, so the chosen guild's are checked here as
        // well: with a guild minimum of 8, a stat of 8 cannot go down.
        if (const GuildRecord* g = CreationGuild(c.CurrentGuild);
            g != nullptr && GuildMinimums(*g)[Index(stat)] >= value)
            return StatStep::Refused;
        if (points.Minimum[Index(stat)] >= value) return StatStep::RefusedAtLimit;
        ++points.Pool;
        --value;
    }
    return StatStep::Moved;
}

// Puts each stat at the lowest value both guild and race accept and returns the rest to the pool;
// earlier steps by the player are discarded. The work is done in locals, so a refusal changes
// neither c nor points. The guild itself is not stored here.
bool RebalanceForGuild(int guild, CharacterRecord& c, StatPoints& points) {
    const GuildRecord* g = CreationGuild(guild);
    const RaceRecord* race = CreationRace(c.Race);
    if (g == nullptr || race == nullptr) return false;
    const StatValues minimums = GuildMinimums(*g);
    int pool = race->StatPoints;
    StatValues need{};
    for (int s = 0; s < kCreationStats; ++s) {
        const int base = race->StatMinimum[Index(s)];
        int wanted = minimums[Index(s)];
        // Charges the guild's minimum against the starting value: a race minimum of 4 and a guild
        // minimum of 12 give 4 + 5 - 12 = -3, the price of going from 9 to 12.
        pool += base + 5 - wanted;
        // The race's minimum holds when the guild asks for less. With 6 against 3 the line above
        // added 8; taking back 3 leaves the 5 points between the start at 11 and the floor at 6.
        if (wanted < base) {
            pool -= base - wanted;
            wanted = base;
        }
        need[Index(s)] = static_cast<std::int16_t>(wanted);
    }
    if (pool < 0) {
        qvMessageBox(kTooFewStatPoints, 48, "Sorry!");
        return false;
    }
    for (int s = 0; s < kCreationStats; ++s) {
        c.Attributes[Index(s)] = need[Index(s)];
        // The same value the stat was just given, so right after this the stats can only go up.
        points.Minimum[Index(s)] = std::max(minimums[Index(s)], race->StatMinimum[Index(s)]);
        points.Maximum[Index(s)] = race->StatMaximum[Index(s)];
    }
    points.Pool = static_cast<std::int16_t>(pool);
    return true;
}

std::vector<std::int16_t> DefaultSketchList(int race, int sex) {
    std::vector<std::int16_t> list;
    const auto& table = Tables().DefaultSketchTable;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].Race == race && table[i].Sex == sex) list.push_back(static_cast<std::int16_t>(i));
    // The list is never empty: without a match it holds index 0.
    if (list.empty()) list.push_back(0);
    return list;
}

std::int16_t PickDefaultSketch(int race, int sex, std::int16_t current) {
    int found = -1;
    const auto& table = Tables().DefaultSketchTable;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].Race != race) continue;
        // The first row of the race is a fallback until a row with the right sex turns up, and
        // later matches replace earlier ones. For sex 0 and rows of sex 1, 0, 1 the result is the
        // second row.
        if (table[i].Sex == sex || found < 0) found = static_cast<int>(i);
    }
    return found < 0 ? current : static_cast<std::int16_t>(found);
}

// Negative numbers are custom sketches, from -1 to -customCount, and up moves away from zero;
// numbers from 0 on are default sketches, walked through list. A step does not cross from one kind
// to the other.
bool StepSketch(bool up, std::int16_t& sketch, int& listPos, const std::vector<std::int16_t>& list,
                int customCount) {
    if (sketch < 0) {
        if (!up) {
            // Going down from -1 would reach 0, a default sketch, so it is put back.
            if (++sketch >= 0) {
                sketch = -1;
                return false;
            }
        } else if (-(--sketch) > customCount) {
            // With 3 custom sketches a step up from -3 gives -4 and is set back to -3. The 1 keeps
            // the number negative when there are none.
            sketch = static_cast<std::int16_t>(-std::max(customCount, 1));
            return false;
        }
        return true;
    }
    if (list.empty()) return false;
    const int last = static_cast<int>(list.size()) - 1;
    listPos = std::clamp(listPos + (up ? 1 : -1), 0, last);
    sketch = list[Index(listPos)];
    // Held as a signed int because the checks below subtract 1: for an empty table that gives -1,
    // so the fallback index 0 is refused and stays 0.
    const int defaultCount = static_cast<int>(Tables().DefaultSketchTable.size());
    if (sketch < 0) {
        sketch = 0;
        return false;
    }
    if (sketch > defaultCount - 1) {
        sketch = static_cast<std::int16_t>(std::max(defaultCount - 1, 0));
        return false;
    }
    return true;
}

std::string NewCharacterNameRefusal(const std::string& name) {
    // The reserved names are compared without regard to case or outer blanks, so " From Server "
    // is refused too. An empty result means the name is accepted.
    const std::string upper = UpperTrimmed(name);
    if (upper.empty() || upper == "FROM SERVER" || upper == "FROMSERVER")
        return "You cannot use this name for your character!";
    // A single "|" already ends a field of the character lists and messages.
    if (name.find('|') != std::string::npos || !CharacterNameRefusal(name).empty())
        return "You cannot use this name for your character!";
    return {};
}

// The checks run from cheap to lasting: nothing is built before the name passes, and the setting
// and the records are touched only once the save has succeeded.
FinishResult FinishNewCharacter(const std::string& typedName) {
    const std::string name = vb::Left(typedName, 30);
    if (const std::string refusal = NewCharacterNameRefusal(name); !refusal.empty()) {
        LogMessage(refusal);
        return FinishResult::NameRefused;
    }
    // The name box may have changed since the name panel was left.
    if (QVcharCheckName(vb::Trim(name))) {
        qvMessageBox("Another character with that name already exists!  Choose another name!", 0, "");
        return FinishResult::NameTaken;
    }
    // Success is reported in opposite ways: here 0 means refused, while SaveCharacterRecord below
    // returns 0 when all went well.
    if (CreateCharData(name, true) == 0) return FinishResult::DataRefused;
    auto& users = Users();
    const bool connected = users.MultiplayerMode();
    // Set before the save and taken back if the save fails, so a failed creation does not leave
    // the game marked as multiplayer.
    if (connected) users.SetMultiplayerGame(true);
    if (SaveCharacterRecord(0) != 0) {
        users.SetMultiplayerGame(false);
        qvMessageBox("Error saving character to " + sysGetFileName(kCharacterFileName) + "!", 48, "ERROR!");
        return FinishResult::SaveFailed;
    }
    // Copied out of the party record before the load, so the name for the setting does not depend
    // on what loading does to that record.
    const std::string stored = vb::RTrim(Party().Member(0).Name);
    QVcharLoadCharacter(vb::Trim(stored), 0, false);
    WriteSetting(connected ? "MPCharacter" : "Character", stored);
    const auto& c = Party().Member(0);
    for (int k = 0; k < kCreationStats; ++k)
        StoryRecords().qvhalCheckRecord(k, 0, static_cast<int>(c.Attributes[Index(k)]));
    return FinishResult::Stored;
}

} // namespace vx
