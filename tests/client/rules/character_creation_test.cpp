// Making a new character without its screen: choices that fit together and what a new
// choice undoes, the info and explanation texts, the statistic points, the portrait pick
// and the finish into the character file.
#include "client/rules/character_creation.hpp"

#include "client/foundation/settings.hpp"
#include "platform/registry/registry.hpp"
#include "platform/vbrt/strings.hpp"
#include "rules_fakes.hpp"
#include "tests/client/rules/creation_tables.hpp"
#include "tests/support/client_key.hpp"
#include "tests/support/data_fakes.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/temp_dir.hpp"

#include <fstream>

namespace {

using rulestest::RulesFixture;
using vx::StatValues;

// Records the hall of records' checks besides the fakes' other hooks.
class HallRecording : public rulestest::FakeServices {
  public:
    // The value arrives scaled by 10000 and integer division undoes that, so a statistic of 14
    // sent as 140000 is recorded as "Hall 0 0 14". HallCalls filters on the "Hall " prefix.
    void qvhalCheckRecord(int category, int index, std::int64_t value) override {
        calls.push_back("Hall " + std::to_string(category) + " " + std::to_string(index) + " " +
                        std::to_string(value / 10000));
    }
};

class CreationTest : public RulesFixture {
  protected:
    // The derived fixtures run this first and then add their own state. -1 means no choice yet,
    // and -1 in the first statistic alone marks all six as not dealt.
    void SetUp() override {
        RulesFixture::SetUp();
        vxtest::LoadCreationTables();
        auto& c = Member();
        c.Race = c.Alignment = c.Sex = c.CurrentGuild = -1;
        c.Attributes = {-1, 0, 0, 0, 0, 0};
    }
    static vx::CharacterRecord& Member() { return vx::Party().Member(0); }
    // Pool plus the six statistics is the invariant of every step: points only move between them.
    // For race 0 it is 10 + 6 x 13 = 88.
    static int Sum(const vx::StatPoints& p) {
        int total = p.Pool;
        for (auto v : Member().Attributes)
            total += v;
        return total;
    }
    vx::StatPoints points;
};

// ---- choices --------------------------------------------------------------------------------

struct OpenCase {
    std::string name;
    int guild, race, alignment;
    bool open;
};
// Both masks must accept: guild 1 refuses race 2, while guild 2 takes race 0 with alignment 1 but
// not with alignment 0. A missing race or alignment (-1) and a guild number without an entry
// answer false.
const std::vector<OpenCase> kOpenCases = {
    {"FighterTakesAnyone", 0, 2, 2, true},      {"MageRefusesOrcs", 1, 2, 2, false},
    {"MageTakesGoodElves", 1, 1, 0, true},      {"ThiefRefusesGood", 2, 0, 0, false},
    {"ThiefTakesNeutralHumans", 2, 0, 1, true}, {"NoRaceNoGuild", 0, -1, 0, false},
    {"NoAlignmentNoGuild", 0, 0, -1, false},    {"UnknownGuild", 9, 0, 0, false},
};
class GuildOpen : public CreationTest, public testing::WithParamInterface<OpenCase> {};
TEST_P(GuildOpen, FollowsTheRaceAndAlignmentMasks) {
    const auto& p = GetParam();
    EXPECT_EQ(vx::GuildOpenTo(p.guild, p.race, p.alignment), p.open);
}
INSTANTIATE_TEST_SUITE_P(Masks, GuildOpen, testing::ValuesIn(kOpenCases), vxtest::ParamName());

TEST_F(CreationTest, RacesAllowOnlyTheAlignmentsOfTheirMask) {
    // Rows are races 0 to 2, columns are Good, Neutral and Evil. Race 1 lacks Evil and race 2 has
    // nothing else.
    const std::vector<std::array<bool, 3>> expected = {
        {true, true, true}, {true, true, false}, {false, false, true}};
    for (int r = 0; r < 3; ++r)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(vx::RaceAllowsAlignment(r, a),
                      expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(a)])
                << r << " " << a;
    // No choice on either side counts as not allowed.
    EXPECT_FALSE(vx::RaceAllowsAlignment(0, -1));
    EXPECT_FALSE(vx::RaceAllowsAlignment(-1, 0));
}

// One click on a panel: 1 is race, 2 sex, 3 alignment, 4 guild. In before and after, -1 means not
// chosen, and for the pool that the points must be dealt again.
struct UndoCase {
    std::string name;
    int panel, value;
    std::array<int, 4> before; // race, alignment, guild, pool
    std::array<int, 4> after;
};
// The function only clears and does not store the clicked value: picking race 2 leaves race 0 in
// the record. A race click drops the guild and the pool even when the same race is clicked. An
// alignment or guild click drops the pool only when it also clears the race, because the points
// depend on the race; clearing just the guild or the alignment leaves the pool at 5.
const std::vector<UndoCase> kUndoCases = {
    {"RaceClearsGuildAndPool", 1, 0, {1, 0, 1, 12}, {1, 0, -1, -1}},
    {"RaceClearsAnAlignmentItLacks", 1, 2, {0, 0, 0, 5}, {0, -1, -1, -1}},
    {"RaceKeepsAnAlignmentItHas", 1, 1, {0, 1, -1, 5}, {0, 1, -1, -1}},
    {"AlignmentClearsARaceThatLacksIt", 3, 2, {1, 0, 0, 5}, {-1, 0, 0, -1}},
    {"AlignmentClearsAGuildThatLacksIt", 3, 0, {0, 1, 2, 5}, {0, 1, -1, 5}},
    {"AlignmentKeepsWhatFits", 3, 1, {1, 0, 1, 5}, {1, 0, 1, 5}},
    {"GuildClearsARaceItRefuses", 4, 1, {2, 2, 0, 5}, {-1, 2, 0, -1}},
    {"GuildClearsAnAlignmentItRefuses", 4, 2, {0, 0, 0, 5}, {0, -1, 0, 5}},
    {"GuildKeepsWhatFits", 4, 0, {2, 2, 1, 5}, {2, 2, 1, 5}},
    {"SexUndoesNothing", 2, 1, {1, 0, 1, 5}, {1, 0, 1, 5}},
    {"NamePanelUndoesNothing", 0, 0, {1, 0, 1, 5}, {1, 0, 1, 5}},
};
class UndoChoices : public CreationTest, public testing::WithParamInterface<UndoCase> {};
TEST_P(UndoChoices, ClearsOnlyTheConflictingChoices) {
    const auto& p = GetParam();
    auto& c = Member();
    c.Race = static_cast<std::int16_t>(p.before[0]);
    c.Alignment = static_cast<std::int16_t>(p.before[1]);
    c.CurrentGuild = static_cast<std::int16_t>(p.before[2]);
    points.Pool = static_cast<std::int16_t>(p.before[3]);
    vx::UndoConflictingChoices(p.panel, p.value, c, points);
    EXPECT_EQ((std::array<int, 4>{c.Race, c.Alignment, c.CurrentGuild, points.Pool}), p.after);
}
INSTANTIATE_TEST_SUITE_P(Conflicts, UndoChoices, testing::ValuesIn(kUndoCases), vxtest::ParamName());

struct ItalicCase {
    std::string name;
    int guild;
    StatValues stats;
    bool unmet;
};
// The order is strength, intelligence, wisdom, constitution, charisma, dexterity. Guild 0 wants 12
// strength and 10 constitution, so constitution 9 is unmet and 10 is met. The mage case falls
// short only in dexterity, 9 against 10, which shows that the comparison runs through to the last
// entry.
const std::vector<ItalicCase> kItalicCases = {
    {"NotDealtYetMissesAPositiveMinimum", 0, {-1, 0, 0, 0, 0, 0}, true},
    {"NotDealtYetMeetsAllZeroMinimums", 9, {-1, 0, 0, 0, 0, 0}, false},
    {"OnePointShort", 0, {12, 8, 8, 9, 8, 8}, true},
    {"ExactlyMet", 0, {12, 8, 8, 10, 8, 8}, false},
    {"LastStatisticShort", 1, {8, 14, 8, 8, 8, 9}, true},
};
class GuildItalics : public CreationTest, public testing::WithParamInterface<ItalicCase> {};
TEST_P(GuildItalics, MarkAGuildWhoseMinimumIsNotReached) {
    EXPECT_EQ(vx::GuildMinimumsUnmet(GetParam().guild, GetParam().stats), GetParam().unmet);
}
INSTANTIATE_TEST_SUITE_P(Minimums, GuildItalics, testing::ValuesIn(kItalicCases), vxtest::ParamName());

// All six statistics are listed, those with a minimum of 0 too. The explanation of the statistics
// panel writes the same numbers with three letters.
TEST_F(CreationTest, TheGuildInfoListsTheMinimumsWithTwoLetters) {
    EXPECT_EQ(vx::GuildRequirementText(vx::RulesData().GuildTable[0]),
              "Requires: 12 St, 0 In, 0 Wi, 10 Co, 0 Ch, 0 De");
}

TEST_F(CreationTest, TheRaceInfoListsTheMaximumsWithTwoLetters) {
    EXPECT_EQ(vx::RaceMaximumText(vx::RulesData().RaceTable[2]),
              "Highest: 19 St, 12 In, 12 Wi, 19 Co, 10 Ch, 14 De");
}

struct ExplanationCase {
    std::string name;
    // The described entry is the one whose text is shown and can differ from the race already
    // chosen in the record.
    int panel, described, race, alignment;
    std::string text;
};
// The race panel reads the described entry and ignores the chosen race, while the alignment panel
// does the reverse: race 0 is described there, yet the text names the chosen Elf. The statistics
// panel filters by race and alignment together, so a neutral Human loses the Paladin line although
// the race alone would allow it. The comma before "or" stays even with two guilds.
const std::vector<ExplanationCase> kExplanations = {
    {"RaceWithEveryAlignment", 1, 0, -1, -1,
     "This race can be of Good, Neutral, or Evil alignment, and a member of the Fighter, Mage, Thief, or "
     "Paladin "
     "guilds."},
    {"RaceWithOneAlignment", 1, 2, -1, -1,
     "This race can be of Evil alignment, and a member of the Fighter, or Thief guilds."},
    {"AlignmentPanelNamesTheChosenRacesGuilds", 3, 0, 1, -1,
     "With the chosen race of Elf, your character will be able to join the Fighter, Mage, and Thief guilds."},
    {"StatisticsListTheOpenGuilds", 5, 0, 0, 1,
     "Use the right and left mouse buttons to add and subtract stat points.  Guild requirements are as "
     "follows:\r\n\r\nFighter -- 12 Str, 0 Int, 0 Wis, 10 Con, 0 Cha, 0 Dex\r\nMage -- 0 Str, 14 Int, 0 Wis, "
     "0 "
     "Con, 0 Cha, 10 Dex\r\nThief -- 0 Str, 0 Int, 0 Wis, 0 Con, 0 Cha, 14 Dex\r\n"},
    {"OtherPanelsAreEmpty", 2, 0, 0, 0, ""},
    {"NoDescribedRaceIsEmpty", 1, -1, 0, 0, ""},
};
class Explanations : public CreationTest, public testing::WithParamInterface<ExplanationCase> {};
TEST_P(Explanations, ReadAsWritten) {
    const auto& p = GetParam();
    Member().Race = static_cast<std::int16_t>(p.race);
    Member().Alignment = static_cast<std::int16_t>(p.alignment);
    EXPECT_EQ(vx::CreationExplanation(p.panel, p.described, Member()), p.text);
}
INSTANTIATE_TEST_SUITE_P(Panels, Explanations, testing::ValuesIn(kExplanations), vxtest::ParamName());

// ---- statistic points -----------------------------------------------------------------------

TEST_F(CreationTest, OpeningTheStatisticsWithoutARaceDealsRaceZero) {
    // With race -1 there is no table entry to deal from, so the call itself stores race 0. The
    // minimums are the race base of 8, and 6 x 13 + 10 gives the race's total of 88.
    vx::DealStatPoints(Member(), points);
    EXPECT_EQ(Member().Race, 0);
    EXPECT_EQ(points.Pool, 10);
    EXPECT_EQ(Member().Attributes, (StatValues{13, 13, 13, 13, 13, 13}));
    EXPECT_EQ(points.Minimum, (StatValues{8, 8, 8, 8, 8, 8}));
    EXPECT_EQ(Sum(points), vx::StatPointTotal(vx::RulesData().RaceTable[0]));
}

// Opening the panel again must not throw away moved points. The step takes strength from 11 to 12
// and the pool from 8 to 7, and the second deal leaves both. Only the race click, which sets the
// pool to -1, makes the third deal start over at 11 and 8.
TEST_F(CreationTest, DealtPointsAreKeptUntilThePoolIsCleared) {
    Member().Race = 1;
    vx::DealStatPoints(Member(), points);
    ASSERT_EQ(vx::StepStatPoint(0, true, Member(), points), vx::StatStep::Moved);
    vx::DealStatPoints(Member(), points);
    EXPECT_EQ(Member().Attributes[0], 12);
    EXPECT_EQ(points.Pool, 7);
    vx::UndoConflictingChoices(vx::kPanelRace, 1, Member(), points);
    vx::DealStatPoints(Member(), points);
    EXPECT_EQ(Member().Attributes[0], 11);
    EXPECT_EQ(points.Pool, 8);
}

struct StepCase {
    std::string name;
    int race, guild, stat;
    bool up;
    int steps;           // held: the first step and then the ticks
    int movedBeforeStop; // points moved before the step that stopped
    // RefusedAtLimit is the answer at the race's own maximum or base; an empty pool or a guild
    // minimum above the base answers Refused.
    vx::StatStep stop;
};
const std::vector<StepCase> kSteps = {
    // Human Strength 13, maximum 18, pool 10: five steps reach the maximum.
    {"AddStopsAtTheRaceMaximum", 0, -1, 0, true, 20, 5, vx::StatStep::RefusedAtLimit},
    // Orc pool 2: the pool runs dry first.
    {"AddStopsWhenThePoolIsEmpty", 2, -1, 1, true, 20, 2, vx::StatStep::Refused},
    // Human Wisdom 13 down to the race base 8.
    {"TakeStopsAtTheRaceBase", 0, -1, 2, false, 20, 5, vx::StatStep::RefusedAtLimit},
    // Human Strength 13 with the Fighter's 12 chosen: one point only.
    {"TakeStopsAtTheGuildMinimum", 0, 0, 0, false, 20, 1, vx::StatStep::Refused},
};
class HeldSteps : public CreationTest, public testing::WithParamInterface<StepCase> {};
// Holding the button is played as repeated single steps until the first refusal. The total is
// checked after the refused step too, so a refusal that still moved a point would fail here.
TEST_P(HeldSteps, KeepTheTotalAndStopAtTheLimit) {
    const auto& p = GetParam();
    Member().Race = static_cast<std::int16_t>(p.race);
    Member().CurrentGuild = static_cast<std::int16_t>(p.guild);
    vx::DealStatPoints(Member(), points);
    const int total = vx::StatPointTotal(vx::RulesData().RaceTable[static_cast<std::size_t>(p.race)]);
    const int start = Member().Attributes[static_cast<std::size_t>(p.stat)];
    int moved = 0;
    vx::StatStep last = vx::StatStep::Moved;
    // The cap of 20 is well above the longest run of five steps, so the loop ends by refusal and
    // not by running out of ticks.
    for (int i = 0; i < p.steps && last == vx::StatStep::Moved; ++i) {
        last = vx::StepStatPoint(p.stat, p.up, Member(), points);
        if (last == vx::StatStep::Moved) ++moved;
        ASSERT_EQ(Sum(points), total) << "after step " << i;
        ASSERT_GE(points.Pool, 0);
    }
    EXPECT_EQ(moved, p.movedBeforeStop);
    EXPECT_EQ(last, p.stop);
    EXPECT_EQ(Member().Attributes[static_cast<std::size_t>(p.stat)], start + (p.up ? moved : -moved));
}
INSTANTIATE_TEST_SUITE_P(Limits, HeldSteps, testing::ValuesIn(kSteps), vxtest::ParamName());

// Each statistic drops to the higher of race base and guild minimum, and the rest returns to the
// pool: 12 + 8 + 8 + 10 + 8 + 8 = 54, and 88 - 54 = 34. No deal is needed beforehand.
TEST_F(CreationTest, RebalancingSetsTheGuildMinimumsAboveTheRaceBaseAndKeepsTheTotal) {
    Member().Race = 0;
    ASSERT_TRUE(vx::RebalanceForGuild(0, Member(), points));
    EXPECT_EQ(Member().Attributes, (StatValues{12, 8, 8, 10, 8, 8}));
    EXPECT_EQ(points.Pool, 34);
    EXPECT_EQ(points.Minimum, (StatValues{12, 8, 8, 10, 8, 8}));
    EXPECT_EQ(points.Maximum, (StatValues{18, 18, 18, 18, 18, 18}));
    EXPECT_EQ(Sum(points), vx::StatPointTotal(vx::RulesData().RaceTable[0]));
    // After the rebalancing a step keeps the total too.
    ASSERT_EQ(vx::StepStatPoint(1, true, Member(), points), vx::StatStep::Moved);
    EXPECT_EQ(Sum(points), 88);
    EXPECT_TRUE(fake_.calls.empty());
}

// The refusal has to come before the first write, so that the earlier deal survives whole. The
// caller learns of it from the false result, the player from the box.
TEST_F(CreationTest, ARaceWithTooFewPointsIsRefusedWithABoxAndNothingChanges) {
    Member().Race = 0;
    vx::DealStatPoints(Member(), points);
    const auto before = Member().Attributes;
    const auto pool = points.Pool;
    EXPECT_FALSE(vx::RebalanceForGuild(3, Member(), points));
    EXPECT_EQ(Member().Attributes, before);
    EXPECT_EQ(points.Pool, pool);
    ASSERT_EQ(fake_.calls.size(), 1u);
    EXPECT_EQ(fake_.calls[0], std::string("Box 48 Sorry!: ") + vx::kTooFewStatPoints);
}

// ---- portrait ------------------------------------------------------------------------------

class SketchTest : public CreationTest {
  protected:
    void SetUp() override {
        CreationTest::SetUp();
        // race, sex of entries 0 to 5
        const std::vector<std::pair<int, int>> entries = {{0, 0}, {0, 1}, {1, 0}, {0, 0}, {1, 1}, {2, 1}};
        auto& table = vx::Tables().DefaultSketchTable;
        // The table is shared by the whole program, so it is emptied before filling. An entry's
        // position is its sketch number: race 0 with sex 0 owns sketches 0 and 3.
        table.clear();
        for (const auto& [race, sex] : entries) {
            vx::DefaultSketchRecord r;
            r.Race = static_cast<std::int16_t>(race);
            r.Sex = static_cast<std::int16_t>(sex);
            table.push_back(r);
        }
    }
};

struct PickCase {
    std::string name;
    int race, sex, current, picked;
};
// A match of race and sex takes the last entry, 3 rather than 0. Without one, an entry of the race
// alone is taken whatever its sex, so race 2 with sex 0 gets 5. Without that either, the current
// sketch stays.
const std::vector<PickCase> kPicks = {
    {"LastOfRaceAndSex", 0, 0, 5, 3},      {"OnlyOneOfRaceAndSex", 1, 1, 0, 4},
    {"FirstOfTheRaceAlone", 2, 0, 1, 5},   {"NoneOfTheRaceKeepsTheSketch", 3, 0, 2, 2},
    {"NoRaceKeepsTheSketch", -1, 0, 4, 4},
};
class SketchPick : public SketchTest, public testing::WithParamInterface<PickCase> {};
TEST_P(SketchPick, FollowsTheRaceAndSexRule) {
    const auto& p = GetParam();
    EXPECT_EQ(vx::PickDefaultSketch(p.race, p.sex, static_cast<std::int16_t>(p.current)), p.picked);
}
INSTANTIATE_TEST_SUITE_P(Rule, SketchPick, testing::ValuesIn(kPicks), vxtest::ParamName());

// The list is never empty in these cases, so a step can read an entry. Unlike the pick, it does
// not fall back to the race alone: race 2 with sex 0 gives 0 here and not 5.
TEST_F(SketchTest, TheListHoldsTheSketchesOfRaceAndSexOrZero) {
    EXPECT_EQ(vx::DefaultSketchList(0, 0), (std::vector<std::int16_t>{0, 3}));
    EXPECT_EQ(vx::DefaultSketchList(2, 0), (std::vector<std::int16_t>{0}));
    EXPECT_EQ(vx::DefaultSketchList(-1, -1), (std::vector<std::int16_t>{0}));
}

// A custom count of 0 selects stepping through the default list {0, 3}. At either end the position
// stays where it is, and the call still answers true.
TEST_F(SketchTest, DefaultStepsStayInsideTheListAtBothEnds) {
    const auto list = vx::DefaultSketchList(0, 0);
    std::int16_t sketch = 0;
    int pos = 0;
    EXPECT_TRUE(vx::StepSketch(true, sketch, pos, list, 0));
    EXPECT_EQ(sketch, 3);
    EXPECT_TRUE(vx::StepSketch(true, sketch, pos, list, 0));
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(sketch, 3);
    EXPECT_TRUE(vx::StepSketch(false, sketch, pos, list, 0));
    EXPECT_TRUE(vx::StepSketch(false, sketch, pos, list, 0));
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(sketch, 0);
    // A position left beyond a shorter list still reads an entry of it.
    pos = 7;
    // The list for race 1 and sex 1 holds only sketch 4, so position 7 has to be brought back into
    // range before it is read.
    EXPECT_TRUE(vx::StepSketch(false, sketch, pos, vx::DefaultSketchList(1, 1), 0));
    EXPECT_EQ(sketch, 4);
}

// Custom sketches are kept as negative numbers, -1 to -3 for a count of 3, and stepping up moves
// away from zero. At both ends the call answers false and leaves the number alone.
TEST_F(SketchTest, CustomStepsStopAtOneAndAtTheCount) {
    std::int16_t sketch = -1;
    int pos = 0;
    EXPECT_FALSE(vx::StepSketch(false, sketch, pos, {0}, 3));
    EXPECT_EQ(sketch, -1);
    EXPECT_TRUE(vx::StepSketch(true, sketch, pos, {0}, 3));
    EXPECT_TRUE(vx::StepSketch(true, sketch, pos, {0}, 3));
    EXPECT_EQ(sketch, -3);
    EXPECT_FALSE(vx::StepSketch(true, sketch, pos, {0}, 3));
    EXPECT_EQ(sketch, -3);
}

// ---- finishing ------------------------------------------------------------------------------

class FinishTest : public CreationTest {
  protected:
    // The settings the finish writes go to a home of this test's own: tests run side by side.
    vxtest::TempDir homeDir_;
    // Must stay below homeDir_: members are built in declaration order and destroyed in reverse,
    // so the directory exists for as long as this redirection does.
    vxtest::ScopedXdgHome home_{homeDir_};

    // The choices are complete and fit together: guild 0 wants 12 strength and 10 constitution,
    // and the record has 14 and 12. Both settings start empty and the file starts without
    // characters, so whatever a test finds there was written by the finish.
    void SetUp() override {
        CreationTest::SetUp();
        vx::InstallService<vx::RuleHooks>(&hall); // the fixture's reset puts the fakes back
        vx::InstallService<vx::StoryRecordServices>(&hall);
        ASSERT_TRUE(vxtest::CreateClientKey());
        vx::WriteSetting("Character", "");
        vx::WriteSetting("MPCharacter", "");
        WriteEmptyCharacterFile();
        auto& c = Member();
        c.Race = 0;
        c.Alignment = 0;
        c.Sex = 1;
        c.CurrentGuild = 0;
        c.Attributes = {14, 9, 8, 12, 10, 11};
    }
    std::vector<std::string> HallCalls() const {
        std::vector<std::string> found;
        for (const auto& call : hall.calls)
            if (call.rfind("Hall ", 0) == 0) found.push_back(call);
        return found;
    }
    bool GuildLogged() const { return !records.guildLog.empty(); }
    HallRecording hall;
    vxtest::RecordingWorldRecords records; // the guild log
    // Declared after the records it points to, so that it is released before they are destroyed.
    vx::ScopedService<vx::WorldRecordsLink> recordsSlot{records};
};

// The first character in an empty file gets slot 1 and starts in its guild at level 1. Each
// statistic is offered to the hall under its own index, 14 for 0 up to 11 for 5. Offline, only the
// "Character" setting is written.
TEST_F(FinishTest, StoresLoadsRemembersAndChecksTheRecords) {
    ASSERT_EQ(vx::FinishNewCharacter("Mirela"), vx::FinishResult::Stored);
    EXPECT_EQ(vx::Party().PartyCharacters.size(), 1u);
    EXPECT_EQ(vx::TrimmedName(Member().Name), "Mirela");
    EXPECT_EQ(Member().Slot, 1);
    EXPECT_EQ(Member().Guilds[0].Level, 1);
    EXPECT_EQ(ReadCharacterFile().CharacterCount(), 1);
    EXPECT_EQ(vx::ReadSetting("Character"), "Mirela");
    EXPECT_EQ(vx::ReadSetting("MPCharacter"), "");
    EXPECT_EQ(HallCalls(), (std::vector<std::string>{"Hall 0 0 14", "Hall 1 0 9", "Hall 2 0 8", "Hall 3 0 12",
                                                     "Hall 4 0 10", "Hall 5 0 11"}));
    EXPECT_TRUE(GuildLogged());
}

// The connection decides which of the two settings remembers the name; the other keeps its empty
// value.
TEST_F(FinishTest, WhileConnectedTheMultiplayerValueIsWrittenAndTheGameMarked) {
    fake_.multiplayer = true;
    ASSERT_EQ(vx::FinishNewCharacter("Mirela"), vx::FinishResult::Stored);
    EXPECT_EQ(vx::ReadSetting("MPCharacter"), "Mirela");
    EXPECT_EQ(vx::ReadSetting("Character"), "");
    EXPECT_NE(std::find(fake_.calls.begin(), fake_.calls.end(), "MultiplayerGame 1"), fake_.calls.end());
}

struct RefusedName {
    std::string name;
    std::string typed;
};
// The reserved words are matched without regard to case or outer blanks, with one blank or none
// between them. A name of blanks alone counts as empty. The bar, the "~!:" sequence and the tab
// are refused anywhere inside a name.
const std::vector<RefusedName> kRefusedNames = {
    {"Reserved", "FROM SERVER"},
    {"ReservedLowerCase", "from server"},
    {"ReservedPadded", "  FromServer  "},
    {"ReservedJoined", "fromserver"},
    {"Empty", "   "},
    {"Bar", "Mir|ela"},
    {"FieldSeparator", "Mi~!:rela"},
    {"ControlCharacter", "Mi\trela"},
};
class RefusedNames : public FinishTest, public testing::WithParamInterface<RefusedName> {};
// The name check must come first: a refusal leaves no guild log entry, no hall check, no stored
// character and no setting, just the message.
TEST_P(RefusedNames, AreRefusedBeforeAnythingIsWritten) {
    EXPECT_EQ(vx::FinishNewCharacter(GetParam().typed), vx::FinishResult::NameRefused);
    EXPECT_EQ(fake_.log, (std::vector<std::string>{"You cannot use this name for your character!"}));
    EXPECT_FALSE(GuildLogged());
    EXPECT_TRUE(HallCalls().empty());
    EXPECT_EQ(ReadCharacterFile().CharacterCount(), 0);
    EXPECT_EQ(vx::ReadSetting("Character"), "");
}
INSTANTIATE_TEST_SUITE_P(Names, RefusedNames, testing::ValuesIn(kRefusedNames), vxtest::ParamName());

// Inner blanks are not collapsed before the comparison, so this differs from the reserved name.
TEST_F(FinishTest, TwoBlanksBetweenTheReservedWordsAreAName) {
    EXPECT_EQ(vx::FinishNewCharacter("From  Server"), vx::FinishResult::Stored);
}

TEST_F(FinishTest, ANameAStoredCharacterHasIsRefused) {
    ASSERT_EQ(vx::FinishNewCharacter("Mirela"), vx::FinishResult::Stored);
    hall.calls.clear();
    // The first finish has already logged its guild; without clearing, GuildLogged would be true
    // whatever the second one does.
    records.guildLog.clear();
    // The comparison with stored names ignores outer blanks and case, so " mirela " collides with
    // "Mirela".
    EXPECT_EQ(vx::FinishNewCharacter(" mirela "), vx::FinishResult::NameTaken);
    EXPECT_EQ(ReadCharacterFile().CharacterCount(), 1);
    EXPECT_FALSE(GuildLogged());
    EXPECT_EQ(fake_.calls.back(),
              "Box 0 : Another character with that name already exists!  Choose another name!");
}

TEST_F(FinishTest, AFailedSaveKeepsTheChoicesAndWritesNoValueAndNoRecord) {
    {
        // The inner block closes the stream, so the bad bytes are on disk before the finish opens
        // the file.
        std::ofstream damaged(CharacterPath(), std::ios::binary | std::ios::trunc);
        damaged << "not a character file";
    }
    fake_.multiplayer = true;
    // The save comes before the settings and the hall checks, so its failure leaves those
    // untouched. The name and choices stay in the member, and the game is marked as not
    // multiplayer exactly once.
    EXPECT_EQ(vx::FinishNewCharacter("Mirela"), vx::FinishResult::SaveFailed);
    EXPECT_EQ(Member().Race, 0);
    EXPECT_EQ(Member().CurrentGuild, 0);
    EXPECT_EQ(vx::TrimmedName(Member().Name), "Mirela");
    EXPECT_TRUE(HallCalls().empty());
    EXPECT_EQ(vx::ReadSetting("MPCharacter"), "");
    // Only the start of the box text is compared, because the rest varies with the test's path.
    EXPECT_EQ(fake_.calls.back().rfind("Box 48 ERROR!: Error saving character to ", 0), 0u)
        << fake_.calls.back();
    EXPECT_EQ(std::count(fake_.calls.begin(), fake_.calls.end(), "MultiplayerGame 0"), 1);
}

} // namespace
