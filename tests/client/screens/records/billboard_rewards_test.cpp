/*
 * Checks how a bounty is settled: the wanted goods leave the character, the reward arrives and the
 * bounty leaves the table. modTurnInBounty trades goods for the bounty at a given table index,
 * while modCheckBounty goes through bounties already claimed by party members and asks before it
 * pays. The tests fill the shared party and bounty table, make the call, then read back the party,
 * log, sounds and bounty file. Answers to message boxes are queued beforehand because the
 * questions come up inside the call.
 */
#include "client/rules/item_identification.hpp"
#include "client/rules/party_windows.hpp"
#include "client/screens/records/billboard_rewards.hpp"
#include "tests/client/screens/records/billboard_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gmock/gmock.h>

namespace {

using testing::Contains;
using testing::ElementsAre;
using vxtest::Bounty;

constexpr int kYes = 6;
constexpr int kNo = 7;
// A bounty's gold is multiplied by this when it reaches a character's Gold. The 64 bits are
// needed: 1234567 * 10000 is 12,345,670,000, too large for 32.
constexpr std::int64_t kGold = 10000;

class BountyRewards : public vxtest::BillboardTest {
  protected:
    void SetUp() override {
        BillboardTest::SetUp();
        // A MonsterType of -1 marks an empty companion slot, the value a slot also has after its
        // companion is given up. Clearing the slots lets a test decide how much room there is.
        for (auto& c : vx::Party().PartyCharacters)
            for (auto& companion : c.Companions)
                companion.MonsterType = -1;
        Member(1).Sex = 1;
    }
    // The ItemID is copied from the rules table so that it agrees with the row, because a bounty
    // names its item by ID: row 1 is the sword with ID 11, row 3 the shield with ID 13. An item
    // already in the slot is overwritten.
    static void Carry(int member, int slot, int row, bool equipped) {
        auto& entry = Member(member).Inventory[static_cast<std::size_t>(slot)];
        entry.TableIndex = static_cast<std::int16_t>(row);
        entry.ItemID = vx::RulesData().ItemTable[static_cast<std::size_t>(row)].ItemID;
        entry.Equipped = equipped ? 1 : 0;
    }
    // The ID is 100 plus the row, so row 1 answers a bounty that wants 101. Hits of 0 make the
    // companion dead, and turning in passes over it.
    static void Companion(int member, int slot, int row, std::int16_t hits) {
        auto& companion = Member(member).Companions[static_cast<std::size_t>(slot)];
        companion.Name = std::string(15, ' ');
        companion.MonsterType = static_cast<std::int16_t>(row);
        companion.MonsterID = static_cast<std::int16_t>(100 + row);
        companion.Hits = hits;
        companion.MaxHits = 12;
    }
    static vx::BountyRecord Claimed(vx::BountyRecord b, std::string by) {
        b.ClaimedBy = std::move(by);
        return b;
    }
    bool FileWritten() const {
        return std::filesystem::exists(vx::Folders().systemFolder + vx::Folders().currentSystemFolder +
                                       vx::kGameBountiesFile);
    }
};

struct ItemSlotCase {
    std::string name;
    std::vector<std::pair<int, bool>> carried; // slot, equipped
    int given;
};

class ItemTurnIn : public BountyRewards, public testing::WithParamInterface<ItemSlotCase> {};

// The first unequipped copy wins, and the first equipped one is given only when there is no other.
// Equipped in slot 2 and loose in slot 5 gives 5; equipped in both 2 and 4 gives 2.
TEST_P(ItemTurnIn, PrefersAnUnequippedCopy) {
    for (const auto& [slot, equipped] : GetParam().carried)
        Carry(0, slot, 1, equipped);
    Carry(0, 9, 2, false); // another kind never counts
    EXPECT_EQ(vx::screens::TurnInItemSlot(0, 11), GetParam().given);
}
INSTANTIATE_TEST_SUITE_P(Billboard, ItemTurnIn,
                         testing::Values(ItemSlotCase{"UnequippedAfterEquipped", {{2, true}, {5, false}}, 5},
                                         ItemSlotCase{"OnlyEquipped", {{2, true}, {4, true}}, 2},
                                         ItemSlotCase{"FirstOfTwoUnequipped", {{3, false}, {6, false}}, 3},
                                         ItemSlotCase{"None", {}, -1}),
                         vxtest::ParamName{});

TEST_F(BountyRewards, AnItemIsGivenUpAndTheGoldPaid) {
    Carry(0, 2, 1, true);
    Carry(0, 5, 1, false);
    Post({Bounty(0, 11, 2, 0, 1234567, "Bring a sword.")});
    const std::string name = vx::qvcharGetItemName(1, 0, 0, 0);
    ASSERT_TRUE(vx::screens::modTurnInBounty(0));
    EXPECT_EQ(Member(0).Inventory[5].TableIndex, -1);
    EXPECT_EQ(Member(0).Inventory[2].TableIndex, 1);
    EXPECT_EQ(Member(0).Gold, 1234567 * kGold);
    const auto lines = log.Texts();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "Your " + name + " has been turned in.");
    EXPECT_EQ(lines.back(), "\"Arin\" has received 1,234,567 gold as reward.");
    EXPECT_TRUE(vx::Bounties().Empty());
    EXPECT_TRUE(FileWritten());
}

TEST_F(BountyRewards, ALivingCompanionIsGivenUpAndTheDeadSkipped) {
    Companion(0, 0, 1, 0);
    Companion(0, 2, 1, 5);
    Post({Bounty(2, 101, 2, 0, 10)});
    ASSERT_TRUE(vx::screens::modTurnInBounty(0));
    EXPECT_EQ(Member(0).Companions[0].MonsterType, 1);
    EXPECT_EQ(Member(0).Companions[2].MonsterType, -1);
    const auto lines = log.Texts();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Skipping dead companion...");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Skipping dead companion..."), 1);
}

TEST_F(BountyRewards, AKillCannotBeTurnedIn) {
    Post({Bounty(1, 101, 2, 0, 10, "Kill", 2)});
    EXPECT_FALSE(vx::screens::modTurnInBounty(0));
    ASSERT_EQ(gameBoxes.boxes.size(), 1u);
    EXPECT_EQ(gameBoxes.boxes[0],
              (vxtest::RecordingMessageBoxes::Box{"You do not have the requirement for this bounty with you.",
                                                  64, "Turn in Bounty"}));
    EXPECT_FALSE(vx::Bounties().Empty());
}

// Room for the reward must be settled before anything is taken. Giving up a sword frees no
// companion slot, so the sword stays in the pack, the 50 gold is not paid and the bounty remains.
TEST_F(BountyRewards, NothingIsGivenUpForACompanionThatHasNoRoom) {
    for (int slot = 0; slot < 4; ++slot)
        Companion(0, slot, 2, 5);
    Carry(0, 5, 1, false);
    Post({Bounty(0, 11, 1, 103, 50)});
    EXPECT_FALSE(vx::screens::modTurnInBounty(0));
    EXPECT_EQ(Member(0).Inventory[5].TableIndex, 1);
    EXPECT_EQ(Member(0).Gold, 0);
    EXPECT_THAT(
        log.Texts(),
        ElementsAre("You do not have room to receive the reward!  Come back later when you have room!"));
    EXPECT_FALSE(vx::Bounties().Empty());
}

// The wanted companion sits in slot 3, so the slot it leaves counts as room. The ogre starts there
// with its full 12 hits, not the 5 of the one given up.
TEST_F(BountyRewards, AGivenUpCompanionMakesRoomForTheRewardOne) {
    for (int slot = 0; slot < 4; ++slot)
        Companion(0, slot, slot == 3 ? 1 : 2, 5);
    Post({Bounty(2, 101, 1, 103, 0)});
    ASSERT_TRUE(vx::screens::modTurnInBounty(0));
    const auto& c = Member(0).Companions[3];
    EXPECT_EQ(c.MonsterType, 3);
    EXPECT_EQ(c.MonsterID, 103);
    EXPECT_EQ(c.Hits, 12);
    EXPECT_EQ(c.MaxHits, 12);
    EXPECT_EQ(c.Attack, 3);
    EXPECT_EQ(c.Defence, 4);
    EXPECT_EQ(c.Alignment, 2);
    EXPECT_EQ(c.BindLevel, 5);
    EXPECT_EQ(c.IDLevel, 0);
    EXPECT_THAT(log.Texts(), Contains("\"Arin\" has received a Ogre for a companion as reward."));
    EXPECT_THAT(sounds.ObjectSounds(), Contains(std::pair<int, int>{41, 0}));
}

// The argument of modTurnInBounty is the bounty's index, not the character's. ActiveCharacter
// decides who hands over the item and gets the reward.
TEST_F(BountyRewards, TheTurnedInItemsSlotTakesTheRewardItem) {
    for (int slot = 0; slot < 40; ++slot)
        Carry(1, slot, 2, false);
    vx::Party().ActiveCharacter = 1;
    Carry(1, 7, 1, false);
    Post({Bounty(0, 11, 0, 13, 0)});
    ASSERT_TRUE(vx::screens::modTurnInBounty(0));
    // The sword's slot is free again, so the shield goes there.
    EXPECT_EQ(Member(1).Inventory[7].TableIndex, 3);
    EXPECT_THAT(log.Texts(),
                Contains("\"Bela\" has received one " + vx::qvcharGetItemName(3, 0, 0, 0) + " as reward."));
    EXPECT_THAT(sounds.ObjectSounds(), Contains(std::pair<int, int>{41, 1}));
}

// The "No more room!" dialog answers with a bank slot (-(s + 2)) or with no place (-1).
class DestinationDialog : public vx::ChoiceDialogs {
  public:
    int destination = -1;
    std::vector<std::string> asked;
    int GetDestinationSlot(int, const std::string& itemName) override {
        asked.push_back(itemName);
        return destination;
    }
};

// By -(s + 2) the answer -2 means bank slot 0, which is why the test looks at BankItems[0].
struct FullPackCase {
    std::string name;
    int destination;
    bool banked;
};

class FullPack : public BountyRewards, public testing::WithParamInterface<FullPackCase> {};

// Forty items fill the pack, so the dialog decides where the reward goes. Without a place the item
// is lost, but the 7 gold is still paid and the bounty closed.
TEST_P(FullPack, SendsTheItemToTheBankOrGivesOnlyTheGold) {
    DestinationDialog dialog;
    dialog.destination = GetParam().destination;
    // Declared after the dialog and so destroyed before it, which ends the replacement while the
    // dialog still exists.
    vx::ScopedService<vx::ChoiceDialogs> dialogsSlot{dialog};
    for (int slot = 0; slot < 40; ++slot)
        Carry(0, slot, 2, false);
    Post({Claimed(Bounty(1, 101, 0, 13, 7, "Kill", 2), "Arin")});
    gameBoxes.answers = {kYes};
    EXPECT_TRUE(vx::screens::modCheckBounty());
    EXPECT_EQ(dialog.asked.size(), 1u);
    EXPECT_EQ(Member(0).BankItems[0].TableIndex == 3, GetParam().banked);
    const std::string line = "\"Arin\" has received one " + vx::qvcharGetItemName(3, 0, 0, 0) + " as reward.";
    const auto lines = log.Texts();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), GetParam().banked ? 1 : 0);
    EXPECT_EQ(Member(0).Gold, 7 * kGold);
    EXPECT_TRUE(vx::Bounties().Empty());
}
INSTANTIATE_TEST_SUITE_P(Billboard, FullPack,
                         testing::Values(FullPackCase{"ToTheBank", -2, true},
                                         FullPackCase{"NoPlace", -1, false}),
                         vxtest::ParamName{});

struct ClaimCase {
    std::string name;
    int partySize;
    std::string claimedBy;
    std::string question; // "" no question
};

class Collection : public BountyRewards, public testing::WithParamInterface<ClaimCase> {};

// The claimer is matched by name and case: "bela" is not Bela and "Zed" is not in the party, so
// neither brings up a question. "Bela' companion" still counts as Bela's claim.
TEST_P(Collection, AsksTheClaimerAndPays) {
    const auto& c = GetParam();
    vx::Party().PartyCharacters.resize(static_cast<std::size_t>(c.partySize));
    Post({Claimed(Bounty(1, 101, 2, 0, 20, "Slay the rat.", 2), c.claimedBy)});
    gameBoxes.answers = {kYes};
    const bool paid = vx::screens::modCheckBounty();
    if (c.question.empty()) {
        EXPECT_TRUE(gameBoxes.boxes.empty());
        EXPECT_FALSE(paid);
        return;
    }
    ASSERT_EQ(gameBoxes.boxes.size(), 1u);
    EXPECT_EQ(gameBoxes.boxes[0],
              (vxtest::RecordingMessageBoxes::Box{
                  c.question + " completed the following Bounty:\r\rSlay the rat.\r\rDo you wish to collect?",
                  4, "Collect Bounty"}));
    EXPECT_TRUE(paid);
    EXPECT_TRUE(vx::Bounties().Empty());
}
INSTANTIATE_TEST_SUITE_P(Billboard, Collection,
                         testing::Values(ClaimCase{"PartyOfOne", 1, "Arin", "You have"},
                                         ClaimCase{"PartyOfTwo", 2, "Bela", "\"Bela\" has"},
                                         ClaimCase{"ACompanionsKill", 2, "Bela' companion", "\"Bela\" has"},
                                         ClaimCase{"NameCaseCounts", 2, "bela", ""},
                                         ClaimCase{"SomeoneElse", 2, "Zed", ""}),
                         vxtest::ParamName{});

// The bounty posted last stands first in the table, so the one offering a companion is tried first
// and finds no free slot. It stays, the check moves on to the other, pays its 30 gold and returns
// true.
TEST_F(BountyRewards, NoRoomKeepsTheBountyAndTheCheckGoesOn) {
    for (int slot = 0; slot < 4; ++slot)
        Companion(0, slot, 2, 5);
    Post({Claimed(Bounty(1, 101, 2, 0, 30, "second", 2), "Arin"),
          Claimed(Bounty(1, 102, 1, 103, 10, "first", 2), "Arin")});
    gameBoxes.answers = {kYes, kYes};
    EXPECT_TRUE(vx::screens::modCheckBounty());
    EXPECT_EQ(gameBoxes.boxes.size(), 2u);
    ASSERT_EQ(vx::Bounties().BountyTable.size(), 1u);
    EXPECT_EQ(vx::Bounties().BountyTable[0].Text, "first");
    EXPECT_EQ(Member(0).Gold, 30 * kGold);
}

// A No drops the bounty from the table in memory, but pays nothing, leaves the bounty file
// unwritten and does not count as a reward in the returned value.
TEST_F(BountyRewards, DecliningRemovesWithoutRewardOrWriting) {
    Post({Claimed(Bounty(1, 101, 2, 0, 30, "b", 2), "Bela"),
          Claimed(Bounty(1, 101, 2, 0, 30, "a", 2), "Arin")});
    gameBoxes.answers = {kNo, kNo};
    EXPECT_FALSE(vx::screens::modCheckBounty());
    EXPECT_EQ(gameBoxes.boxes.size(), 2u);
    EXPECT_TRUE(vx::Bounties().Empty());
    EXPECT_EQ(Member(0).Gold, 0);
    EXPECT_EQ(Member(1).Gold, 0);
    EXPECT_FALSE(FileWritten());
}

// The hook puts a bounty at the head while the question is open, moving the claimed one from index
// 0 to 1. Acting on the old index would remove the new bounty. The size test keeps a repeated
// question from adding another.
TEST_F(BountyRewards, TheAnswerActsOnTheBountyAskedAboutWhenTheTableMoved) {
    Post({Claimed(Bounty(1, 101, 2, 0, 30, "claimed", 2), "Arin")});
    gameBoxes.onQuestion = [] {
        if (vx::Bounties().BountyTable.size() > 1) return;
        auto extra = Bounty(0, 12, 2, 0, 1, "new");
        vx::qvAddBountyEntry(extra);
    };
    gameBoxes.answers = {kYes};
    EXPECT_TRUE(vx::screens::modCheckBounty());
    ASSERT_EQ(vx::Bounties().BountyTable.size(), 1u);
    EXPECT_EQ(vx::Bounties().BountyTable[0].Text, "new");
    EXPECT_EQ(Member(0).Gold, 30 * kGold);
}

// With 0 gold and no goods due the log stays empty, yet the call succeeds and the bounty goes.
TEST_F(BountyRewards, GoldOnlyOfNothingStillClosesTheBounty) {
    EXPECT_TRUE(vx::Bounties().Empty());
    Post({Bounty(1, 101, 2, 0, 0, "free", 2)});
    EXPECT_TRUE(vx::screens::modRewardCharacter(0, 0));
    EXPECT_TRUE(vx::Bounties().Empty());
    EXPECT_TRUE(log.Texts().empty());
}

// Opening the billboard itself runs the check for claimed bounties, so the Yes must be queued
// before Open. The list is expected to show the table as it is after the payment.
TEST_F(BountyRewards, TheLastBountyCollectedLeavesNoneOnTheBoard) {
    Post({Claimed(Bounty(1, 101, 2, 0, 5, "last", 2), "Arin")});
    gameBoxes.answers = {kYes};
    auto& b = Open();
    EXPECT_THAT(Lines(b.RTVListBounties), ElementsAre("<NONE>"));
    EXPECT_EQ(Member(0).Gold, 5 * kGold);
}

// This question quotes the bounty's text, unlike the billboard's own delete command, and a Yes
// also writes the file.
TEST_F(BountyRewards, TheLongDeletionQuestionNamesTheBounty) {
    Post({Bounty(0, 11, 2, 0, 5, "Gone soon")});
    gameBoxes.answers = {kYes};
    EXPECT_TRUE(vx::screens::modDeleteBounty(0));
    EXPECT_EQ(gameBoxes.boxes[0].text, "Are you sure you want to delete the following bounty?\r\rGone "
                                       "soon\r\rOnce deleted, it's gone for good!");
    EXPECT_TRUE(vx::Bounties().Empty());
    EXPECT_TRUE(FileWritten());
}

} // namespace
