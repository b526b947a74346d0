// Making a guild level: each early stop and what stays done, the quest item and companion
// taken, hit points, attack and defence, swings, titles, identification, the pin and the
// master, with the random draws scripted in the order the level maker takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/city/guild_levels.hpp"
#include "client/data/store_guild_files.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/main_window_hooks.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/attack_defence.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/gold_and_gifts.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "tests/client/city/guild_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using namespace vx::guild;
using Box = vxtest::RecordingMessageBoxes::Box;

// Rows in the monster and item tables. Quests name their target by record number instead, 77 for
// the Warg and 444 for the Idol, so the two must not be swapped when a case is added.
constexpr int kWarg = 2, kQuestItem = 4;

// Puts the character where MakeLevel can pass its checks: SetUp provides the gold, AtLevel the
// level and its experience. A test then spoils one condition, or scripts the draws and looks at
// what the level changed.
class GuildLevels : public vxtest::GuildFixture {
  protected:
    void SetUp() override {
        GuildFixture::SetUp();
        ASSERT_EQ(vx::qvCreateGMFile(0), 0); // masters of levels no test reaches
        // Emptied last so a test can compare LogTexts() as a whole with the lines its own level
        // wrote.
        hooks.guildLog.clear();
        // Given in whole gold, while Character().Gold holds ten-thousandths: 100000 here is stored
        // as 1000000000.
        SetGold(100000, 0);
        vx::MonsterRecord warg = PlainCompanionKind();
        warg.ID = 77;
        SetMonster(kWarg, warg);
        Item(kQuestItem).Name = "Idol";
        Item(kQuestItem).ItemID = 444;
    }
    // The character at `level` of the Mage's guild with the experience for the next.
    static void AtLevel(int level) {
        // The two levels are kept alike so the character does not count as demoted, and they are
        // set before the experience, which depends on the level held.
        Entry(kMage).Level = static_cast<std::int16_t>(level);
        Entry(kMage).HighestLevel = static_cast<std::int16_t>(level);
        GiveLevelExperience();
        Character().PinnedExperience = std::numeric_limits<std::int32_t>::max(); // far from pinned
    }
    // Reports of the guild hall's own rules (the fixture's bare character overflows the hall
    // of records' ratings, which report on their own).
    std::vector<std::string> HallReports() const {
        std::vector<std::string> own;
        for (const auto& report : errors.reports)
            for (const char* tag : {"Guild data", "frmCityGuild", "FRMCTYG", "FRMCITYGUILD"})
                if (report.find(tag) != std::string::npos) {
                    own.push_back(report);
                    // A report counts once even if it holds two of the tags; without the break it
                    // would be added twice and upset the size checks.
                    break;
                }
        return own;
    }
    // Call this after AtLevel, which moves the mark far away. The mark is in whole points and
    // Experience in ten-thousandths, hence the division; a mark equal to the experience held
    // counts as pinned.
    static void Pin() {
        Character().PinnedExperience = static_cast<std::int32_t>(Character().Experience / 10000);
    }
};

struct CanCase {
    const char* name;
    int level;
    // In whole points; the test multiplies by 10000 before taking it from the stored experience.
    int experienceShort;
    bool can;
};
void PrintTo(const CanCase& c, std::ostream* os) {
    *os << c.name;
}
class CanMake : public GuildLevels, public testing::WithParamInterface<CanCase> {};
TEST_P(CanMake, ExperienceAndTheTopLevel) {
    AtLevel(GetParam().level);
    Character().Experience -= GetParam().experienceShort * 10000;
    EXPECT_EQ(CanMakeLevel(), GetParam().can);
}
// One point short is enough to refuse. Level 998 may still rise to 999, but 999 is the top and is
// refused even with the experience granted.
INSTANTIATE_TEST_SUITE_P(Cases, CanMake,
                         testing::ValuesIn(std::vector<CanCase>{{"Enough", 3, 0, true},
                                                                {"OneShort", 3, 1, false},
                                                                {"TopLevel", 999, 0, false},
                                                                {"BelowTop", 998, 0, true}}),
                         vxtest::ParamName());

// This stop comes before the quest and the gold, so the single information box is all that
// happens.
TEST_F(GuildLevels, WithoutExperienceTheBoxSaysSo) {
    AtLevel(3);
    Character().Experience = 0;
    EXPECT_FALSE(MakeLevel(hall));
    EXPECT_EQ(boxes.boxes, (std::vector<Box>{{"You do not currently have enough experience to make a level.",
                                              64, "Make Level"}}));
}

TEST_F(GuildLevels, MakesALevelWithItsGains) {
    AtLevel(1);
    // The first draw, 0.1, opens the extra hit point roll, 0.5 adds nothing to it, and 0.9 is the
    // quest chance, which gives no quest.
    vb::ScriptRandom({0.1f, 0.5f, 0.9f});
    // Read before the level is made, so that it is the price of this level and not of the next
    // one.
    const std::int32_t price = vx::qvcharGetGold(0);
    EXPECT_TRUE(MakeLevel(hall));
    EXPECT_EQ(Entry(kMage).Level, 2);
    EXPECT_EQ(Entry(kMage).HighestLevel, 2);
    // 20 held before, 1 for winning the extra roll, 0 from its second draw and 6 as the guild's
    // share make 27.
    EXPECT_EQ(Character().MaxHits, 20 + 1 + 0 + 6);
    EXPECT_EQ(Character().Hits, Character().MaxHits);
    EXPECT_EQ(Character().SpellPoints, 140);
    EXPECT_EQ(Character().Gold, (100000LL - price) * 10000);
    // Evaluated after the call, so the new pin is the experience needed from level 2 on.
    EXPECT_EQ(Character().PinnedExperience, vx::qvcharExpToNext(0));
    EXPECT_EQ(Entry(kMage).QuestDone, 0);
    EXPECT_EQ(log.Texts().back(), "Congratulations! You are now Level 2!");
    EXPECT_EQ(sounds.Calls("VXSPlayWaveObject 53").size(), 1u);
    EXPECT_EQ(hall.calls, std::vector<std::string>{"refresh"});
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(HallReports().empty()) << HallReports().front();
}

// The main window's stat panel as the level maker sees it: the page shown and the repaints.
class StatPanel : public vx::PartyPanes, public vx::MainWindowHooks {
  public:
    // What ActiveStatButton answers; the test sets it to choose the page in view.
    int page = 0;
    // Page numbers in the order they were repainted, so a second repaint of the same page would
    // show as well.
    std::vector<int> repainted;
    int ActiveStatButton() override { return page; }
    void RepaintStatPage(int shown) override { repainted.push_back(shown); }
};

// The character page is redrawn by the stat refresh; any other page shown is repainted so it
// shows the new level (a guild page that still named the old level was the fault).
TEST_F(GuildLevels, TheStatPageShownIsRepaintedAfterTheLevel) {
    // Page 0 expects no repaint by the level maker, and pages 1 to 3 expect one repaint of their
    // own number.
    const std::vector<std::pair<int, std::vector<int>>> cases{{0, {}}, {1, {1}}, {2, {2}}, {3, {3}}};
    for (const auto& [page, expected] : cases) {
        StatPanel panel;
        panel.page = page;
        // One object serves both slots. The slots are declared after the panel and so are released
        // before it is destroyed.
        vx::ScopedService<vx::PartyPanes> panesSlot{panel};
        vx::ScopedService<vx::MainWindowHooks> mainWindowSlot{panel};
        // Starts each round from level 1 again, since the round before left the character at level
        // 2 with a new pin. The gold is not refilled: the 100000 of SetUp pays for all four
        // rounds.
        AtLevel(1);
        vb::ScriptRandom({0.1f, 0.5f, 0.9f});
        ASSERT_TRUE(MakeLevel(hall)) << page;
        EXPECT_EQ(panel.repainted, expected) << "page " << page;
    }
}

struct HitsCase {
    const char* name;
    // Goes into the guild's ADGrowthLevel and is weighed against the new level, 2 in these cases.
    // Below it the full gain applies, at it the constitution bonus falls away, and above it a flat
    // 2 is given.
    int fullGain;
    int constitution;
    // The Thief's level. At 2 it equals the level being reached in the Mage's guild, and then the
    // level adds no hit points.
    int otherGuildLevel;
    int maxHits;
    // The hit point draws alone; the test appends the quest chance. A case without draws states
    // that the gain is fixed.
    std::vector<float> draws;
    int expected;
};
void PrintTo(const HitsCase& c, std::ostream* os) {
    *os << c.name;
}
class HitPoints : public GuildLevels, public testing::WithParamInterface<HitsCase> {};
TEST_P(HitPoints, ByDrawGuildAndConstitution) {
    const auto& c = GetParam();
    Guild(kMage).ADGrowthLevel = static_cast<std::int16_t>(c.fullGain);
    Character().Attributes[3] = static_cast<std::int16_t>(c.constitution);
    Entry(kThief).Level = static_cast<std::int16_t>(c.otherGuildLevel);
    Character().MaxHits = static_cast<std::int16_t>(c.maxHits);
    AtLevel(1);
    auto draws = c.draws;
    // MakeLevel draws for the quest after the hit points, so this value must come last. A case
    // that listed one draw too few would have it used up as a hit point roll.
    draws.push_back(0.9f); // the quest chance
    vb::ScriptRandom(draws);
    ASSERT_TRUE(MakeLevel(hall));
    EXPECT_EQ(Character().MaxHits, c.expected);
    EXPECT_EQ(Character().Hits, c.expected);
}
// A first draw of 0.1 wins the extra roll: 1, plus 1 for the 0.9, plus the guild's 6 make 28. A
// first draw of 0.7 loses it and leaves 26. With constitution 18 the next draw belongs to the
// bonus, where 0.6 gives 1 + 1, so 28 again. The cap turns 995 + 6 = 1001 into 999.
INSTANTIATE_TEST_SUITE_P(Cases, HitPoints,
                         testing::ValuesIn(std::vector<HitsCase>{
                             {"TwoDrawsInThree", 20, 14, 0, 20, {0.1f, 0.9f}, 20 + 1 + 1 + 6},
                             {"ThirdDrawGetsTheGuildsShareOnly", 20, 14, 0, 20, {0.7f}, 26},
                             {"ConstitutionAbove16", 20, 18, 0, 20, {0.7f, 0.6f}, 20 + 6 + 1 + 1},
                             {"NoConstitutionBonusAtTheFullGainLevel", 2, 18, 0, 20, {0.7f}, 26},
                             {"AboveTheFullGainLevel", 1, 18, 0, 20, {}, 22},
                             {"AnotherGuildAsHighGivesNothing", 20, 18, 2, 20, {}, 20},
                             {"CappedAt999", 20, 14, 0, 995, {0.7f}, 999},
                         }),
                         vxtest::ParamName());

TEST_F(GuildLevels, AttackAndDefenceStepAtTheInterval) {
    AtLevel(2);
    vb::ScriptRandom({0.7f, 0.9f});
    ASSERT_TRUE(MakeLevel(hall));
    EXPECT_FLOAT_EQ(Entry(kMage).GuildAttack, 1);
    EXPECT_FLOAT_EQ(Character().Attack, 1);
    EXPECT_EQ(Character().NextADLevel, vx::qvcharGetNextADLevel(kMage, 3));
}

TEST_F(GuildLevels, IntervalBelowOneGivesNoStepAndIsReportedOnce) {
    Guild(kMage).ADInterval = 0.5f;
    // Two levels are made so that the single report shows it is not repeated. The second one
    // reaches level 3, where the test above gets its step, so the attack of 0 comes from the bad
    // interval.
    for (const int level : {1, 2}) {
        AtLevel(level);
        vb::ScriptRandom({0.7f, 0.9f});
        ASSERT_TRUE(MakeLevel(hall));
    }
    EXPECT_FLOAT_EQ(Entry(kMage).GuildAttack, 0);
    // Asserted, not just expected, because the next lines index the first report.
    ASSERT_EQ(HallReports().size(), 1u);
    EXPECT_NE(HallReports()[0].find("Mage"), std::string::npos);
    EXPECT_NE(HallReports()[0].find("ADInterval"), std::string::npos);
}

struct SwingCase {
    float factor;
    int level;
    int swings;
};
// No guild fixture is needed: SwingCount depends on the ability factor and the level passed in.
class Swings : public testing::TestWithParam<SwingCase> {};
TEST_P(Swings, ThresholdsGrowFromTheLogarithm) {
    EXPECT_EQ(SwingCount(GetParam().factor, GetParam().level), GetParam().swings)
        << GetParam().factor << " at " << GetParam().level;
}
// The cases stand in pairs on both sides of a threshold. Factor 1 gains its first swing at level
// 59 and its second at 268, while factor 6 gets them at 41 and 130. Factor 10 has five swings at
// level 5 already.
INSTANTIATE_TEST_SUITE_P(Cases, Swings,
                         testing::Values(SwingCase{1, 58, 0}, SwingCase{1, 59, 1}, SwingCase{1, 267, 1},
                                         SwingCase{1, 268, 2}, SwingCase{6, 40, 0}, SwingCase{6, 41, 1},
                                         SwingCase{6, 129, 1}, SwingCase{6, 130, 2}, SwingCase{10, 5, 5}));

TEST_F(GuildLevels, SwingsRiseAndAFactorAboveTenIsRefused) {
    // Ten is still accepted and gives 2 swings at the new level 2; the limit lies just above it.
    Guild(kMage).AbilityFactor[3] = 10;
    AtLevel(1);
    vb::ScriptRandom({0.7f, 0.9f});
    ASSERT_TRUE(MakeLevel(hall));
    EXPECT_EQ(Character().ExtraSwings, 2);
    Guild(kMage).AbilityFactor[3] = 10.5f;
    // Cleared so that the 0 checked below proves the refused factor raised nothing. The level
    // itself is still made.
    Character().ExtraSwings = 0;
    AtLevel(2);
    vb::ScriptRandom({0.7f, 0.9f});
    ASSERT_TRUE(MakeLevel(hall));
    EXPECT_EQ(Character().ExtraSwings, 0);
    // One report for both levels, so the factor of exactly 10 caused none.
    ASSERT_EQ(HallReports().size(), 1u);
    EXPECT_NE(HallReports()[0].find("Mage"), std::string::npos);
}

TEST_F(GuildLevels, NewTitleIsAnnouncedAndLogged) {
    AtLevel(4);
    vb::ScriptRandom({0.7f, 0.9f});
    ASSERT_TRUE(MakeLevel(hall));
    const auto texts = log.Texts();
    // Searched for among all lines, because a level writes other messages too, such as the
    // congratulation.
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "MAGE'S GUILD: You were appointed the title of \"Adept\" for reaching Level 5."),
              texts.end());
    // Compared as a whole: apart from the title the level leaves nothing in the guild log.
    EXPECT_EQ(hooks.LogTexts(), std::vector<std::string>{
                                    "\"Aldo\" was appointed the title of \"Adept\" for reaching Level 5."});
}

TEST_F(GuildLevels, KillQuestNotDoneIsRefusedAndNothingChanges) {
    AtLevel(3);
    Entry(kMage).QuestKind = 1;
    // The record number of the Warg, not its row 2. The box finds the name through it.
    Entry(kMage).QuestTarget = 77;
    // Kept to show that the quest is checked before anything is paid.
    const auto gold = Character().Gold;
    EXPECT_FALSE(MakeLevel(hall));
    EXPECT_EQ(boxes.boxes,
              (std::vector<Box>{
                  {"Quest has not been completed!\rYou must have defeated one Warg.", 48, "MAKE LEVEL"}}));
    EXPECT_EQ(Entry(kMage).QuestDone, 0);
    EXPECT_EQ(Entry(kMage).Level, 3);
    EXPECT_EQ(Character().Gold, gold);
}

TEST_F(GuildLevels, UnequippedQuestItemIsTakenWithoutAQuestion) {
    AtLevel(3);
    Entry(kMage).QuestKind = 2;
    Entry(kMage).QuestTarget = 444;
    // Three copies, one of them equipped. The search must pass over slot 2 and take slot 8, the
    // last of the other two, without asking.
    Carry(2, kQuestItem).Equipped = 1;
    Carry(5, kQuestItem);
    Carry(8, kQuestItem);
    vb::ScriptRandom({0.7f, 0.9f});
    EXPECT_TRUE(MakeLevel(hall));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    EXPECT_EQ(Slot(8).TableIndex, -1) << "the last unequipped copy";
    EXPECT_EQ(Slot(5).TableIndex, kQuestItem);
    EXPECT_EQ(Slot(2).TableIndex, kQuestItem);
    // One item handed over counts as 10000 in this statistic.
    EXPECT_EQ(Character().Statistics[4], 10000);
}

TEST_F(GuildLevels, EquippedQuestItemIsAskedForAndNoKeepsIt) {
    AtLevel(3);
    Entry(kMage).QuestKind = 2;
    Entry(kMage).QuestTarget = 444;
    Carry(2, kQuestItem).Equipped = 1;
    // Answer 7 is No. Refusing leaves the item, the quest and the level as they were, so the
    // player can come back later.
    boxes.answers = {7};
    EXPECT_FALSE(MakeLevel(hall));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags, 36);
    EXPECT_EQ(Slot(2).TableIndex, kQuestItem);
    EXPECT_EQ(Entry(kMage).QuestDone, 0);
    EXPECT_EQ(Entry(kMage).Level, 3);
}

TEST_F(GuildLevels, MissingQuestItemNamesIt) {
    AtLevel(3);
    Entry(kMage).QuestKind = 2;
    Entry(kMage).QuestTarget = 444;
    EXPECT_FALSE(MakeLevel(hall));
    // With no copy carried, the name has to come from the item table, by number 444.
    EXPECT_EQ(boxes.boxes.at(0).text, "Quest has not been completed!\rYou must return with one Idol.");
}

TEST_F(GuildLevels, DeadCompanionIsNotTaken) {
    AtLevel(3);
    Entry(kMage).QuestKind = 3;
    Entry(kMage).QuestTarget = 77;
    Character().Companions[1].MonsterType = kWarg;
    // No hit points means dead. The refusal is a line in the log, and the companion keeps its
    // place.
    Character().Companions[1].Hits = 0;
    EXPECT_FALSE(MakeLevel(hall));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"GUILD: We don't take dead quests!"});
    EXPECT_EQ(Character().Companions[1].MonsterType, kWarg);
}

TEST_F(GuildLevels, LivingCompanionIsTaken) {
    AtLevel(3);
    Entry(kMage).QuestKind = 3;
    Entry(kMage).QuestTarget = 77;
    Character().Companions[0].MonsterType = kWarg;
    // A dead Warg stands before the living one, so the search has to go on past slot 0 instead of
    // refusing at the first match.
    Character().Companions[0].Hits = 0;
    Character().Companions[2].MonsterType = kWarg;
    Character().Companions[2].Hits = 5;
    Character().UserKey = 1; // the companion leaves the character's user entry too
    vx::GameUsersData().users["1"].Key = "1";
    vb::ScriptRandom({0.7f, 0.9f});
    EXPECT_TRUE(MakeLevel(hall));
    EXPECT_EQ(Character().Companions[2].MonsterType, -1);
    EXPECT_EQ(Character().Companions[0].MonsterType, kWarg);
    EXPECT_EQ(Character().Statistics[3], 10000);
}

TEST_F(GuildLevels, AfterAGoldRefusalTheTakenItemIsNotAskedForAgain) {
    AtLevel(3);
    Entry(kMage).QuestKind = 2;
    Entry(kMage).QuestTarget = 444;
    Carry(5, kQuestItem);
    // Taken away after the item is carried, so the quest check succeeds and the gold check after
    // it fails.
    SetGold(0, 0);
    EXPECT_FALSE(MakeLevel(hall));
    EXPECT_EQ(Slot(5).TableIndex, -1);
    // The finished quest is remembered even though the level was refused. Without this the item,
    // already gone from slot 5, would be demanded a second time.
    EXPECT_EQ(Entry(kMage).QuestDone, -1);
    // A search from position 0 that returns 0 means the text starts with these words; the amount
    // that follows is left open.
    EXPECT_EQ(
        boxes.boxes.back().text.rfind("You currently do not have enough gold to make a level.  You need ", 0),
        0u);
    SetGold(100000, 0);
    vb::ScriptRandom({0.7f, 0.9f});
    EXPECT_TRUE(MakeLevel(hall));
    EXPECT_EQ(Entry(kMage).Level, 4);
}

struct ForfeitLevelCase {
    int level, lost;
};
class ForfeitCost : public testing::TestWithParam<ForfeitLevelCase> {};
TEST_P(ForfeitCost, NaturalLogarithmDown) {
    EXPECT_EQ(ForfeitLevels(GetParam().level), GetParam().lost);
}
// Rounded down, ln 10 = 2.30 costs 2 levels and ln 100 = 4.61 costs 4. Level 2 costs 1 although ln
// 2 = 0.69 would round down to 0, and level 1 costs nothing.
INSTANTIATE_TEST_SUITE_P(Cases, ForfeitCost,
                         testing::Values(ForfeitLevelCase{1, 0}, ForfeitLevelCase{2, 1},
                                         ForfeitLevelCase{10, 2}, ForfeitLevelCase{100, 4}));

TEST_F(GuildLevels, PinnedCharacterMayFileForForfeit) {
    AtLevel(10);
    Pin();
    Entry(kMage).QuestKind = 1;
    Entry(kMage).QuestTarget = 77;
    // Yes to the offer in the first box, then No in the second, which asks for confirmation.
    boxes.answers = {kMessageBoxYes, 7};
    EXPECT_FALSE(MakeLevel(hall));
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_NE(
        boxes.boxes[0].text.find("Since you are pinned and have not yet completed your quest, you are given"),
        std::string::npos);
    EXPECT_EQ(boxes.boxes[1].title, "forfeit Quest");
    // Level 10 loses ForfeitLevels(10) = 2 levels, hence level 8 in the text.
    EXPECT_EQ(boxes.boxes[1].text.rfind(
                  "If you forfeit this quest, you will be reduced to level 8.  This means", 0),
              0u);
    EXPECT_EQ(Entry(kMage).Level, 10) << "No keeps the level";
}

TEST_F(GuildLevels, RequiredQuestCannotBeForfeited) {
    AtLevel(10);
    Pin();
    Entry(kMage).QuestKind = 1;
    Entry(kMage).QuestTarget = 77;
    // A record for this guild at this very level makes the quest a required one. The same pinned
    // character then gets a single box and no offer.
    vx::QuestRecord q;
    q.Guild = kMage;
    q.GuildLevel = 10;
    vx::Tables().QuestTable = {q};
    EXPECT_FALSE(MakeLevel(hall));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find(
                  "we cannot allow you to forfeit this quest since it is required by the guild"),
              std::string::npos);
}

TEST_F(GuildLevels, SinglePlayNewLevelAboveTheMasterMakesAMaster) {
    auto& master = vx::Tables().GuildMasterTable[0];
    // A blank name of full width and level 0 stand for a guild without a master, so the new level
    // 2 is above it.
    master.Name = std::string(30, ' ');
    master.Level = 0;
    AtLevel(1);
    vb::ScriptRandom({0.7f, 0.9f});
    ASSERT_TRUE(MakeLevel(hall));
    EXPECT_EQ(vx::TrimmedName(master.Name), "Aldo");
    EXPECT_EQ(master.Level, 2);
}

TEST_F(GuildLevels, InternetPlayReportsTheLevelToTheServer) {
    // The connected users switch the level maker to Internet play, and the recording link keeps
    // what it sends. Both slots end with the test.
    vxtest::ConnectedUsers users;
    vxtest::RecordingServerLink server;
    vx::ScopedService<vx::UsersLink> usersSlot{users};
    vx::ScopedService<vx::ServerLink> serverSlot{server};
    auto& master = vx::Tables().GuildMasterTable[0];
    master.Name = std::string(30, ' ');
    master.Level = 0;
    AtLevel(1);
    // Taken before the level is made, in whole points, as the message carries it.
    const auto experience = Character().Experience / 10000;
    vb::ScriptRandom({0.7f, 0.9f});
    ASSERT_TRUE(MakeLevel(hall));
    std::vector<std::vector<std::string>> masterMessages;
    for (const auto& message : server.sent) {
        std::vector<std::string> fields;
        for (const auto& f : message)
            fields.push_back(f.text);
        // Other messages may be sent along the way and are passed over; the test for empty comes
        // first because fields[0] would otherwise be out of range.
        if (!fields.empty() && fields[0] == "31") masterMessages.push_back(fields);
    }
    // Exactly one such message, with the new level 2 followed by the experience.
    EXPECT_EQ(masterMessages,
              (std::vector<std::vector<std::string>>{{"31", "43", "0", "2", std::to_string(experience)}}));
    EXPECT_TRUE(vx::TrimmedName(master.Name).empty()) << "the server decides the master";
}

TEST_F(GuildLevels, ExperienceInfoListsTheQuest) {
    AtLevel(3);
    Entry(kMage).QuestKind = 1;
    Entry(kMage).QuestTarget = 77;
    // Marks the quest as done, which adds the closing sentence to the text.
    Entry(kMage).QuestDone = -1;
    const std::string text = ExperienceInfoText();
    EXPECT_EQ(text.rfind("We require you to have ", 0), 0u);
    EXPECT_NE(
        text.find(
            "\r\rYou have also been assigned a Quest to complete.\rYou must kill one Warg.\rYour quest has "
            "been completed."),
        std::string::npos)
        << text;
    // QuestDone is still -1 here, so the kind alone decides whether the quest part appears.
    Entry(kMage).QuestKind = 0;
    EXPECT_EQ(ExperienceInfoText().find("quest"), std::string::npos);
}

} // namespace
