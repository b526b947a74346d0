// Gifts, raises and carries between players as exchanges: the requests this client sends with
// the choice dialog's answers scripted, the other client's answers scripted as the server
// relays them, and what this client does with requests it receives. Gold and items are
// conserved; stray and late answers change nothing.
#include "client/net/player_requests.hpp"

#include <functional>

#include "client/city/morgue.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/carried_characters.hpp"
#include "client/rules/death.hpp"
#include "client/rules/inventory.hpp"
#include "client/rules/item_record.hpp"
#include "client/rules/monster_record.hpp"
#include "client/rules/open_requests.hpp"
#include "client/rules/rules_tables.hpp"
#include "tests/client/net/player_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace {

using playertest::kGold;
using playertest::PlayerFixture;

// A position as carries send it: X, Z and level, 16 bits each, low byte first.
std::vector<std::uint8_t> Place(std::int16_t x, std::int16_t z, std::int16_t level) {
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t v : {x, z, level}) {
        // Masking before the cast also works for negative values. Place(3, 2, 1) gives 3, 0, 2, 0,
        // 1, 0.
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return bytes;
}

// Base for the exchanges below. Receive plays the server relaying a message, given as its kind and
// fields. Sent lists what this client sent, with kind and fields joined by slashes, and Lines what
// it logged. Forget clears what was recorded so far, so a later check sees new lines and messages
// alone.
class Requests : public PlayerFixture {
  protected:
    // In stored units: an amount in whole gold is multiplied by kGold before it is compared. Ann
    // starts with 100 gold.
    static std::int64_t Gold() { return Me().Gold; }
};

// ---- gold ---------------------------------------------------------------------------------

TEST_F(Requests, AGoldGiftIsHeldUntilItsPlayerAnswers) {
    // Scripted answers are used up in the order of the prompts: connection 3, 25 gold, then item 0
    // for no item.
    windows_.answers = {"3", "25", "0"};
    EXPECT_TRUE(vx::Users().QVInterfaceGive());
    EXPECT_EQ(windows_.prompts, (std::vector<std::string>{"GIVE Give to Character: Character's Name?",
                                                          "GIVEGOLD Give to \"Cid\": How much Gold?",
                                                          "GIVEITEM Give to \"Cid\": Which Item #?"}));
    // Kind 12 carries the receiver and the amount. Kind 13 brings back a status, 11 for taken or
    // 12 for refused, then the amount and the player who answers.
    EXPECT_EQ(Sent(), std::vector<std::string>{"12/3/25"});
    // The gold leaves the purse when the gift is sent, not when it is answered: 100 - 25 = 75.
    // Otherwise it could be spent again while the answer is under way.
    EXPECT_EQ(Gold(), 75 * kGold);
    Forget();

    // Another player's answer, an answer without a gift to it: nothing moves.
    Receive(13, {"11", "25", "4"});
    Receive(13, {"12", "25", "2"});
    EXPECT_EQ(Gold(), 75 * kGold);
    EXPECT_TRUE(log_.lines.empty());

    // The echo claims more: the giver loses what it sent.
    Receive(13, {"11", "999", "3"});
    EXPECT_EQ(Gold(), 75 * kGold);
    EXPECT_EQ(Lines(), std::vector<std::string>{"Give of 25 gold complete!"});

    // A late second answer finds nothing open.
    Forget();
    Receive(13, {"12", "25", "3"});
    EXPECT_EQ(Gold(), 75 * kGold);
    EXPECT_TRUE(log_.lines.empty());
    EXPECT_TRUE(errors_.reports.empty());
}

TEST_F(Requests, ARefusedGoldGiftComesBack) {
    windows_.answers = {"3", "40", "0"};
    vx::Users().QVInterfaceGive();
    windows_.answers = {"2", "10", "0"};
    vx::Users().QVInterfaceGive();
    // Both gifts are open at once and both are held: 100 - 40 - 10 = 50.
    EXPECT_EQ(Gold(), 50 * kGold);
    // The refusal is matched by its player, so 40 come back and the 10 held for player 2 stay
    // held.
    Receive(13, {"12", "40", "3"});
    EXPECT_EQ(Gold(), 90 * kGold);
    EXPECT_EQ(Lines().back(), "An invalid response was received giving gold!");
    // Acceptance moves no gold on this side, since the 10 were taken when the gift was sent.
    Receive(13, {"11", "10", "2"});
    EXPECT_EQ(Gold(), 90 * kGold);
    EXPECT_TRUE(vx::Party().PendingGoldGifts.empty());
}

TEST_F(Requests, GoldHeldForAPlayerWhoLeavesOrForALostConnectionComesBack) {
    windows_.answers = {"3", "40", "0"};
    vx::Users().QVInterfaceGive();
    windows_.answers = {"2", "10", "0"};
    vx::Users().QVInterfaceGive();
    // A departure counts as a refusal for that player's gifts alone: 50 + 40 = 90.
    vx::ForgetUserRequests("3");
    EXPECT_EQ(Gold(), 90 * kGold);
    // The gift was closed by the departure, so an acceptance that arrives afterwards must not take
    // the 40 again.
    Receive(13, {"11", "40", "3"}); // late
    EXPECT_EQ(Gold(), 90 * kGold);
    // A lost connection closes what is still open, here the 10 for player 2, which brings the
    // purse back to 100.
    vx::ForgetAllRequests();
    EXPECT_EQ(Gold(), 100 * kGold);
}

TEST_F(Requests, AnAnswerMissingItsFieldsIsRefused) {
    // An answer about gold needs three fields; those about items, raises and carries need two. The
    // last case has both fields, but its player is not a number.
    EXPECT_EQ(Receive(13, {"11", "25"}), vx::DispatchResult::Refused);
    EXPECT_EQ(Receive(15, {"11"}), vx::DispatchResult::Refused);
    EXPECT_EQ(Receive(17, {"13"}), vx::DispatchResult::Refused);
    EXPECT_EQ(Receive(19, {"1"}), vx::DispatchResult::Refused);
    EXPECT_EQ(Receive(19, {"1", "x"}), vx::DispatchResult::Refused);
}

// ---- the give command ------------------------------------------------------------------------

struct GiveCase {
    std::string name;
    std::vector<std::string> answers;
    bool result;
    std::vector<std::string> lines;
};

// Joins the fixture with a parameter through WithParamInterface, since the fixture is already a
// testing::Test.
class GiveCommand : public Requests, public testing::WithParamInterface<GiveCase> {};

TEST_P(GiveCommand, AsksAndRefuses) {
    const auto& c = GetParam();
    windows_.answers = {c.answers.begin(), c.answers.end()};
    EXPECT_EQ(vx::Users().QVInterfaceGive(), c.result);
    EXPECT_EQ(Lines(), c.lines);
    // Holds for the whole table of cases: a give that ends early sends nothing and leaves the
    // purse at 100.
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_EQ(Gold(), 100 * kGold);
}

// An answer of -1 declines at whichever prompt it meets, and 9 is no player in the game. An amount
// of 0 passes on to the item prompt, where 0 again means none; that path ends true although
// nothing is given. Item 41 is beyond the last slot and is the one case that logs a line.
INSTANTIATE_TEST_SUITE_P(Answers, GiveCommand,
                         testing::ValuesIn(std::vector<GiveCase>{
                             {"Declined", {"-1"}, false, {}},
                             {"NoSuchPlayer", {"9"}, false, {}},
                             {"NoGold", {"3", "-1"}, false, {}},
                             {"ItemDeclined", {"3", "0", "-1"}, false, {}},
                             {"SlotTooHigh", {"3", "0", "41"}, false, {"Invalid Item Slot!"}},
                             {"NothingAtAll", {"3", "0", "0"}, true, {}},
                         }),
                         vxtest::ParamName());

TEST_F(Requests, NobodyInTheGameToGiveTo) {
    // With no users left the command ends before its first prompt, so no scripted answer is
    // needed.
    vx::GameUsersData().users.clear();
    EXPECT_FALSE(vx::Users().QVInterfaceGive());
    EXPECT_EQ(Lines(), std::vector<std::string>{"Nobody in game to give to!"});
    EXPECT_TRUE(windows_.prompts.empty());
}

// ---- items ---------------------------------------------------------------------------------------

class ItemGifts : public Requests {
  protected:
    void SetUp() override {
        // The base must run first: the slot written below belongs to the player it sets up.
        Requests::SetUp();
        auto& rules = vx::RulesData();
        rules.ItemTable.assign(3, vx::ItemRecord{});
        rules.ItemTable[1].Name = "Lamp";
        rules.ItemTable[1].ItemID = 77;
        rules.ItemCount = 2;
        // The prompt counts items from 1, so slot 4 is item 5 in the answers below. The table row
        // and the item number must agree with row 1 of the table.
        auto& slot = Me().Inventory[4];
        slot.TableIndex = 1;
        slot.ItemID = 77;
    }
};

TEST_F(ItemGifts, AnItemLeavesOnlyWithItsPlayersAnswer) {
    windows_.answers = {"3", "0", "5"};
    EXPECT_TRUE(vx::Users().QVInterfaceGive());
    // The message carries the whole inventory entry as 62 raw bytes, which the list shows by their
    // length.
    ASSERT_EQ(Sent(), std::vector<std::string>{"14/3/<62 bytes>"});
    // Unlike gold, the item stays in its slot while it waits; TradeSlot marks which one is
    // promised, and -1 means none.
    EXPECT_EQ(vx::Party().TradeSlot, 4);

    // While it waits, no other give starts.
    Forget();
    EXPECT_FALSE(vx::Users().QVInterfaceGive());
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"Give of an item already initiated.  Wait for completion..."});

    Receive(15, {"11", "2"}); // another player
    // An answer from player 2 settles nothing, since the item was offered to 3. The slot keeps its
    // table row.
    EXPECT_EQ(Me().Inventory[4].TableIndex, 1);
    EXPECT_EQ(vx::Party().TradeSlot, 4);

    Forget();
    Receive(15, {"11", "3"});
    // A table row of -1 marks the slot as empty. It is cleared at this point and not when the
    // offer is sent, so a lost answer cannot cost the item.
    EXPECT_EQ(Me().Inventory[4].TableIndex, -1);
    EXPECT_EQ(vx::Party().TradeSlot, -1);
    EXPECT_EQ(Lines().at(0), "Give of Item complete!");

    Forget();
    // With TradeSlot back at -1, a repeated answer finds no trade and must not empty another slot.
    Receive(15, {"11", "3"}); // late
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ItemGifts, ARefusedItemStaysAndCanBeGivenAgain) {
    windows_.answers = {"3", "0", "5"};
    vx::Users().QVInterfaceGive();
    Receive(15, {"12", "3"});
    EXPECT_EQ(Me().Inventory[4].TableIndex, 1);
    // The refusal has to release the slot too, or the second give below would be turned away as
    // already initiated.
    EXPECT_EQ(vx::Party().TradeSlot, -1);
    EXPECT_EQ(Lines().back(), "An invalid response was received giving an item!");
    windows_.answers = {"2", "0", "5"};
    EXPECT_TRUE(vx::Users().QVInterfaceGive());
    EXPECT_EQ(vx::Party().TradeTarget, "2");
}

TEST_F(ItemGifts, AnItemGivenToAPlayerWhoLeavesStays) {
    windows_.answers = {"3", "0", "5"};
    vx::Users().QVInterfaceGive();
    vx::ForgetUserRequests("2");
    // Only the departure of the player the item was offered to ends the trade.
    EXPECT_EQ(vx::Party().TradeSlot, 4) << "another player's departure";
    vx::ForgetUserRequests("3");
    EXPECT_EQ(vx::Party().TradeSlot, -1);
    EXPECT_EQ(Me().Inventory[4].TableIndex, 1);
}

// ---- gifts received ------------------------------------------------------------------------------

// A lamp given by Cid (3). Its first words may hold anything, the separator's units too: the
// receiver keeps the first two and sets the third, the table row, itself.
std::vector<std::uint8_t> GivenLamp(bool holdingTheSeparator) {
    vx::InventoryEntry lamp;
    lamp.TableIndex = 1;
    lamp.ItemID = 77;
    if (holdingTheSeparator) {
        // These three words lead the entry, so its first six bytes read as units spell "~!:". The
        // table row becomes 58, beyond the table's three rows, and the receiver has to work out
        // the true row from item 77.
        lamp.Reserved0 = u'~';
        lamp.Reserved2 = u'!';
        lamp.TableIndex = u':';
    }
    return vx::InventoryEntryToMemoryBytes(lamp);
}

struct ReceivedGiftCase {
    std::string name;
    int code;
    std::vector<vx::MessageField> fields;
    // Handled covers gifts that are turned down with an answer as well. Refused is for messages
    // that cannot be acted on, which get no answer and leave one report.
    vx::DispatchResult result;
    std::vector<std::string> sent;
    std::int64_t gold;
    int lamps; // lamps carried after it: one before
};

// Ann has one lamp and one free slot.
class GiftsReceived : public ItemGifts {
  protected:
    void SetUp() override {
        ItemGifts::SetUp();
        // A table row of -1 frees the slot a received item can go into.
        Me().Inventory[7].TableIndex = -1;
    }
};

class ReceivedGifts : public GiftsReceived, public testing::WithParamInterface<ReceivedGiftCase> {};

TEST_P(ReceivedGifts, AreTakenWholeAndAnsweredOrRefusedUnanswered) {
    const ReceivedGiftCase& c = GetParam();
    EXPECT_EQ(Receive(c.code, c.fields), c.result);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Gold(), c.gold);
    const auto& inventory = Me().Inventory;
    // Counted by item number over the whole inventory, so the test does not depend on the slot the
    // gift lands in.
    EXPECT_EQ(std::count_if(inventory.begin(), inventory.end(),
                            [](const vx::InventoryEntry& e) { return e.ItemID == 77; }),
              c.lamps);
    // Exactly one report for a refused message and none for a handled one, even when the gift
    // itself was turned down.
    EXPECT_EQ(errors_.reports.size(), c.result == vx::DispatchResult::Refused ? 1u : 0u);
}

// Taken gold is answered with status 11 and the amount, 100 + 25 = 125. An amount of 2.5 is
// answered with 12 and echoed, and the purse stays at 100. A sender must be a connection number,
// so "Cid" and "x" are refused. An item entry of 20 bytes is too short for the 62 expected.
INSTANTIATE_TEST_SUITE_P(
    Relays, ReceivedGifts,
    testing::ValuesIn(std::vector<ReceivedGiftCase>{
        {"Gold",
         12,
         vx::TextFields({"3", "25"}),
         vx::DispatchResult::Handled,
         {"13/3/11/25"},
         125 * kGold,
         1},
        {"GoldOfNoWholeAmount",
         12,
         vx::TextFields({"3", "2.5"}),
         vx::DispatchResult::Handled,
         {"13/3/12/2.5"},
         100 * kGold,
         1},
        {"GoldFromNoConnection",
         12,
         vx::TextFields({"Cid", "25"}),
         vx::DispatchResult::Refused,
         {},
         100 * kGold,
         1},
        {"Item",
         14,
         {vx::MessageField::Text("3"), vx::MessageField::Raw(GivenLamp(false))},
         vx::DispatchResult::Handled,
         {"15/3/11"},
         100 * kGold,
         2},
        // The entry's bytes hold the separator: it is taken by its length, not cut there.
        {"ItemHoldingTheSeparator",
         14,
         {vx::MessageField::Text("3"), vx::MessageField::Raw(GivenLamp(true))},
         vx::DispatchResult::Handled,
         {"15/3/11"},
         100 * kGold,
         2},
        {"ItemEntryShort",
         14,
         {vx::MessageField::Text("3"), vx::MessageField::Raw(std::vector<std::uint8_t>(20, 1))},
         vx::DispatchResult::Refused,
         {},
         100 * kGold,
         1},
        {"ItemFromNoConnection",
         14,
         {vx::MessageField::Text("x"), vx::MessageField::Raw(GivenLamp(false))},
         vx::DispatchResult::Refused,
         {},
         100 * kGold,
         1},
    }),
    vxtest::ParamName());

TEST_F(GiftsReceived, AnEntryHoldingTheSeparatorKeepsEveryByte) {
    const std::vector<std::uint8_t> entry = GivenLamp(true);
    // Checks the test's own premise: unless the separator really is found in these bytes, the rest
    // would prove nothing about keeping it.
    ASSERT_NE(vx::FindFieldSeparator(vx::BytesToUnits(entry)), std::u16string_view::npos);
    Receive(14, {vx::MessageField::Text("3"), vx::MessageField::Raw(entry)});
    const auto& inventory = Me().Inventory;
    // Ann's own lamp has the same item number, so the given one is looked up by the first word
    // that was planted in it.
    const auto given = std::find_if(inventory.begin(), inventory.end(),
                                    [](const vx::InventoryEntry& e) { return e.Reserved0 == u'~'; });
    ASSERT_NE(given, inventory.end());
    EXPECT_EQ(given->Reserved2, u'!');
    EXPECT_EQ(given->ItemID, 77);
    // The row sent was 58; the receiver replaced it with row 1, where item 77 stands in its own
    // table.
    EXPECT_EQ(given->TableIndex, 1);
    // Kept in one variable so that both iterators below belong to the same vector.
    const auto lines = Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("You have received a ");
    }));
}

// ---- raising another player's character ---------------------------------------------------------

class Raises : public Requests {
  protected:
    void SetUp() override {
        Requests::SetUp();
        // Spell 31 gets the raise effect 21. CompanionRaise sets the same spell again with the
        // effect of its case.
        RaiseSpell(31, 21);
        User("3").MaxHits = 30; // the morgue's fee: 30 / 1.5 x 3.32, 66 gold
        User("3").SetDead(1);
    }
    bool CastRaise(const std::string& answer) {
        // The answer must be scripted before the call, because the prompt is answered while the
        // call runs.
        windows_.answers = {answer};
        return vx::Users().QVInterfaceRaise(0, 0);
    }
    void PayTheMorgue(const std::string& answer) {
        windows_.answers = {answer};
        // The morgue asks for a character and then for a confirmation in a message box, so both
        // answers are prepared before MorgueRaise.
        boxes_.answer = 6; // Yes
        vx::MorgueRaise();
    }
};

TEST_F(Raises, ASpellRaiseGoesToThePlayerAndItsAnswerIsShown) {
    EXPECT_TRUE(CastRaise("3"));
    EXPECT_EQ(windows_.prompts,
              std::vector<std::string>{"SPELLRAISE Cast \"Stir the Fallen\": Cast on Who?"});
    // Kind 16 carries the target and the spell. Nothing is logged yet, since the outcome is known
    // only when kind 17 brings 13 for offered or 14 for impossible.
    EXPECT_EQ(Sent(), std::vector<std::string>{"16/3/31"});
    EXPECT_TRUE(log_.lines.empty());
    Receive(17, {"13", "2"}); // not asked
    EXPECT_TRUE(log_.lines.empty());
    Receive(17, {"13", "3"});
    EXPECT_EQ(Lines(), std::vector<std::string>{"The spell was successfully cast!"});
    // The first answer closed the request, so the same one again adds no second line.
    Receive(17, {"13", "3"}); // late
    EXPECT_EQ(log_.lines.size(), 1u);
}

TEST_F(Raises, ARefusedSpellRaiseIsSilent) {
    CastRaise("3");
    Receive(17, {"14", "3"});
    EXPECT_TRUE(log_.lines.empty());
    // No line is shown, yet the request must still be closed, or a later answer would be taken for
    // this raise.
    EXPECT_TRUE(vx::Party().PendingRaises.empty());
}

TEST_F(Raises, AnUnknownStatusLeavesTheRaiseOpen) {
    CastRaise("3");
    Receive(17, {"1", "3"});
    // A status that is neither 13 nor 14 decides nothing, so the raise stays open for a real
    // answer or its time limit.
    EXPECT_EQ(vx::Party().PendingRaises.size(), 1u);
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(Raises, ARaiseOfNobodyIsReportedAndSendsNothing) {
    // No player 9 is in the game. The raise is dropped before anything is recorded as pending, so
    // nothing has to be expired later.
    EXPECT_FALSE(CastRaise("9"));
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_EQ(errors_.reports.size(), 1u);
    EXPECT_TRUE(vx::Party().PendingRaises.empty());
}

struct FeeCase {
    std::string name;
    // Takes the base fixture because MorgueFee is declared further down and itself needs this
    // struct as its parameter.
    std::function<void(Requests&)> outcome;
    std::int64_t gold; // after
    std::string line;  // the last line
};

class MorgueFee : public Raises, public testing::WithParamInterface<FeeCase> {
  public:
    // Public so that the lambdas in the table of cases, which stand outside the class, can deliver
    // an answer.
    void Answer(std::initializer_list<std::string> fields) { Receive(17, fields); }
};

TEST_P(MorgueFee, IsHeldWithTheRequest) {
    const auto& c = GetParam();
    PayTheMorgue("3");
    // In place of a spell number, -1 tells the other player that the morgue was paid.
    EXPECT_EQ(Sent(), std::vector<std::string>{"16/3/-1"});
    // The fee is taken along with the request: 100 - 66 = 34.
    EXPECT_EQ(Gold(), 34 * kGold);
    EXPECT_EQ(vx::Party().PendingRaises.size(), 1u);
    c.outcome(*this);
    EXPECT_EQ(Gold(), c.gold * kGold);
    EXPECT_TRUE(vx::Party().PendingRaises.empty());
    // Fatal, because back() on an empty list would be undefined.
    ASSERT_FALSE(log_.lines.empty());
    EXPECT_EQ(Lines().back(), c.line);
}

INSTANTIATE_TEST_SUITE_P(Answers, MorgueFee,
                         testing::ValuesIn(std::vector<FeeCase>{
                             {"Offered",
                              [](Requests& fixture) {
                                  // The cast holds because the test passes its own object, which
                                  // is a MorgueFee.
                                  static_cast<MorgueFee&>(fixture).Answer({"13", "3"});
                              },
                              34, "The spell was successfully cast!"},
                             {"Impossible",
                              [](Requests& fixture) {
                                  static_cast<MorgueFee&>(fixture).Answer({"14", "3"});
                              },
                              100, "The morgue returned your fee of 66 gold."},
                             {"NoAnswer",
                              [](Requests&) {
                                  // Moving the clock alone returns nothing; the expiry call
                                  // compares the time and gives the fee back. The whole wait must
                                  // have passed, as one second less leaves the fee held.
                                  vb::AdvanceClock(vx::kRaiseAnswerSeconds);
                                  vx::ExpireOpenRequests();
                              },
                              100, "The morgue returned your fee of 66 gold."},
                             {"Disconnection", [](Requests&) { vx::ForgetAllRequests(); }, 100,
                              "The morgue returned your fee of 66 gold."},
                             {"TheTargetLeft", [](Requests&) { vx::ForgetUserRequests("3"); }, 100,
                              "The morgue returned your fee of 66 gold."},
                         }),
                         vxtest::ParamName());

TEST_F(Raises, TheFeeWaitsUntilTheAnswersTime) {
    PayTheMorgue("3");
    vb::AdvanceClock(vx::kRaiseAnswerSeconds - 1);
    // One second before the limit the expiry call must leave the request alone, so the purse stays
    // at 34.
    vx::ExpireOpenRequests();
    EXPECT_EQ(Gold(), 34 * kGold);
    // Player 2 was not asked, so this refusal neither closes the request nor returns the fee.
    Receive(17, {"14", "2"}); // another player's refusal
    EXPECT_EQ(Gold(), 34 * kGold);
}

TEST_F(Raises, AFeeThatCouldNotBeSentComesBackAtOnce) {
    // Set before paying, so the request fails while the fee is already taken. The fee must be
    // undone in the same call, since no answer will come for a request that was not sent.
    link_.refuse = true;
    PayTheMorgue("3");
    EXPECT_EQ(Gold(), 100 * kGold);
    EXPECT_TRUE(vx::Party().PendingRaises.empty());
}

TEST_F(Raises, AFeePaidPartlyFromTheBankGoesBackThere) {
    // The purse is used up first: 50 of the 66 come from it and the other 16 from the bank, 100 -
    // 16 = 84. Both shares have to be remembered, because the refusal puts each back where it came
    // from.
    Me().Gold = 50 * kGold;
    Me().BankGold = 100 * kGold;
    PayTheMorgue("3");
    EXPECT_EQ(Me().Gold, 0);
    EXPECT_EQ(Me().BankGold, 84 * kGold);
    Receive(17, {"14", "3"});
    EXPECT_EQ(Me().Gold, 50 * kGold);
    EXPECT_EQ(Me().BankGold, 100 * kGold);
}

struct CompanionCase {
    std::string name;
    std::int16_t effect;
    float roll;
    std::string line;
    std::int16_t type, hits; // the companion after
};

class CompanionRaise : public Raises, public testing::WithParamInterface<CompanionCase> {};

// A raise modifier of 20 makes the chance 98: only a roll of 99 fails.
TEST_P(CompanionRaise, IsRolledHere) {
    const auto& c = GetParam();
    RaiseSpell(31, c.effect);
    vx::MonsterRecord kind;
    // This is the raise modifier of 20 the chance is worked out from.
    kind.Stats[3] = 20;
    auto& monsters = vx::Tables().monsters;
    monsters.MonsterTable = {vx::ToMonsterTableEntry(kind)};
    monsters.MonsterCount = 1;
    auto& companion = Me().Companions[1];
    // Row 0 is the one just placed in the monster table, so the roll finds the modifier there. No
    // hits left makes this companion one to raise.
    companion.MonsterType = 0;
    companion.Hits = 0;
    companion.MaxHits = 5;
    // Scripted before the cast, as the roll is made inside it. A value of 0.98 gives a roll of 98,
    // which still succeeds, and 0.99 gives 99.
    vb::ScriptRandom({c.roll});
    // The answer -11 picks the companion in slot 1; answers such as 3 name a player.
    EXPECT_TRUE(CastRaise("-11"));
    EXPECT_EQ(Lines().at(0), c.line);
    EXPECT_EQ(Me().Companions[1].MonsterType, c.type);
    // A failed raise removes the companion, leaving its type at -1, so its hits are not compared.
    if (c.type >= 0) {
        EXPECT_EQ(Me().Companions[1].Hits, c.hits);
    }
    EXPECT_TRUE(vxtest::LinesWith(Sent(), "16/").empty()) << "nothing asked of another player";
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(errors_.reports.empty()) << errors_.reports.front();
}

// Effect 21 brings the companion back with 1 hit, effect 22 with its full 5.
INSTANTIATE_TEST_SUITE_P(Rolls, CompanionRaise,
                         testing::ValuesIn(std::vector<CompanionCase>{
                             {"Raised", 21, 0.98F, "Raise Was Successful!", 0, 1},
                             {"RaisedWhole", 22, 0.5F, "Raise Was Successful!", 0, 5},
                             {"Lost", 21, 0.99F, "Raise Failed!", -1, 0},
                         }),
                         vxtest::ParamName());

// ---- a raise this client receives -----------------------------------------------------------------

struct RaiseCase {
    std::string name;
    std::int16_t deathState;
    std::string spell;
    std::string answer;            // the status sent
    std::string line;              // the first line; empty for none
    // Cases that expect no offer leave the kind out. A chance of 0 stands for no offer.
    std::int16_t chance, kind = 0; // the pending raise
};

class ReceivedRaise : public Raises, public testing::WithParamInterface<RaiseCase> {};

TEST_P(ReceivedRaise, IsOfferedOrRefused) {
    const auto& c = GetParam();
    Me().DeathState = c.deathState;
    EXPECT_EQ(Receive(16, {"3", c.spell}), vx::DispatchResult::Handled);
    // The answer must be the first message sent; others may follow it, so the list is not compared
    // as a whole.
    EXPECT_EQ(Sent().at(0), "17/3/" + c.answer);
    if (c.line.empty()) {
        EXPECT_TRUE(log_.lines.empty());
    } else {
        ASSERT_FALSE(log_.lines.empty());
        EXPECT_EQ(log_.lines.front().text, c.line);
    }
    // The dead state shown anew offers the stored raise, with its raiser and chance; the offer is
    // declined here.
    const bool offered =
        boxes_.Asked("\"Cid\" has initiated a raise on your character.\rChance of success is " +
                     std::to_string(c.chance) + "%.\rDo you accept?");
    // The box is expected exactly when the case has a chance, so a refused raise must not ask the
    // player.
    EXPECT_EQ(offered, c.chance > 0);
    if (c.chance > 0) {
        EXPECT_EQ(Me().RaiseKind, c.kind);
    }
    // Declining clears the stored chance, and a refused raise leaves none, so a later showing of
    // the dead state offers nothing.
    EXPECT_EQ(Me().RaiseChance, 0);
}

// A spell raise stores the spell's effect, 21, as its kind, and a morgue raise its own constant. A
// body turned to rock is refused with 14, although the line about the payment is still logged.
// Spell 32 is not in the table, and state 0 means alive; both are refused without a line.
INSTANTIATE_TEST_SUITE_P(Raises, ReceivedRaise,
                         testing::ValuesIn(std::vector<RaiseCase>{
                             {"BySpell", 1, "31", "13", "\"Cid\" has cast Stir the Fallen on you...", 60, 21},
                             {"ByTheMorgue", 1, "-1", "13", "\"Cid\" has paid the morgue to raise you...", 60,
                              vx::kMorgueRaiseKind},
                             {"FromRockByTheMorgue", vx::kDeathRock, "-1", "14",
                              "\"Cid\" has paid the morgue to raise you...", 0},
                             {"SpellOffTheTable", 1, "32", "14", "", 0},
                             {"OfTheLiving", 0, "31", "14", "", 0},
                         }),
                         vxtest::ParamName());

TEST_F(Raises, ARaiseFromAPlayerWhoLeftIsStillOffered) {
    Me().DeathState = 1;
    // Connection 9 has no entry among the users, so the raiser's name is empty in the line. The
    // answer still goes to 9, as it needs only the number.
    Receive(16, {"9", "-1"});
    EXPECT_EQ(Sent().at(0), "17/9/13");
    EXPECT_EQ(Lines().at(0), "\"\" has paid the morgue to raise you...");
}

// ---- carrying ----------------------------------------------------------------------------------------

class Carries : public Requests {
  protected:
    // A reference, so tests can set the link as well as read it. Empty means no carry, "*3" a
    // pick-up that waits for player 3, and "3" a carry in force with that player.
    static std::string& Link() { return vx::GameUsersData().CarryLinkKey; }
};

TEST_F(Carries, APickUpCompletesWithItsPlayersAnswer) {
    windows_.answers = {"3"};
    EXPECT_TRUE(vx::Users().QVInterfacePickup());
    EXPECT_EQ(windows_.prompts, std::vector<std::string>{"PICKUP Pick up Dead Character: Pickup Who?"});
    EXPECT_EQ(Lines(), std::vector<std::string>{"Attempting to pick up Cid..."});
    // In kind 18 the second field says what is meant: 15 asks to pick up, 16 drops and 17 moves
    // along.
    EXPECT_EQ(Sent(), std::vector<std::string>{"18/3/15"});
    EXPECT_EQ(Link(), "*3");

    // The carry line leaves the waiting request alone.
    vx::QVcharQVUpdateCarryInfo();
    EXPECT_EQ(Link(), "*3");

    Receive(19, {"1", "2"}); // not asked
    // Player 2 was not asked, so the star stays on the link and nobody counts as carried.
    EXPECT_EQ(Link(), "*3");
    EXPECT_EQ(Me().CarriedCharacter, -1);

    Receive(19, {"1", "3"});
    EXPECT_EQ(Link(), "3");
    // Acceptance sets three things together: the link loses its star and both characters are
    // marked with kCarryLink. Ending a carry has to undo them all.
    EXPECT_EQ(Me().CarriedCharacter, vx::kCarryLink);
    EXPECT_EQ(User("3").Carried, vx::kCarryLink);
    EXPECT_EQ(windows_.carryLine, "Carrying Cid");

    Receive(19, {"20", "3"}); // late
    // The link no longer waits, so a late refusal must not break the carry.
    EXPECT_EQ(Link(), "3");
}

struct RefusalCase {
    std::string name;
    std::string status;
    std::string line;
};

class PickUpRefusals : public Carries, public testing::WithParamInterface<RefusalCase> {};

TEST_P(PickUpRefusals, ClearTheLink) {
    const auto& c = GetParam();
    windows_.answers = {"3"};
    vx::Users().QVInterfacePickup();
    Forget();
    Receive(19, {c.status, "3"});
    EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
    // A refusal must remove the waiting link as well, or this player could be taken for one still
    // waiting.
    EXPECT_EQ(Link(), "");
    EXPECT_EQ(Me().CarriedCharacter, -1);
}

// Statuses 18, 19 and 20 have their own lines. Another number, here 3, falls through to the
// general error.
INSTANTIATE_TEST_SUITE_P(Statuses, PickUpRefusals,
                         testing::ValuesIn(std::vector<RefusalCase>{
                             {"NotDead", "18", "You attempted to pick up a character that was not dead!"},
                             {"Carried", "19",
                              "You attempted to pick up a character that is already being carried!"},
                             {"Hidden", "20", "You attempted to pick up a character that is Hidden!"},
                             {"Other", "3", "An error occurred attempting to pick up a character!"},
                         }),
                         vxtest::ParamName());

TEST_F(Carries, AWaitingPickUpOfAPlayerWhoLeavesEnds) {
    windows_.answers = {"3"};
    vx::Users().QVInterfacePickup();
    vx::ForgetUserRequests("2");
    // Another player's departure leaves the waiting pick-up alone; the star does not keep 3's own
    // departure from being matched below.
    EXPECT_EQ(Link(), "*3");
    vx::ForgetUserRequests("3");
    EXPECT_EQ(Link(), "");
}

TEST_F(Carries, ACarrierOrAParalysedPlayerPicksUpNobody) {
    Me().CarriedCharacter = 1;
    // Already carrying ends the command with false, paralysis with true. The results differ, but
    // in neither case is a prompt shown or a message sent.
    EXPECT_FALSE(vx::Users().QVInterfacePickup());
    Me().CarriedCharacter = -1;
    Me().Conditions[2] = 1;
    EXPECT_TRUE(vx::Users().QVInterfacePickup());
    EXPECT_TRUE(windows_.prompts.empty());
    EXPECT_TRUE(link_.sent.empty());
}

// The dead player's side: Ann is dead at 2,1 on level 1.
class Carried : public Carries {
  protected:
    void SetUp() override {
        Carries::SetUp();
        Me().DeathState = 1;
    }
    void Carrier(const std::string& sender, const std::string& sub, std::vector<std::uint8_t> place) {
        // The place goes as a raw field next to two text fields, so bytes that look like a
        // separator are delivered as they are.
        Receive(18,
                {vx::MessageField::Text(sender), vx::MessageField::Text(sub), vx::MessageField::Raw(place)});
    }
};

TEST_F(Carried, APickUpIsAcceptedOnceAndTheFigureLeavesTheView) {
    Receive(18, {"2", "15"});
    // The acceptance goes first, with status 1, followed by the message that takes the figure out
    // of the view.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"19/2/1", "5/8"}));
    EXPECT_EQ(Lines(), std::vector<std::string>{"\"bob\" has picked you up!"});
    EXPECT_EQ(Link(), "2");
    EXPECT_EQ(users_.userInfoSent, 1);
    EXPECT_EQ(windows_.carryLine, "Carried by Bob");
    Forget();
    Receive(18, {"3", "15"});
    // Player 3 is told 19, already carried, and the link stays with the first carrier.
    EXPECT_EQ(Sent(), std::vector<std::string>{"19/3/19"});
    EXPECT_EQ(Link(), "2");
}

TEST_F(Carried, APickUpOfTheLivingIsRefused) {
    Me().DeathState = 0;
    Receive(18, {"2", "15"});
    // Status 18 says the character is not dead; no link is made.
    EXPECT_EQ(Sent(), std::vector<std::string>{"19/2/18"});
    EXPECT_EQ(Link(), "");
}

TEST_F(Carried, APickUpFromAStrangerIsNotTakenUp) {
    Receive(18, {"9", "15"});
    // Connection 9 is not among the users, so the request gets no answer at all, not even a
    // refusal.
    EXPECT_TRUE(link_.sent.empty());
    EXPECT_EQ(Link(), "");
    EXPECT_TRUE(log_.lines.empty());
}

struct MoveCase {
    std::string name;
    std::string sub;
    std::vector<std::uint8_t> place;
    // The position, level and cell group expected afterwards. For a place that is not accepted
    // these are Ann's starting values 2, 1, 1 and 4.
    std::int16_t x, z, level, group;
    bool dropped;
};

class CarrierMessages : public Carried, public testing::WithParamInterface<MoveCase> {};

TEST_P(CarrierMessages, MoveOrDropTheBodyOnlyToAPlaceInTheMaze) {
    const auto& c = GetParam();
    // Set directly, so that player 2 counts as the carrier without a pick-up being played first.
    Link() = "2";
    Carrier("2", c.sub, c.place);
    EXPECT_EQ(Me().MazeX, c.x);
    EXPECT_EQ(Me().MazeZ, c.z);
    EXPECT_EQ(Me().MazeLevel, c.level);
    EXPECT_EQ(Me().CellGroup, c.group);
    // A drop ends the carry even when its place is unusable; otherwise a bad position would leave
    // the body tied to its carrier.
    EXPECT_EQ(Link(), c.dropped ? "" : "2");
    if (c.dropped) {
        EXPECT_EQ(Lines().at(0), "\"bob\" has dropped your body!");
    }
}

// A place must be exactly six bytes and lie in the maze: X 4, X 0 and level 5 do not, and the body
// stays at 2, 1. A good place also updates the cell group, from 4 to 9 at 3, 2. Level 0 is the
// city, where 7, 7 is accepted and the group becomes -1.
INSTANTIATE_TEST_SUITE_P(
    Places, CarrierMessages,
    testing::ValuesIn(std::vector<MoveCase>{
        {"CarriedAlong", "17", Place(3, 2, 1), 3, 2, 1, 9, false},
        {"CarriedOffTheMaze", "17", Place(4, 2, 1), 2, 1, 1, 4, false},
        {"CarriedToNoLevel", "17", Place(1, 1, 5), 2, 1, 1, 4, false},
        {"CarriedWithFourBytes", "17", {3, 0, 2, 0}, 2, 1, 1, 4, false},
        {"CarriedWithEightBytes", "17", {3, 0, 2, 0, 1, 0, 0, 0}, 2, 1, 1, 4, false},
        // Its first three units are the separator's, yet it is no six bytes.
        {"CarriedWithEightBytesLedByTheSeparator", "17", {'~', 0, '!', 0, ':', 0, 1, 0}, 2, 1, 1, 4, false},
        {"CarriedWithTheKindAmongBlanks", " 17 ", Place(3, 2, 1), 3, 2, 1, 9, false},
        {"DroppedWithFourBytes", "16", {1, 0, 3, 0}, 2, 1, 1, 4, true},
        {"DroppedThere", "16", Place(1, 3, 1), 1, 3, 1, 4, true},
        {"DroppedWithoutAPlace", "16", {}, 2, 1, 1, 4, true},
        {"DroppedInTheCity", "16", Place(7, 7, 0), 7, 7, 0, -1, true},
        {"DroppedOffTheMaze", "16", Place(0, 1, 1), 2, 1, 1, 4, true},
    }),
    vxtest::ParamName());

TEST_F(Carried, APickUpWithoutItsKindOrFromNoPlayerIsRefused) {
    Link() = "2";
    // The first message lacks its second field, and in the next the sender "2x" is no number,
    // although it begins with the carrier's. Neither may touch the link.
    EXPECT_EQ(Receive(18, {"2"}), vx::DispatchResult::Refused);
    EXPECT_EQ(Receive(18, {"2x", "16"}), vx::DispatchResult::Refused);
    EXPECT_EQ(Link(), "2");
    EXPECT_TRUE(link_.sent.empty());
}

TEST_F(Carried, OnlyTheCarrierMovesOrDropsTheBody) {
    Link() = "2";
    // Player 3 sends a good place, so the sender is the sole reason for ignoring both the move and
    // the drop.
    Carrier("3", "17", Place(3, 2, 1));
    Carrier("3", "16", Place(3, 2, 1));
    EXPECT_EQ(Me().MazeX, 2);
    EXPECT_EQ(Link(), "2");
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(Carried, TheLivingAreNotCarriedAlong) {
    Link() = "2";
    // The link alone is not enough: a body moves along only while its player is dead.
    Me().DeathState = 0;
    Carrier("2", "17", Place(3, 2, 1));
    EXPECT_EQ(Me().MazeX, 2);
}

TEST_F(Carried, APositionHoldingTheSeparatorIsTakenWhole) {
    // X 126 ("~"), Z 33 ("!"), level 58 (":") travel as the separator's three characters.
    auto& tables = vx::Maze().dungeon;
    // Levels are looked up by their own number, so level 58 needs 59 entries. With 130 columns and
    // 40 rows, X 126 and Z 33 lie inside it.
    tables.header.levelCount = 58;
    tables.levels.assign(59, vx::DungeonLevel{});
    tables.levels[58] = {};
    tables.levels[58].rows = 40;
    tables.levels[58].columns = 130;
    tables.levelFirstCell.assign(59, 1);
    // The level's first cell is number 1, so its 130 x 40 cells need one more element than their
    // count.
    tables.cells.assign(130 * 40 + 1, vx::DungeonCell{});
    Link() = "2";
    Carrier("2", "17", Place(126, 33, 58));
    EXPECT_EQ(Me().MazeX, 126);
    EXPECT_EQ(Me().MazeZ, 33);
    EXPECT_EQ(Me().MazeLevel, 58);
}

TEST_F(Carries, TheCarriedCharacterVanishing) {
    Link() = "3";
    Me().CarriedCharacter = vx::kCarryLink;
    User("3").Carried = vx::kCarryLink;
    // The same 16 that a carrier sends to drop a body here comes from the one being carried. The
    // link and both carry marks must be cleared together, or Ann could not pick up another
    // character.
    Receive(18, {"3", "16"});
    EXPECT_EQ(Lines().at(0), "The character you were carrying has disappeared!");
    EXPECT_EQ(Me().CarriedCharacter, -1);
    EXPECT_EQ(User("3").Carried, -1);
    EXPECT_EQ(Link(), "");
}

TEST_F(Carries, APlayerLeavingEndsItsCarry) {
    Link() = "3";
    Me().CarriedCharacter = vx::kCarryLink;
    // The departure has the same effect as the message from the carried player, but no reply is
    // sent.
    vx::ForgetUserRequests("3");
    EXPECT_EQ(Me().CarriedCharacter, -1);
    EXPECT_EQ(Link(), "");
    EXPECT_EQ(Lines(), std::vector<std::string>{"The character you were carrying has disappeared!"});
    EXPECT_TRUE(link_.sent.empty()) << "nobody to tell";

    Forget();
    // Now Ann is the dead one and player 2 her carrier, so the same call ends the carry from the
    // other side and logs the other line.
    Me().DeathState = 1;
    Link() = "2";
    vx::ForgetUserRequests("2");
    EXPECT_EQ(Link(), "");
    EXPECT_EQ(Lines(), std::vector<std::string>{"The player carrying you has suddenly disappeared!"});
}

} // namespace
