// The "/C" and "/G" texts on a small party and small tables: the character data line's
// figures and formats, the level line's three forms, the quest line by kind (an unknown
// kind named as such), and what the chat line writes to the log.
#include "client/data/game_tables.hpp"
#include "client/foundation/message_log_hooks.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/utilities.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/screens/main/game_info.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/client/screens/main/game_log_lines.hpp"
#include "tests/support/param_name.hpp"

namespace {

using vx::screens::CharacterDataLine;
using vx::screens::NextLevelLine;
using vx::screens::QuestLine;

// Amounts are held as whole numbers of ten-thousandths, so Cur(2) is 20000. PinnedExperience holds
// plain units and is set without it.
constexpr std::int64_t Cur(std::int64_t whole) {
    return whole * 10000;
}

// The base SetUp runs first because the rows here are added to the tables it leaves. Each test
// then starts from one level 3 member of the first guild and changes his figures through Member()
// before asking for a line.
class GameInfo : public vxtest::FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        auto& tables = vx::RulesData();
        tables.RaceTable.assign(2, vx::RaceRecord{});
        for (const char* name : {"Warriors", "Mages"}) {
            vx::GuildRecord guild;
            guild.Name = name;
            guild.ExperienceFactor = 1;
            tables.GuildTable.push_back(guild);
        }
        // Two rows are counted and the third is spare. The ids 5 and 8 differ from the row numbers
        // 0 and 1, so a quest target of 8 finds the Lantern only when it is looked up by id.
        tables.ItemTable.assign(3, vx::ItemRecord{});
        tables.ItemTable[0].Name = "Dagger";
        tables.ItemTable[0].ItemID = 5;
        tables.ItemTable[1].Name = "Lantern";
        tables.ItemTable[1].ItemID = 8;
        tables.ItemCount = 2;
        for (auto [id, name] : {std::pair<std::int16_t, const char*>{3, "Rat"}, {9, "Ghoul"}}) {
            vx::MonsterTableEntry m;
            m.Name = name;
            m.SetIntegerAt(vx::kMonsterIdAt, id);
            auto& monsters = vx::Tables().monsters;
            // Counted rows come before the table's spare row.
            monsters.MonsterTable.insert(monsters.MonsterTable.begin() + monsters.MonsterCount, m);
            ++monsters.MonsterCount;
        }
        auto& party = vx::Party().PartyCharacters;
        party.assign(1, vx::CharacterRecord{});
        auto& c = party[0];
        c.Name = "Brannock";
        c.Race = 1;
        c.Guilds[0].Level = 3;
        c.Attributes = {18, 12, 11, 15, 9, 14};
        // The order is Str, Int, Wis, Con, Cha, Dex, and each modifier is added to its attribute:
        // 18 + 1 shows as "Str 18 (19)" and 15 - 2 as "Con 15 (13)".
        c.AttributeModifiers = {1, 0, 0, -2, 0, 0, 0};
        // Row 0 is a real monster, so an empty slot has to hold -1; the character data line
        // expects "Comp:0" from this.
        for (auto& companion : c.Companions)
            companion.MonsterType = -1;
        for (auto& entry : c.Inventory)
            entry.TableIndex = -1;
        vx::Flags().InGame = true;
    }
    static vx::CharacterRecord& Member() { return vx::Party().Member(0); }
};

TEST_F(GameInfo, TheCharacterDataLineNamesEveryFigure) {
    auto& c = Member();
    // Statistics are told apart by index: 7 is the charmed count, 1 the deaths and 5 the play time
    // in seconds, where 1800 / 3600 gives the ".50" hours expected below, without a leading zero.
    c.Statistics[7] = Cur(2);
    c.Statistics[1] = Cur(1);
    c.Statistics[5] = Cur(1800);
    c.Statistics[6] = Cur(45000);
    // These figures appear twice in the line: cut to whole numbers in "Guild A/D:4/2", where
    // rounding would have made 4.75 a 5, and in full as "4.75/2.5" in the guild part.
    c.Guilds[0].GuildAttack = 4.75f;
    c.Guilds[0].GuildDefence = 2.5f;
    // The total adds the general experience to what was earned in the guilds, 1200 + 34 = 1,234,
    // just as gold in hand and in the bank add up to 1,500.
    c.Experience = Cur(1200);
    c.Guilds[1].GuildExperience = Cur(34);
    c.Gold = Cur(1000);
    c.BankGold = Cur(500);
    const std::string line = CharacterDataLine();
    // A search backwards from position 0 can only match at the start, so this checks how the line
    // begins.
    EXPECT_EQ(
        line.rfind(
            "CHARACTER DATA -- Kills:0, Charmed:2, Died:1, Comp:0, Mon Quests:0, Item Quests:0, Item A/D:",
            0),
        0u)
        << line;
    EXPECT_NE(line.find(", Guild A/D:4/2, Stats A/D:"), std::string::npos) << line;
    EXPECT_NE(line.find(", Play Time:.50 Hrs, Created on:"), std::string::npos) << line;
    EXPECT_NE(
        line.find(
            ", Stats Nat(Mod)Str 18 (19) Int 12 (12) Wis 11 (11) Con 15 (13) Cha 9 (9) Dex 14 (14) "
            "  ** GUILD INFO **  Warriors (3) 4.75/2.5   **Abilities (Lead Guild)**  Thieving (Warriors) "
            "Fighting (Warriors) Perception (Warriors) Language (Warriors)  Total Exp. 1,234"
            ", Total Gold 1,500"),
        std::string::npos)
        << line;
    EXPECT_TRUE(reports.empty()) << reports.front();
}

TEST_F(GameInfo, PlayTimeIsShownInHoursWithThousands) {
    Member().Statistics[5] = Cur(4445100); // 1234.75 hours
    const std::string line = CharacterDataLine();
    EXPECT_NE(line.find(", Play Time:1,234.75 Hrs"), std::string::npos) << line;
}

struct LevelCase {
    const char* name;
    // Added to the need as it stands: -10 puts the member 10 short of it and 5 puts him 5 past it.
    int experienceBelowNeed; // the experience relative to the need
    int pinAboveExperience;  // the pin relative to the experience
    std::string expected;    // with <more>, <gold> and <level> filled in
};

// In the first row the experience equals the pin as well, yet the text speaks of the need, so the
// need is tested before the pin. In the second the pin lies 5 + 7 = 12 above the need, which
// leaves 7 to go.
const std::vector<LevelCase> kLevelCases = {
    {"below_the_need", -10, 0, "You need 10 more experience and <gold> gold for level 4."},
    {"above_the_need_below_the_pin", 5, 7, "You need 7 more experience to pin and <gold> gold for level 4."},
    {"at_the_pin", 5, 0, "You are Pinned and need <gold> gold for level 4."},
};

class LevelLine : public GameInfo, public testing::WithParamInterface<LevelCase> {};

TEST_P(LevelLine, SaysWhatTheNextLevelNeeds) {
    const auto& p = GetParam();
    auto& c = Member();
    const std::int32_t need = vx::qvcharGetExp(0);
    // The first case takes 10 off the need, and the experience has to stay above zero.
    ASSERT_GT(need, 10);
    c.Experience = Cur(need + p.experienceBelowNeed);
    c.PinnedExperience = need + p.experienceBelowNeed + p.pinAboveExperience;
    std::string expected = p.expected;
    const std::string gold = vx::FormatNumberText(Cur(vx::qvcharGetGold(0)), false);
    // The gold figure comes from the rules, so a change of prices does not break the cases. Each
    // expected text must contain the mark, because replace throws when find returns npos.
    expected.replace(expected.find("<gold>"), 6, gold);
    EXPECT_EQ(NextLevelLine(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelLine, testing::ValuesIn(kLevelCases), vxtest::ParamName());

struct QuestCase {
    const char* name;
    std::int16_t kind, target, done;
    std::string expected;
};

// Targets are ids, so 9 is the Ghoul in row 1, and 77 matches no row and falls back to the
// "unknown" wording. A done value of -1 wins over the kind.
const std::vector<QuestCase> kQuestCases = {
    {"none", 0, 0, 0, ""},
    {"kill_a_monster", 1, 9, 0, "You must defeat one Ghoul."},
    {"bring_an_item", 2, 8, 0, "You must return with one Lantern."},
    {"bind_a_companion", 3, 3, 0, "You must return with one Rat as a companion."},
    {"unknown_monster", 1, 77, 0, "You must defeat one unknown monster."},
    {"unknown_item", 2, 77, 0, "You must return with one unknown item."},
    {"done", 2, 8, -1, "Your quest has been completed."},
    {"kind_beyond_three_says_nothing", 4, 8, 0, ""},
};

class QuestLineTest : public GameInfo, public testing::WithParamInterface<QuestCase> {};

TEST_P(QuestLineTest, NamesTheQuestsTarget) {
    const auto& p = GetParam();
    auto& guild = Member().Guilds[0];
    guild.QuestKind = p.kind;
    guild.QuestTarget = p.target;
    guild.QuestDone = p.done;
    EXPECT_EQ(QuestLine(), p.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuestLineTest, testing::ValuesIn(kQuestCases), vxtest::ParamName());

// "/G" writes the level line first and the quest line second, so the quest is at index 1. An
// unknown text still returns true; only the count of lines shows that it did nothing.
TEST_F(GameInfo, TheCommandsWriteTheirLinesInColour10) {
    vxtest::GameLogLines log;
    Member().Guilds[0].QuestKind = 1;
    Member().Guilds[0].QuestTarget = 3;
    EXPECT_TRUE(vx::screens::modShowGameInfo("/G"));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], (vxtest::GameLogLines::Line{"You must defeat one Rat.", 10}));
    EXPECT_TRUE(vx::screens::modShowGameInfo("/C"));
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(vx::screens::modShowGameInfo("/X"));
    EXPECT_EQ(log.lines.size(), 3u) << "other texts write nothing";
}

TEST_F(GameInfo, TheLargestLevelIsReportedWithTheLinesBeforeItKept) {
    // This is the largest signed 16-bit value, so the level after it, 32768, does not fit. The
    // failure comes back as false plus a report and does not escape as an exception.
    Member().Guilds[0].Level = 32767;
    EXPECT_FALSE(vx::screens::modShowGameInfo("/G"));
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("frmMain:modShowGameInfo!"), std::string::npos) << reports.back();
}

} // namespace
