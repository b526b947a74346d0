// The lord's story missions without the screen: requirement tokens, rewards, the status of
// the current mission and the whole life cycle of the story index, on a game system folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/city/story_missions.hpp"
#include "client/data/info_files.hpp"
#include "client/data/small_record_files.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_windows.hpp"
#include "platform/winapi/windows.hpp"
#include "tests/client/records/records_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/party_users.hpp"
#include "tests/support/recording_sound_services.hpp"

namespace {

using vx::StoryTokenKind;
using vxtest::ByteBuilder;
using vxtest::Bytes;

struct TokenCase {
    std::string name;
    std::string token;
    vx::StoryToken parsed;
};

class StoryTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(StoryTokens, KindByTheFirstKeywordThatApplies) {
    EXPECT_EQ(vx::ParseStoryToken(GetParam().token), GetParam().parsed);
}

// RITEM and INDEX are found anywhere in the token, ITEM only at its start, which is why XITEM3 is
// no token at all. The number is read after as many characters as the keyword has, counted from
// the start of the token: xRITEM12 loses its first five and leaves M12, which reads as 0. Case
// does not matter, and a blank before the number is skipped.
INSTANTIATE_TEST_SUITE_P(
    Story, StoryTokens,
    testing::ValuesIn(std::vector<TokenCase>{
        {"Item", "ITEM12", {StoryTokenKind::Item, 12}},
        {"ItemLowerWithBlank", "item 12", {StoryTokenKind::Item, 12}},
        {"RItem", "RITEM12", {StoryTokenKind::RItem, 12}},
        {"RItemLower", "ritem12", {StoryTokenKind::RItem, 12}},
        {"RItemInsideReadsAfterTheKeywordsLength", "xRITEM12", {StoryTokenKind::RItem, 0}},
        {"Index", "INDEX7", {StoryTokenKind::Index, 7}},
        {"IndexBeforeItem", "ITEMINDEX3", {StoryTokenKind::Index, 0}},
        {"Companion", "rwmon101", {StoryTokenKind::RwMon, 101}},
        {"ItemNotAtTheStart", "XITEM3", {StoryTokenKind::None, 0}},
        {"Unknown", "GOLD5", {StoryTokenKind::None, 0}},
        {"Empty", "", {StoryTokenKind::None, 0}},
        {"NoNumber", "ITEM", {StoryTokenKind::Item, 0}},
    }),
    vxtest::ParamName{});

struct SplitCase {
    std::string name;
    std::string text;
    std::vector<std::string> tokens;
};

class RequirementSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(RequirementSplit, AtCommas) {
    EXPECT_EQ(vx::SplitRequirements(GetParam().text), GetParam().tokens);
}

// An empty text still yields one empty token, and so does a leading or doubled comma; only a
// trailing comma adds none. This matters because an empty token is a requirement that cannot be
// met.
INSTANTIATE_TEST_SUITE_P(Story, RequirementSplit,
                         testing::ValuesIn(std::vector<SplitCase>{
                             {"Empty", "", {""}},
                             {"One", "ITEM3", {"ITEM3"}},
                             {"Two", "INDEX7,ITEM3", {"INDEX7", "ITEM3"}},
                             {"Trailing", "ITEM3,", {"ITEM3"}},
                             {"Leading", ",ITEM3", {"", "ITEM3"}},
                             {"EmptyBetween", "A,,B", {"A", "", "B"}},
                         }),
                         vxtest::ParamName{});

struct RewardCase {
    std::string name;
    std::string text;
    vx::StoryReward reward;
};

class StoryRewards : public testing::TestWithParam<RewardCase> {};

TEST_P(StoryRewards, KindLetterAndNumber) {
    EXPECT_EQ(vx::ParseStoryReward(GetParam().text), GetParam().reward);
}

// The letter is stored in upper case and blanks inside the number are skipped, so "G 1 000" is
// 1000. An unknown letter also drops its number: Q5 gives 0 and 0.
INSTANTIATE_TEST_SUITE_P(Story, StoryRewards,
                         testing::ValuesIn(std::vector<RewardCase>{
                             {"GoldLower", "g250", {'G', 250}},
                             {"Experience", "E100000", {'E', 100000}},
                             {"Item", "I12", {'I', 12}},
                             {"Companion", "M101", {'M', 101}},
                             {"OtherLetter", "Q5", {0, 0}},
                             {"Empty", "", {0, 0}},
                             {"NumberWithBlanks", "G 1 000", {'G', 1000}},
                         }),
                         vxtest::ParamName{});

// Missing rooms and stat lines: "No more room!" answers "give up".
class StoryScreens : public vx::PartyPanes, public vx::ChoiceDialogs {
  public:
    // The part numbers passed to RefreshStats, in call order.
    std::vector<int> statLines;
    void RefreshStats(bool, int part) override { statLines.push_back(part); }
    int GetDestinationSlot(int, const std::string&) override { return -1; }
};

// Gives each test a party of two with empty inventories, two missions, their texts and a story
// index file with no mission begun. Item rows 0, 1 and 2 carry the ids 11, 12 and 13; requirements
// and rewards name ids, while the inventory helpers take rows. Mission 0 therefore needs row 2,
// and mission 1 needs row 1 plus flag 5.
class StoryMissions : public vxtest::RecordsFixture {
  protected:
    static constexpr std::int32_t kOwner = 0x1234;

    void SetUp() override {
        RecordsFixture::SetUp();
        // Has to match the owner the index file is sealed with below, or the story functions could
        // not open it.
        vx::System().SystemOwnerValue = kOwner;
        PartyOfTwoWithTables();
        auto& party = vx::Party();
        for (int m = 0; m < 2; ++m) {
            auto& c = party.Member(m);
            c.UserKey = static_cast<std::int16_t>(m + 1);
            c.Sex = static_cast<std::int16_t>(m);
            // -1 marks a free slot. 0 would not do, since it is the first row of the item table.
            for (auto& e : c.Inventory)
                e.TableIndex = -1;
            for (auto& e : c.BankItems)
                e.TableIndex = -1;
            // Free companion slots are -1 for the same reason: monster row 0 is a real kind.
            for (auto& e : c.Companions)
                e.MonsterType = -1;
        }
        vxtest::RegisterPartyUsers();
        // This is a copy, so the changes reach the table only through SetMonsterKind. The
        // companion reward test expects these values in the new companion.
        vx::MonsterRecord kind = vx::MonsterKind(0);
        kind.BaseHits = 30;
        kind.AvgAttack = 4;
        kind.AvgDefence = 5;
        kind.EncounterLevel = 3;
        kind.Alignment = 2;
        vx::SetMonsterKind(0, kind);
        // The empty first text makes the others count from 1, as the text numbers in the missions
        // do: 1 to 3 belong to the first mission and 4 to 6 to the second.
        Seal(vx::kInfoStoryFile, vx::WriteInfoFileData({"", "Brief one", "Done one", "News one", "Brief two",
                                                        "Done two", "News two"}));
        vx::Tables().StoryTable.clear();
        Mission(0, "find the orb", "RITEM13", "g250");
        Mission(1, "bring the fang", "ITEM12,INDEX5", "E1000", 4, 5, 6);
        // No mission is current and no flag is set, which is the state before the first visit.
        StoryIndex(-1, {-1});
    }
    // Writes one mission into the table, growing it when needed but never shrinking it. The
    // reference is taken after the resize, which may move the records.
    static void Mission(int index, const std::string& summary, const std::string& requirements,
                        const std::string& reward, int brief = 1, int done = 2, int news = 3) {
        auto& table = vx::Tables().StoryTable;
        if (static_cast<int>(table.size()) <= index) table.resize(static_cast<std::size_t>(index) + 1);
        vx::StoryRecord& r = table[static_cast<std::size_t>(index)];
        // Starts from a blank record so that nothing of an earlier mission in this row remains.
        r = vx::StoryRecord{};
        r.MissionText = summary;
        r.Requirements = requirements;
        r.Reward = reward;
        r.AssignText = static_cast<std::int16_t>(brief);
        r.CompleteText = static_cast<std::int16_t>(done);
        r.NewsText = static_cast<std::int16_t>(news);
        // -1 means that being given the mission sets no flag.
        r.StoryIndex = -1;
    }
    static vx::StoryRecord& MissionAt(int index) {
        return vx::Tables().StoryTable.at(static_cast<std::size_t>(index));
    }
    // Replaces the whole index file: first the current mission, counted from 0, then the flags
    // that are done.
    void StoryIndex(std::int16_t current, const std::vector<std::int16_t>& done) {
        ByteBuilder bytes;
        bytes.I(current);
        for (auto d : done)
            bytes.I(d);
        Seal(vx::kStoryIndexFileName, bytes.bytes, kOwner);
    }
    std::optional<Bytes> StoryData() const { return Unseal(vx::kStoryIndexFileName, kOwner); }
    // Fills a slot from a table row and copies the row's id too, since requirement tokens are
    // matched by id and Holds looks at the row.
    static vx::InventoryEntry& Carry(int member, int slot, int row) {
        auto& e = vx::Party().Member(member).Inventory.at(static_cast<std::size_t>(slot));
        e = vx::InventoryEntry{};
        e.TableIndex = static_cast<std::int16_t>(row);
        e.ItemID = vx::RulesData().ItemTable.at(static_cast<std::size_t>(row)).ItemID;
        return e;
    }
    static bool Holds(int member, int slot) {
        return vx::Party().Member(member).Inventory.at(static_cast<std::size_t>(slot)).TableIndex != -1;
    }
    // Sets both the row and the id of the kind, as RWMON tokens name the id.
    static void Companion(int member, int slot, int row) {
        auto& e = vx::Party().Member(member).Companions.at(static_cast<std::size_t>(slot));
        e.MonsterType = static_cast<std::int16_t>(row);
        e.MonsterID = vx::MonsterKind(row).ID;
        e.MaxHits = 10;
        e.Hits = 10;
    }
    // With true as second argument the call stores the current mission in index. The start value
    // -9 is one that no test expects, so an index left unwritten shows up. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    static std::int16_t Current() {
        std::int16_t index = -9;
        EXPECT_TRUE(vx::qvCheckStoryIndex(index, true));
        return index;
    }
    // Without the second argument the same function answers whether a flag is set.
    static bool Done(std::int16_t index) { return vx::qvCheckStoryIndex(index); }
    std::vector<std::string> Logged() const { return log_.Texts(); }

    // Each recorder is declared before the slot that takes it. Members are destroyed in reverse
    // order, so the slot is gone before its recorder.
    vxtest::RecordingMessageBoxes boxes_;
    vx::ScopedService<vx::MessageBoxes> boxesSlot_{boxes_};
    StoryScreens screens_;
    vx::ScopedService<vx::PartyPanes> panesSlot_{screens_};
    vx::ScopedService<vx::ChoiceDialogs> dialogsSlot_{screens_};
    vxtest::RecordingSoundServices sound_;
    vx::ScopedService<vx::SoundServices> soundSlot_{sound_};
};

TEST_F(StoryMissions, AFreshIndexWelcomesWithoutHistory) {
    const vx::StoryStatus status = vx::ReadStoryStatus();
    EXPECT_TRUE(status.known);
    EXPECT_EQ(status.text, "Welcome to the hall of Ridu Vuzadavo!  Go and see him at once!");
    EXPECT_TRUE(status.seeLord);
    EXPECT_FALSE(status.history);
    EXPECT_EQ(vx::StoryHistoryText(), "");
}

// A file that cannot be read is kept apart from one that says no mission has begun. If the two
// were treated alike, the story would start again at the first mission and a new index would be
// written over the player's progress.
TEST_F(StoryMissions, AnUnreadableIndexWritesNothingAndSaysSo) {
    std::filesystem::remove(Path(vx::kStoryIndexFileName));
    const vx::StoryStatus status = vx::ReadStoryStatus();
    EXPECT_FALSE(status.known);
    EXPECT_EQ(status.text, "The record of your missions cannot be read just now.  Try again later.");
    EXPECT_FALSE(status.seeLord);
    EXPECT_FALSE(status.history);
    EXPECT_FALSE(vx::SeeTheLord().given);
    EXPECT_FALSE(vx::ActivateNextStory().given);
    EXPECT_FALSE(std::filesystem::exists(Path(vx::kStoryIndexFileName)));
    EXPECT_TRUE(Logged().empty());
}

// Follows one visit through all its effects: the briefing, the new current mission, flag 40, the
// item, the log line and the sound. StartItem is a text holding an item id, so "12" puts row 1
// into the first free slot. Only the start and end of the log line are compared. The lord need not
// be seen again yet, as nobody holds item 13.
TEST_F(StoryMissions, TheFirstVisitGivesMissionOneWithItsFlagAndStartingItem) {
    MissionAt(0).StoryIndex = 40;
    MissionAt(0).StartItem = "12";
    const vx::StoryBriefing briefing = vx::SeeTheLord();
    EXPECT_TRUE(briefing.given);
    EXPECT_EQ(briefing.text, "Brief one");
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(Done(40));
    EXPECT_TRUE(Holds(0, 0));
    EXPECT_EQ(vx::Party().Member(0).Inventory[0].ItemID, 12);
    ASSERT_FALSE(Logged().empty());
    EXPECT_EQ(Logged().back().rfind("Ann received one ", 0), 0u) << Logged().back();
    EXPECT_NE(Logged().back().find(" as reward."), std::string::npos);
    EXPECT_EQ(sound_.ObjectSounds(), (std::vector<std::pair<int, int>>{{41, 0}}));
    const vx::StoryStatus status = vx::ReadStoryStatus();
    EXPECT_EQ(status.text,
              "Your current Mission is to find the orb\rYou have not completed the mission assigned by "
              "Ridu Vuzadavo.  Return when you have.");
    EXPECT_FALSE(status.seeLord);
    EXPECT_TRUE(status.history);
}

// All 40 slots are taken and the dialog answers -1, so the item is lost, but the mission index
// still moves on.
TEST_F(StoryMissions, AStartingItemWithoutRoomIsToldAndTheMissionStillGiven) {
    MissionAt(0).StartItem = "12";
    for (int s = 0; s < 40; ++s)
        Carry(0, s, 0);
    // The beep counter runs on across tests, so only its increase says anything.
    const int beeps = winapi::BeepCount();
    EXPECT_TRUE(vx::SeeTheLord().given);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(Logged(),
              (std::vector<std::string>{"Rederuro was going to give you an item, but you had no room!"}));
    EXPECT_EQ(winapi::BeepCount(), beeps + 1);
}

// An unknown id is passed over in silence, unlike a full inventory, which is logged.
TEST_F(StoryMissions, AStartingItemThatNamesNoKindGivesNothing) {
    MissionAt(0).StartItem = "999";
    EXPECT_TRUE(vx::SeeTheLord().given);
    EXPECT_FALSE(Holds(0, 0));
    EXPECT_TRUE(Logged().empty());
}

// Flag 5 comes from the file and item 12 from the party, so both tokens of the second mission are
// met. Asking for the status first takes nothing; CheckStoryAdvance with true does. Both members
// lose one item 12 although a single one would meet the token.
TEST_F(StoryMissions, HandingInTakesFromEveryMemberOnlyWhatItemTokensName) {
    StoryIndex(1, {-1, 5});
    Carry(0, 3, 1); // item 12
    Carry(1, 0, 1);
    Carry(1, 1, 1);
    EXPECT_TRUE(vx::ReadStoryStatus().seeLord);
    EXPECT_TRUE(vx::CheckStoryAdvance(true));
    EXPECT_FALSE(Holds(0, 3));
    EXPECT_FALSE(Holds(1, 0));
    EXPECT_TRUE(Holds(1, 1)) << "only the first such item of each member";
}

// ITEM12 is met and stands first, but flag 5 is missing. The item stays, so all tokens must be
// checked before the first item is removed.
TEST_F(StoryMissions, ARequirementNotMetTakesNothing) {
    StoryIndex(1, {-1});
    Carry(0, 3, 1);
    EXPECT_FALSE(vx::CheckStoryAdvance(true));
    EXPECT_TRUE(Holds(0, 3));
    const vx::StoryStatus status = vx::ReadStoryStatus();
    EXPECT_FALSE(status.seeLord);
    EXPECT_FALSE(vx::SeeTheLord().given);
    EXPECT_EQ(Current(), 1);
}

// RITEM asks that a member holds the item, here the second one, and leaves it there.
TEST_F(StoryMissions, ReadOnlyItemsStay) {
    StoryIndex(0, {-1});
    Carry(1, 2, 2); // item 13
    EXPECT_TRUE(vx::CheckStoryAdvance(true));
    EXPECT_TRUE(Holds(1, 2));
}

// Monster row 0 has id 101. The first member owns two of them and loses only the one in the lower
// slot.
TEST_F(StoryMissions, CompanionTokensTakeTheFirstSuchCompanionOfEveryMember) {
    MissionAt(0).Requirements = "RWMON101";
    StoryIndex(0, {-1});
    Companion(0, 1, 0);
    Companion(0, 2, 0);
    Companion(1, 0, 0);
    EXPECT_TRUE(vx::CheckStoryAdvance(true));
    EXPECT_EQ(vx::Party().Member(0).Companions[1].MonsterType, -1);
    EXPECT_EQ(vx::Party().Member(0).Companions[2].MonsterType, 0);
    EXPECT_EQ(vx::Party().Member(1).Companions[0].MonsterType, -1);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

struct NeverMetCase {
    std::string name;
    std::string requirements;
};

class NeverCompleted : public StoryMissions, public testing::WithParamInterface<NeverMetCase> {};

// Item 13 is carried, so the RITEM13 parts are met and the empty token alone makes those rows
// fail.
TEST_P(NeverCompleted, RequirementsThatNameNothing) {
    MissionAt(0).Requirements = GetParam().requirements;
    StoryIndex(0, {-1});
    Carry(0, 0, 2);
    EXPECT_FALSE(vx::CheckStoryAdvance(false));
}

INSTANTIATE_TEST_SUITE_P(Story, NeverCompleted,
                         testing::ValuesIn(std::vector<NeverMetCase>{
                             {"Empty", ""},
                             {"UnknownKeyword", "GOLD5"},
                             {"EmptyBetweenMetOnes", "RITEM13,,RITEM13"},
                             {"LeadingComma", ",RITEM13"},
                         }),
                         vxtest::ParamName{});

TEST_F(StoryMissions, ATrailingCommaAddsNoRequirement) {
    MissionAt(0).Requirements = "RITEM13,";
    StoryIndex(0, {-1});
    Carry(0, 0, 2);
    EXPECT_TRUE(vx::CheckStoryAdvance(false));
}

// One visit runs the whole chain: requirements checked, reward paid, news written, next mission
// given. The item lies with the first member, yet the gold goes to the active second one. Amounts
// are stored in ten-thousandths, so 250 gold is 2,500,000. News entries are counted from 1.
TEST_F(StoryMissions, CompletingPaysGoldWritesTheNewsAndGivesTheNextMission) {
    StoryIndex(0, {-1});
    Carry(0, 0, 2);
    vx::Party().ActiveCharacter = 1;
    const vx::StoryBriefing next = vx::SeeTheLord();
    EXPECT_TRUE(next.given);
    EXPECT_EQ(next.text, "Brief two");
    EXPECT_EQ(Current(), 1);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0], (vxtest::RecordingMessageBoxes::Box{"Done one", 64, "Mission Completed!"}));
    EXPECT_EQ(vx::Party().Member(1).Gold, 250 * 10000);
    EXPECT_EQ(screens_.statLines, (std::vector<int>{10}));
    EXPECT_EQ(Logged(), (std::vector<std::string>{"You received 250 gold as reward!"}));
    EXPECT_EQ(vx::qvGetNumNewsEntries(), 1);
    EXPECT_NE(vx::qvReadNewsEntry(1).find("News one"), std::string::npos);
}

struct RewardPayCase {
    std::string name;
    std::string reward;
    std::vector<std::string> logged;
    // Whole units expected after the payment; the test multiplies them by 10000.
    std::int64_t gold;
    std::int64_t experience;
    bool news;
};

class RewardsPaid : public StoryMissions, public testing::WithParamInterface<RewardPayCase> {};

TEST_P(RewardsPaid, ToTheActiveCharacter) {
    const auto& c = GetParam();
    MissionAt(0).Reward = c.reward;
    StoryIndex(0, {-1});
    Carry(0, 0, 2);
    // A start value other than 0 shows that experience is added and not replaced: 5 plus 2,000,000
    // gives 2,000,005.
    vx::Party().Member(0).Experience = 5 * 10000;
    EXPECT_TRUE(vx::CompleteStory());
    EXPECT_EQ(Logged(), c.logged);
    EXPECT_EQ(vx::Party().Member(0).Gold, c.gold * 10000);
    EXPECT_EQ(vx::Party().Member(0).Experience, c.experience * 10000);
    EXPECT_EQ(vx::qvGetNumNewsEntries(), c.news ? 1 : 0);
}

// A reward that gives nothing is not a failure: the mission still completes and its news is
// written. I11 names row 0 of the item table and gives nothing, just like the unknown id 999.
INSTANTIATE_TEST_SUITE_P(Story, RewardsPaid,
                         testing::ValuesIn(std::vector<RewardPayCase>{
                             {"Gold", "G1500", {"You received 1,500 gold as reward!"}, 1500, 5, true},
                             {"ExperienceUncapped",
                              "E2000000",
                              {"You received 2,000,000 experience as reward!"},
                              0,
                              2000005,
                              true},
                             {"NothingForAnotherLetter", "Q5", {}, 0, 5, true},
                             {"ItemOfNoKind", "I999", {}, 0, 5, true},
                             {"ItemOfTheTablesFirstRow", "I11", {}, 0, 5, true},
                         }),
                         vxtest::ParamName{});

// Slot 0 holds the required item, so the reward lands in slot 1.
TEST_F(StoryMissions, AnItemRewardIsPlacedAndAnnounced) {
    MissionAt(0).Reward = "I12";
    StoryIndex(0, {-1});
    Carry(0, 0, 2);
    EXPECT_TRUE(vx::CompleteStory());
    EXPECT_TRUE(Holds(0, 1));
    ASSERT_FALSE(Logged().empty());
    EXPECT_EQ(Logged().back().rfind("You received one ", 0), 0u) << Logged().back();
    EXPECT_EQ(sound_.ObjectSounds(), (std::vector<std::pair<int, int>>{{41, 0}}));
}

// Every slot holds item 13, so the mission can be completed but no slot is free. The news is still
// written, unlike for a companion without room.
TEST_F(StoryMissions, AnItemRewardWithoutRoomIsToldAsTheStartingItemIs) {
    MissionAt(0).Reward = "I12";
    StoryIndex(0, {-1});
    for (int s = 0; s < 40; ++s)
        Carry(0, s, 2);
    const int beeps = winapi::BeepCount();
    EXPECT_TRUE(vx::CompleteStory());
    EXPECT_EQ(Logged(),
              (std::vector<std::string>{"Rederuro was going to give you an item, but you had no room!"}));
    EXPECT_EQ(winapi::BeepCount(), beeps + 1);
    EXPECT_EQ(vx::qvGetNumNewsEntries(), 1);
}

// Slot 0 is taken by another kind, so the new companion goes to slot 1. Its hits and maximum both
// come from the BaseHits of 30 set in SetUp. It must also appear in the game user of the first
// member, whose key is 1.
TEST_F(StoryMissions, ACompanionRewardFillsTheFirstFreeSlot) {
    MissionAt(0).Reward = "M101";
    StoryIndex(0, {-1});
    Carry(0, 0, 2);
    Companion(0, 0, 1);
    EXPECT_TRUE(vx::CompleteStory());
    const vx::CompanionEntry& got = vx::Party().Member(0).Companions[1];
    EXPECT_EQ(got.MonsterType, 0);
    EXPECT_EQ(got.MonsterID, 101);
    EXPECT_EQ(got.Hits, 30);
    EXPECT_EQ(got.MaxHits, 30);
    EXPECT_EQ(got.Attack, 4);
    EXPECT_EQ(got.Defence, 5);
    EXPECT_EQ(got.Alignment, 2);
    EXPECT_EQ(got.BindLevel, 8);
    EXPECT_EQ(Logged(), (std::vector<std::string>{"You received one Beast0 for companion as reward!"}));
    EXPECT_EQ(vx::GameUser("1").Companions.count("1"), 1u);
    EXPECT_EQ(vx::qvGetNumNewsEntries(), 1);
}

// Four companions fill all slots. The call still returns true, but it stops before the news.
TEST_F(StoryMissions, NoRoomForACompanionEndsTheCompletionWithoutNews) {
    MissionAt(0).Reward = "M101";
    StoryIndex(0, {-1});
    Carry(0, 0, 2);
    for (int s = 0; s < 4; ++s)
        Companion(0, s, 1);
    EXPECT_TRUE(vx::CompleteStory());
    EXPECT_EQ(Logged(), (std::vector<std::string>{"No more room for companions!"}));
    EXPECT_EQ(vx::qvGetNumNewsEntries(), 0);
}

// An unknown monster id is an error with a report and a false result, whereas an unknown item id
// is ignored.
TEST_F(StoryMissions, ACompanionOfNoKindIsReportedAndWritesNoNews) {
    MissionAt(0).Reward = "M555";
    StoryIndex(0, {-1});
    EXPECT_FALSE(vx::CompleteStory());
    EXPECT_FALSE(reports_.empty());
    EXPECT_EQ(vx::Party().Member(0).Companions[0].MonsterType, -1);
    EXPECT_EQ(vx::qvGetNumNewsEntries(), 0);
}

// The index moves to 2, one past the last mission, and stays there as the mark of a finished
// story. The visit returns no briefing although the mission was completed and paid. Only the last
// two log lines are compared.
TEST_F(StoryMissions, HandingInTheLastMissionEndsTheStory) {
    StoryIndex(1, {-1, 5});
    Carry(0, 0, 1);
    EXPECT_FALSE(vx::SeeTheLord().given);
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(boxes_.boxes.at(0).text, "Done two");
    const std::vector<std::string> logged = Logged();
    ASSERT_GE(logged.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(logged.end() - 2, logged.end()),
              (std::vector<std::string>{"You received 1,000 experience as reward!",
                                        "You have already completed all of the missions!"}));
    const vx::StoryStatus status = vx::ReadStoryStatus();
    EXPECT_EQ(status.text, "Your missions with Ridu Vuzadavo are complete...\r");
    EXPECT_FALSE(status.seeLord);
    EXPECT_TRUE(status.history);
}

// Missions count from 0 in the file and from 1 in the text. Those below the current index get a
// FINISHED part, and the current one ends after its MISSION part. At index 2 both are finished and
// no third entry appears.
TEST_F(StoryMissions, TheHistoryListsEveryMissionGivenAndFinished) {
    StoryIndex(1, {-1});
    const std::string one =
        "(START) STORY INDEX #1: Brief one\r\n\r\n(MISSION) STORY INDEX #1: find the orb\r\n\r\n"
        "(FINISHED) STORY INDEX #1: Done one\r\n\r\n";
    EXPECT_EQ(
        vx::StoryHistoryText(),
        one + "(START) STORY INDEX #2: Brief two\r\n\r\n(MISSION) STORY INDEX #2: bring the fang\r\n\r\n");
    StoryIndex(2, {-1});
    EXPECT_EQ(vx::StoryHistoryText(),
              one +
                  "(START) STORY INDEX #2: Brief two\r\n\r\n(MISSION) STORY INDEX #2: bring the fang\r\n\r\n"
                  "(FINISHED) STORY INDEX #2: Done two\r\n\r\n");
}

} // namespace
