/*
 * Presses the party's play keys and checks what the player is asked, which lines reach the log and
 * how gold, items and the active member change. Answers come from a scripted queue that must be
 * filled before the key is pressed, since the questions are put while the press is being handled.
 * Refusals are checked as closely as successes: a refused command must leave the members as they
 * were, and many must not ask anything. The pick-up tests call the users service directly instead
 * of pressing a key.
 */
#include "client/foundation/game_boxes.hpp"
#include "client/rules/experience.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_windows.hpp"
#include "client/rules/rules_services.hpp"
#include "client/rules/users_link.hpp"
#include "tests/client/screens/dungeon/play_keys_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

namespace keys = vx::screens::keys;

// Gold and Experience are kept as whole numbers in ten-thousandths, so 30 gold is stored as
// 300000.
constexpr std::int64_t kCurrency = 10000;

// The choice dialog answers from a script and keeps the questions.
class ScriptedPrompts : public vx::ChoiceDialogs {
  public:
    std::deque<std::string> answers;
    std::vector<std::string> asked; // "title|question|tag"
    std::string InteractPrompt(const std::string& title, const std::string& question, const std::string&,
                               const std::string& tag) override {
        // Kept before the answer is looked up, so a question without a scripted answer still shows
        // in the list. The third argument is left out of the record.
        asked.push_back(title + "|" + question + "|" + tag);
        // Once the script runs out, each further question gets an empty answer instead of failing
        // the test.
        if (answers.empty()) return "";
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Adds names and scripted questions to the play keys fixture. User "1" is tied to member 0 and
// user "2" to member 1 through CIIndex, so the answer "2" to a question about a character means
// Bela.
class PartyKeys : public vxtest::PlayKeysTest {
  protected:
    void SetUp() override {
        PlayKeysTest::SetUp();
        vx::GameUser("1").Name = "Arin";
        vx::GameUser("1").CIIndex = 0;
        vx::GameUser("2").Name = "Bela";
        vx::GameUser("2").CIIndex = 1;
    }
    ScriptedPrompts prompts;
    // Declared after prompts because it holds a reference to it: members are destroyed in reverse
    // order, so the slot goes before the object it points to.
    vx::ScopedService<vx::ChoiceDialogs> dialogsSlot{prompts};
};

// ---- swapping items ------------------------------------------------------------------------

struct SwapCase {
    const char* name;
    const char* answer;
    bool swapped;
};
// An answer must have a comma after the first number, at most five characters and slots from 1 to
// 40. "12,17" has five; a trailing blank makes six and is refused like "123,45".
const SwapCase kSwaps[] = {
    {"TwelveAndSeventeen", "12,17", true},
    {"SecondBeyondForty", "12,41", false},
    {"FirstZero", "0,5", false},
    {"LeadingComma", ",5", false},
    {"NoComma", "12", false},
    {"TooLong", "123,45", false},
    {"TrailingBlankMakesSix", "12,17 ", false},
    {"Empty", "", false},
};
class Swaps : public PartyKeys, public testing::WithParamInterface<SwapCase> {};

// Slots are typed from 1 and stored from 0, so "12,17" exchanges indexes 11 and 16. A bad answer
// is dropped without a log line, yet the pane is shown again in either case.
TEST_P(Swaps, ParseTheTwoSlots) {
    const SwapCase& c = GetParam();
    auto& inventory = Member(0).Inventory;
    inventory[11].TableIndex = 5;
    inventory[16].TableIndex = 7;
    prompts.answers = {c.answer};
    EXPECT_TRUE(Press('W'));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0], "Swap Items|Enter the Item Slots to Swap\r(i.e '12,17')|TELEPORT");
    EXPECT_EQ(inventory[11].TableIndex, c.swapped ? 7 : 5);
    EXPECT_EQ(inventory[16].TableIndex, c.swapped ? 5 : 7);
    EXPECT_EQ(log.Texts(),
              c.swapped ? std::vector<std::string>{"Item swap completed!"} : std::vector<std::string>{});
    EXPECT_EQ(ShownPanes(), std::vector<std::string>{"ShowPane 1 2"});
}
INSTANTIATE_TEST_SUITE_P(Keys, Swaps, testing::ValuesIn(kSwaps), vxtest::ParamName());

TEST_F(PartyKeys, UseInTheCityRefusesWithoutAsking) {
    EXPECT_TRUE(Press('U'));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Must be in Dungeon to Use items."});
    EXPECT_TRUE(prompts.asked.empty());
}

// ---- joining -------------------------------------------------------------------------------

TEST_F(PartyKeys, AFullPartyTakesNobodyMore) {
    auto& party = vx::Party().PartyCharacters;
    // Four members fill the party. The added ones are copies of the second member, as only their
    // number matters here.
    party.resize(4, party[1]);
    EXPECT_TRUE(Press('A'));
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Your party is too full!"});
    EXPECT_TRUE(prompts.asked.empty());
}

// One place is still free, so the question comes; "-1" declines it and ends the command.
TEST_F(PartyKeys, APartyOfThreeIsAskedWhoShouldJoin) {
    auto& party = vx::Party().PartyCharacters;
    party.resize(3, party[1]);
    prompts.answers = {"-1"};
    EXPECT_TRUE(Press('A'));
    EXPECT_EQ(prompts.asked, std::vector<std::string>{"Ask to Join|Character's Name?|JOIN"});
}

// A play key typed while a box waits for its answer belongs to the box: Ctrl+A behind the
// bank's "Deposit gold" question must not ask who joins.
struct OpenBoxCase {
    const char* name;
    std::function<void()> open;
};
class KeysUnderABox : public PartyKeys, public testing::WithParamInterface<OpenBoxCase> {};

// Opens a box that waits, presses Ctrl+A from inside its wait loop and then answers the box. The
// key must be left untaken while the box is open and work again afterwards.
TEST_P(KeysUnderABox, GoToTheBoxNotToPlay) {
    auto& party = vx::Party().PartyCharacters;
    party.resize(3, party[1]);
    constexpr int kCtrl = 2;
    // Without this the box would be answered at once and there would be no waiting time in which
    // to press a key.
    boxes.autoAnswer = false;
    // Starts as true, so the check below passes only if the press really ran and reported the key
    // as not taken.
    bool tried = false, taken = true;
    pump.onPump = [&] {
        if (tried) return;
        // Set before the press, so that later or nested rounds of the pump do not press the key
        // again.
        tried = true;
        taken = Press('A', kCtrl);
        boxes.answers = {"5"};
        // Ends the wait; open() below returns only after the box has its answer.
        boxes.AnswerNewest();
    };
    GetParam().open();
    EXPECT_TRUE(tried);
    EXPECT_FALSE(taken);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(prompts.asked.empty()) << prompts.asked.front();
    // With the box answered the key is a play command again.
    prompts.answers = {"-1"};
    EXPECT_TRUE(Press('A', kCtrl));
    EXPECT_EQ(prompts.asked, std::vector<std::string>{"Ask to Join|Character's Name?|JOIN"});
}
INSTANTIATE_TEST_SUITE_P(
    Boxes, KeysUnderABox,
    testing::Values(OpenBoxCase{"input_box",
                                [] {
                                    vx::Service<vx::MessageBoxes>().qvInputBox("Deposit gold",
                                                                               "Deposit how much?", "0", "");
                                }},
                    OpenBoxCase{"message_box",
                                [] { vx::Service<vx::MessageBoxes>().qvMessageBox("Sure?", 4, "VEXMOR"); }}),
    [](const testing::TestParamInfo<OpenBoxCase>& p) { return std::string(p.param.name); });

// The key still counts as handled although a dead leader gets no question.
TEST_F(PartyKeys, ADeadLeaderAsksNobody) {
    Member(0).DeathState = 1;
    EXPECT_TRUE(Press('A'));
    EXPECT_TRUE(prompts.asked.empty());
}

// ---- pooling gold --------------------------------------------------------------------------

struct PoolCase {
    const char* name;
    int active;
};
// Every position in a party of three takes a turn as the receiver, since the gold goes to the
// active member and not to a fixed one.
const PoolCase kPools[] = {{"IntoTheLeader", 0}, {"IntoTheSecond", 1}, {"IntoTheThird", 2}};
class Pools : public PartyKeys, public testing::WithParamInterface<PoolCase> {};

TEST_P(Pools, MoveEveryMembersGoldAndKeepTheTotal) {
    auto& party = vx::Party();
    party.PartyCharacters.resize(3, party.PartyCharacters[1]);
    // The new member starts as a copy of Bela and needs a name of its own. Names are padded to 30
    // characters, but the log line must show it without the blanks.
    party.PartyCharacters[2].Name = vx::PadText("Cyr", 30);
    const std::int64_t gold[] = {100 * kCurrency, 45 * kCurrency, 7 * kCurrency};
    for (int m = 0; m < 3; ++m)
        Member(m).Gold = gold[m];
    party.ActiveCharacter = static_cast<std::int16_t>(GetParam().active);
    EXPECT_TRUE(Press('P', keys::kAlt));
    // 100 + 45 + 7 makes 152 for the active member and leaves 0 for the others, so nothing is lost
    // or doubled.
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(Member(m).Gold, m == GetParam().active ? 152 * kCurrency : 0) << m;
    const char* names[] = {"Arin", "Bela", "Cyr"};
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Pool of party's on-hand gold to \"" +
                                                    std::string(names[GetParam().active]) + "\" completed!"});
}
INSTANTIATE_TEST_SUITE_P(Keys, Pools, testing::ValuesIn(kPools), vxtest::ParamName());

TEST_F(PartyKeys, NoPoolingInCombat) {
    InDungeon();
    Monsters(1, 0);
    Member(1).Gold = 5 * kCurrency;
    Press('P', keys::kAlt);
    EXPECT_EQ(Member(1).Gold, 5 * kCurrency);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Cannot pool gold while in combat!"});
}

// The party is not in the dungeon here, so a recorded monster group does not count as combat and
// the gold moves.
TEST_F(PartyKeys, PoolingInTheCityWorksBesideARecordedGroup) {
    Monsters(0, 0);
    Member(1).Gold = 5 * kCurrency;
    Press('P', keys::kAlt);
    EXPECT_EQ(Member(0).Gold, 5 * kCurrency);
}

TEST_F(PartyKeys, PoolingAloneHasNobodyToPoolFrom) {
    vx::Party().PartyCharacters.resize(1);
    Press('P', keys::kAlt);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Nobody else in party to Pool to!"});
}

// ---- giving without a server ---------------------------------------------------------------

TEST_F(PartyKeys, GiveMovesGoldToTheChosenMember) {
    Member(0).Gold = 40 * kCurrency;
    // Receiver, gold and item slot, in the order asked. The 0 means no item, and the gold is still
    // given: 40 becomes 10 and 30.
    prompts.answers = {"2", "30", "0"};
    EXPECT_TRUE(Press('I'));
    const std::vector<std::string> asked = {"Give to Character|Character's Name?|GIVE",
                                            "Give to \"Bela\"|How much Gold?|GIVEGOLD",
                                            "Give to \"Bela\"|Which Item #?|GIVEITEM"};
    EXPECT_EQ(prompts.asked, asked);
    EXPECT_EQ(Member(0).Gold, 10 * kCurrency);
    EXPECT_EQ(Member(1).Gold, 30 * kCurrency);
}

// The answers up to the point of refusal and the log line expected; an empty line means that
// nothing is logged.
struct GiveRefusal {
    const char* name;
    std::vector<std::string> answers;
    const char* line;
};
// In the last row 5 gold has been entered before slot 41 is refused, and still no gold moves. A
// give must therefore change nothing until all its answers have been accepted.
const GiveRefusal kGiveRefusals[] = {
    {"ReceiverDeclined", {"-1"}, ""},
    {"GoldDeclined", {"2", "-1"}, ""},
    {"ItemBeyondForty", {"2", "5", "41"}, "Invalid Item Slot!"},
};
class GiveRefusals : public PartyKeys, public testing::WithParamInterface<GiveRefusal> {};

TEST_P(GiveRefusals, GiveNothing) {
    Member(0).Gold = 40 * kCurrency;
    prompts.answers.assign(GetParam().answers.begin(), GetParam().answers.end());
    Press('I');
    EXPECT_EQ(Member(0).Gold, 40 * kCurrency);
    EXPECT_EQ(Member(1).Gold, 0);
    EXPECT_EQ(log.Texts(),
              GetParam().line[0] ? std::vector<std::string>{GetParam().line} : std::vector<std::string>{});
}
INSTANTIATE_TEST_SUITE_P(Keys, GiveRefusals, testing::ValuesIn(kGiveRefusals), vxtest::ParamName());

TEST_F(PartyKeys, GiveWhileAnItemGiveWaitsIsRefused) {
    // A TradeSlot other than 0 marks an item give that is still under way, and a second one is
    // refused before any question.
    vx::Party().TradeSlot = 3;
    Press('I');
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{"Give of an item already initiated.  Wait for completion..."});
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(PartyKeys, GiveAloneHasNobodyToGiveTo) {
    vx::Party().PartyCharacters.resize(1);
    Press('I');
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"Nobody in party to give to!"});
}

// Unlike the refusals above, this one is silent: neither a question nor a log line.
TEST_F(PartyKeys, AParalysedGiverDoesNothing) {
    Member(0).Conditions[2] = 1;
    Press('I');
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(log.lines.empty());
}

// ---- carrying ------------------------------------------------------------------------------

TEST_F(PartyKeys, PickingUpWhileCarryingIsRefused) {
    // Any character number here means the hands are full; the tests below use -1 for carrying
    // nobody.
    Member(0).CarriedCharacter = 6;
    vx::Users().QVInterfacePickup();
    EXPECT_EQ(log.Texts(),
              std::vector<std::string>{
                  "You need to drop who/what you are currently carrying in order to pick up somebody else!"});
}

TEST_F(PartyKeys, ADeadOrParalysedCarrierPicksUpNobody) {
    // With nobody carried, the refusal for full hands cannot be what stops the pick-up.
    Member(0).CarriedCharacter = -1;
    Member(0).DeathState = 1;
    EXPECT_TRUE(vx::Users().QVInterfacePickup());
    // Brought back to life so that the second call is stopped by the paralysis alone.
    Member(0).DeathState = 0;
    Member(0).Conditions[2] = 1;
    EXPECT_TRUE(vx::Users().QVInterfacePickup());
    EXPECT_TRUE(prompts.asked.empty());
}

// The chosen user is already marked as carried by someone. The pick-up reports false, unlike the
// silent refusals for a dead or paralysed carrier, and the leader's hands stay empty.
TEST_F(PartyKeys, PickingUpACarriedCharacterIsRefused) {
    Member(0).CarriedCharacter = -1;
    auto& carried = vx::GameUsersData().users["3"];
    carried.Key = "3";
    carried.CharName = "Dov";
    carried.Carried = 1;
    prompts.answers = {"3"};
    EXPECT_FALSE(vx::Users().QVInterfacePickup());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"\"Dov\" is already being carried!"});
    EXPECT_EQ(Member(0).CarriedCharacter, -1);
}

// ---- choosing members and the experience report ---------------------------------------------

TEST_F(PartyKeys, NextMemberWrapsToTheFirst) {
    // Member 1 is the last of two, so the next one is member 0 again.
    vx::Party().ActiveCharacter = 1;
    EXPECT_TRUE(Press('N'));
    EXPECT_EQ(vx::Party().ActiveCharacter, 0);
}

TEST_F(PartyKeys, AloneNextMemberDoesNothing) {
    vx::Party().PartyCharacters.resize(1);
    Press('N');
    EXPECT_EQ(vx::Party().ActiveCharacter, 0);
}

// Amounts are relative to the experience needed for the next level, so the rows hold whatever that
// need is.
struct ExperienceCase {
    const char* name;
    std::int64_t aboveNeed; // Experience minus the need
    std::int32_t pinnedAboveNeed;
    const char* textStart;
};
// Below the need the report counts up to the level: 250 short. From there on it counts to the pin:
// 400 - 100 leaves 300, and at 400 the character is pinned.
const ExperienceCase kExperience[] = {
    {"BelowTheNextLevel", -250, 1000, "You need 250 more experience for level 2."},
    {"Pinned", 400, 400, "You are Pinned."},
    {"BetweenLevelAndPin", 100, 400, "You need 300 more experience to pin."},
};
class ExperienceReport : public PartyKeys, public testing::WithParamInterface<ExperienceCase> {};

TEST_P(ExperienceReport, TellsWhatIsStillNeededInLightYellow) {
    const ExperienceCase& c = GetParam();
    const std::int64_t need = vx::qvcharGetExp(0);
    // Experience is scaled like gold, but PinnedExperience is in plain points, so only the first
    // is multiplied.
    Member(0).Experience = (need + c.aboveNeed) * kCurrency;
    Member(0).PinnedExperience = static_cast<std::int32_t>(need + c.pinnedAboveNeed);
    // F4 writes its report and yet is reported as not taken, unlike the command keys above.
    EXPECT_FALSE(Press(keys::kF4));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, c.textStart);
    // The colour has blue in its high byte, then green, then red: full red and green with half
    // blue give light yellow.
    EXPECT_EQ(log.lines[0].colour, 0x80FFFF);
}
INSTANTIATE_TEST_SUITE_P(Keys, ExperienceReport, testing::ValuesIn(kExperience), vxtest::ParamName());

} // namespace
