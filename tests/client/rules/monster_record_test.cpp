// The monster kind record: every field at its place among the numeric bytes after the
// name, the rules' view of a kind read through the same field list, and look-ups by ID.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>

#include "client/data/base_data_files.hpp"
#include "client/rules/table_lookups.hpp"
#include "tests/client/monsters/monster_fixture.hpp"

namespace {

using vx::MonsterRecord;

// One row per field: the setter changes that field alone on a blank record, and the test then
// looks at the raw bytes. The stored value is a bit pattern rather than a number with a sign, so a
// 2-byte field set to -2 expects 0xFFFE, and only the given width is compared.
struct FieldCase {
    const char* name;
    std::size_t offset;
    std::size_t width;    // 1, 2 or 4 bytes
    std::uint32_t stored; // the bytes expected there, little-endian
    std::function<void(MonsterRecord&)> set;
};

// Floats are compared by their bytes, not their value, so the expected pattern for 1.5f is
// 0x3FC00000.
std::uint32_t FloatBits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

// Offsets count from the start of the numeric bytes, without the name. For an array the row gives
// one element's place: Resistances begins at 16 with 2-byte elements, so element 10 lies at 16 +
// 10 * 2 = 36, and SpecialAttack(14) at 68 + 14 * 4 = 124. Every value is non-zero, because a
// field that was not written at all would otherwise pass. Values such as 0x1234 and 70000 also
// show swapped bytes or a field cut to 16 bits. Bytes without a row, such as 186 to 189, are only
// checked for staying zero.
const std::vector<FieldCase> kFields = {
    {"AvgAttack", 0, 2, 0x1234, [](MonsterRecord& r) { r.AvgAttack = 0x1234; }},
    {"AvgDefence", 2, 2, 0x0102, [](MonsterRecord& r) { r.AvgDefence = 0x0102; }},
    {"ID", 4, 2, 0xFFFE, [](MonsterRecord& r) { r.ID = -2; }},
    {"BaseHits", 6, 2, 77, [](MonsterRecord& r) { r.BaseHits = 77; }},
    {"SubGroups", 8, 1, 3, [](MonsterRecord& r) { r.SubGroups = 3; }},
    {"SpellChance", 9, 1, 45, [](MonsterRecord& r) { r.SpellChance = 45; }},
    {"Figure", 10, 2, 901, [](MonsterRecord& r) { r.Figure = 901; }},
    {"LockChance", 12, 2, 15, [](MonsterRecord& r) { r.LockChance = 15; }},
    {"EncounterLevel", 14, 1, 9, [](MonsterRecord& r) { r.EncounterLevel = 9; }},
    {"TrapChance", 15, 1, 33, [](MonsterRecord& r) { r.TrapChance = 33; }},
    {"Resistances(0)", 16, 2, 50, [](MonsterRecord& r) { r.Resistances[0] = 50; }},
    {"Resistances(10)", 36, 2, 60, [](MonsterRecord& r) { r.Resistances[10] = 60; }},
    {"Specials(1)", 44, 4, FloatBits(1.5f), [](MonsterRecord& r) { r.Specials[1] = 1.5f; }},
    {"SpecialAttack(0)", 68, 4, FloatBits(0.25f), [](MonsterRecord& r) { r.SpecialAttack[0] = 0.25f; }},
    {"SpecialAttack(14)", 124, 4, FloatBits(2.0f), [](MonsterRecord& r) { r.SpecialAttack[14] = 2.0f; }},
    {"SpellClasses(22)", 176, 2, 4, [](MonsterRecord& r) { r.SpellClasses[22] = 4; }},
    {"Power", 180, 4, FloatBits(0.5f), [](MonsterRecord& r) { r.Power = 0.5f; }},
    {"Frequency", 184, 2, 0xFFF6, [](MonsterRecord& r) { r.Frequency = -10; }},
    {"AlwaysPeaceful", 190, 2, 0xFFFF, [](MonsterRecord& r) { r.AlwaysPeaceful = -1; }},
    {"Alignment", 192, 1, 2, [](MonsterRecord& r) { r.Alignment = 2; }},
    {"BlockHelp", 193, 1, 3, [](MonsterRecord& r) { r.BlockHelp = 3; }},
    {"GroupSize", 194, 1, 12, [](MonsterRecord& r) { r.GroupSize = 12; }},
    {"Temperament", 195, 1, 2, [](MonsterRecord& r) { r.Temperament = 2; }},
    {"GoldPerMonster", 196, 4, 70000, [](MonsterRecord& r) { r.GoldPerMonster = 70000; }},
    {"TrapKinds", 200, 4, 0x20002, [](MonsterRecord& r) { r.TrapKinds = 0x20002; }},
    {"Level", 204, 2, 31, [](MonsterRecord& r) { r.Level = 31; }},
    {"Stats(0)", 206, 2, 18, [](MonsterRecord& r) { r.Stats[0] = 18; }},
    {"Stats(5)", 216, 2, 14, [](MonsterRecord& r) { r.Stats[5] = 14; }},
    {"LikeType", 220, 2, 6, [](MonsterRecord& r) { r.LikeType = 6; }},
    {"Blows", 222, 2, 2, [](MonsterRecord& r) { r.Blows = 2; }},
    {"AttacksOnMove", 224, 2, 1, [](MonsterRecord& r) { r.AttacksOnMove = 1; }},
    {"CompanionLikeType", 226, 2, 7, [](MonsterRecord& r) { r.CompanionLikeType = 7; }},
    {"CompanionMode", 228, 2, 4, [](MonsterRecord& r) { r.CompanionMode = 4; }},
    {"CompanionID", 230, 2, 120, [](MonsterRecord& r) { r.CompanionID = 120; }},
    {"Treasure", 232, 2, 8, [](MonsterRecord& r) { r.Treasure = 8; }},
    {"Breathing", 234, 2, 2, [](MonsterRecord& r) { r.Breathing = 2; }},
    {"BloodKind", 252, 2, 5, [](MonsterRecord& r) { r.BloodKind = 5; }},
    {"Family", 254, 2, 11, [](MonsterRecord& r) { r.Family = 11; }},
    {"CompanionFamily", 256, 2, 12, [](MonsterRecord& r) { r.CompanionFamily = 12; }},
    {"Size", 258, 1, 5, [](MonsterRecord& r) { r.Size = 5; }},
    {"ScalesWithParty", 259, 1, 1, [](MonsterRecord& r) { r.ScalesWithParty = 1; }},
    {"BaneWeaponID", 264, 2, 300, [](MonsterRecord& r) { r.BaneWeaponID = 300; }},
    {"BaneSpell", 266, 2, 0xFFFF, [](MonsterRecord& r) { r.BaneSpell = -1; }},
    {"InfoText", 268, 2, 40, [](MonsterRecord& r) { r.InfoText = 40; }},
    {"TalkNumber", 270, 2, 41, [](MonsterRecord& r) { r.TalkNumber = 41; }},
    {"BattleCryTalk", 272, 2, 42, [](MonsterRecord& r) { r.BattleCryTalk = 42; }},
    {"PeacefulTalk", 276, 2, 43, [](MonsterRecord& r) { r.PeacefulTalk = 43; }},
    {"HostileTalk", 278, 2, 44, [](MonsterRecord& r) { r.HostileTalk = 44; }},
    {"VictoryText", 280, 2, 45, [](MonsterRecord& r) { r.VictoryText = 45; }},
    {"VictoryAsMessage", 282, 2, 1, [](MonsterRecord& r) { r.VictoryAsMessage = 1; }},
    {"VictoryNews", 284, 2, 1, [](MonsterRecord& r) { r.VictoryNews = 1; }},
    {"VictoryStory", 286, 2, 46, [](MonsterRecord& r) { r.VictoryStory = 46; }},
    {"VictoryBounty", 292, 2, 47, [](MonsterRecord& r) { r.VictoryBounty = 47; }},
    {"AttacksWhenTalkedTo", 294, 2, 1, [](MonsterRecord& r) { r.AttacksWhenTalkedTo = 1; }},
    {"TrapOnly", 296, 2, 1, [](MonsterRecord& r) { r.TrapOnly = 1; }},
    {"LeavesAfterTalk", 298, 2, 1, [](MonsterRecord& r) { r.LeavesAfterTalk = 1; }},
    {"AttackSounds(0)", 300, 2, 61, [](MonsterRecord& r) { r.AttackSounds[0] = 61; }},
    {"HurtSounds(1)", 308, 2, 62, [](MonsterRecord& r) { r.HurtSounds[1] = 62; }},
    {"DeathSounds(2)", 316, 2, 63, [](MonsterRecord& r) { r.DeathSounds[2] = 63; }},
    {"GeneralSounds(0)", 318, 2, 64, [](MonsterRecord& r) { r.GeneralSounds[0] = 64; }},
    {"HitSounds(2)", 328, 2, 65, [](MonsterRecord& r) { r.HitSounds[2] = 65; }},
    {"WeaponSoundChoice", 330, 2, 1, [](MonsterRecord& r) { r.WeaponSoundChoice = 1; }},
};

// Adds nothing to the shared monster fixture except a suite name of its own; the tests build kinds
// with Kind and register them with AddKind.
class MonsterRecordTest : public monstertest::MonsterTest {};

// Checked at run time too: clang builds cannot evaluate the field list at compile time.
TEST_F(MonsterRecordTest, TheFieldListFillsTheRecordExactly) {
    // A field added to the list or dropped from it without a matching change to the constant fails
    // here, even if kFields has no row for it.
    EXPECT_EQ(vx::MonsterFieldsSize(), vx::kMonsterFieldsSize);
}

// Each row makes a round trip: set one field, convert the record to a table entry, check the
// bytes, then convert back. A new field needs a row in kFields to be covered here.
TEST_F(MonsterRecordTest, EveryFieldLiesAtItsOffsetAndReadsBack) {
    for (const FieldCase& field : kFields) {
        // All rows share the same expectations, so the trace is what tells which field failed.
        SCOPED_TRACE(field.name);
        // The record must be fresh for each row; a value left from the row before would be counted
        // as a stray byte below.
        MonsterRecord record;
        field.set(record);
        const vx::MonsterTableEntry entry = vx::ToMonsterTableEntry(record);
        std::uint32_t stored = 0;
        // Rebuilds the number with the lowest byte first: for 0xFFFE the bytes are 0xFE and 0xFF,
        // giving 0xFE | 0xFF << 8. The shift is done on an unsigned 32-bit value, so the fourth
        // byte of a float can move up 24 bits without touching a sign bit.
        for (std::size_t i = 0; i < field.width; ++i)
            stored |= static_cast<std::uint32_t>(entry.Numeric[field.offset + i]) << (8 * i);
        EXPECT_EQ(stored, field.stored);
        // Nothing else is written.
        std::size_t nonZero = 0;
        // Counts non-zero bytes outside the field's own range. This catches a field written too
        // wide or written to a second place, which the check of the field's own bytes would miss.
        for (std::size_t i = 0; i < entry.Numeric.size(); ++i)
            if (entry.Numeric[i] != 0 && (i < field.offset || i >= field.offset + field.width)) ++nonZero;
        EXPECT_EQ(nonZero, 0u);
        // Compares the whole record, so the fields left at their defaults must also come back
        // unchanged.
        EXPECT_EQ(vx::MonsterRecordOf(entry), record);
    }
}

// The rules use other names for several fields: EncounterLevel is read as IDDifficulty, Specials
// as Properties, Stats as CombatValues and Blows as ExtraRating. This test pins those pairs, so
// renaming or reordering on either side must keep them.
TEST_F(MonsterRecordTest, TheRulesReadAKindThroughTheRecord) {
    MonsterRecord kind = Kind("Ogre", 40);
    kind.AvgAttack = 30;
    kind.AvgDefence = 20;
    kind.BaseHits = 55;
    kind.EncounterLevel = 6;
    kind.Resistances[3] = 25;
    kind.Specials[5] = 1.0f;
    kind.SpecialAttack[10] = 0.5f;
    kind.SpellClasses[23] = 9;
    kind.Level = 12;
    // Only the first and sixth values, 21 and 9, are checked below; a shift by one place would
    // give 5 or 4 at those indexes.
    kind.Stats = {21, 5, 6, 18, 4, 9, 0};
    kind.Blows = 3;
    kind.Size = 4;
    // The rules' view is built from the table entry, not from the record, so the values pass
    // through the numeric bytes on the way.
    const vx::MonsterRuleFields m = vx::MonsterFieldsOf(vx::ToMonsterTableEntry(kind));
    EXPECT_EQ(m.Attack, 30);
    EXPECT_EQ(m.Defence, 20);
    EXPECT_EQ(m.ID, 40);
    EXPECT_EQ(m.Hits, 55);
    EXPECT_EQ(m.IDDifficulty, 6);
    EXPECT_EQ(m.Resistances[3], 25);
    // Exact comparison is right here: 1.0 and 0.5 have exact float forms and nothing is calculated
    // from them.
    EXPECT_EQ(m.Properties[5], 1.0f);
    EXPECT_EQ(m.SpecialAttacks[10], 0.5f);
    EXPECT_EQ(m.SpellClassLevels[23], 9);
    EXPECT_EQ(m.Level, 12);
    EXPECT_EQ(m.CombatValues[0], 21);
    EXPECT_EQ(m.CombatValues[5], 9);
    EXPECT_EQ(m.ExtraRating, 3);
    EXPECT_EQ(m.Size, 4);
}

// The ID look-up returns a table index. IDs 7, 9 and 7 sit at indexes 0, 1 and 2, so asking for 7
// gives 0 and the twin is not reachable by its ID.
TEST_F(MonsterRecordTest, KindsAreFoundByTheirFirstID) {
    EXPECT_EQ(vx::monGetTypeIndex(1), -1); // no kinds
    AddKind(Kind("Rat", 7));
    AddKind(Kind("Bat", 9));
    AddKind(Kind("Rat Twin", 7));
    EXPECT_EQ(vx::monGetTypeIndex(7), 0);
    EXPECT_EQ(vx::monGetTypeIndex(9), 1);
    EXPECT_EQ(vx::monGetTypeIndex(8), -1);
    // MonsterKind takes the table index, not the ID, so the twin can still be reached as 2. An
    // index outside 0 to 2 raises an error, whereas an unknown ID merely gives -1.
    EXPECT_EQ(vx::MonsterKind(2).Name, "Rat Twin");
    EXPECT_THROW(vx::MonsterKind(3), vb::RuntimeError); // the blank entry after the last kind
    EXPECT_THROW(vx::MonsterKind(-1), vb::RuntimeError);
}

// An empty name must not be taken for an unused entry. The kind goes through the whole file path:
// written out, sealed, read by the game's own reader and fetched by index.
TEST_F(MonsterRecordTest, AKindWithAnEmptyNameStillReadsItsFieldsFromTheFile) {
    vx::MonsterTables tables;
    MonsterRecord unnamed = Kind("", 12);
    unnamed.BaseHits = 9;
    // The table holds one blank entry more than MonsterCount says, so a count of 1 needs two
    // entries.
    tables.MonsterTable = {vx::ToMonsterTableEntry(unnamed), vx::MonsterTableEntry{}};
    tables.MonsterCount = 1;
    const auto data = vx::WriteMonstersData(tables);
    SealFile(vx::kMonstersFile, data);
    // The reader gives 0 on success; going on after a failure would compare against a table that
    // was not loaded from this file.
    ASSERT_EQ(vx::qvReadDataFile(vx::kMonstersFile), 0);
    EXPECT_EQ(vx::MonsterKind(0), unnamed);
}

} // namespace
