// "No more room!": the free slot found at once, the listed items, discarding, the bank only
// in the city, the answer codes and the hover of the buttons.
#include "client/foundation/graphic_helpers.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/foundation/service_slot.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/rules_tables.hpp"
#include "client/rules/table_lookups.hpp"
#include "client/screens/dialogs/frm_item_interact.hpp"
#include "tests/client/foundation/foundation_fixture.hpp"
#include "tests/client/screens/main/game_log_lines.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/recording_sound_services.hpp"

#include "platform/forms/input.hpp"
#include "platform/winapi/windows.hpp"

#include <filesystem>
#include <functional>

namespace vxtest {
namespace {

using vx::screens::FrmItemInteract;

// Positions in the ItemTable that SetUp fills. Position 0 is taken by "Fist", and a TableIndex of
// -1 marks an empty inventory slot.
constexpr int kSword = 1;
constexpr int kGuildRing = 2;
constexpr int kDagger = 3;

// Tests start with no room anywhere: all inventory slots hold swords and all bank slots daggers,
// so a test frees exactly the slots it is about. GetDestinationSlot returns only when the question
// is settled, so the user's part is handed to the pump as `act`.
class ItemDestination : public FoundationTest {
  protected:
    void SetUp() override {
        FoundationTest::SetUp();
        auto& rules = vx::RulesData();
        rules.ItemTable.assign(4, vx::ItemRecord{});
        rules.ItemTable[0].Name = "Fist";
        rules.ItemTable[kSword].Name = "Long Sword";
        rules.ItemTable[kGuildRing].Name = "Guild Ring";
        // The ring's UseCode is what sets it apart from the sword and the dagger and keeps it off
        // the list of things to discard.
        rules.ItemTable[kGuildRing].UseCode = 501;
        rules.ItemTable[kDagger].Name = "Dagger";
        rules.ItemCount = 3;
        rules.GuildTable.resize(3);
        auto& c = vx::Party().Member(0);
        c.MazeLevel = 0;
        for (auto& item : c.Inventory) {
            item = {};
            item.TableIndex = kSword;
        }
        for (auto& item : c.BankItems) {
            item = {};
            item.TableIndex = kDagger;
        }
        // Runs a step once. It is moved out and cleared before the call, because a step may pump
        // again, through a second question or DoEvents, and must not be started anew from inside
        // itself.
        pump.onPump = [this] {
            if (!act) return;
            auto step = std::move(act);
            act = nullptr;
            step(window);
        };
    }
    void TearDown() override {
        if (forms::IsFormLoaded(window)) window.Unload();
        FoundationTest::TearDown();
    }
    vx::CharacterRecord& Pack() { return vx::Party().Member(0); }
    // If a slot is free the call returns without a wait and the step stays unused, which the
    // free-slot tests count on.
    int Ask(std::function<void(FrmItemInteract&)> step) {
        act = std::move(step);
        return window.GetDestinationSlot(0, "Magic Apple");
    }
    static void Click(FrmItemInteract& d, int command) { forms::input::Click(d.imgCommand(command)); }

    RecordingSoundServices sounds;
    vx::ScopedService<vx::SoundServices> soundSlot{sounds};
    GameLogLines log;
    FrmItemInteract window;
    std::function<void(FrmItemInteract&)> act;
};

struct FreeCase {
    std::string name;
    int freeSlot;
};
class FreeSlots : public ItemDestination, public testing::WithParamInterface<FreeCase> {};

// Slot 39 is freed in each case as well, so two slots compete except in the last one. With 17 and
// 39 free the answer must be 17, the lower one.
TEST_P(FreeSlots, AreAnsweredAtOnceWithoutTheDialog) {
    Pack().Inventory[static_cast<std::size_t>(GetParam().freeSlot)].TableIndex = -1;
    Pack().Inventory[39].TableIndex = -1;
    bool shown = false;
    EXPECT_EQ(Ask([&](FrmItemInteract&) { shown = true; }), std::min(GetParam().freeSlot, 39));
    EXPECT_FALSE(shown);
    EXPECT_FALSE(forms::IsFormLoaded(window));
}
INSTANTIATE_TEST_SUITE_P(Slots, FreeSlots,
                         testing::Values(FreeCase{"First", 0}, FreeCase{"Middle", 17}, FreeCase{"Last", 39}),
                         ParamName());

// Of 40 slots, slot 0 is equipped and slot 1 holds the ring, which leaves 38 lines. Each line
// carries the slot's number counted from 1, so the first is slot 2 as "3." and the tenth is slot
// 11 as "12.".
TEST_F(ItemDestination, ListsTheUnequippedItemsThatAreNotGuildIssued) {
    Pack().Inventory[0].Equipped = 1;
    Pack().Inventory[1].TableIndex = kGuildRing;
    Pack().Inventory[11].TableIndex = kDagger;
    std::vector<std::string> lines;
    std::string item;
    EXPECT_EQ(Ask([&](FrmItemInteract& d) {
                  for (int i = 0; i < d.RTVItems.ListCount(); ++i)
                      lines.push_back(d.RTVItems.List(i));
                  item = d.lblItem.Caption();
                  Click(d, FrmItemInteract::kKeep);
              }),
              -1);
    ASSERT_EQ(lines.size(), 38u);
    EXPECT_EQ(lines[0], "3. Long Sword");
    EXPECT_EQ(lines[9], "12. Dagger");
    EXPECT_EQ(item, "Magic Apple");
    EXPECT_EQ(Pack().Inventory[2].TableIndex, kSword) << "keeping changes nothing";
}

// List positions and slots differ: with slot 0 equipped, entry 0 is slot 1 and entry 1 is slot 2.
// The answer is the slot that was freed, 2, ready for the new item.
TEST_F(ItemDestination, DiscardingTheChosenEntryFreesItsSlot) {
    Pack().Inventory[0].Equipped = 1;
    Pack().Inventory[2].TableIndex = kDagger;
    EXPECT_EQ(Ask([&](FrmItemInteract& d) {
                  EXPECT_EQ(d.ChosenSlot(), 1) << "the first entry is chosen";
                  d.RTVItems.SetListIndex(1); // "3. Dagger"
                  Click(d, FrmItemInteract::kDiscard);
              }),
              2);
    EXPECT_EQ(Pack().Inventory[2].TableIndex, -1);
    EXPECT_EQ(sounds.Calls("VXSPlayWave").back(), "VXSPlayWave 103");
}

TEST_F(ItemDestination, DiscardWithoutAChoiceIsRefusedAndTheDialogStays) {
    vx::Flags().InGame = true; // the log takes lines only in play
    // The count is taken beforehand and compared as a difference, so beeps from earlier tests
    // don't matter.
    const int beeps = winapi::BeepCount();
    bool stays = false;
    EXPECT_EQ(Ask([&](FrmItemInteract& d) {
                  d.RTVItems.SetListIndex(-1);
                  Click(d, FrmItemInteract::kDiscard);
                  stays = d.Visible();
                  Click(d, FrmItemInteract::kKeep);
              }),
              -1);
    EXPECT_TRUE(stays);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"You must choose an item to discard!"});
    EXPECT_EQ(winapi::BeepCount(), beeps + 1);
}

// Equipped items can't be discarded, so the list is empty and the button for it goes. The flags
// start with the opposite of what is expected, so a dialog that never showed would fail.
TEST_F(ItemDestination, WithNothingToDiscardOnlyKeepAndBankRemain) {
    for (auto& item : Pack().Inventory)
        item.Equipped = 1;
    bool listEnabled = true, discardShown = true, bankShown = false;
    Ask([&](FrmItemInteract& d) {
        listEnabled = d.RTVItems.Enabled();
        discardShown = d.imgCommand(FrmItemInteract::kDiscard).Visible();
        bankShown = d.imgCommand(FrmItemInteract::kBank).Visible();
        Click(d, FrmItemInteract::kKeep);
    });
    EXPECT_FALSE(listEnabled);
    EXPECT_FALSE(discardShown);
    EXPECT_FALSE(bankShown) << "the bank is full";
}

// The bank answers with -(slot + 2), which keeps -1 free for Keep: slot 0 gives -2, slot 5 gives
// -7 and slot 39 gives -41.
struct BankCase {
    std::string name;
    int level;
    int freeBankSlot; // -1 none
    bool offered;
};
class BankOffer : public ItemDestination, public testing::WithParamInterface<BankCase> {};

TEST_P(BankOffer, OnlyInTheCityWithAFreeSlot) {
    const auto& c = GetParam();
    Pack().MazeLevel = static_cast<std::int16_t>(c.level);
    // A bank slot counts as free with a TableIndex of 0 here, and with -1 in the test that returns
    // to the city.
    if (c.freeBankSlot >= 0) Pack().BankItems[static_cast<std::size_t>(c.freeBankSlot)].TableIndex = 0;
    bool shown = !c.offered;
    const int answer = Ask([&](FrmItemInteract& d) {
        shown = d.imgCommand(FrmItemInteract::kBank).Visible();
        Click(d, shown ? FrmItemInteract::kBank : FrmItemInteract::kKeep);
    });
    EXPECT_EQ(shown, c.offered);
    EXPECT_EQ(answer, c.offered ? -(c.freeBankSlot + 2) : -1);
}
// Levels 0 and -1 both count as the city; level 1 does not, even with a bank slot free.
INSTANTIATE_TEST_SUITE_P(Places, BankOffer,
                         testing::ValuesIn(std::vector<BankCase>{
                             {"CitySlotFiveAnswersMinusSeven", 0, 5, true},
                             {"CityFirstSlot", 0, 0, true},
                             {"CityLastSlot", -1, 39, true},
                             {"CityBankFull", 0, -1, false},
                             {"DungeonNeverOffersIt", 1, 5, false},
                         }),
                         ParamName());

// The same window is asked twice. The first question hides the bank button, so the second must
// show it again and not merely leave it as it was.
TEST_F(ItemDestination, TheBankIsOfferedAgainBackInTheCity) {
    Pack().BankItems[4].TableIndex = -1;
    Pack().MazeLevel = 2;
    std::vector<bool> shown;
    auto look = [&](FrmItemInteract& d) {
        shown.push_back(d.imgCommand(FrmItemInteract::kBank).Visible());
        Click(d, FrmItemInteract::kKeep);
    };
    Ask(look);
    Pack().MazeLevel = 0;
    Ask(look);
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

// The inner call must return -1 at once and leave the outer question open, so that its Keep still
// works. reports.front() is evaluated only when the check fails, and then there is an entry to
// read.
TEST_F(ItemDestination, ASecondQuestionWhileOneIsOpenFindsNoRoom) {
    int nested = 0;
    EXPECT_EQ(Ask([&](FrmItemInteract& d) {
                  nested = d.GetDestinationSlot(0, "Pear");
                  Click(d, FrmItemInteract::kKeep);
              }),
              -1);
    EXPECT_EQ(nested, -1);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// Moving within button 1 stays silent after the first sound, and going on to button 2 plays the
// second. Leaving for the list plays none, which makes two in all.
TEST_F(ItemDestination, TheHighlightFollowsThePointerWithASound) {
    window.Load();
    forms::input::MouseMove(window.imgCommand(1), 0, 0, 5, 5);
    forms::input::MouseMove(window.imgCommand(1), 0, 0, 8, 5);
    forms::input::MouseMove(window.imgCommand(2), 0, 0, 5, 5);
    forms::input::MouseMove(window.RTVItems, 0, 0, 5, 5);
    EXPECT_EQ(sounds.Calls("VXSPlayWave"), (std::vector<std::string>{"VXSPlayWave 132", "VXSPlayWave 132"}));
    EXPECT_EQ(window.modSetCommandState(7, 1), 0) << "other indexes do nothing";
}

TEST_F(ItemDestination, IsSavedAsAScreenshot) {
    vx::graCreateServers();
    // Drops whatever creating the graphics reported, so that it isn't taken for something the
    // dialog did.
    reports.clear();
    Pack().Inventory[4].TableIndex = kDagger;
    std::string shot;
    Ask([&](FrmItemInteract& d) {
        // Lets pending painting finish before the picture is taken. The pump finds `act` already
        // cleared, so this step does not run again.
        forms::DoEvents();
        shot = forms::input::SaveScreenshot(d, "item_destination");
        Click(d, FrmItemInteract::kKeep);
    });
    EXPECT_TRUE(std::filesystem::exists(shot));
}

} // namespace
} // namespace vxtest
