// The byte layout of the character, inventory and item records: every field at the
// offset of the record tables, in the memory form (the message form) and the file form.
#include "client/rules/character_record.hpp"
#include "client/rules/item_record.hpp"
#include "tests/support/param_name.hpp"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

using vx::CharacterRecord;
using Bytes = std::vector<std::uint8_t>;

// The marker kinds differ in width. Byte takes 1 byte, Integer 2, Long and Single 4, Currency 8,
// and Text takes one byte per character on file and two in memory.
enum class Kind { Byte, Integer, Long, Single, Currency, Text };

// Each marker is non-zero, and the bytes of the multi-byte integers all differ, so a value written
// in the wrong byte order or cut short can't match by chance. kInt must appear as 34 12.
constexpr std::int16_t kInt = 0x1234;
constexpr std::int32_t kLong = 0x12345678;
constexpr float kSingle = 1.5f; // 0x3FC00000
constexpr std::int64_t kCurrency = 0x0102030405060708;
constexpr std::uint8_t kByte = 0x5A;
// The second character is above 0x7F on purpose, so the text passes through the code page
// conversion. It is E9 on file and E9 00 in memory.
const std::string kText = "A\xE9"; // Windows-1252 e-acute: U+00E9 in memory

// The bytes a marker takes in one form; fixed texts of n characters are blank-padded.
Bytes Expected(Kind kind, std::size_t textLength, bool memory) {
    Bytes b;
    // Appends the low n bytes of v, lowest first: put(0x1234, 2) gives 34 12. The expected bytes
    // therefore don't depend on the byte order of the machine running the test.
    auto put = [&b](std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    switch (kind) {
    case Kind::Byte:
        put(kByte, 1);
        break;
    case Kind::Integer:
        put(static_cast<std::uint16_t>(kInt), 2);
        break;
    case Kind::Long:
        put(static_cast<std::uint32_t>(kLong), 4);
        break;
    case Kind::Single:
        // The bit pattern of kSingle is spelled out here instead of being copied from the float.
        // If kSingle changes, this number must change with it.
        put(0x3FC00000u, 4);
        break;
    case Kind::Currency:
        put(static_cast<std::uint64_t>(kCurrency), 8);
        break;
    case Kind::Text:
        // textLength counts characters, not bytes. A text of 22 gives 41 E9 and twenty 20s on
        // file, 22 bytes in all. In memory each of these is followed by a zero, 44 bytes in all.
        for (std::size_t i = 0; i < textLength; ++i) {
            const std::uint8_t c = i < kText.size() ? static_cast<std::uint8_t>(kText[i]) : ' ';
            b.push_back(c);
            if (memory) b.push_back(0); // both characters are below U+0100
        }
        break;
    }
    return b;
}

// One row of a layout table. `memory` and `file` are the byte offsets of the same field in the two
// forms, and `textLength` is the character count of a Text field and 0 for the other kinds. `set`
// writes the marker of `kind` into a record, so `kind` and `set` must agree; the macros below keep
// them together.
template <class Record> struct FieldCase {
    std::string name;
    std::size_t memory;
    std::size_t file;
    Kind kind;
    std::size_t textLength;
    std::function<void(Record&)> set;
};

// `after` holds `want` at `at` and equals `before` everywhere else.
void ExpectOnlyChanged(const Bytes& before, const Bytes& after, std::size_t at, const Bytes& want) {
    // The two size checks come first because the code below indexes both buffers and builds
    // iterators from `at`. A failed ASSERT leaves only this helper, so CheckField still goes on to
    // the other form.
    ASSERT_EQ(before.size(), after.size());
    ASSERT_LE(at + want.size(), after.size());
    EXPECT_EQ(Bytes(after.begin() + static_cast<std::ptrdiff_t>(at),
                    after.begin() + static_cast<std::ptrdiff_t>(at + want.size())),
              want);
    // Bytes in the half-open range from `at` to the end of `want` are exempt, as they were
    // compared above. For Race in memory these are bytes 150 and 151. The loop stops at the first
    // stray byte, so a field that shifts everything behind it gives one message and not thousands.
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i < at || i >= at + want.size()) {
            ASSERT_EQ(before[i], after[i]) << "stray change at byte " << i;
        }
    }
}

// googletest finds this overload through the namespace of FieldCase and prints the row's name in
// failures. Without it the parameter would be dumped as raw bytes.
template <class Record> void PrintTo(const FieldCase<Record>& c, std::ostream* os) {
    *os << c.name;
}

// Setting one field changes exactly its bytes, at its offset, in both forms.
template <class Record>
void CheckField(const FieldCase<Record>& c, const std::function<Bytes(const Record&)>& toMemory,
                const std::function<Bytes(const Record&)>& toFile) {
    // Both records start from the same defaults and differ only in the field `set` touches, so
    // each byte that differs between the two results was caused by that field.
    Record blank{};
    Record marked{};
    c.set(marked);
    for (const bool memory : {true, false}) {
        // The same checks run for both forms, and the trace is what tells in a failure message
        // which of the two was wrong.
        SCOPED_TRACE(memory ? "memory form" : "file form");
        const Bytes before = memory ? toMemory(blank) : toFile(blank);
        const Bytes after = memory ? toMemory(marked) : toFile(marked);
        const std::size_t at = memory ? c.memory : c.file;
        ExpectOnlyChanged(before, after, at, Expected(c.kind, c.textLength, memory));
    }
}

// Each macro expands to the last three initialisers of a FieldCase: kind, text length and setter.
// A table row is thus a name, two offsets and one macro. The argument is pasted after `r.`, so it
// can be a path such as Guilds[0].Level as well as a plain field.
#define INT(f) Kind::Integer, 0, [](CharacterRecord& r) { r.f = kInt; }
#define LNG(f) Kind::Long, 0, [](CharacterRecord& r) { r.f = kLong; }
#define SNG(f) Kind::Single, 0, [](CharacterRecord& r) { r.f = kSingle; }
#define CUR(f) Kind::Currency, 0, [](CharacterRecord& r) { r.f = kCurrency; }
// n is the field's length in characters, and the offsets after a text follow from it. Name starts
// at 2 in both forms and holds 30 characters, so UniqueID comes at 2 + 60 = 62 in memory and at 2
// + 30 = 32 on file. Nested records grow the same way: a companion takes 77 bytes on file and 136
// in memory, the difference being its 15 + 22 + 22 characters.
#define TXT(f, n) Kind::Text, n, [](CharacterRecord& r) { r.f = kText; }
#define BYT(f) Kind::Byte, 0, [](CharacterRecord& r) { r.f = kByte; }

// The rows of the character record table, plus the first and last elements of the
// nested records at their computed places.
const std::vector<FieldCase<CharacterRecord>> kCharacterFields = {
    {"Slot", 0, 0, INT(Slot)},
    {"Name", 2, 2, TXT(Name, 30)},
    {"UniqueID", 62, 32, TXT(UniqueID, 22)},
    {"SystemCode", 106, 54, TXT(SystemCode, 22)},
    {"Race", 150, 76, INT(Race)},
    {"Alignment", 152, 78, INT(Alignment)},
    {"Sex", 154, 80, INT(Sex)},
    {"AgeDays", 156, 82, SNG(AgeDays)},
    {"SpellPoints", 160, 86, INT(SpellPoints)},
    {"MazeLevel", 162, 88, INT(MazeLevel)},
    {"MazeX", 164, 90, INT(MazeX)},
    {"MazeZ", 166, 92, INT(MazeZ)},
    {"Attack", 168, 94, SNG(Attack)},
    {"Defence", 172, 98, SNG(Defence)},
    {"Attributes0", 176, 102, INT(Attributes[0])},
    {"Attributes5", 186, 112, INT(Attributes[5])},
    {"UserKey", 188, 114, INT(UserKey)},
    {"AttributeModifiers0", 190, 116, INT(AttributeModifiers[0])},
    {"AttributeModifiers6", 202, 128, INT(AttributeModifiers[6])},
    {"Inventory0TableIndex", 204 + 4, 130 + 4, INT(Inventory[0].TableIndex)},
    {"Inventory0Equipped", 204 + 12, 130 + 12, BYT(Inventory[0].Equipped)},
    {"Inventory0UniqueID", 204 + 18, 130 + 18, TXT(Inventory[0].UniqueID, 22)},
    {"Inventory40Cursed", 204 + 40 * 62 + 16, 130 + 40 * 40 + 16, INT(Inventory[40].Cursed)},
    {"BankItems0Reserved0", 2746, 1770, INT(BankItems[0].Reserved0)},
    {"BankItems40UniqueID", 2746 + 40 * 62 + 18, 1770 + 40 * 40 + 18, TXT(BankItems[40].UniqueID, 22)},
    {"EquippedByClass0", 5288, 3410, INT(EquippedByClass[0])},
    {"EquippedByClass35", 5358, 3480, INT(EquippedByClass[35])},
    {"Reserved5360", 5360, 3482, INT(Reserved5360)},
    {"Reserved5364", 5364, 3484, LNG(Reserved5364)},
    {"Reserved5368", 5368, 3488, LNG(Reserved5368)},
    {"Facing", 5372, 3492, INT(Facing)},
    {"Sketch", 5374, 3494, INT(Sketch)},
    {"Experience", 5376, 3496, CUR(Experience)},
    {"Gold", 5384, 3504, CUR(Gold)},
    {"Hits", 5392, 3512, INT(Hits)},
    {"MaxHits", 5394, 3514, INT(MaxHits)},
    {"Reserved5396", 5396, 3516, INT(Reserved5396)},
    {"BankGold", 5400, 3518, CUR(BankGold)},
    {"ExtraSwings", 5408, 3526, INT(ExtraSwings)},
    {"CurrentGuild", 5410, 3528, INT(CurrentGuild)},
    {"Guilds0Level", 5412, 3530, INT(Guilds[0].Level)},
    {"Guilds0HighestLevel", 5412 + 2, 3530 + 2, INT(Guilds[0].HighestLevel)},
    {"Guilds0GuildExperience", 5412 + 4, 3530 + 4, CUR(Guilds[0].GuildExperience)},
    {"Guilds0QuestKind", 5412 + 12, 3530 + 12, INT(Guilds[0].QuestKind)},
    {"Guilds0QuestTarget", 5412 + 14, 3530 + 14, INT(Guilds[0].QuestTarget)},
    {"Guilds0QuestDone", 5412 + 16, 3530 + 16, INT(Guilds[0].QuestDone)},
    {"Guilds0GuildAttack", 5412 + 20, 3530 + 18, SNG(Guilds[0].GuildAttack)},
    {"Guilds0GuildDefence", 5412 + 24, 3530 + 22, SNG(Guilds[0].GuildDefence)},
    {"Guilds0GuildText", 5412 + 28, 3530 + 26, TXT(Guilds[0].GuildText, 22)},
    {"Guilds15GuildText", 5412 + 15 * 72 + 28, 3530 + 15 * 48 + 26, TXT(Guilds[15].GuildText, 22)},
    {"Companions0Name", 6564, 4298, TXT(Companions[0].Name, 15)},
    {"Companions0MonsterType", 6564 + 30, 4298 + 15, INT(Companions[0].MonsterType)},
    {"Companions0MonsterID", 6564 + 32, 4298 + 17, INT(Companions[0].MonsterID)},
    {"Companions0Hits", 6564 + 34, 4298 + 19, INT(Companions[0].Hits)},
    {"Companions0MaxHits", 6564 + 36, 4298 + 21, INT(Companions[0].MaxHits)},
    {"Companions0Alignment", 6564 + 38, 4298 + 23, INT(Companions[0].Alignment)},
    {"Companions0Attack", 6564 + 40, 4298 + 25, INT(Companions[0].Attack)},
    {"Companions0Defence", 6564 + 42, 4298 + 27, INT(Companions[0].Defence)},
    {"Companions0BindLevel", 6564 + 44, 4298 + 29, INT(Companions[0].BindLevel)},
    {"Companions0IDLevel", 6564 + 46, 4298 + 31, INT(Companions[0].IDLevel)},
    {"Companions0Text48", 6564 + 48, 4298 + 33, TXT(Companions[0].CompanionText48, 22)},
    {"Companions0Text92", 6564 + 92, 4298 + 55, TXT(Companions[0].CompanionText92, 22)},
    {"Companions4Text92", 6564 + 4 * 136 + 92, 4298 + 4 * 77 + 55, TXT(Companions[4].CompanionText92, 22)},
    {"HandsInUse", 7244, 4683, INT(HandsInUse)},
    {"RaiseKind", 7246, 4685, INT(RaiseKind)},
    {"RaiseChance", 7248, 4687, INT(RaiseChance)},
    {"RaiserName", 7250, 4689, TXT(RaiserName, 30)},
    {"Statistics0", 7312, 4719, CUR(Statistics[0])},
    {"Statistics8", 7312 + 64, 4719 + 64, CUR(Statistics[8])},
    {"PartyOptions0", 7384, 4791, INT(PartyOptions[0])},
    {"PartyOptions5", 7394, 4801, INT(PartyOptions[5])},
    {"DeathState", 7396, 4803, INT(DeathState)},
    {"CarriedCharacter", 7398, 4805, INT(CarriedCharacter)},
    {"Reserved7400", 7400, 4807, TXT(Reserved7400, 10)},
    {"SystemVersion", 7420, 4817, TXT(SystemVersion, 5)},
    {"Reserved7430", 7430, 4822, TXT(Reserved7430, 373)},
    {"PinnedExperience", 8176, 5195, LNG(PinnedExperience)},
    {"Reserved8180", 8180, 5199, LNG(Reserved8180)},
    {"WieldedItem0", 8184, 5203, INT(WieldedItem[0])},
    {"WieldedItem1", 8186, 5205, INT(WieldedItem[1])},
    {"NextADLevel", 8188, 5207, INT(NextADLevel)},
    {"QuickBuffers0", 8190, 5209, INT(QuickBuffers[0])},
    {"QuickBuffers10", 8210, 5229, INT(QuickBuffers[10])},
    {"CellGroup", 8212, 5231, INT(CellGroup)},
    {"Reserved8214", 8214, 5233, INT(Reserved8214)},
    {"Reserved8216", 8216, 5235, INT(Reserved8216)},
    {"SavedPositionX", 8218, 5237, INT(SavedPosition.X)},
    {"SavedPositionZ", 8220, 5239, INT(SavedPosition.Z)},
    {"SavedPositionLevel", 8222, 5241, INT(SavedPosition.Level)},
    {"Disoriented0", 8224, 5243, INT(Disoriented[0])},
    {"Disoriented2", 8228, 5247, INT(Disoriented[2])},
    {"LightLevel", 8230, 5249, INT(LightLevel)},
    {"SpellLight", 8232, 5251, INT(SpellLight)},
    {"MultiplayerCharacter", 8236, 5253, LNG(MultiplayerCharacter)},
    {"Conditions0", 8240, 5257, SNG(Conditions[0])},
    {"Conditions9", 8276, 5293, SNG(Conditions[9])},
    {"Resistances0", 8280, 5297, INT(Resistances[0])},
    {"ItemResistances0", 8304, 5321, INT(ItemResistances[0])},
    {"SpellResistances0", 8328, 5345, INT(SpellResistances[0])},
    {"Reserved8352", 8352, 5369, INT(Reserved8352[0])},
    {"Abilities0", 8376, 5393, SNG(Abilities[0])},
    {"AbilityTimers0", 8416, 5433, SNG(AbilityTimers[0])},
    {"SpellAbilities0", 8456, 5473, SNG(SpellAbilities[0])},
    {"Specials0", 8496, 5513, SNG(Specials[0])},
    {"ItemSpecials0", 8564, 5581, SNG(ItemSpecials[0])},
    {"SpellSpecials0", 8632, 5649, SNG(SpellSpecials[0])},
    {"Reserved8700First", 8700, 5717, SNG(Reserved8700[0])},
    {"Reserved8700Last", 8764, 5781, SNG(Reserved8700[16])},
};

// Binds the character table to googletest's parameterised tests. Each row runs as a test of its
// own, so one misplaced field doesn't hide the result of the others.
class CharacterFieldTest : public testing::TestWithParam<FieldCase<CharacterRecord>> {};

TEST_P(CharacterFieldTest, SitsAtItsOffsetInBothForms) {
    // The template argument has to be written out. Plain functions are passed where CheckField
    // takes std::function, and the compiler can't deduce Record from them.
    CheckField<CharacterRecord>(GetParam(), vx::CharacterToMemoryBytes, vx::CharacterToFileBytes);
}

INSTANTIATE_TEST_SUITE_P(Fields, CharacterFieldTest, testing::ValuesIn(kCharacterFields),
                         vxtest::ParamName());

// The counterparts of INT and BYT for a lone inventory entry. They differ only in the record type
// the setter takes.
#define EINT(f) Kind::Integer, 0, [](vx::InventoryEntry& e) { e.f = kInt; }
#define EBYT(f) Kind::Byte, 0, [](vx::InventoryEntry& e) { e.f = kByte; }

// The two offset columns are equal because the only text, UniqueID, comes last. The forms differ
// only in total size: 18 + 44 = 62 bytes in memory and 18 + 22 = 40 on file. These are the strides
// used for Inventory and BankItems in the character table.
const std::vector<FieldCase<vx::InventoryEntry>> kEntryFields = {
    {"Reserved0", 0, 0, EINT(Reserved0)},
    {"Reserved2", 2, 2, EINT(Reserved2)},
    {"TableIndex", 4, 4, EINT(TableIndex)},
    {"ItemID", 6, 6, EINT(ItemID)},
    {"Alignment", 8, 8, EINT(Alignment)},
    {"Charges", 10, 10, EINT(Charges)},
    {"Equipped", 12, 12, EBYT(Equipped)},
    {"Reserved13", 13, 13, EBYT(Reserved13)},
    {"IDLevel", 14, 14, EINT(IDLevel)},
    {"Cursed", 16, 16, EINT(Cursed)},
    {"UniqueID", 18, 18, Kind::Text, 22, [](vx::InventoryEntry& e) { e.UniqueID = kText; }},
};

// Gives the file form of one entry, which inside a character file is only a part of the record.
// Transfer gets a modifiable copy because the entry passed in is const. The call is unqualified
// and is found through the vx namespace of its arguments.
Bytes EntryFileBytes(const vx::InventoryEntry& e) {
    vx::InventoryEntry copy = e;
    vx::RecordWriter writer;
    Transfer(writer, copy);
    return writer.Take();
}

class InventoryEntryFieldTest : public testing::TestWithParam<FieldCase<vx::InventoryEntry>> {};

TEST_P(InventoryEntryFieldTest, SitsAtItsOffsetInBothForms) {
    CheckField<vx::InventoryEntry>(GetParam(), vx::InventoryEntryToMemoryBytes, EntryFileBytes);
}

INSTANTIATE_TEST_SUITE_P(Fields, InventoryEntryFieldTest, testing::ValuesIn(kEntryFields),
                         vxtest::ParamName());

// A record with a distinct value in every field, texts at full length.
CharacterRecord FilledRecord() {
    CharacterRecord r;
    std::int16_t n = 1;
    // Hands out 1, 2, 3 and so on, so Slot is 1, Race is 2 and the attributes start at 3.
    // Neighbouring elements then hold different numbers, and a swap between them breaks the
    // comparison after a round trip.
    auto next = [&n] { return n++; };
    r.Slot = next();
    // Texts are padded to their full length because reading a record returns them that way. With
    // an unpadded text here the record read back would not equal this one. \xC6 lies above 0x7F
    // and so tests the code page conversion too.
    r.Name = vx::PadText("Grimwald \xC6thelric", 30);
    r.UniqueID = vx::PadText("ABCDEFGHIJKLMNOPQRSTUV", 22);
    r.SystemCode = vx::PadText("SYS", 22);
    r.Race = next();
    r.Alignment = 2;
    r.AgeDays = 5840.25f;
    r.Attack = -3.5f;
    for (auto& a : r.Attributes)
        a = next();
    for (auto& item : r.Inventory) {
        item.TableIndex = next();
        item.Equipped = 1;
        item.UniqueID = vx::PadText("item", 22);
    }
    // An empty UniqueID would come back as 22 blanks, so the blanks are put in beforehand.
    for (auto& item : r.BankItems)
        item.UniqueID = vx::PadText("", 22);
    r.Reserved5364 = -7;
    // A negative value that needs more than 32 bits, so losing the sign or the upper half on the
    // way shows up in the round trip.
    r.Experience = -123456789012345;
    r.Gold = 125 * 10000;
    r.BankGold = 1;
    for (auto& g : r.Guilds) {
        g.Level = next();
        g.GuildExperience = 99999;
        g.GuildDefence = 0.25f;
        g.GuildText = vx::PadText("", 22);
    }
    for (auto& c : r.Companions) {
        c.Name = vx::PadText("Wolf", 15);
        c.MonsterType = next();
        c.CompanionText48 = vx::PadText("", 22);
        c.CompanionText92 = vx::PadText("x", 22);
    }
    r.RaiserName = vx::PadText(" ", 30);
    r.Statistics[6] = 45000 * 10000LL;
    r.Reserved7400 = vx::PadText("", 10);
    r.SystemVersion = vx::PadText("1.00", 5);
    r.Reserved7430 = vx::PadText("", 373);
    r.PinnedExperience = 1000000;
    r.SavedPosition = {3, 4, 5};
    r.MultiplayerCharacter = 1;
    r.Conditions[9] = 9.0f;
    // This is the last element of the record. It ends at 8764 + 4 = 8768 in memory and at 5781 + 4
    // = 5785 on file, so a form that stopped early would lose it.
    r.Reserved8700[16] = -1.0f;
    return r;
}

TEST(CharacterRecordForms, BothFormsRoundTrip) {
    // The sizes are asserted before anything is read back, so a wrong length is reported as such
    // and not as a read error. Each form is then decoded on its own and compared with the source
    // record.
    const CharacterRecord r = FilledRecord();
    const Bytes memory = vx::CharacterToMemoryBytes(r);
    const Bytes file = vx::CharacterToFileBytes(r);
    ASSERT_EQ(memory.size(), vx::kCharacterMemorySize);
    ASSERT_EQ(file.size(), vx::kCharacterFileSize);
    EXPECT_EQ(vx::CharacterFromMemoryBytes(memory, {}), r);
    EXPECT_EQ(vx::CharacterFromFileBytes(file, {}), r);
    // File to memory and back gives the same file bytes.
    EXPECT_EQ(vx::CharacterToFileBytes(vx::CharacterFromMemoryBytes(memory, {})), file);
}

TEST(CharacterRecordForms, HolesAreZeroInMemoryAndAbsentOnFile) {
    const Bytes memory = vx::CharacterToMemoryBytes(FilledRecord());
    // Each hole is the two bytes between an Integer or a text and a following field that starts on
    // a multiple of four in memory. Reserved5360, for example, ends at 5362 and Reserved5364
    // starts at 5364. On file the same two fields are adjacent, at 3482 and 3484.
    for (const std::size_t hole : {5362u, 5398u, 7310u, 8234u}) {
        EXPECT_EQ(memory[hole], 0) << hole;
        EXPECT_EQ(memory[hole + 1], 0) << hole;
    }
    // Every guild entry has such a hole too: QuestDone ends at 18 and GuildAttack starts at 20.
    // With the stride of 72 the first hole is at 5412 + 18 = 5430 and the last at 5412 + 15 * 72 +
    // 18 = 6510.
    for (int g = 0; g < vx::kGuildSlots; ++g)
        EXPECT_EQ(memory[5412 + 72 * static_cast<std::size_t>(g) + 18], 0);
}

TEST(CharacterRecordForms, TextsAreCutOrPaddedAndKeepTheirCodePage) {
    CharacterRecord r;
    // The name has 48 characters and the field 30, so the cut falls right after "than". The writer
    // does the cutting, and the caller gets no error.
    r.Name = "A name that is far longer than thirty characters";
    const auto back = vx::CharacterFromFileBytes(vx::CharacterToFileBytes(r), {});
    EXPECT_EQ(back.Name, "A name that is far longer than");
    // 0x80 is the euro sign in Windows-1252, whose Unicode number differs from its code page byte.
    // A conversion that only widened the byte would give 80 00 and pass with the marker text, but
    // not here. Name starts at byte 2, behind Slot.
    r.Name = "\x80uro";
    const Bytes memory = vx::CharacterToMemoryBytes(r);
    EXPECT_EQ(memory[2], 0xAC); // U+20AC, low byte first
    EXPECT_EQ(memory[3], 0x20);
    EXPECT_EQ(vx::CharacterFromMemoryBytes(memory, {}).Name, vx::PadText("\x80uro", 30));
}

TEST(CharacterRecordForms, MemoryTextOutsideTheCodePageDoesNotSurvive) {
    Bytes memory = vx::CharacterToMemoryBytes(CharacterRecord{});
    // Overwrites the first character of Name with one that Windows-1252 doesn't have. Reading
    // replaces it with a question mark and does not throw.
    memory[2] = 0x2D; // U+4E2D
    memory[3] = 0x4E;
    EXPECT_EQ(vx::CharacterFromMemoryBytes(memory, {}).Name.substr(0, 1), "?");
}

TEST(CharacterRecordForms, MessageUnitsCarryTheMemoryFormLowByteFirst) {
    const CharacterRecord r = FilledRecord();
    const std::u16string units = vx::CharacterToMessageUnits(r);
    // Each unit carries two bytes of the memory form, so its 8768 bytes make 4384 units. Slot
    // fills the first two bytes and is therefore the whole first unit.
    ASSERT_EQ(units.size(), 4384u);
    EXPECT_EQ(units[0], static_cast<char16_t>(r.Slot));
    EXPECT_EQ(vx::CharacterFromMessageUnits(units), r);
}

TEST(CharacterRecordForms, ShortInputIsRefusedWithItsPlace) {
    const Bytes file = vx::CharacterToFileBytes(CharacterRecord{});
    // Only 100 of the 5785 bytes are offered, so the data ends inside the record. The braces name
    // the source, and the error text has to repeat both the file and the record for the reader to
    // know which one was cut.
    const std::span<const std::uint8_t> cut(file.data(), 100);
    try {
        vx::CharacterFromFileBytes(cut, {"VEXMORCharacters.VXD", "character in slot 3", 4022});
        // Reached only if the read did not throw. FAIL returns from the test, so the checks in the
        // handler run only for a real DataError.
        FAIL() << "a cut record was read";
    } catch (const vx::DataError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("VEXMORCharacters.VXD"), std::string::npos) << what;
        EXPECT_NE(what.find("character in slot 3"), std::string::npos) << what;
    }
    // Message input is held to its length as well: two units come here in place of 4384.
    EXPECT_THROW(vx::CharacterFromMessageUnits(u"49"), vx::DataError);
}

TEST(CharacterRecordForms, CurrencyHoldsTheScaledValue) {
    CharacterRecord r;
    // Currency is a whole number of ten-thousandths, so 125 gold is held as 1250000. The record
    // keeps this scaled number, and writing it to file must not scale it again.
    r.Gold = 125 * 10000;
    const Bytes file = vx::CharacterToFileBytes(r);
    std::int64_t stored = 0;
    std::memcpy(&stored, file.data() + 3504, 8); // little-endian host
    EXPECT_EQ(stored, 1250000);
}

TEST(InventoryEntryForms, GiveMessageFormRoundTrips) {
    vx::InventoryEntry e;
    e.TableIndex = 7;
    e.ItemID = 1001;
    e.Alignment = 3;
    // A negative count checks that the sign survives: -1 must not come back as 65535.
    e.Charges = -1;
    e.Equipped = 1;
    e.IDLevel = 2;
    e.Cursed = 2;
    e.UniqueID = vx::PadText("0123456789012345678901", 22);
    const Bytes memory = vx::InventoryEntryToMemoryBytes(e);
    ASSERT_EQ(memory.size(), 62u);
    EXPECT_EQ(vx::InventoryEntryFromMemoryBytes(memory), e);
    // One byte less than the 62 of an entry must be refused, not filled up with zeros.
    EXPECT_THROW(vx::InventoryEntryFromMemoryBytes(std::span(memory).first(61)), vx::DataError);
}

// Item kinds: the name is counted, the 304 bytes of fields follow packed.
struct ItemFieldCase {
    std::string name;
    // Counted from the end of the name, as the name's length varies from item to item. The
    // position in the written bytes is 2 + name length + offset.
    std::size_t offset;
    Kind kind;
    std::function<void(vx::ItemRecord&)> set;
};

void PrintTo(const ItemFieldCase& c, std::ostream* os) {
    *os << c.name;
}

// These give only a kind and a setter. The item fields after the name hold no text, so there is no
// text length to pass.
#define IINT(f) Kind::Integer, [](vx::ItemRecord& r) { r.f = kInt; }
#define ILNG(f) Kind::Long, [](vx::ItemRecord& r) { r.f = kLong; }
#define ISNG(f) Kind::Single, [](vx::ItemRecord& r) { r.f = kSingle; }

// There is a single offset column, as items are checked only in their packed form. Rows for the
// last element of an array also check its length: Specials[16] at 78 ends at 82, where Swings
// starts.
const std::vector<ItemFieldCase> kItemFields = {
    {"ItemID", 0, IINT(ItemID)},
    {"AttackBonus", 2, IINT(AttackBonus)},
    {"DefenceBonus", 4, IINT(DefenceBonus)},
    {"Price", 6, ILNG(Price)},
    {"Level", 10, IINT(Level)},
    {"Frequency", 12, IINT(Frequency)},
    {"Specials0", 14, ISNG(Specials[0])},
    {"Specials16", 78, ISNG(Specials[16])},
    {"Swings", 82, IINT(Swings)},
    {"UseCode", 84, IINT(UseCode)},
    {"SpellIndex", 86, IINT(SpellIndex)},
    {"CastSpell", 88, IINT(CastSpell)},
    {"Charges", 90, IINT(Charges)},
    {"Reserved92", 92, IINT(Reserved92)},
    {"GuildMask", 94, ILNG(GuildMask)},
    {"GuildLevelBase", 98, IINT(GuildLevelBase)},
    {"DamageModifier", 100, ISNG(DamageModifier)},
    {"AlignmentMask", 104, ILNG(AlignmentMask)},
    {"Hands", 108, IINT(Hands)},
    {"Class", 110, IINT(Class)},
    {"Resistances0", 112, IINT(Resistances[0])},
    {"StatRequirements0", 136, IINT(StatRequirements[0])},
    {"StatModifiers0", 150, IINT(StatModifiers[0])},
    {"Cursed", 164, IINT(Cursed)},
    {"SpellLevel", 166, IINT(SpellLevel)},
    {"ClassRestricted", 168, IINT(ClassRestricted)},
    {"KindMultipliers0", 170, ISNG(KindMultipliers[0])},
    {"KindMultipliers20", 250, ISNG(KindMultipliers[20])},
    {"GuildInterest", 254, IINT(GuildInterest)},
    {"InfoIndex", 256, IINT(InfoIndex)},
    {"KnowledgeSpell", 258, IINT(Extras[0])},
    {"Uniqueness", 264, IINT(Extras[3])},
    {"Picture", 266, IINT(Extras[4])},
    {"Sounds1", 270, IINT(Sounds1[0])},
    {"Sounds2", 278, IINT(Sounds2[0])},
    {"Sounds3", 286, IINT(Sounds3[0])},
    {"Sounds4", 294, IINT(Sounds4[0])},
    {"Reserved302", 302, IINT(Reserved302)},
};

// The result begins with a two-byte count and the name's characters, and the fields follow
// directly. The copy is made for the same reason as in EntryFileBytes.
Bytes ItemBytes(const vx::ItemRecord& r) {
    vx::ItemRecord copy = r;
    vx::RecordWriter writer;
    Transfer(writer, copy);
    return writer.Take();
}

class ItemFieldTest : public testing::TestWithParam<ItemFieldCase> {};

TEST_P(ItemFieldTest, SitsAtItsOffsetAfterTheName) {
    const auto& c = GetParam();
    vx::ItemRecord blank;
    // Both records get the same name, so the fields start at the same place in both. "Long Sword"
    // has 10 characters, which puts ItemID at byte 12 and Reserved302 at 314, ending at 316.
    blank.Name = "Long Sword";
    vx::ItemRecord marked = blank;
    c.set(marked);
    const Bytes before = ItemBytes(blank);
    const Bytes after = ItemBytes(marked);
    ASSERT_EQ(after.size(), 316u); // 2 + 10 + 304
    const Bytes want = Expected(c.kind, 0, false);
    const std::size_t at = 12 + c.offset;
    ExpectOnlyChanged(before, after, at, want);
}

INSTANTIATE_TEST_SUITE_P(Fields, ItemFieldTest, testing::ValuesIn(kItemFields), vxtest::ParamName());

TEST(ItemRecordForm, ReadsBackAndFindsRowsById) {
    vx::ItemRecord sword;
    sword.Name = "Long Sword";
    sword.ItemID = 40;
    sword.Specials[5] = 2.5f;
    sword.Extras[4] = 12;
    const Bytes bytes = ItemBytes(sword);
    // ItemFromFields takes the name separately, so the count and the name, 2 + 10 bytes, are
    // skipped. Exactly 304 bytes remain, and one byte fewer must throw.
    const auto fields = std::span(bytes).subspan(12);
    const vx::ItemRecord back = vx::ItemFromFields("Long Sword", fields);
    EXPECT_EQ(back, sword);
    EXPECT_EQ(back.Picture(), 12);
    EXPECT_THROW(vx::ItemFromFields("Long Sword", fields.first(303)), vx::DataError);

    // Rows 1 and 2 share an ID to show that the lowest index wins. The count of 3 limits the
    // search although the table has four rows, so ID 77 in row 3 is not found.
    std::vector<vx::ItemRecord> table(4);
    table[1].ItemID = 40;
    table[2].ItemID = 40;
    table[3].ItemID = 77; // the blank row past the count is not searched
    EXPECT_EQ(vx::FindItemIndex(table, 3, 40), 1);
    EXPECT_EQ(vx::FindItemIndex(table, 3, 77), -1);
    // An empty table gives -1 even for ID 0, the ID least likely to be told apart from a blank
    // row.
    EXPECT_EQ(vx::FindItemIndex({}, 0, 0), -1);
}

} // namespace

// The sizes the headers check at compile time, checked again at run time for builds
// whose compiler cannot evaluate them there.
TEST(RecordLayoutSizes, MatchTheRecordTables) {
    // LayoutSize takes true for the memory form and false for the file form. A maze position is
    // three Integers without text or holes, so both its sizes are 6.
    const struct {
        const char* record;
        std::size_t memory, file, wantMemory, wantFile;
    } cases[] = {
        {"inventory entry", vx::LayoutSize<vx::InventoryEntry>(true),
         vx::LayoutSize<vx::InventoryEntry>(false), vx::kInventoryEntryMemorySize,
         vx::kInventoryEntryFileSize},
        {"guild entry", vx::LayoutSize<vx::GuildEntry>(true), vx::LayoutSize<vx::GuildEntry>(false),
         vx::kGuildEntryMemorySize, vx::kGuildEntryFileSize},
        {"companion entry", vx::LayoutSize<vx::CompanionEntry>(true),
         vx::LayoutSize<vx::CompanionEntry>(false), vx::kCompanionEntryMemorySize,
         vx::kCompanionEntryFileSize},
        {"maze position", vx::LayoutSize<vx::MazePosition>(true), vx::LayoutSize<vx::MazePosition>(false), 6,
         6},
        {"character", vx::LayoutSize<CharacterRecord>(true), vx::LayoutSize<CharacterRecord>(false),
         vx::kCharacterMemorySize, vx::kCharacterFileSize},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.memory, c.wantMemory) << c.record;
        EXPECT_EQ(c.file, c.wantFile) << c.record;
    }
}
