// The vocabulary tables, the monster kind ranges, races, guilds and guild titles.
#include "client/data/game_tables.hpp"
#include "client/foundation/game_state.hpp"
#include "client/foundation/program_role.hpp"
#include "client/rules/game_vocabulary.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/race_guild_records.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One row of the table test. The rows with text must come first, so filled is both their count and
// the index of the first empty row: StateNames has 10 rows and 7 filled, so rows 0 to 6 hold text
// and 7 to 9 are empty.
struct TableCase {
    std::string name;
    vx::NameTable table;
    std::size_t rows;   // declared rows
    std::size_t filled; // rows with text
    std::string first, last;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class VocabularyTableTest : public testing::TestWithParam<TableCase> {};

// Only the first and last texts are compared here, so two inner rows could change places
// unnoticed; the test of single rows further down pins some of those.
TEST_P(VocabularyTableTest, HasItsRowsInOrderAndEmptyRowsPastThem) {
    const auto& c = GetParam();
    // An assertion rather than an expectation, because the accesses below index the table by the
    // numbers of the case and would run past a shorter table.
    ASSERT_EQ(c.table.size(), c.rows);
    EXPECT_EQ(c.table.front(), c.first);
    // Needs at least one filled row: with 0 the unsigned subtraction would wrap round to a huge
    // index.
    EXPECT_EQ(c.table[c.filled - 1], c.last);
    // The equality works both ways: a gap among the filled rows fails, and so does a text in the
    // spare rows. For DeathStateNames rows 0 to 7 must hold text and row 8 must not.
    for (std::size_t i = 0; i < c.rows; ++i)
        EXPECT_EQ(c.table[i].empty(), i >= c.filled) << "row " << i;
}

// Four tables have one or more spare rows: StateNames, DeathStateNames, SpellClassNames and
// MazeFeatureNames. For the others both counts are equal, and the loop only proves that no row is
// blank. A row added to a table changes its counts here, and its last text too if it goes at the
// end.
INSTANTIATE_TEST_SUITE_P(
    Tables, VocabularyTableTest,
    testing::ValuesIn(std::vector<TableCase>{
        {"SpellKillWords", vx::SpellKillWords, 17, 17, "Melted", "Teleported"},
        {"MonsterMatchNames", vx::MonsterMatchNames, 5, 5, "1+ Level Below", "Specific Monster"},
        {"TrapNames", vx::TrapNames, 18, 18, "Not Trapped", "Destruction"},
        {"ActionNames", vx::ActionNames, 4, 4, "None", "Spell"},
        {"ContainerNames", vx::ContainerNames, 2, 2, "Box", "Chest"},
        {"CountWords", vx::CountWords, 12, 12, "Zero", "A Lot"},
        {"StateNames", vx::StateNames, 10, 7, "Poisoned", "Protected"},
        {"DeathStateNames", vx::DeathStateNames, 9, 8, "Dead", "Rock"},
        {"SpellClassNames", vx::SpellClassNames, 24, 23, "Fire", "Zeriza Movement"},
        {"SizeNames", vx::SizeNames, 6, 6, "Very Small", "Huge"},
        {"StatNames", vx::StatNames, 6, 6, "Strength", "Dexterity"},
        {"ResistanceNames", vx::ResistanceNames, 11, 11, "Fire", "Acid"},
        {"AbilityNames", vx::AbilityNames, 9, 9, "Thieving", "Sight"},
        {"MonsterPropertyNames", vx::MonsterPropertyNames, 6, 6, "See Invisible",
         "Complete Weapon Resistance"},
        {"SpecialAbilityNames", vx::SpecialAbilityNames, 16, 16, "Levitate", "SpellStrike"},
        {"SpecialAttackNames", vx::SpecialAttackNames, 15, 15, "Poison", "Behead"},
        {"SexNames", vx::SexNames, 2, 2, "Male", "Female"},
        {"DirectionNames", vx::DirectionNames, 4, 4, "North", "West"},
        {"AlignmentNames", vx::AlignmentNames, 3, 3, "Good", "Evil"},
        {"AlignmentMarks", vx::AlignmentMarks, 4, 4, "(u)", "(e)"},
        {"MazeFeatureNames", vx::MazeFeatureNames, 27, 26, "Right Wall", "Lava"},
    }),
    vxtest::ParamName());

// Numbers stored in data files select these rows, so moving a row would silently give old data
// another meaning. The comparison is letter by letter, so the spelling of each text is pinned as
// well.
TEST(Vocabulary, RowsThatCodesInDataFilesPointAt) {
    EXPECT_EQ(vx::ResistanceNames[6], "Magic");
    EXPECT_EQ(vx::AbilityNames[7], "Breathing");
    EXPECT_EQ(vx::SpecialAbilityNames[13], "Modify Hits");
    EXPECT_EQ(vx::DeathStateNames[5], "Annihalated");
    EXPECT_EQ(vx::MazeFeatureNames[23], "Random Teleporter");
    EXPECT_EQ(vx::SpellClassNames[12], "Dispell");
}

// CountWords has 12 rows, 0 to 11, and the last one is the catch-all. 11 is the first count to
// land there; 500 lies far past the table, so the function has to limit the index before it reads.
TEST(Vocabulary, CountsAboveTenReadALot) {
    EXPECT_EQ(vx::CountWord(0), "Zero");
    EXPECT_EQ(vx::CountWord(10), "Ten");
    EXPECT_EQ(vx::CountWord(11), "A Lot");
    EXPECT_EQ(vx::CountWord(500), "A Lot");
}

// Currency is a whole number of ten-thousandths, so entry 3 is 2^3 = 8, stored as 80000. The shift
// in the last line starts from a 64-bit one because a shift by 35 does not fit a 32-bit int.
TEST(Vocabulary, PowersOfTwoAreScaledCurrency) {
    EXPECT_EQ(vx::PowersOfTwo[0], 10000);
    EXPECT_EQ(vx::PowersOfTwo[3], 80000);
    EXPECT_EQ(vx::PowersOfTwo[35], (std::int64_t{1} << 35) * 10000);
}

// One layout of the monster table with the spans expected from it. The position in ranges is the
// kind, and each pair holds the first and last record index; -1 stands for an end that was not
// found.
struct KindCase {
    std::string name;
    std::vector<std::int16_t> kinds; // kind of each monster record, in table order
    // Sets how many spans come back, whatever kinds occur in the records: kinds 0 and 1 with a
    // count of 1 give a single span, and an empty table with a count of 2 still gives two.
    int kindCount;
    std::vector<std::pair<int, int>> ranges;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class MonsterKindRangeTest : public testing::TestWithParam<KindCase> {};

TEST_P(MonsterKindRangeTest, RecordsTheFirstRunOfEachKind) {
    const auto& c = GetParam();
    std::vector<vx::MonsterKindSpan> ranges;
    // The output starts empty, and the call must size it to one span for each kind. Both
    // assertions stop the test before the loop could index expected pairs that do not exist.
    ASSERT_TRUE(vx::monSetupTypes(c.kinds, c.kindCount, ranges));
    ASSERT_EQ(ranges.size(), c.ranges.size());
    for (std::size_t k = 0; k < ranges.size(); ++k) {
        EXPECT_EQ(ranges[k].first, c.ranges[k].first) << "kind " << k;
        EXPECT_EQ(ranges[k].last, c.ranges[k].second) << "kind " << k;
    }
}

// In each layout the highest kind ends at the last record of the table, whatever that record's
// kind: in SecondRunIgnored kind 1 starts at 1 and ends at 2, though record 2 is of kind 0. A
// lower kind whose run reaches the end of the table keeps -1 as its last, as kind 0 does in
// ReversedKindsNotLast. A span can therefore have its last below its first, or a last without a
// first.
INSTANTIATE_TEST_SUITE_P(Layouts, MonsterKindRangeTest,
                         testing::ValuesIn(std::vector<KindCase>{
                             {"Contiguous", {0, 0, 1, 1, 1, 2}, 3, {{0, 1}, {2, 4}, {5, 5}}},
                             {"KindWithoutRecords", {0, 0, 2, 2}, 3, {{0, 1}, {-1, -1}, {2, 3}}},
                             {"ReversedKindsNotLast", {1, 0}, 3, {{1, -1}, {0, 0}, {-1, 1}}},
                             {"ReversedKindLast", {1, 0}, 1, {{1, 1}}},
                             {"SecondRunIgnored", {0, 1, 0}, 2, {{0, 0}, {1, 2}}},
                             {"NoMonsters", {}, 2, {{-1, -1}, {-1, -1}}},
                         }),
                         vxtest::ParamName());

struct TitleCase {
    std::string name;
    std::vector<vx::GuildTitleEntry> titles;
    int guild, level;
    std::string expected;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.name;
}

// Each entry is the guild, the lowest level for the title, and the title. The two entries at level
// 10 settle ties, and the entry of guild 1 with minimum 0 would show up at level 0 if the guild
// were not compared.
const std::vector<vx::GuildTitleEntry> kGuildTwo = {{2, 1, "A"}, {2, 10, "B"}, {2, 10, "C"}, {1, 0, "Other"}};

class GuildTitleTest : public testing::TestWithParam<TitleCase> {};

// Among the entries of the guild whose minimum is not above the level, the greatest minimum wins,
// and an equal one does not replace an earlier one. At level 10 "B" and "C" both qualify and "B"
// stays. With no such entry the answer is "Adventurer".
TEST_P(GuildTitleTest, TakesTheHighestMinimumReached) {
    const auto& c = GetParam();
    EXPECT_EQ(vx::qvCharGetGuildTitle(c.titles, c.guild, c.level), c.expected);
}

// Unsorted shows that file order does not decide: level 25 reaches both minimums, 20 and 3, and
// "High" wins although "Low" comes later.
INSTANTIATE_TEST_SUITE_P(Titles, GuildTitleTest,
                         testing::ValuesIn(std::vector<TitleCase>{
                             {"BelowSecondTitle", kGuildTwo, 2, 9, "A"},
                             {"EqualLevelsKeepTheEarlierEntry", kGuildTwo, 2, 10, "B"},
                             {"AboveAll", kGuildTwo, 2, 50, "B"},
                             {"BelowFirstTitle", kGuildTwo, 2, 0, "Adventurer"},
                             {"GuildWithoutTitles", kGuildTwo, 3, 10, "Adventurer"},
                             {"NoTitlesFileGuild0", {{0, 0, "Adventurer"}}, 0, 7, "Adventurer"},
                             {"NoTitlesFileOtherGuild", {{0, 0, "Adventurer"}}, 4, 7, "Adventurer"},
                             {"CountZeroGivesTheEmptyTitle", {vx::GuildTitleEntry{}}, 0, 0, ""},
                             {"Unsorted", {{5, 20, "High"}, {5, 3, "Low"}}, 5, 25, "High"},
                         }),
                         vxtest::ParamName());

// The form without a list reads the program-wide title table, so the tables are reset before and
// after to keep these two titles out of other tests.
TEST(GuildTitles, AreLookedUpInTheLoadedTable) {
    vx::ResetGameTables();
    vx::Tables().GuildTitleTable = {{2, 1, "A"}, {2, 10, "B"}};
    EXPECT_EQ(vx::qvCharGetGuildTitle(2, 9), "A");
    EXPECT_EQ(vx::qvCharGetGuildTitle(0, 99), "Adventurer");
    vx::ResetGameTables();
}

// A race record's fields after its name, as the data file lays them.
Bytes RaceFields() {
    // The writer appends without gaps, so the order of the calls is the file layout. The sizes add
    // up to 102 bytes: 12 + 2 + 12 + 2 + 22 + 2 + 4 + 2 + 2 + 2 + 4 + 36.
    vx::RecordWriter w;
    for (std::int16_t i = 0; i < 6; ++i)
        w.Integer(static_cast<std::int16_t>(3 + i)); // StatMinimum
    // Bytes 12 and 13, between the two stat blocks. No check reads them back, but leaving them out
    // would shift all that follows by two bytes.
    w.Integer(std::int16_t{-5});
    for (std::int16_t i = 0; i < 6; ++i)
        w.Integer(static_cast<std::int16_t>(18 + i)); // StatMaximum
    w.Integer(std::int16_t{12});                      // InfoIndex
    for (std::int16_t i = 0; i < 11; ++i)
        w.Integer(static_cast<std::int16_t>(10 * i)); // Resistance
    w.Integer(std::int16_t{0});
    w.Long(std::int32_t{5});     // AllowedAlignments: Good and Evil
    w.Integer(std::int16_t{2});  // Size
    w.Integer(std::int16_t{25}); // StatPoints
    // Lands at byte 60, after Size at 56 and StatPoints at 58, and is read back as Field60.
    w.Integer(std::int16_t{400});
    w.Single(0.5f); // ExperienceFactor
    for (int i = 0; i < 9; ++i)
        w.Single(static_cast<float>(i) + 0.25f); // Ability
    return w.Take();
}

// The last elements of the arrays are checked because a wrong element count or size shows there
// first: StatMinimum[5] is 3 + 5 = 8 and Resistance[10] is 10 x 10 = 100.
TEST(RaceRecords, FieldsSitAtTheirFileOffsets) {
    const Bytes fields = RaceFields();
    ASSERT_EQ(fields.size(), vx::kRaceFieldsSize);
    const vx::RaceRecord race = vx::RaceFromFields("Dwarven", fields);
    EXPECT_EQ(race.StatMinimum[5], 8);
    EXPECT_EQ(race.StatMaximum[0], 18);
    EXPECT_EQ(race.InfoIndex, 12);
    EXPECT_EQ(race.Resistance[10], 100);
    EXPECT_EQ(race.AllowedAlignments, 5);
    EXPECT_EQ(race.Size, 2);
    EXPECT_EQ(race.StatPoints, 25);
    EXPECT_EQ(race.Field60, 400);
    EXPECT_FLOAT_EQ(race.ExperienceFactor, 0.5f);
    EXPECT_FLOAT_EQ(race.Ability[8], 8.25f);
    // On file with its 7-character name the record takes 111 bytes.
    vx::RaceRecord copy = race;
    // The 111 bytes are 102 of fields, 7 of name and 2 more in front of the fields.
    vx::RecordWriter w;
    Transfer(w, copy);
    EXPECT_EQ(w.bytes().size(), 111u);
    // 101 bytes are one short of a full set, and must be refused instead of giving a record with a
    // partly read last ability.
    EXPECT_THROW(vx::RaceFromFields("Dwarven", std::span(fields).first(101)), vx::DataError);
}

TEST(GuildRecords, FieldsSitAtTheirFileOffsets) {
    Bytes fields(vx::kGuildFieldsSize, 0);
    // Stores the low byte first. -2 becomes FE FF, which has to read back as a signed -2.
    auto put16 = [&fields](std::size_t at, int v) {
        fields[at] = static_cast<std::uint8_t>(v & 0xFF);
        fields[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    put16(2, 14);   // ADGrowthLevel
    put16(24, 9);   // StatRequirement(6)
    // DataBlockInteger takes the same byte offsets as the file, not element numbers.
    put16(140, 33); // guild data block Integers read by character creation
    put16(142, -2);
    put16(166, 7);
    fields[266] = 0x0F; // AllowedRaces
    put16(270, 4);      // GoldFactor
    put16(284, 30);     // ADLastLevel
    put16(290, 3);      // PenaltyWeight
    put16(294, 41);     // InfoIndex
    const vx::GuildRecord guild = vx::GuildFromFields("Fighter", fields);
    EXPECT_EQ(guild.ADGrowthLevel, 14);
    EXPECT_EQ(guild.StatRequirement[6], 9);
    EXPECT_EQ(guild.DataBlockInteger(140), 33);
    EXPECT_EQ(guild.DataBlockInteger(142), -2);
    EXPECT_EQ(guild.DataBlockInteger(166), 7);
    EXPECT_EQ(guild.AllowedRaces, 15);
    EXPECT_EQ(guild.GoldFactor, 4);
    EXPECT_EQ(guild.ADLastLevel, 30);
    EXPECT_EQ(guild.PenaltyWeight, 3);
    EXPECT_EQ(guild.InfoIndex, 41);
    vx::GuildRecord copy = guild;
    vx::RecordWriter w;
    Transfer(w, copy);
    EXPECT_EQ(w.bytes().size(), 313u); // 7-character name
    // Skips 9 bytes, the 7 of the name and 2 more, and compares all the remaining 304, so a field
    // written to the wrong place fails even if no line above reads it.
    EXPECT_EQ(Bytes(w.bytes().begin() + 9, w.bytes().end()), fields);
}

TEST(RaceRecords, BaseValuesAreCopiedIntoTheCharacter) {
    vx::ResetGameState();
    vx::RulesData().RaceTable.assign(2, vx::RaceFromFields("Dwarven", RaceFields()));
    auto& c = vx::Party().PartyCharacters[0];
    c.Race = 1;
    // The race supplies 11 resistances and 9 abilities, indexes 0 to 10 and 0 to 8. These two
    // values sit one past each range and must survive the copy.
    c.Resistances[11] = 77;
    c.Abilities[9] = 7.0f;
    vx::qvcharGNR(0);
    EXPECT_EQ(c.Resistances[3], 30);
    EXPECT_EQ(c.Resistances[11], 77);
    EXPECT_FLOAT_EQ(c.Abilities[0], 0.25f);
    EXPECT_FLOAT_EQ(c.Abilities[9], 7.0f);
    EXPECT_EQ(c.LightLevel, 3);
    vx::ResetGameState();
}

TEST(GameTables, StartUpLeavesOneBlankMember) {
    // Leftovers of an earlier game, so that the checks below prove a reset and not just a fresh
    // state.
    vx::Party().PartyCharacters.resize(3);
    vx::Party().TradeSlot = 4;
    vx::InitGameTables(nullptr);
    const auto& party = vx::Party();
    ASSERT_EQ(party.PartyCharacters.size(), 1u);
    EXPECT_EQ(party.PartyCharacters[0].Name, std::string(30, ' '));
    EXPECT_EQ(party.ChestRounds, std::vector<std::int16_t>(5, 0));
    EXPECT_EQ(party.PartyLevelMarks, std::vector<std::int16_t>(5, 0));
    EXPECT_EQ(party.TradeSlot, -1);
}

TEST(GameTables, TheServerKeepsItsTradeAndSkipsTheClientScreens) {
    // Records the order of the calls, which is part of what is checked.
    struct Hooks : vx::StartupHooks {
        std::vector<std::string> calls;
        void ResetMessageLog() override { calls.push_back("log"); }
        void InitScreenLayout() override { calls.push_back("layout"); }
        void InitializeModifierData() override { calls.push_back("modifiers"); }
    } hooks;
    vx::InitGameTables(&hooks);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"log", "layout", "modifiers"}));
    hooks.calls.clear();
    vx::SetProgramRole(vx::ProgramRole::Server);
    vx::Party().TradeSlot = 4;
    vx::InitGameTables(&hooks);
    // The role is program-wide, so it goes back to Client before anything is checked.
    vx::SetProgramRole(vx::ProgramRole::Client);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"modifiers"}));
    EXPECT_EQ(vx::Party().TradeSlot, 4);
    // Clears the trade slot that the server start-up left at 4.
    vx::ResetPartyState();
}

TEST(ItemTable, FindsTheFirstRowOfAnId) {
    vx::ResetRulesTables();
    EXPECT_EQ(vx::FindItemIndex(5), -1); // empty table
    auto& tables = vx::RulesData();
    tables.ItemTable.resize(4);
    // The table is one row longer than the count, as in the loaded item table.
    tables.ItemCount = 3;
    tables.ItemTable[1].ItemID = 5;
    tables.ItemTable[2].ItemID = 5;
    EXPECT_EQ(vx::FindItemIndex(5), 1);
    vx::ResetRulesTables();
}

} // namespace

namespace {

// Follows one race, one guild and one item from the raw loaded tables into the typed ones. The raw
// entries are filled by byte offset, so a wrong offset in the conversion shows as a wrong field.
TEST(RulesTables, AreConvertedFromTheLoadedBaseTables) {
    vx::ResetGameState();
    auto& base = vx::Tables();
    vx::RaceTableEntry race;
    race.Name = "Dwarven";
    const Bytes fields = RaceFields();
    std::copy(fields.begin(), fields.end(), race.Numeric.begin());
    base.data.RaceTable = {race, vx::RaceTableEntry{}};
    vx::GuildTableEntry guild;
    guild.Name = "Fighter";
    // Byte 290 is PenaltyWeight, the same offset as in the guild record test.
    guild.SetIntegerAt(290, 3);
    base.data.GuildTable = {guild};
    vx::ItemTableEntry item;
    item.Name = "Dagger";
    item.SetIntegerAt(0, 40);
    base.items.ItemTable = {vx::ItemTableEntry{}, item, vx::ItemTableEntry{}};
    // Counts rows 0 and 1 only; the dagger in row 1 is within it, and the blank third row is not.
    base.items.ItemCount = 2;
    vx::RefreshRulesTables();
    const auto& rules = vx::RulesData();
    ASSERT_EQ(rules.RaceTable.size(), 2u);
    EXPECT_EQ(rules.RaceTable[0].StatPoints, 25);
    ASSERT_EQ(rules.GuildTable.size(), 1u);
    EXPECT_EQ(rules.GuildTable[0].PenaltyWeight, 3);
    EXPECT_EQ(vx::FindItemIndex(40), 1);
    vx::ResetGameState();
}

} // namespace
