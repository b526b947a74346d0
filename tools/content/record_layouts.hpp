// The numeric fields of the spell and monster records, by name and offset after the
// record's name. Both records are written through the data layer's raw base-record
// form; this table is the one place that says where each field lies, so a typed
// field list can replace it without touching the sources.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace vx::content {

// Constant tables give the place, type and element count of numeric fields in fixed byte layouts,
// so a caller can work by field name instead of by raw offset. FindField searches the table it is
// handed and returns the matching row, and FieldWidth turns that row's type into the bytes of one
// element, so element i of a field lies at offset + i * width. The code here neither reads nor
// writes a record. No check compares the rows with each other, so offsets, types and counts have
// to be kept in step by hand.
enum class FieldType { Byte, Integer, Long, Single };

// The table rows fill this struct by position, so the order of its members is part of every row.
// The name is only a view; in the tables it points at a string literal, which lives as long as the
// program.
struct FieldSpec {
    std::string_view name;
    std::size_t offset;
    FieldType type;
    int count; // elements of an array; 1 for a single value
};

// Rows are in offset order and arrays run up to the next row: GuildLevel has 16 elements of 2
// bytes from 48, so it ends at 80, where GuildFactor starts. Not every byte has a row; 6-7, 34-35
// and 42-47 are left out, so an offset can't be worked out by adding up the widths before it.
constexpr FieldSpec kSpellFields[] = {
    {"Number", 0, FieldType::Integer, 1},
    {"Class", 2, FieldType::Integer, 1},
    {"Level", 4, FieldType::Integer, 1},
    {"Range", 8, FieldType::Integer, 1},
    {"KillVerb", 10, FieldType::Integer, 1},
    {"MaxPerGroup", 12, FieldType::Integer, 1},
    {"Groups", 14, FieldType::Integer, 1},
    {"Power", 16, FieldType::Integer, 1},
    {"ExtraPower", 18, FieldType::Integer, 1},
    {"EffectCode", 20, FieldType::Integer, 1},
    {"StatRequirement", 22, FieldType::Integer, 6},
    {"ResistanceKind", 36, FieldType::Integer, 1},
    {"InfoText", 38, FieldType::Integer, 1},
    {"CastSound", 40, FieldType::Integer, 1},
    {"GuildLevel", 48, FieldType::Integer, 16},
    {"GuildFactor", 80, FieldType::Integer, 16},
    {"Particle", 112, FieldType::Integer, 1},
};

// Single-byte fields sit in pairs here (8 and 9, 14 and 15), so changing one to Integer would
// overlap its neighbour. Specials shows the sum to check after an edit: 7 elements of 4 bytes from
// 40 end at 68, where SpecialAttack begins.
constexpr FieldSpec kMonsterFields[] = {
    {"AvgAttack", 0, FieldType::Integer, 1},
    {"AvgDefence", 2, FieldType::Integer, 1},
    {"ID", 4, FieldType::Integer, 1},
    {"BaseHits", 6, FieldType::Integer, 1},
    {"SubGroups", 8, FieldType::Byte, 1},
    {"SpellChance", 9, FieldType::Byte, 1},
    {"Figure", 10, FieldType::Integer, 1},
    {"LockChance", 12, FieldType::Integer, 1},
    {"EncounterLevel", 14, FieldType::Byte, 1},
    {"TrapChance", 15, FieldType::Byte, 1},
    {"Resistances", 16, FieldType::Integer, 12},
    {"Specials", 40, FieldType::Single, 7},
    {"SpecialAttack", 68, FieldType::Single, 16},
    {"SpellClasses", 132, FieldType::Integer, 24},
    {"Power", 180, FieldType::Single, 1},
    {"Frequency", 184, FieldType::Integer, 1},
    {"AlwaysPeaceful", 190, FieldType::Integer, 1},
    {"Alignment", 192, FieldType::Byte, 1},
    {"BlockHelp", 193, FieldType::Byte, 1},
    {"GroupSize", 194, FieldType::Byte, 1},
    {"Temperament", 195, FieldType::Byte, 1},
    {"GoldPerMonster", 196, FieldType::Long, 1},
    {"TrapKinds", 200, FieldType::Long, 1},
    {"Level", 204, FieldType::Integer, 1},
    {"Stats", 206, FieldType::Integer, 7},
    {"LikeType", 220, FieldType::Integer, 1},
    {"Blows", 222, FieldType::Integer, 1},
    {"AttacksOnMove", 224, FieldType::Integer, 1},
    {"CompanionLikeType", 226, FieldType::Integer, 1},
    {"CompanionMode", 228, FieldType::Integer, 1},
    {"CompanionID", 230, FieldType::Integer, 1},
    {"Treasure", 232, FieldType::Integer, 1},
    {"Breathing", 234, FieldType::Integer, 1},
    {"BloodKind", 252, FieldType::Integer, 1},
    {"Family", 254, FieldType::Integer, 1},
    {"CompanionFamily", 256, FieldType::Integer, 1},
    {"Size", 258, FieldType::Byte, 1},
    {"ScalesWithParty", 259, FieldType::Byte, 1},
    {"BaneWeaponID", 264, FieldType::Integer, 1},
    {"BaneSpell", 266, FieldType::Integer, 1},
    {"InfoText", 268, FieldType::Integer, 1},
    {"TalkNumber", 270, FieldType::Integer, 1},
    {"BattleCryTalk", 272, FieldType::Integer, 1},
    {"PeacefulTalk", 276, FieldType::Integer, 1},
    {"HostileTalk", 278, FieldType::Integer, 1},
    {"VictoryText", 280, FieldType::Integer, 1},
    {"VictoryAsMessage", 282, FieldType::Integer, 1},
    {"VictoryNews", 284, FieldType::Integer, 1},
    {"VictoryStory", 286, FieldType::Integer, 1},
    {"VictoryBounty", 292, FieldType::Integer, 1},
    {"AttacksWhenTalkedTo", 294, FieldType::Integer, 1},
    {"TrapOnly", 296, FieldType::Integer, 1},
    {"LeavesAfterTalk", 298, FieldType::Integer, 1},
    {"AttackSounds", 300, FieldType::Integer, 3},
    {"HurtSounds", 306, FieldType::Integer, 3},
    {"DeathSounds", 312, FieldType::Integer, 3},
    {"GeneralSounds", 318, FieldType::Integer, 3},
    {"HitSounds", 324, FieldType::Integer, 3},
    {"WeaponSoundChoice", 330, FieldType::Integer, 1},
};

// The fields of a monster-group area's definition (35 bytes), by offset in the block.
constexpr FieldSpec kGroupFields[] = {
    {"LikeTypeMask", 0, FieldType::Long, 1},           {"Family", 4, FieldType::Integer, 1},
    {"FamilyChance", 6, FieldType::Integer, 1},        {"FixedMonster", 8, FieldType::Integer, 1},
    {"FixedMonsterChance", 10, FieldType::Integer, 1}, {"EventKind", 12, FieldType::Integer, 1},
    {"EventValue", 14, FieldType::Integer, 1},         {"BaseLevel", 16, FieldType::Integer, 1},
    {"RegenMinutes", 18, FieldType::Integer, 1},       {"BackgroundSound", 20, FieldType::Integer, 1},
};

// The field of `fields` named `name`, or nullptr.
inline const FieldSpec* FindField(std::span<const FieldSpec> fields, std::string_view name) {
    // Names are compared exactly, case included, and the first match wins. The result points into
    // the caller's table and not to a copy, so it is good for as long as that table is.
    for (const auto& f : fields)
        if (f.name == name) return &f;
    // An unknown name or an empty table ends here, so the result needs a null test before use.
    return nullptr;
}

// This is the width of one element, not of the whole field: StatRequirement takes 2 * 6 = 12
// bytes, from 22 to 33.
constexpr std::size_t FieldWidth(FieldType type) {
    switch (type) {
    case FieldType::Byte:
        return 1;
    case FieldType::Integer:
        return 2;
    // Long and Single share this branch. A new type of another width needs its own case, or it
    // would be counted as 4 bytes.
    default:
        return 4;
    }
}

} // namespace vx::content
