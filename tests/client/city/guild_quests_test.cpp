// Guild quests: which required quest a level has, its assignment past story markers, the
// rewards of each kind, the quest monster's and quest item's bounded draws, and the random
// quest after a new level.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/city/guild_levels.hpp"
#include "client/city/guild_quests.hpp"
#include "client/data/data_paths.hpp"
#include "client/data/info_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/data/store_guild_files.hpp"
#include "tests/client/city/guild_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace guild_quests_test {

using namespace vx::guild;

// Table rows again. The quest records below name 77, 444 and 555, the numbers SetUp gives to these
// rows.
constexpr int kWarg = 2, kIdol = 4, kRewardBlade = 5;

// Sets up targets for every quest kind, a text file for CheckQuest to read, and a Mage at level 3
// who was never higher. Quest() builds records that fit this character.
class GuildQuests : public vxtest::GuildFixture {
  protected:
    void SetUp() override {
        GuildFixture::SetUp();
        vx::MonsterRecord warg = PlainCompanionKind();
        warg.ID = 77;
        warg.EncounterLevel = 3;
        warg.Alignment = 2;
        SetMonster(kWarg, warg);
        Item(kIdol).Name = "Idol";
        Item(kIdol).ItemID = 444;
        Item(kIdol).Level = 2;
        Item(kRewardBlade).Name = "Blade";
        Item(kRewardBlade).ItemID = 555;
        // Records refer to these texts by index, from 0. The number in [5] or <6> is a story
        // marker: [5] holds the record back until story 5 is done, while <6> lets it through with
        // no story done. Markers are cut from the text shown.
        const std::vector<std::string> texts = {"Go forth [5] now.", "Well done.", "The Mage guild rejoices.",
                                                "Plain text <6>."};
        ASSERT_EQ(
            vx::WriteSecuredFile(vx::sysGetFileName("VEXMORInfoQuest.VXD"), vx::WriteInfoFileData(texts)), 0);
        Entry(kMage).Level = 3;
        Entry(kMage).HighestLevel = 3;
    }
    // A record that matches the character, with no reward, no closing text and no story; -1 stands
    // for none. The kinds here are one lower than those in the character's entry: 1 is assigned as
    // QuestKind 2, and 2 as QuestKind 3.
    static vx::QuestRecord Quest(int kind, int target, int assignText = -1) {
        vx::QuestRecord q;
        q.Guild = kMage;
        q.GuildLevel = 3;
        q.Kind = static_cast<std::uint8_t>(kind);
        q.Target = static_cast<std::int16_t>(target);
        q.AssignText = static_cast<std::int16_t>(assignText);
        q.RewardKind = 0;
        q.CompleteText = -1;
        q.StoryIndex = -1;
        return q;
    }
};

struct AskCase {
    const char* name;
    int level, highest, guild, questLevel;
    int result;
};
void PrintTo(const AskCase& c, std::ostream* os) {
    *os << c.name;
}
class AskQuest : public GuildQuests, public testing::WithParamInterface<AskCase> {};
TEST_P(AskQuest, GuildLevelAndHighestLevel) {
    const auto& c = GetParam();
    Entry(kMage).Level = static_cast<std::int16_t>(c.level);
    Entry(kMage).HighestLevel = static_cast<std::int16_t>(c.highest);
    auto q = Quest(0, 77);
    q.Guild = static_cast<std::int16_t>(c.guild);
    q.GuildLevel = static_cast<std::int16_t>(c.questLevel);
    vx::Tables().QuestTable = {q};
    // Asking returns -1 when a required quest exists and 0 when not.
    EXPECT_EQ(CheckQuest(kAskQuest), c.result);
}
// In the last case the record fits level 3, but the character once held level 5, and a level
// regained brings no required quest.
INSTANTIATE_TEST_SUITE_P(Cases, AskQuest,
                         testing::ValuesIn(std::vector<AskCase>{{"Matching", 3, 3, 0, 3, -1},
                                                                {"OtherLevel", 3, 3, 0, 4, 0},
                                                                {"OtherGuild", 3, 3, 1, 3, 0},
                                                                {"Demoted", 3, 5, 0, 3, 0}}),
                         vxtest::ParamName());

// The first record is bound to story 9. Once that is done the search stops there with 0, although
// the second record would match; it is not merely passed over.
TEST_F(GuildQuests, OneTimeRecordWithItsStoryDoneEndsTheSearch) {
    auto first = Quest(0, 77);
    first.NeedsStory = 1;
    first.StoryIndex = 9;
    vx::Tables().QuestTable = {first, Quest(0, 77)};
    hooks.storyDone = {9};
    EXPECT_EQ(CheckQuest(kAskQuest), 0);
    EXPECT_EQ(CheckQuest(kAssignQuest), 0);
    hooks.storyDone.clear();
    EXPECT_EQ(CheckQuest(kAskQuest), -1);
}

TEST_F(GuildQuests, StoryMarkerPassesARecordOverAndTheNextIsAssigned) {
    // Text 0 carries [5] and story 5 is not done, so the first record is skipped and the item
    // quest after it is assigned.
    vx::Tables().QuestTable = {Quest(0, 77, 0), Quest(1, 444, 3)};
    EXPECT_EQ(CheckQuest(kAssignQuest), -1);
    EXPECT_EQ(Entry(kMage).QuestKind, 2);
    EXPECT_EQ(Entry(kMage).QuestTarget, 444);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // Cutting out the marker leaves the blank before it, hence the gap ahead of the full stop.
    EXPECT_EQ(boxes.boxes[0].text, "You have been assigned the required level 3 quest for this "
                                   "guild.\r\rPlain text .\r\r  You must return "
                                   "with one Idol.");
    EXPECT_EQ(boxes.boxes[0].title, "Required Quest Information");
    EXPECT_EQ(hooks.LogTexts(),
              std::vector<std::string>{
                  "\"Aldo\" was assigned the required level 3 quest to return with one Idol."});
}

TEST_F(GuildQuests, MarkerOfADoneStoryLetsTheRecordThrough) {
    // With story 5 done the same text 0 no longer holds its record back, and the companion quest
    // is assigned.
    hooks.storyDone = {5};
    vx::Tables().QuestTable = {Quest(2, 77, 0)};
    EXPECT_EQ(CheckQuest(kAssignQuest), -1);
    EXPECT_EQ(Entry(kMage).QuestKind, 3);
    EXPECT_NE(
        boxes.boxes.at(0).text.find("Go forth  now.\r\r  You must return with one Warg as a companion."),
        std::string::npos)
        << boxes.boxes.at(0).text;
}

TEST_F(GuildQuests, UnknownTargetEndsTheAssignment) {
    // No monster has number 999. The assignment gives up there and does not go on to the second
    // record, valid as it is.
    vx::Tables().QuestTable = {Quest(0, 999), Quest(0, 77)};
    EXPECT_EQ(CheckQuest(kAssignQuest), 0);
    EXPECT_EQ(Entry(kMage).QuestKind, 0);
}

TEST_F(GuildQuests, GoldRewardWithAnUnknownKindGivesGoldAndNews) {
    auto q = Quest(0, 77);
    // Not a kind that hands anything over. The gold is paid independently of the kind, so it still
    // arrives.
    q.RewardKind = 3;
    q.Gold = 100;
    q.CompleteText = 1;
    q.StoryIndex = 2;
    vx::Tables().QuestTable = {q, q};
    EXPECT_EQ(CheckQuest(kRewardQuest), 0);
    // The reward pass does not stop at the first match: 100 is paid twice and stored in
    // ten-thousandths.
    EXPECT_EQ(Character().Gold, 200 * 10000) << "two matching records both pay";
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0], (vxtest::RecordingMessageBoxes::Box{"Well done.", 48, "Quest Completed!"}));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"You have received 100 gold as reward.",
                                                     "You have received 100 gold as reward."}));
}

TEST_F(GuildQuests, ItemRewardLandsInTheInventory) {
    auto q = Quest(0, 77);
    q.RewardKind = 2;
    // An item number, which must lead to row 5 for the inventory.
    q.RewardNumber = 555;
    vx::Tables().QuestTable = {q};
    CheckQuest(kRewardQuest);
    EXPECT_EQ(Slot(0).TableIndex, kRewardBlade);
    EXPECT_EQ(Slot(0).IDLevel, 0);
    const auto texts = log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "You have received one Blade as reward."), texts.end());
    EXPECT_EQ(sounds.Calls("VXSPlayWaveObject 41").size(), 1u);
}

TEST_F(GuildQuests, CompanionRewardFillsAFreeSlotOrSaysThereIsNoRoom) {
    auto q = Quest(0, 77);
    q.RewardKind = 1;
    q.RewardNumber = 77;
    vx::Tables().QuestTable = {q};
    // Takes the first place, so the reward has to go into the second.
    Character().Companions[0].MonsterType = 1;
    // Left over from an earlier companion; filling the place must overwrite it.
    Character().Companions[1].Name = "Old name";
    CheckQuest(kRewardQuest);
    const auto& companion = Character().Companions[1];
    EXPECT_EQ(companion.MonsterType, kWarg);
    EXPECT_EQ(companion.MonsterID, 77);
    EXPECT_EQ(companion.Hits, 20);
    EXPECT_EQ(companion.MaxHits, 20);
    EXPECT_EQ(companion.Alignment, 2);
    EXPECT_EQ(companion.BindLevel, 5);
    EXPECT_EQ(companion.Name, " ") << "a new companion carries no old name";
    EXPECT_EQ(log.Texts().back(), "You have received a Warg for a companion as reward.");
    // With all four places taken the companion is lost, but the gold of the same record is still
    // paid.
    for (int s = 0; s < 4; ++s)
        Character().Companions[static_cast<std::size_t>(s)].MonsterType = 1;
    log.lines.clear();
    q.Gold = 5;
    vx::Tables().QuestTable = {q};
    CheckQuest(kRewardQuest);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"You do not have room to receive the reward!",
                                                     "You have received 5 gold as reward."}));
}

TEST_F(GuildQuests, DemotedCharacterGetsNoRewards) {
    auto q = Quest(0, 77);
    q.Gold = 100;
    vx::Tables().QuestTable = {q};
    // Higher than the current level 3, so the character counts as demoted and the gold stays at 0.
    Entry(kMage).HighestLevel = 5;
    CheckQuest(kRewardQuest);
    EXPECT_EQ(Character().Gold, 0);
}

// Tests GetQuestMonster on a small table. A round takes four draws: the class, where in the class
// to start, the pick, and whether a kind of that frequency passes.
class QuestMonsters : public GuildQuests {
  protected:
    void SetUp() override {
        GuildQuests::SetUp();
        // Class 0: rows 1..4 at home levels 1, 1, 2, 5; class 1 has no kinds.
        const int homes[] = {1, 1, 2, 5};
        for (int row = 1; row <= 4; ++row) {
            vx::MonsterRecord kind = PlainCompanionKind();
            kind.ID = static_cast<std::int16_t>(10 + row);
            kind.EncounterLevel = static_cast<std::uint8_t>(homes[row - 1]);
            kind.Frequency = 20;
            SetMonster(row, kind);
        }
        vx::Tables().data.MonsterClassCount = 2;
        // First and last row of each class; -1 marks a class without kinds.
        vx::RulesData().MonsterKindRange = {{1, 4}, {-1, -1}};
    }
    static void SetFrequency(int row, int frequency) {
        // The record is read back first, so that changing the frequency keeps the row's other
        // values.
        vx::MonsterRecord kind =
            vx::MonsterRecordOf(vx::Tables().monsters.MonsterTable.at(static_cast<std::size_t>(row)));
        kind.Frequency = static_cast<std::int16_t>(frequency);
        SetMonster(row, kind);
    }
};

TEST_F(QuestMonsters, StartAtTheFirstKindOfTheBound) {
    // Class 0; then 0.5 starts at the first kind of the bound's own level. For bound 2 that is row
    // 3, and a pick of 0.0 stays on it.
    vb::ScriptRandom({0.0f, 0.5f, 0.0f, 0.5f});
    EXPECT_EQ(GetQuestMonster(1, 2), 3);
}

TEST_F(QuestMonsters, FromTheClassStartTheLastKindWithinIsNeverReached) {
    // A second draw of 0.1 starts at row 1 instead. The highest pick is 1 + CInt(1.98) = 3.
    vb::ScriptRandom({0.0f, 0.1f, 0.99f, 0.1f});
    EXPECT_EQ(GetQuestMonster(1, 2), 3) << "pick 1 + CInt(0.99 x 2)";
    vb::ScriptRandom({0.0f, 0.1f, 0.99f, 0.1f});
    // All four rows lie within bound 9, yet the same high pick still ends at row 3 and not at row
    // 4.
    EXPECT_EQ(GetQuestMonster(1, 9), 3) << "every kind within: the end is one before the last";
}

TEST_F(QuestMonsters, RareKindPassesOnlyOnALowDraw) {
    SetFrequency(3, 5);
    // At frequency 5 a last draw of 0.3 fails and 0.2 passes. A failure starts the whole round
    // again with a new class, which makes 8 draws in all.
    vb::ScriptRandom({0.0f, 0.5f, 0.0f, 0.3f, 0.0f, 0.5f, 0.0f, 0.2f});
    EXPECT_EQ(GetQuestMonster(1, 2), 3);
    EXPECT_EQ(vb::RandomDraws(), 8u);
}

TEST_F(QuestMonsters, EmptyClassGivesNone) {
    // 0.9 falls on class 1, which has no kinds, so the result is -1 instead of a row.
    vb::ScriptRandom({0.9f, 0.5f, 0.0f});
    EXPECT_EQ(GetQuestMonster(1, 2), -1);
}

TEST_F(QuestMonsters, BoundOfZeroOrOneCountsAsTwo) {
    // The same draws as for bound 2 above, and the same row 3.
    vb::ScriptRandom({0.0f, 0.5f, 0.0f, 0.5f});
    EXPECT_EQ(GetQuestMonster(1, 0), 3);
}

TEST_F(QuestMonsters, KindsThatNeverPassEndTheDrawInsteadOfLooping) {
    for (int row = 1; row <= 4; ++row)
        SetFrequency(row, 0);
    // Both classes get kinds, so an empty class cannot be what ends the search. It has to give up
    // by itself when nothing passes, and without a report.
    vx::RulesData().MonsterKindRange = {{1, 4}, {1, 4}};
    EXPECT_EQ(GetQuestMonster(1, 2), -1);
    EXPECT_TRUE(errors.reports.empty());
}

struct TierCase {
    int difficulty, tier;
};
class ItemTiers : public testing::TestWithParam<TierCase> {};
TEST_P(ItemTiers, ByDifficulty) {
    EXPECT_EQ(QuestItemTier(GetParam().difficulty), GetParam().tier);
}
// The first three tiers equal the difficulty; further up the tier lags behind, with 15 giving 11.
INSTANTIATE_TEST_SUITE_P(Cases, ItemTiers,
                         testing::Values(TierCase{1, 1}, TierCase{2, 2}, TierCase{3, 3}, TierCase{15, 11}));

// Makes every row an acceptable item in price and frequency, so that a test can spoil chosen rows.
// Class 0 is the short run of rows 3 and 4, with class 1 on both sides of it.
class QuestItems : public GuildQuests {
  protected:
    void SetUp() override {
        GuildQuests::SetUp();
        vx::Tables().data.ItemClassCount = 2;
        for (int row = 0; row < kKinds; ++row) {
            Item(row).Class = 1;
            Item(row).Level = 1;
            Item(row).Price = 500;
            Item(row).Frequency = 10;
        }
        Item(3).Class = 0; // class 0 is rows 3..4
        Item(4).Class = 0;
    }
};

TEST_F(QuestItems, PicksWithinTheRunOfTheClass) {
    // 0.1 chooses class 0, 0.99 the end of its run, row 4, and 0.5 lets the item pass.
    vb::ScriptRandom({0.1f, 0.99f, 0.5f});
    EXPECT_EQ(PickQuestItem(1), 4);
}

TEST_F(QuestItems, CheapCursedAndRareItemsAreRedrawn) {
    // One row is too cheap and the other is cursed, which leaves class 0 without a usable item.
    Item(3).Price = 99;
    Item(4).Cursed = 1;
    // The draws are not scripted here, so the pick is repeated. Rows 1 and 2 are the accepted
    // ones: neither row 0 nor the class 1 rows after the gap belong to the run.
    for (int draw = 0; draw < 20; ++draw) {
        const int pick = PickQuestItem(1);
        EXPECT_TRUE(pick == 1 || pick == 2) << pick;
    }
}

TEST_F(QuestItems, NoPassableItemGivesUp) {
    // Too rare to pass on any row; the search must end with -1 and not go on for ever.
    for (int row = 0; row < kKinds; ++row)
        Item(row).Frequency = 1;
    EXPECT_EQ(PickQuestItem(1), -1);
}

TEST_F(GuildQuests, BelowLevelFiveOnlyAFullChanceGivesAQuest) {
    Entry(kMage).Level = 3;
    // Even the lowest possible draw gives no quest at this level, and the Questmaster says
    // nothing.
    vb::ScriptRandom({0.0f});
    EXPECT_EQ(DrawNextQuest(), DrawOutcome::kNoQuest);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(GuildQuests, LetOffEndsWithoutAQuest) {
    Guild(kMage).QuestChance = 100;
    // With a chance of 100 the first draw leads to a quest; the second, at 0.05, is low enough to
    // be let off.
    vb::ScriptRandom({0.5f, 0.05f});
    EXPECT_EQ(DrawNextQuest(), DrawOutcome::kLetOff);
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"Questmaster is going through his books...",
                                                     "Questmaster lets you off the hook."}));
    EXPECT_EQ(Entry(kMage).QuestKind, 0);
}

TEST_F(GuildQuests, NoMonsterMeansNoQuestAndTheMessage) {
    Guild(kMage).QuestChance = 100;
    vx::Tables().data.MonsterClassCount = 1;
    // The one class is empty, so GetQuestMonster returns -1 and the entry is left without a quest.
    vx::RulesData().MonsterKindRange = {{-1, -1}};
    vb::ScriptRandom({0.5f, 0.5f, 0.5f, 0.0f, 0.5f, 0.0f});
    EXPECT_EQ(DrawNextQuest(), DrawOutcome::kNoMonster);
    EXPECT_EQ(log.Texts().back(), "Error assigning Quest Monster.  You got lucky!");
    EXPECT_EQ(Entry(kMage).QuestKind, 0);
}

TEST_F(GuildQuests, KillQuestIsDrawnLogged) {
    Guild(kMage).QuestChance = 100;
    vx::Tables().data.MonsterClassCount = 1;
    // Row 2 is the Warg at level 1, row 3 a kind at level 9. The last four draws are those of
    // GetQuestMonster: class 0, start of the class, first pick, and 0.1 to pass.
    vx::RulesData().MonsterKindRange = {{kWarg, kWarg + 1}};
    vx::MonsterRecord other = PlainCompanionKind();
    other.EncounterLevel = 9;
    SetMonster(kWarg + 1, other);
    // Read back from the table to keep number 77, which the quest must name as its target.
    vx::MonsterRecord warg = vx::MonsterRecordOf(vx::Tables().monsters.MonsterTable.at(kWarg));
    warg.EncounterLevel = 1;
    warg.Frequency = 20;
    SetMonster(kWarg, warg);
    vb::ScriptRandom({0.5f, 0.5f, 0.5f, 0.0f, 0.1f, 0.0f, 0.1f});
    EXPECT_EQ(DrawNextQuest(), DrawOutcome::kQuestGiven);
    EXPECT_EQ(Entry(kMage).QuestKind, 1);
    EXPECT_EQ(Entry(kMage).QuestTarget, 77);
    EXPECT_EQ(log.Texts().back(), "You must defeat one Warg.");
    EXPECT_EQ(hooks.LogTexts(), std::vector<std::string>{"\"Aldo\" was assigned a quest to kill one Warg."});
}

TEST_F(GuildQuests, ItemQuestsComeFromLevelSixteen) {
    Guild(kMage).QuestChance = 100;
    Entry(kMage).Level = 16;
    vx::Tables().data.ItemClassCount = 1;
    for (int row = 0; row < kKinds; ++row) {
        Item(row).Class = 1;
        Item(row).Level = 1;
    }
    // The Idol is the one item of the only class counted, so the pick is certain. Its frequency of
    // 9 passes on the last draw, 0.1.
    Item(kIdol).Class = 0;
    Item(kIdol).Price = 300;
    Item(kIdol).Frequency = 9;
    vb::ScriptRandom({0.5f, 0.5f, 0.2f, 0.0f, 0.0f, 0.1f});
    EXPECT_EQ(DrawNextQuest(), DrawOutcome::kQuestGiven);
    EXPECT_EQ(Entry(kMage).QuestKind, 2);
    EXPECT_EQ(Entry(kMage).QuestTarget, 444);
    EXPECT_EQ(log.Texts().back(), "You must return one Idol.");
    EXPECT_EQ(hooks.LogTexts(),
              std::vector<std::string>{"\"Aldo\" was assigned a quest to return with Idol."});
}

TEST_F(GuildQuests, ItemQuestWithoutAPassableItemIsNoQuest) {
    Guild(kMage).QuestChance = 100;
    Entry(kMage).Level = 16;
    vx::Tables().data.ItemClassCount = 1;
    for (int row = 0; row < kKinds; ++row)
        Item(row).Frequency = 0;
    // The draws after these need no script, since no item can pass at frequency 0.
    vb::ScriptRandom({0.5f, 0.5f, 0.2f});
    // A failed item draw shares the outcome and the message of a failed monster draw.
    EXPECT_EQ(DrawNextQuest(), DrawOutcome::kNoMonster);
    EXPECT_EQ(Entry(kMage).QuestKind, 0);
    EXPECT_EQ(log.Texts().back(), "Error assigning Quest Monster.  You got lucky!");
}

TEST_F(GuildQuests, LetOffEndsTheMakeLevelEarly) {
    // This fixture prepares neither the masters file nor the gold, so the test supplies both
    // before making a level.
    ASSERT_EQ(vx::qvCreateGMFile(0), 0);
    Guild(kMage).QuestChance = 100;
    Entry(kMage).Level = 5;
    Entry(kMage).HighestLevel = 5;
    GiveLevelExperience();
    SetGold(100000, 0);
    // 0.7 is the hit point draw, 0.5 passes the quest chance and 0.05 lets the character off.
    vb::ScriptRandom({0.7f, 0.5f, 0.05f});
    // False does not mean that nothing happened: the level is already made when the quest draw
    // ends the call, and the hall is left unrefreshed.
    EXPECT_FALSE(MakeLevel(hall));
    EXPECT_EQ(Entry(kMage).Level, 6) << "the level stays made";
    EXPECT_TRUE(hall.calls.empty()) << "no refresh by the level maker";
}

} // namespace guild_quests_test
