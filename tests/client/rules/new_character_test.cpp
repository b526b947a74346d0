// A new character's starting values and the names that cannot be made.
#include "client/rules/new_character.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "rules_fakes.hpp"
#include "tests/support/data_fakes.hpp"
#include "tests/support/param_name.hpp"

namespace {

using rulestest::RulesFixture;

// Fills everything CreateCharData reads before each test: the dungeon entry, system header, race
// and guild tables, and party slot 0 as the creation screen leaves it. CreateCharData returns -1
// on success and 0 on failure, and writes its result into that same slot.
class NewCharacterTest : public RulesFixture {
  protected:
    void SetUp() override {
        RulesFixture::SetUp();
        auto& tables = vx::RulesData();
        // The two coordinates differ so that a swap of MazeX and MazeZ would show.
        tables.DungeonEntryX = 4;
        tables.DungeonEntryZ = 9;
        vx::System().LoadedSystemHeader.SystemCode = "VXSYS-TEST";
        vx::System().LoadedSystemHeader.SystemVersion = "2.1";
        vx::RaceRecord race;
        race.Resistance[0] = 25;
        race.Ability[8] = 3.0f;
        // The race sits at index 1 between two blank ones, so reading a neighbour would give a
        // resistance of 0 instead of 25.
        tables.RaceTable = {vx::RaceRecord{}, race, vx::RaceRecord{}};
        // Experience factors: guild 2's 1 and the race's 0.
        tables.GuildTable.resize(3);
        tables.GuildTable[2].ExperienceFactor = 1;
        // What the creation screen put there.
        auto& c = vx::Party().PartyCharacters[0];
        c.Race = 1;
        c.Alignment = 1;
        c.Sex = 1;
        c.CurrentGuild = 2;
        // Different values feed different results: the first and sixth, 14 and 13, go into the
        // ratings, and the second and third, 12 and 9, into the spell points.
        c.Attributes = {14, 12, 9, 11, 10, 13};
        c.Sketch = 3;
    }

    vxtest::RecordingWorldRecords records_; // the guild log
    // Must stay below records_, which it refers to. Members are destroyed in reverse order, so the
    // slot is gone before the recorder is.
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot_{records_};
};

// Checks the whole starting record, including the values that must survive from the creation
// screen, the guild log entry and the absence of screen calls.
TEST_F(NewCharacterTest, StartsWithTheGameStartingValues) {
    ASSERT_EQ(vx::CreateCharData("Aric", false), -1);
    const auto& c = vx::Party().PartyCharacters[0];
    // Text fields have a fixed width filled with spaces, so comparisons need the padded form: 30
    // for the name, 22 for the system code and 5 for the version.
    EXPECT_EQ(c.Name, vx::PadText("Aric", 30));
    EXPECT_EQ(c.MultiplayerCharacter, 0);
    // 5840 days is 16 years of 365 days.
    EXPECT_FLOAT_EQ(c.AgeDays, 5840.0f);
    EXPECT_EQ(c.Facing, 1);
    // Money is held in ten-thousandths, so 125 gold is stored as 1250000.
    EXPECT_EQ(c.Gold, 125 * 10000LL);
    EXPECT_EQ(c.BankGold, 0);
    EXPECT_EQ(c.MaxHits, 15);
    EXPECT_EQ(c.Hits, 15);
    EXPECT_EQ(c.ExtraSwings, 0);
    // The full ratings: 10, 4 for the first attribute's 14 and 2 for the sixth's 13.
    EXPECT_FLOAT_EQ(c.Attack, 16.0f);
    EXPECT_FLOAT_EQ(c.Defence, 16.0f);
    EXPECT_EQ(c.Guilds[2].Level, 1);
    EXPECT_EQ(c.Guilds[0].Level, 0);
    EXPECT_EQ(c.Slot, 0);
    EXPECT_EQ(c.MazeX, 4);
    EXPECT_EQ(c.MazeZ, 9);
    EXPECT_EQ(c.MazeLevel, 0);
    EXPECT_EQ(c.CarriedCharacter, -1);
    EXPECT_EQ(c.CellGroup, -1);
    EXPECT_EQ(c.PartyOptions, (std::array<std::int16_t, 6>{-1, -1, 0, 0, 0, 1}));
    // Five points for each point of the second and third attributes: 60 + 45 = 105.
    EXPECT_EQ(c.SpellPoints, 12 * 5 + 9 * 5);
    EXPECT_EQ(c.WieldedItem, (std::array<std::int16_t, 2>{-1, -1}));
    // The time of day is dropped rather than rounded, as 45000.6 would round to 45001. The day is
    // then scaled by 10000 like the money.
    EXPECT_EQ(c.Statistics[6], 45000 * 10000LL); // the clock's day (45000.6)
    EXPECT_EQ(c.UniqueID.size(), 22u);
    EXPECT_NE(vx::TrimmedName(c.UniqueID), "");
    EXPECT_EQ(c.SystemCode, vx::PadText("VXSYS-TEST", 22));
    EXPECT_EQ(c.SystemVersion, "2.1  ");
    EXPECT_EQ(c.PinnedExperience, 45) << "one below what level 2 needs in the new guild";
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(c.QuickBuffers[static_cast<std::size_t>(i)], -1);
    // Only the first ten entries are set to -1; the one after them keeps 0. The fifth companion
    // and inventory entry 40 are likewise left at their defaults, so -1 must not be expected
    // across the whole arrays.
    EXPECT_EQ(c.QuickBuffers[10], 0);
    for (int i = 0; i < 4; ++i) {
        const auto& companion = c.Companions[static_cast<std::size_t>(i)];
        EXPECT_EQ(companion.Name, vx::PadText(" ", 15));
        EXPECT_EQ(companion.MonsterType, -1);
        EXPECT_EQ(companion.MonsterID, -1);
    }
    EXPECT_EQ(c.Companions[4], vx::CompanionEntry{});
    for (int slot = 0; slot < 40; ++slot) {
        EXPECT_EQ(c.Inventory[static_cast<std::size_t>(slot)].TableIndex, -1);
        EXPECT_EQ(c.Inventory[static_cast<std::size_t>(slot)].ItemID, -1);
        EXPECT_EQ(c.BankItems[static_cast<std::size_t>(slot)].TableIndex, -1);
    }
    EXPECT_EQ(c.Inventory[40], vx::InventoryEntry{});
    // Kept from the creation screen; race values through the special values.
    EXPECT_EQ(c.Sketch, 3);
    EXPECT_EQ(c.Sex, 1);
    EXPECT_EQ(c.Resistances[0], 25);
    EXPECT_FLOAT_EQ(c.Abilities[8], 3.0f);
    EXPECT_EQ(c.LightLevel, 3);
    EXPECT_TRUE(fake_.calls.empty()) << "out of play the specials refresh no pane";
    // Stops the test when the log is empty, since the lines below index its first entry.
    ASSERT_EQ(records_.guildLog.size(), 1u);
    EXPECT_EQ(records_.guildLog[0].characterIndex, 0);
    EXPECT_EQ(records_.guildLog[0].guild, 2);
    EXPECT_EQ(records_.guildLog[0].text, "\"Aric\" joined our guild.");
}

// The connection number becomes the user key and the character is flagged as multiplayer, where
// the single-player test above expects a flag of 0.
TEST_F(NewCharacterTest, AMultiplayerCharacterTakesTheConnectionAsItsKey) {
    fake_.multiplayer = true;
    fake_.ownConnectionId = 31;
    ASSERT_EQ(vx::CreateCharData("Aric", false), -1);
    EXPECT_EQ(vx::Party().PartyCharacters[0].UserKey, 31);
    EXPECT_EQ(vx::Party().PartyCharacters[0].MultiplayerCharacter, 1);
}

TEST_F(NewCharacterTest, StartingItemsOfTheGuildAreAddedEquippedAndIdentified) {
    auto& tables = vx::RulesData();
    tables.ItemTable.resize(3);
    // One less than the table's size: entry 0 and the item at index 1 count, and a blank entry
    // follows.
    tables.ItemCount = 2;
    tables.ItemTable[1].ItemID = 40;
    // Each guild has the bit of its own index, so guild 2 needs 1 << 2 = 4; without it the item
    // would not be one this character may use.
    tables.ItemTable[1].GuildMask = 1 << 2; // the new character's guild may use it
    vx::Tables().data.ItemClassTable = {{"Blade", 0}};
    vx::Tables().data.ItemCategoryTable = {{"Weapon", 2}}; // two wielded at most
    // The first number is the guild and the second the item ID. Row one applies, row two belongs
    // to guild 1 and is passed over, and row three names ID 99, which is not in the item table.
    vx::Tables().data.StartingItemTable = {{2, 40, 0}, {1, 40, 0}, {2, 99, 0}};
    ASSERT_EQ(vx::CreateCharData("Aric", true), -1);
    const auto& c = vx::Party().PartyCharacters[0];
    EXPECT_EQ(c.Inventory[0].TableIndex, 1);
    EXPECT_EQ(c.Inventory[0].IDLevel, 0);
    EXPECT_EQ(c.Inventory[0].Equipped, 1);
    // The 1 matches the item's table index, not its inventory slot, which is 0.
    EXPECT_EQ(c.WieldedItem[0], 1);
    EXPECT_EQ(c.EquippedByClass[0], 1);
    EXPECT_EQ(c.Inventory[1].TableIndex, -1);
    // Two calls for three rows: the row for guild 1 makes none, and the unknown ID 99 is still
    // passed on as index -1. That second call fills no slot and reports no error.
    EXPECT_EQ(fake_.calls, (std::vector<std::string>{"qvcharAddItem 0 1", "qvcharAddItem 0 -1"}));
    EXPECT_TRUE(reports_.empty());
}

// Items are asked for, but the only row belongs to guild 1 and the character is in guild 2, so the
// add call is not even tried.
TEST_F(NewCharacterTest, AGuildWithoutStartingItemsGivesNone) {
    vx::Tables().data.StartingItemTable = {{1, 40, 0}};
    ASSERT_EQ(vx::CreateCharData("Aric", true), -1);
    EXPECT_TRUE(fake_.calls.empty()) << "no items";
    EXPECT_EQ(vx::Party().PartyCharacters[0].Inventory[0].TableIndex, -1);
}

TEST_F(NewCharacterTest, AnErrorIsReportedAndGivesZero) {
    // The fixture's guild table has indexes 0 to 2, so 16 is out of range. The error is caught
    // inside CreateCharData: the caller sees 0 and a report, not an exception.
    vx::Party().PartyCharacters[0].CurrentGuild = 16;
    EXPECT_EQ(vx::CreateCharData("Aric", false), 0);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0], "Error 'Subscript out of range' occurred in (VEXMOR)modCharacter:CreateCharData!");
}

// The name labels the test, the text is the character name tried, and refused is the expected
// verdict.
struct NameCase {
    std::string name;
    std::string text;
    bool refused;
};

// GoogleTest finds this by argument type and prints the label, which keeps the control characters
// in some of the texts out of the test output.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class CharacterNameTest : public RulesFixture, public testing::WithParamInterface<NameCase> {};

// Tries each name twice: on the refusal check alone, then through CreateCharData to show that
// creation applies the same check.
TEST_P(CharacterNameTest, NamesThatWouldBreakAMessageAreRefused) {
    const auto& c = GetParam();
    // An empty refusal text means the name is accepted.
    EXPECT_EQ(vx::CharacterNameRefusal(c.text).empty(), !c.refused);
    const int result = vx::CreateCharData(c.text, false);
    if (c.refused) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(fake_.log, std::vector<std::string>{
                                 "A character name may not contain \"~!:\", \"|||\" or control characters!"});
        // The slot's name is still blank, so the refusal comes before the new name is stored.
        EXPECT_EQ(vx::Party().PartyCharacters[0].Name, std::string(30, ' '));
    }
}

// The cases sit on the edges of the rule: 0x7F is refused while 0xC6 passes, and incomplete marks
// such as two bars are allowed. The NUL case is built with an explicit length because a plain
// literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Names, CharacterNameTest,
                         testing::ValuesIn(std::vector<NameCase>{
                             {"Plain", "Aric the Bold", false},
                             {"Accented", "\xC6thelric", false},
                             {"FieldSeparator", "Bad~!:Name", true},
                             {"EndMark", "a|||b", true},
                             {"Tab", "Tab\tName", true},
                             {"NulFirst", std::string(1, '\0') + "x", true},
                             {"Delete", "x\x7F", true},
                             {"PartsOfMarks", "~! || :", false},
                         }),
                         vxtest::ParamName());

// The creation date is the day the character is made, at any time of that day.
TEST_F(NewCharacterTest, IsDatedTheDayItIsMadeAtAnyHour) {
    // The later times catch rounding: 45123.5 and above would become 45124, while the expected
    // value stays 451230000 for all six. Each pass simply makes the character again in slot 0.
    for (const double timeOfDay : {0.0, 0.25, 0.4999, 0.5, 0.75, 0.99999}) {
        vb::SetClock(45123.0 + timeOfDay);
        ASSERT_EQ(vx::CreateCharData("Aric", false), -1);
        EXPECT_EQ(vx::Party().PartyCharacters[0].Statistics[6], 45123 * 10000LL)
            << "time of day " << timeOfDay;
    }
}

} // namespace
