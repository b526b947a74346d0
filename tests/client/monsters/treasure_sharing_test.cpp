// Handing out a beaten group's treasure: the shares, stolen gold given back, the item and
// its library record, the calls that do nothing, and a call that arrives during the pause.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/data/small_record_files.hpp"
#include "client/foundation/client_hooks.hpp"
#include "client/foundation/dungeon_hooks.hpp"
#include "client/monsters/treasure_sharing.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/dates.hpp"
#include "tests/client/monsters/monster_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_dungeon.hpp"
#include "tests/support/recording_sound_services.hpp"

namespace {

// Runs monGetGold against fakes and checks what it leaves behind: the members' gold, the treasure
// record, the text lines and the library records. Gold fields hold scaled currency, so amounts are
// multiplied by kScale going in and divided by it coming out. The fixture installs the text
// recorder and the pause fake before a test and takes them out afterwards. A test fills the record
// that Treasure returns, calls monGetGold for that group and reads the same record again. The
// pause fake also moves the clock on, and it can start a second call while the first is still
// running.
constexpr std::int64_t kScale = vb::kCurrencyScale;

// Each turn of the pause's pump moves the clock on and runs `during` once.
class Pause : public vx::MultiplayerHooks {
  public:
    std::function<void()> during;
    int pauses = 0;
    bool ProcessClientQueue() override {
        if (during) {
            // The callback is taken out and the member emptied before it runs, so a turn of the
            // pump started inside the callback can't run it again. The explicit nullptr matters
            // because a moved-from std::function is not guaranteed to be empty.
            auto once = std::move(during);
            during = nullptr;
            once();
        }
        ++pauses;
        // 0.6 seconds is more than the half-second pause, so one turn of the pump gets past it and
        // the tests can expect exactly one pause.
        vb::AdvanceClock(0.6);
        return true;
    }
};

class TreasureSharingTest : public monstertest::MonsterTest {
  protected:
    void SetUp() override {
        MonsterTest::SetUp();
        // A fixed noon keeps the small clock steps of the pause well away from midnight.
        vb::SetClock(vb::DateSerial(2024, 5, 6) + vb::TimeSerial(12, 0, 0));
        vx::InstallService<vx::DungeonHooks>(&text_);
        vx::InstallService<vx::MultiplayerHooks>(&pause_);
        auto& rules = vx::RulesData();
        vx::ItemRecord none, sword, crown;
        none.Name = "Nothing";
        sword.Name = "Sword";
        sword.ItemID = 70;
        crown.Name = "Crown";
        crown.ItemID = 71;
        crown.Extras[3] = -1; // unique
        // ItemCount is 3 although the table has a fourth, blank row. Sword is row 1 and Crown row
        // 2, and it is the row, not the ItemID, that a library record is checked for.
        rules.ItemTable = {none, sword, crown, {}};
        rules.ItemCount = 3;
        Members({"Ann", "Bob", "Cid"});
    }
    // The hooks point at members of this fixture, so they are taken out before those members are
    // destroyed. The reset keeps treasure state from reaching the next test, and the base class
    // goes last because its SetUp ran first.
    void TearDown() override {
        vx::InstallService<vx::DungeonHooks>(nullptr);
        vx::InstallService<vx::MultiplayerHooks>(nullptr);
        vx::ResetTreasureSharing();
        vb::UseSystemClock();
        MonsterTest::TearDown();
    }
    // Replaces the whole party with fresh records, so a test that calls it again also drops what
    // the earlier members had. Slots get -1 because 0 would be a real row of the item table.
    static void Members(const std::vector<std::string>& names) {
        auto& party = vx::Party().PartyCharacters;
        party.assign(names.size(), vx::CharacterRecord{});
        for (std::size_t i = 0; i < names.size(); ++i) {
            party[i].Name = names[i];
            for (auto& slot : party[i].Inventory)
                slot.TableIndex = -1;
        }
    }
    // Members count from 0. The integer division drops any fraction of a gold piece.
    static std::int64_t GoldOf(int member) { return vx::Party().Member(member).Gold / kScale; }
    // Returns a reference, so a test writes straight into the record monGetGold works on.
    static vx::TreasureInfo& Treasure(int group = 1) { return vx::GroupTreasure(group); }

    vxtest::RecordingDungeon text_;
    vxtest::RecordingSoundServices sounds_;
    // Declared after sounds_, so the recorder exists before it is installed and outlives the slot
    // when members are destroyed in reverse order.
    vx::ScopedService<vx::SoundServices> soundSlot_{sounds_};
    Pause pause_;
};

// Amounts are in whole gold, and `dead` and `after` go by member index. shareLine is the only line
// the call may write.
struct ShareCase {
    const char* name;
    std::int64_t gold;
    std::vector<bool> dead;
    std::vector<std::int64_t> after;
    std::string shareLine;
};

// 10 gold among three is 3 each with 1 left over, which goes to the first member: 4, 3, 3. The
// line names the even share, so it says 3 although Ann gets 4, and 0 when a single coin is all
// there is. With Bob dead, 7 is split by two: 3 each and 1 over gives 4, 0, 3.
const ShareCase kShares[] = {
    {"TenAmongThree", 10, {false, false, false}, {4, 3, 3}, "Your share is 3 Gold!"},
    {"OneAmongThree", 1, {false, false, false}, {1, 0, 0}, "Your share is 0 Gold!"},
    {"TheDeadGetNothing", 7, {false, true, false}, {4, 0, 3}, "Your share is 3 Gold!"},
    {"NoGold", 0, {false, false, false}, {0, 0, 0}, "You didn't find any Gold!"},
    {"Thousands", 12000, {false, false, false}, {4000, 4000, 4000}, "Your share is 4,000 Gold!"},
};

class TreasureShares : public TreasureSharingTest, public testing::WithParamInterface<ShareCase> {};

TEST_P(TreasureShares, GoldGoesToTheLivingInWholeShares) {
    const ShareCase& c = GetParam();
    for (std::size_t i = 0; i < c.dead.size(); ++i)
        vx::Party().Member(static_cast<int>(i)).DeathState = c.dead[i] ? 1 : 0;
    Treasure().Gold = c.gold * kScale;
    // -1 means no item, which keeps the item lines out of the expected text.
    Treasure().ItemID = -1;
    // The result is the group's whole gold, not one member's share.
    EXPECT_EQ(vx::monGetGold(1), c.gold);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GoldOf(i), c.after[static_cast<std::size_t>(i)]) << "member " << i;
    EXPECT_EQ(text_.lines, std::vector<std::string>{c.shareLine});
    EXPECT_EQ(Treasure().Gold, 0);
    EXPECT_EQ(Treasure().Opened, -1);
    EXPECT_EQ(pause_.pauses, 1) << "one half-second pause";
    EXPECT_TRUE(reports_.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, TreasureShares, testing::ValuesIn(kShares), vxtest::ParamName());

TEST_F(TreasureSharingTest, StolenGoldComesBackBeforeTheShareLine) {
    // With no treasure gold to share, whatever the members hold afterwards can only be the stolen
    // gold. It goes back to the member it was taken from and is not split.
    Treasure().Gold = 0;
    Treasure().ItemID = -1;
    vx::Party().CombatActions[1].StolenGold = 50 * kScale;
    vx::Party().CombatActions[2].StolenGold = 1250 * kScale;
    vx::monGetGold(1);
    EXPECT_EQ(text_.lines,
              (std::vector<std::string>{"\"Bob\" recovered 50 Gold!", "\"Cid\" recovered 1,250 Gold!",
                                        "You didn't find any Gold!"}));
    EXPECT_EQ(text_.colours, (std::vector<int>{8, 8, -1}));
    EXPECT_EQ(GoldOf(1), 50);
    EXPECT_EQ(GoldOf(2), 1250);
    for (const auto& action : vx::Party().CombatActions)
        EXPECT_EQ(action.StolenGold, 0);
    EXPECT_EQ(link_.calls.back(), "RefreshStats 0 10");
}

TEST_F(TreasureSharingTest, AlonePartyHearsAboutItselfAndGetsItsBuffersRedrawn) {
    Members({"Ann"});
    vx::Party().Member(0).Sex = 1;
    vx::Party().CombatActions[0].StolenGold = 5 * kScale;
    Treasure().Gold = 9 * kScale;
    Treasure().ContainerKind = 2;
    Treasure().ItemID = 70;
    vx::monGetGold(1);
    // An ASSERT, because the lines are indexed below and a shorter list would be read past its
    // end.
    ASSERT_EQ(text_.lines.size(), 4u);
    EXPECT_EQ(text_.lines[0], "You recovered 5 Gold!");
    EXPECT_EQ(text_.lines[1], "Your share is 9 Gold!");
    EXPECT_EQ(text_.lines[2], "Going through Treasure...");
    // rfind with position 0 only tests the start of the line. The item's name inside the quotes is
    // left unchecked.
    EXPECT_EQ(text_.lines[3].rfind("You found a  '", 0), 0u) << text_.lines[3];
    EXPECT_NE(text_.lines[3].find("' in the Chest!"), std::string::npos);
    // 5 recovered plus the full 9 of the treasure, since there is nobody to share with.
    EXPECT_EQ(GoldOf(0), 14);
    EXPECT_EQ(sounds_.ObjectSounds(), (std::vector<std::pair<int, int>>{{41, 1}}));
    EXPECT_EQ(link_.bufferRedraws, 1);
    ASSERT_EQ(data_.records.libraryRecords.size(), 1u);
    EXPECT_EQ(data_.records.libraryRecords[0].tableRow, 1);
    EXPECT_EQ(data_.records.libraryRecords[0].monster, -2) << "no owner kind named";
    EXPECT_EQ(Treasure().ItemID, -1);
}

TEST_F(TreasureSharingTest, TheFinderIsDrawnAndTheLibraryNamesAnIdentifiedVisibleOwner) {
    vx::MonsterRecord orc = Kind("Orc", 12);
    const int orcRow = AddKind(orc);
    vx::GroupSlot(1, 0) = SubGroup(orcRow, 0);
    // The owner is given by the number the Orc was made with, while the library record is expected
    // to hold its table row, so the call has to look the kind up among the group's monsters.
    Treasure().OwnerID = 12;
    Treasure().ContainerKind = 0;
    Treasure().ItemID = 70;
    vb::ScriptRandom({0.7f}); // finder Int(0.7 x 3) = 2
    vx::monGetGold(1);
    ASSERT_FALSE(text_.lines.empty());
    EXPECT_EQ(text_.lines.back().rfind("\"Cid\" found a '", 0), 0u) << text_.lines.back();
    EXPECT_NE(text_.lines.back().find("' in the Treasure!"), std::string::npos);
    // The finder here is one of three, and no buffers are redrawn, unlike for the party of one.
    EXPECT_EQ(link_.bufferRedraws, 0);
    ASSERT_EQ(data_.records.libraryRecords.size(), 1u);
    EXPECT_EQ(data_.records.libraryRecords[0].characterIndex, 2);
    EXPECT_EQ(data_.records.libraryRecords[0].monster, orcRow);
}

TEST_F(TreasureSharingTest, ItemsThatAreNotHandedOutAreClearedAllTheSame) {
    struct Case {
        const char* name;
        std::int16_t itemId;
        bool foundBefore;
    } cases[] = {
        {"unknown item", 99, false}, {"unique item found before", 71, true}, {"table row 0", 0, false}};
    for (const auto& c : cases) {
        text_.lines.clear();
        // Marks the Crown as found beforehand. Its unique mark then stops it from being handed out
        // a second time.
        if (c.foundBefore) {
            ASSERT_EQ(vx::qvWriteItemIndex(c.itemId, -1), 0);
        }
        // The round before left Opened at -1, so without this the check below would pass even if
        // the call did nothing.
        Treasure().Opened = 0;
        Treasure().ItemID = c.itemId;
        vx::monGetGold(1);
        EXPECT_EQ(text_.lines, std::vector<std::string>{"You didn't find any Gold!"}) << c.name;
        EXPECT_EQ(Treasure().ItemID, -1) << c.name;
        EXPECT_EQ(Treasure().Opened, -1) << c.name;
    }
    EXPECT_TRUE(data_.records.libraryRecords.empty());
}

TEST_F(TreasureSharingTest, CallsThatMayNotHandOutLeaveEverythingAsItWas) {
    Treasure().Gold = 30 * kScale;
    Treasure().ItemID = 70;
    vx::Flags().Connected = true;
    EXPECT_EQ(vx::monGetGold(1), 0) << "connected, only the server's treasures are handed out";
    EXPECT_EQ(Treasure().Gold, 30 * kScale);
    // Offline again, so the dead leader is the only reason left to refuse.
    vx::Flags().Connected = false;
    vx::Party().Member(0).DeathState = 1;
    EXPECT_EQ(vx::monGetGold(1), 0) << "the leader is dead";
    EXPECT_EQ(Treasure().Gold, 30 * kScale);
    EXPECT_EQ(Treasure().ItemID, 70);
    EXPECT_TRUE(text_.lines.empty());
    vx::Party().Member(0).DeathState = 0;
    vx::Flags().Connected = true;
    // The item is taken out so that this last call, which does hand out, deals with gold alone: 30
    // among three is 10 each.
    Treasure().ItemID = -1;
    EXPECT_EQ(vx::monGetGold(1, true), 30) << "the server's share";
    EXPECT_EQ(GoldOf(0), 10);
}

TEST_F(TreasureSharingTest, GoldOutsideTheGameRangeIsReportedAndKept) {
    // One value is below zero, and the other is above 2,147,483,647, the largest signed 32-bit
    // number. The scaled amounts still fit the 64-bit gold field.
    for (const std::int64_t gold : {std::int64_t{-5}, std::int64_t{3'000'000'000}}) {
        reports_.clear();
        Treasure().Gold = gold * kScale;
        Treasure().ItemID = 70;
        EXPECT_EQ(vx::monGetGold(1, true), 0);
        // A refused treasure must stay whole, or the gold would be lost without anyone receiving
        // it.
        EXPECT_EQ(Treasure().Gold, gold * kScale);
        EXPECT_EQ(Treasure().ItemID, 70);
        EXPECT_EQ(reports_.size(), 1u);
        EXPECT_EQ(GoldOf(0), 0);
    }
}

TEST_F(TreasureSharingTest, ACallDuringThePauseIsQueuedAndRunsAfterTheFirst) {
    Treasure(1).Gold = 3 * kScale;
    Treasure(1).ItemID = -1;
    Treasure(2).Gold = 6 * kScale;
    Treasure(2).ItemID = -1;
    // Starts at -1 so that the 0 expected below proves the nested call really ran and returned.
    std::int32_t nested = -1;
    pause_.during = [&] { nested = vx::monGetGold(2, true); };
    // Returns only its own group's 3, although group 2 is also handed out before it comes back.
    // Each member ends with 1 + 2 = 3.
    EXPECT_EQ(vx::monGetGold(1), 3);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(GoldOf(0), 3);
    EXPECT_EQ(GoldOf(2), 3);
    EXPECT_EQ(Treasure(2).Gold, 0);
    EXPECT_EQ(text_.lines, (std::vector<std::string>{"Your share is 1 Gold!", "Your share is 2 Gold!"}));
    EXPECT_EQ(vx::monGetGold(2), 0) << "the busy flag was cleared";
}

} // namespace
