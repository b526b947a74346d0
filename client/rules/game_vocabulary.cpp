/*
 * Turns the small codes held in records into words by plain array position, and derives two things
 * from numbers: the word for a count and the record range of each monster kind. The tables are
 * constants whose views point at string literals, so a name taken from them stays valid for the
 * whole run. Where a list is shorter than its declared size, the rows left over are empty views.
 * The range builder writes into a vector the caller owns and turns a run-time error into a
 * reported false.
 */
#include "client/rules/game_vocabulary.hpp"

#include "client/foundation/error_report.hpp"

namespace vx {

const std::array<std::string_view, 17> SpellKillWords = {
    "Melted",    "Fried",   "Froze", "Scared", "Drained", "Electrocuted", "Dispelled", "Banished",  "Dazzled",
    "Immolated", "Shocked", "Slept", "Choked", "Killed",  "Rotted",       "Stoned",    "Teleported"};
const std::array<std::string_view, 5> MonsterMatchNames = {"1+ Level Below", "Same Level and Below",
                                                           "Same Level", "Same Type", "Specific Monster"};
const std::array<std::string_view, 18> TrapNames = {
    "Not Trapped", "Poison Gas", "Plague Spores", "Exploding Trap", "Striking Flame", "Corrosion",
    "Fate",        "Teleporter", "Anti-Magic",    "Fright",         "Field of Age",   "Flesh to Stone",
    "Life Drain",  "Acid Spray", "Discharge",     "Guardian",       "Alarm",          "Destruction"};
const std::array<std::string_view, 4> ActionNames = {"None", "Fight", "Defend", "Spell"};
const std::array<std::string_view, 2> ContainerNames = {"Box", "Chest"};
// CountWord depends on this layout: rows 0 to 10 stand at their own number and row 11 takes
// everything larger. A row put in between would need the limit and the index in CountWord changed
// with it.
const std::array<std::string_view, 12> CountWords = {"Zero", "One",   "Two",   "Three", "Four", "Five",
                                                     "Six",  "Seven", "Eight", "Nine",  "Ten",  "A Lot"};
// Seven names fill ten rows, so states 7 to 9 are valid positions that read as empty text. Ten is
// also the number of states a new user record starts with.
const std::array<std::string_view, 10> StateNames = {"Poisoned",  "Diseased",      "Paralyzed", "Levitating",
                                                     "Invisible", "See Invisible", "Protected"};
// Eight names in nine rows: position 8 reads as empty text.
const std::array<std::string_view, 9> DeathStateNames = {"Dead",   "Stoned",      "Destroyed", "Immolated",
                                                         "Frozen", "Annihalated", "Melted",    "Rock"};
const std::array<std::string_view, 24> SpellClassNames = {
    "Fire",          "Cold",         "Electrical",     "Mind",           "Damage",         "Element",
    "Kill",          "Charm",        "Bind",           "Heal",           "Movement",       "Banish",
    "Dispell",       "Resistant",    "Visual",         "Magical",        "Location",       "Protection",
    "Zeriza Damage", "Zeriza Death", "Zeriza Alchemy", "Zeriza Healing", "Zeriza Movement"};
const std::array<std::string_view, 6> SizeNames = {"Very Small", "Small",    "Normal",
                                                   "Big",        "Very Big", "Huge"};
const std::array<std::string_view, 6> StatNames = {"Strength",     "Intelligence", "Wisdom",
                                                   "Constitution", "Charisma",     "Dexterity"};
const std::array<std::string_view, 11> ResistanceNames = {"Fire",      "Cold",   "Electrical", "Mind",
                                                          "Disease",   "Poison", "Magic",      "Stone",
                                                          "Paralysis", "Drain",  "Acid"};
const std::array<std::string_view, 9> AbilityNames = {"Thieving",        "Backstabbing", "Critical Hit",
                                                      "Multiple Swings", "Fighting",     "Perception",
                                                      "Language",        "Breathing",    "Sight"};
const std::array<std::string_view, 6> MonsterPropertyNames = {
    "See Invisible",   "Invisible",         "Resistant to All Magic",
    "Charm Resistant", "Weapon Resistance", "Complete Weapon Resistance"};
const std::array<std::string_view, 16> SpecialAbilityNames = {
    "Levitate", "Invisible",   "Protect",       "See Invisible", "Critical Hit", "Backstab",
    "Burn",     "Freeze",      "Poison",        "Acid",          "Electrocute",  "Stone",
    "Behead",   "Modify Hits", "Modify Spells", "SpellStrike"};
const std::array<std::string_view, 15> SpecialAttackNames = {
    "Poison", "Disease", "Paralyze",     "Breathe Fire", "Breathe Cold", "Spit Acid", "Electrocute", "Drain",
    "Stone",  "Age",     "Critical Hit", "Backstab",     "Destroy Item", "Steal",     "Behead"};
const std::array<std::string_view, 2> SexNames = {"Male", "Female"};
const std::array<std::string_view, 4> DirectionNames = {"North", "East", "South", "West"};
const std::array<std::string_view, 3> AlignmentNames = {"Good", "Neutral", "Evil"};
// This table has an extra first row, so it is not parallel to AlignmentNames: "Evil" is row 2
// there, while "(e)" is row 3 here.
const std::array<std::string_view, 4> AlignmentMarks = {"(u)", "(g)", "(n)", "(e)"};
// 26 names in 27 rows: position 26 can be read but has no text.
const std::array<std::string_view, 27> MazeFeatureNames = {
    "Right Wall",    "Upper Wall",  "Right Door", "Upper Door", "Right SDoor", "Upper SDoor",
    "Face North",    "Face East",   "Face South", "Face West",  "Extinguish",  "Pit",
    "Stairs Up",     "Stairs Down", "Teleporter", "Water",      "Quicksand",   "Rotator",
    "Anti-Magic",    "Rock",        "Fog",        "Chute",      "Stud",        "Random Teleporter",
    "Anti-Teleport", "Lava"};

std::string_view CountWord(int count) {
    // Must come before the cast below, which would turn a negative count into a huge index.
    if (count < 0) return {};
    return CountWords[count > 10 ? 11 : static_cast<std::size_t>(count)];
}

// Scans the records from the start once for each kind, noting the first match and ending the range
// at the next record of another kind. Kinds {0, 0, 1, 2, 2} with kindCount 3 give 0-1, 2-2 and
// 3-4.
bool monSetupTypes(std::span<const std::int16_t> monsterKinds, int kindCount,
                   std::vector<MonsterKindSpan>& ranges) {
    try {
        // Checked before the assignment, so a negative count leaves the caller's old ranges as
        // they were.
        if (kindCount < 0) vb::Raise(vb::ErrSubscript);
        ranges.assign(static_cast<std::size_t>(kindCount), MonsterKindSpan{});
        const int count = static_cast<int>(monsterKinds.size());
        for (int j = 0; j < kindCount; ++j) {
            auto& range = ranges[static_cast<std::size_t>(j)];
            for (int k = 0; k < count; ++k) {
                const int kind = monsterKinds[static_cast<std::size_t>(k)];
                if (range.first == -1 && kind == j) range.first = static_cast<std::int16_t>(k);
                // Needs a first record already found; otherwise the records of earlier kinds,
                // which also differ from j, would end the range before it began.
                if (kind != j && range.first >= 0) {
                    range.last = static_cast<std::int16_t>(k - 1);
                    break;
                }
            }
        }
        // No record of another kind follows the last kind's run, so the loop cannot close it. In
        // the example above kind 2 leaves the loop with last still -1 and gets 4 here.
        if (kindCount > 0) ranges.back().last = static_cast<std::int16_t>(count - 1);
        return true;
    } catch (const vb::RuntimeError& err) {
        ReportRuntimeError(err, "modVEXMORMonsters", "monSetupTypes");
        return false;
    }
}

} // namespace vx
