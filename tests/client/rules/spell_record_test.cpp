/*
 * Checks the conversion between SpellRecord and SpellTableEntry by setting one field of a blank
 * record at a time and reading the numeric bytes back as 16-bit integers. The parameterised test
 * takes a field's offset, value and setter from one row of the table and also converts the entry
 * back. Two plain tests add what single rows can't show: that the size figures agree, and that the
 * guild arrays keep their order.
 */
#include "client/rules/spell_record.hpp"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace {

struct FieldCase {
    const char* name;
    std::size_t offset;
    std::int16_t value;
    std::function<void(vx::SpellRecord&)> set;
};

// Offsets are in bytes and leave out the name. For the arrays only the end elements have a row:
// GuildLevel starts at 48, so element 15 lies at 48 + 15 * 2 = 78. Keep values non-zero, or a
// setter that does nothing would pass.
const FieldCase kFields[] = {
    {"Number", 0, 41, [](vx::SpellRecord& r) { r.Number = 41; }},
    {"Class", 2, 7, [](vx::SpellRecord& r) { r.Class = 7; }},
    {"Level", 4, 9, [](vx::SpellRecord& r) { r.Level = 9; }},
    {"Range", 8, 3, [](vx::SpellRecord& r) { r.Range = 3; }},
    {"KillVerb", 10, 16, [](vx::SpellRecord& r) { r.KillVerb = 16; }},
    {"MaxPerGroup", 12, 4, [](vx::SpellRecord& r) { r.MaxPerGroup = 4; }},
    {"Groups", 14, 2, [](vx::SpellRecord& r) { r.Groups = 2; }},
    {"Power", 16, 30, [](vx::SpellRecord& r) { r.Power = 30; }},
    {"ExtraPower", 18, -1, [](vx::SpellRecord& r) { r.ExtraPower = -1; }},
    {"EffectCode", 20, 212, [](vx::SpellRecord& r) { r.EffectCode = 212; }},
    {"StatRequirement[0]", 22, 12, [](vx::SpellRecord& r) { r.StatRequirement[0] = 12; }},
    {"StatRequirement[5]", 32, 14, [](vx::SpellRecord& r) { r.StatRequirement[5] = 14; }},
    {"ResistanceKind", 36, 9, [](vx::SpellRecord& r) { r.ResistanceKind = 9; }},
    {"InfoText", 38, -1, [](vx::SpellRecord& r) { r.InfoText = -1; }},
    {"CastSound", 40, 28, [](vx::SpellRecord& r) { r.CastSound = 28; }},
    {"GuildLevel[0]", 48, 3, [](vx::SpellRecord& r) { r.GuildLevel[0] = 3; }},
    {"GuildLevel[15]", 78, -2, [](vx::SpellRecord& r) { r.GuildLevel[15] = -2; }},
    {"GuildFactor[0]", 80, 10, [](vx::SpellRecord& r) { r.GuildFactor[0] = 10; }},
    {"GuildFactor[15]", 110, 5, [](vx::SpellRecord& r) { r.GuildFactor[15] = 5; }},
    {"Particle", 112, 6, [](vx::SpellRecord& r) { r.Particle = 6; }},
};

class SpellFieldTest : public testing::TestWithParam<FieldCase> {};

// Each named field lies at its file offset, agrees with the data layer's accessors and
// survives the round trip.
TEST_P(SpellFieldTest, FieldAtItsOffset) {
    const auto& c = GetParam();
    vx::SpellRecord record;
    record.Name = "Spark";
    c.set(record);
    const vx::SpellTableEntry entry = vx::ToSpellTableEntry(record);
    EXPECT_EQ(entry.Name, "Spark");
    EXPECT_EQ(entry.IntegerAt(c.offset), c.value) << c.name;
    // Steps by 2 because the fields are 16-bit. It relies on a new record being all zero.
    for (std::size_t at = 0; at < vx::kSpellFieldsSize; at += 2)
        if (at != c.offset) {
            EXPECT_EQ(entry.IntegerAt(at), 0) << c.name << " touches " << at;
        }
    EXPECT_EQ(vx::SpellRecordOf(entry), record);
}

INSTANTIATE_TEST_SUITE_P(Fields, SpellFieldTest, testing::ValuesIn(kFields), [](const auto& test) {
    std::string name = test.param.name;
    // GoogleTest accepts only letters, digits and underscores in these names, so "GuildLevel[15]"
    // becomes "GuildLevel_15_".
    for (auto& ch : name)
        if (ch == '[' || ch == ']') ch = '_';
    return name;
});

TEST(SpellRecordTest, FieldListCoversTheWholeRecord) {
    EXPECT_EQ(vx::SpellFieldsSize(), vx::kSpellFieldsSize);
    EXPECT_EQ(vx::SpellTableEntry::kNumericSize, vx::kSpellFieldsSize);
}

TEST(SpellRecordTest, GuildArraysMatchTheDataLayersAccessors) {
    vx::SpellRecord record;
    for (int g = 0; g < 16; ++g) {
        // The levels run 1 to 16 and the factors 100 to 115, so a shifted element or swapped
        // arrays would show.
        record.GuildLevel[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(g + 1);
        record.GuildFactor[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(100 + g);
    }
    const auto entry = vx::ToSpellTableEntry(record);
    for (std::size_t g = 0; g < 16; ++g) {
        EXPECT_EQ(entry.GuildLevel(g), record.GuildLevel[g]);
        EXPECT_EQ(entry.GuildValue(g), record.GuildFactor[g]);
    }
}

} // namespace
