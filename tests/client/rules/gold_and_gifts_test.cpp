/*
 * Checks how gold and items change hands: guild gold by level, purchases, gifts within the party
 * and gifts between players. Every gift starts in qvcharGiveItemGold, where a numeric receiver is
 * a party member served at once and a text receiver is another player who gets a message. For such
 * a player the gift stays pending until ProcessGiveGoldSub or ProcessGiveItemSub handles the
 * answer, "11" for accepted and "12" for refused. ProcessGiveGold and ProcessGiveItem are the
 * receiving side and send those answers. Amounts passed in are whole gold, while the members' Gold
 * and BankGold hold them multiplied by kGold.
 */
#include "client/protocol/server_link.hpp"
#include "client/rules/gold_and_gifts.hpp"

#include "client/rules/item_identification.hpp"
#include "tests/client/rules/party_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace rulestest {
namespace {

constexpr std::int64_t kGold = 10000; // one gold in Currency

class GoldTest : public PartyRulesTest {
  protected:
    void SetUp() override {
        PartyRulesTest::SetUp();
        MakeUsableParty(2);
    }
    // Builds an expected message whose fields are all text, numbers included.
    static std::vector<vx::MessageField> Texts(std::initializer_list<std::string> texts) {
        std::vector<vx::MessageField> fields;
        for (const auto& t : texts)
            fields.push_back(vx::MessageField::Text(t));
        return fields;
    }
};

// The expected lists hold levels 1 to 10 at indices 0 to 9. At level 10, for example, a factor of
// 0 gives 55 and a factor of 20 gives 110.
TEST_F(GoldTest, GuildGoldFollowsTheLevelsWithTiesToEven) {
    const std::vector<int> noFactor{0, 2, 5, 9, 14, 20, 27, 35, 44, 55};
    const std::vector<int> factor20{1, 4, 10, 18, 28, 40, 54, 70, 89, 110};
    for (const auto& [factor, expected] : {std::pair{0, noFactor}, std::pair{20, factor20}}) {
        Guild(0).GoldFactor = static_cast<std::int16_t>(factor);
        for (int level = 1; level <= 10; ++level) {
            Member(0).Guilds[0].Level = static_cast<std::int16_t>(level);
            EXPECT_EQ(vx::qvcharGetGold(0), expected[static_cast<std::size_t>(level - 1)])
                << "factor " << factor << " level " << level;
        }
    }
    // The guild still has the factor of 20 from the last pass, so level 0 must give nothing even
    // where a factor would raise the amount.
    Member(0).Guilds[0].Level = 0;
    EXPECT_EQ(vx::qvcharGetGold(0), 0);
}

// A price with the whole gold expected afterwards in the purse and in the bank, starting from 100
// and 50.
struct BuyCase {
    std::string name;
    std::int32_t price;
    bool paid;
    std::int64_t gold, bank;
};

class Buying : public GoldTest, public testing::WithParamInterface<BuyCase> {};

// The purse is emptied before the bank is touched: a price of 101 takes 100 from the purse and 1
// from the bank, leaving 49. At 151 the two together fall short by one, and neither changes.
TEST_P(Buying, PaysFromGoldThenBank) {
    const auto& p = GetParam();
    // qvcharBuy takes no character, so it charges the active one; using index 1 shows up a rule
    // that falls back on the first member.
    vx::Party().ActiveCharacter = 1;
    Member(1).Gold = 100 * kGold;
    Member(1).BankGold = 50 * kGold;
    EXPECT_EQ(vx::qvcharBuy(p.price), p.paid);
    EXPECT_EQ(Member(1).Gold, p.gold * kGold);
    EXPECT_EQ(Member(1).BankGold, p.bank * kGold);
    // A paid purchase leaves at least one recorded call, even at a price of 0, and a refused one
    // leaves none.
    EXPECT_EQ(party_.calls.empty(), !p.paid);
}

INSTANTIATE_TEST_SUITE_P(Prices, Buying,
                         testing::ValuesIn(std::vector<BuyCase>{
                             {"Free", 0, true, 100, 50},
                             {"AllTheGold", 100, true, 0, 50},
                             {"OneFromTheBank", 101, true, 0, 49},
                             {"EverythingTogether", 150, true, 0, 0},
                             {"TooMuch", 151, false, 100, 50},
                         }),
                         vxtest::ParamName());

struct RefusalCase {
    std::string name;
    bool inTrade, guildIssued, equipped;
    std::string refusal;
};

class GiveRefusals : public GoldTest, public testing::WithParamInterface<RefusalCase> {};

// Each case also meets the conditions tested after its own, so the message shows which test comes
// first. The gold part is finished before the item is looked at, so the 3 gold arrive although the
// item is refused and stays in its slot.
TEST_P(GiveRefusals, AreTestedInOrderAfterTheGoldMoved) {
    const auto& p = GetParam();
    auto kind = Kind("Badge");
    // The kind's use code is what makes the item guild-issued here.
    if (p.guildIssued) kind.UseCode = 500;
    const int row = AddItem(kind);
    auto& e = Give(0, 4, row);
    e.Equipped = p.equipped ? 1 : 0;
    if (p.inTrade) vx::Party().TradeSlot = 4;
    Member(0).Gold = 10 * kGold;

    vx::qvcharGiveItemGold(0, 1, "Bela", 4, 3);
    EXPECT_EQ(Member(1).Gold, 3 * kGold);
    EXPECT_EQ(party_.log.back(), p.refusal);
    EXPECT_EQ(Member(0).Inventory[4].TableIndex, row);
    EXPECT_EQ(Member(1).Inventory[0].TableIndex, -1);
}

INSTANTIATE_TEST_SUITE_P(Order, GiveRefusals,
                         testing::ValuesIn(std::vector<RefusalCase>{
                             {"TradeFirst", true, true, true, "Cannot give items in trade mode!"},
                             {"GuildIssuedNext", false, true, true, "Cannot give Guild-Issued Items!"},
                             {"EquippedLast", false, false, true, "Cannot give equipped items!"},
                         }),
                         vxtest::ParamName());

// A gift of 6 out of 5 is refused whole, with no part payment. The log holds the refusal alone, so
// the closing message is left out too. Slot -1 means that no item goes with the gold.
TEST_F(GoldTest, MoreGoldThanTheGiverHoldsIsRefused) {
    Member(0).Gold = 5 * kGold;
    vx::qvcharGiveItemGold(0, 1, "Bela", -1, 6);
    EXPECT_EQ(Member(0).Gold, 5 * kGold);
    EXPECT_EQ(Member(1).Gold, 0);
    EXPECT_EQ(party_.log, std::vector<std::string>{"You cannot give more gold than you have!"});
}

TEST_F(GoldTest, ALocalGiveMovesGoldAndItemAndReidentifies) {
    const int row = AddItem(Kind("Lamp"));
    auto& e = Give(0, 2, row, 3);
    // Reserved13 stays with the slot and does not travel with the item: the receiver's 4 must
    // outlast the giver's 9.
    e.Reserved13 = 9;
    Member(1).Inventory[0].Reserved13 = 4;
    Member(1).Attributes[1] = Member(1).Attributes[2] = 50; // a better identification skill
    Member(0).Gold = 10 * kGold;
    // The receiver is on display, so the new item has to be drawn in its slot, which the ShowItem
    // call at the end confirms.
    vx::Party().ShownCharacter = 1;

    // Giving all 10 of 10 gold is allowed; the limit refuses only more than is held.
    vx::qvcharGiveItemGold(0, 1, "Bela", 2, 10);
    EXPECT_EQ(Member(0).Gold, 0);
    EXPECT_EQ(Member(1).Gold, 10 * kGold);
    EXPECT_EQ(Member(0).Inventory[2].TableIndex, -1);
    const auto& got = Member(1).Inventory[0];
    EXPECT_EQ(got.TableIndex, row);
    EXPECT_EQ(got.Reserved13, 4);
    const std::int16_t level = vx::qvcharItemIDLevel(1, row);
    // Guards the test itself: if the receiver's level were not below the given 3, the checks on
    // the new identification would prove nothing.
    ASSERT_LT(level, 3);
    EXPECT_EQ(got.IDLevel, level);
    EXPECT_EQ(data_.records.libraryRecords,
              (std::vector<vxtest::RecordingWorldRecords::LibraryRecord>{{1, row, level, -1, false}}));
    EXPECT_NE(std::find(party_.log.begin(), party_.log.end(),
                        "\"Bela\" identified the given item as: " + vx::qvcharGetItemName(row, level, 0, 0)),
              party_.log.end());
    EXPECT_EQ(party_.log.back(), "Give to \"Bela\" completed!");
    EXPECT_NE(std::find(party_.calls.begin(), party_.calls.end(), "ShowItem 1 0"), party_.calls.end());
}

// A gift with neither gold nor item is not an error and ends with the same closing message.
TEST_F(GoldTest, NothingGivenStillCompletes) {
    vx::qvcharGiveItemGold(0, 1, "Bela", -1, 0);
    EXPECT_EQ(party_.log, std::vector<std::string>{"Give to \"Bela\" completed!"});
}

TEST_F(GoldTest, AFullReceiverGetsNothing) {
    const int row = AddItem(Kind("Lamp"));
    // Fills each usable slot of the receiver, so neither an inventory item nor a bank item can
    // find a place.
    for (int s = 0; s < vx::kUsableSlots; ++s)
        Give(1, s, row);
    Give(0, 0, row);
    Member(0).BankItems[3] = Member(0).Inventory[0];
    vx::qvcharGiveItemGold(0, 1, "Bela", 0, 0);
    // Slots of -2 and below name bank slots as -2 minus the slot, since -1 already means no item.
    // Here -5 is bank slot 3.
    vx::qvcharGiveItemGold(0, 1, "Bela", -2 - 3, 0);
    EXPECT_EQ(Member(0).Inventory[0].TableIndex, row);
    EXPECT_EQ(Member(0).BankItems[3].TableIndex, row);
    // Each attempt shows one box and leaves the item where it was. The bank path has a wording of
    // its own, and the empty log shows that neither attempt was reported as completed.
    EXPECT_EQ(std::count_if(party_.calls.begin(), party_.calls.end(),
                            [](const std::string& c) { return c.rfind("Box 64", 0) == 0; }),
              2);
    EXPECT_NE(
        std::find(party_.calls.begin(), party_.calls.end(), "Box 64 Give Item: \"Bela\" has no free slots!"),
        party_.calls.end());
    EXPECT_EQ(party_.calls.back(), "Box 64 SORRY!: Bela has no free slots!");
    EXPECT_TRUE(party_.log.empty());
}

TEST_F(GoldTest, ABankItemMovesToTheReceiversInventory) {
    const int row = AddItem(Kind("Lamp"));
    Member(0).BankItems[1].TableIndex = static_cast<std::int16_t>(row);
    // The code -3 stands for bank slot 1. The item lands in the first inventory slot of the
    // receiver, not in its bank.
    vx::qvcharGiveItemGold(0, 1, "Bela", -2 - 1, 0);
    EXPECT_EQ(Member(0).BankItems[1].TableIndex, -1);
    EXPECT_EQ(Member(1).Inventory[0].TableIndex, row);
    EXPECT_NE(std::find(party_.calls.begin(), party_.calls.end(), "RefreshBankScreen"), party_.calls.end());
}

// The gold leaves the giver when the message is sent, so it can't be spent twice while the answer
// is out. An acceptance then changes nothing more, and a refusal pays the amount back.
TEST_F(GoldTest, AGoldGiftToAnotherPlayerIsHeldBackUntilItsAnswer) {
    party_.multiplayer = true;
    Member(0).Gold = 100 * kGold;
    vx::qvcharGiveItemGold(0, std::string("42"), "Zed", -1, 25);
    EXPECT_EQ(party_.sent, std::vector<std::vector<vx::MessageField>>{Texts({"12", "42", "25"})});
    EXPECT_EQ(Member(0).Gold, 75 * kGold);
    EXPECT_EQ(party_.log.back(), "Give of 25 gold to \"Zed\" Initiated.  Waiting for Respone!");

    vx::ProcessGiveGoldSub("11", "42");
    EXPECT_EQ(Member(0).Gold, 75 * kGold);
    EXPECT_EQ(party_.log.back(), "Give of 25 gold complete!");

    // This second gift takes the purse from 75 to 70, and the refusal brings it back to 75.
    vx::qvcharGiveItemGold(0, std::string("42"), "Zed", -1, 5);
    vx::ProcessGiveGoldSub("12", "42");
    EXPECT_EQ(Member(0).Gold, 75 * kGold);
    EXPECT_EQ(party_.log.back(), "An invalid response was received giving gold!");

    vx::ProcessGiveGoldSub("11", "42"); // nothing pending: nothing moves
    EXPECT_EQ(Member(0).Gold, 75 * kGold);
}

// An item, unlike gold, stays in the giver's slot until the answer. TradeSlot and TradeTarget
// remember what was offered and to whom.
TEST_F(GoldTest, AnItemGiftToAnotherPlayerWaitsInTrade) {
    party_.multiplayer = true;
    const int row = AddItem(Kind("Lamp"));
    // A copy, not a reference, so the sent bytes are compared with the entry as it was before the
    // gift.
    const auto entry = Give(0, 6, row);
    vx::qvcharGiveItemGold(0, std::string("42"), "Zed", 6, 0);
    ASSERT_EQ(party_.sent.size(), 1u);
    EXPECT_EQ(party_.sent[0],
              (std::vector<vx::MessageField>{vx::MessageField::Text("14"), vx::MessageField::Text("42"),
                                             vx::MessageField::Raw(vx::InventoryEntryToMemoryBytes(entry))}));
    EXPECT_EQ(vx::Party().TradeSlot, 6);
    EXPECT_EQ(vx::Party().TradeTarget, "42");
    EXPECT_EQ(Member(0).Inventory[6].TableIndex, row);
    EXPECT_EQ(party_.log.back(), "Give of Item to \"Zed\" Initiated.  Waiting for response.");

    // The slot is already on offer, so a second gift from it is refused while the first waits.
    vx::qvcharGiveItemGold(0, std::string("42"), "Zed", 6, 0);
    EXPECT_EQ(party_.log.back(), "Cannot give items in trade mode!");

    // Only the acceptance removes the item, and the trade state is cleared with it so that the
    // next gift can start.
    vx::ProcessGiveItemSub("11", "42");
    EXPECT_EQ(Member(0).Inventory[6].TableIndex, -1);
    EXPECT_EQ(vx::Party().TradeSlot, -1);
    EXPECT_EQ(vx::Party().TradeTarget, "");
}

// An empty slot ends the gift before anything is sent, logged or marked as in trade; a TradeSlot
// left set here would block later gifts.
TEST_F(GoldTest, AGiveFromAnEmptySlotIsNoItem) {
    party_.multiplayer = true;
    vx::qvcharGiveItemGold(0, std::string("42"), "Zed", 6, 0);
    EXPECT_TRUE(party_.sent.empty());
    EXPECT_TRUE(party_.log.empty());
    EXPECT_EQ(vx::Party().TradeSlot, -1);
}

TEST_F(GoldTest, ReceivedGoldMustBeAWholePositiveAmount) {
    vx::GameUsersData().users["42"].CharName = "Zed";
    // Zero, a negative, a word, a fraction and a number above the 32-bit maximum of 2147483647.
    // Each is answered with "12" and the text exactly as it came, and no gold is added.
    for (const std::string bad : {"0", "-5", "abc", "2.5", "3000000000"}) {
        // Cleared on each pass so that the comparison sees the answer to this amount alone.
        party_.sent.clear();
        vx::ProcessGiveGold("42", bad);
        EXPECT_EQ(Member(0).Gold, 0) << bad;
        EXPECT_EQ(party_.sent, std::vector<std::vector<vx::MessageField>>{Texts({"13", "42", "12", bad})})
            << bad;
    }
    party_.sent.clear();
    // The purse grows by 1500 times kGold, while the answer repeats the plain amount and the log
    // writes it with a thousands separator.
    vx::ProcessGiveGold("42", "1500");
    EXPECT_EQ(Member(0).Gold, 1500 * kGold);
    EXPECT_EQ(party_.log.back(), "You have received 1,500 gold from \"Zed\"!");
    EXPECT_EQ(party_.sent, std::vector<std::vector<vx::MessageField>>{Texts({"13", "42", "11", "1500"})});
}

TEST_F(GoldTest, AReceivedItemTakesItsRowFromTheLocalTableAndIsHeldToItsRanges) {
    auto kind = Kind("Wand");
    kind.Charges = 10;
    const int row = AddItem(kind);
    vx::InventoryEntry sent;
    sent.TableIndex = 777; // the sender's row means nothing here
    // The ItemID is what both sides share; the receiver looks it up to find the row in its own
    // table.
    sent.ItemID = kind.ItemID;
    sent.Equipped = 1;
    sent.Alignment = 9;
    sent.IDLevel = -4;
    sent.Charges = 500;
    // Occupies slot 0, so the received item has to go to slot 1.
    Give(0, 0, row);
    vx::ProcessGiveItem("42", vx::InventoryEntryToMemoryBytes(sent));
    const auto& got = Member(0).Inventory[1];
    EXPECT_EQ(got.TableIndex, row);
    // The sender's values are not taken as they come: the equipped mark is dropped, alignment 9
    // falls to 3, the negative identification level is brought into 0 to 3, and 500 charges are
    // held to 15 for a kind with 10.
    EXPECT_EQ(got.Equipped, 0);
    EXPECT_EQ(got.Alignment, 3);
    EXPECT_LE(got.IDLevel, 3);
    EXPECT_GE(got.IDLevel, 0);
    EXPECT_EQ(got.Charges, 15);
    EXPECT_EQ(party_.sent, std::vector<std::vector<vx::MessageField>>{Texts({"15", "42", "11"})});
}

TEST_F(GoldTest, AReceivedItemOfAnUnknownKindOrWithoutRoomIsRefused) {
    vx::GameUsersData().users["42"].CharName = "Zed";
    vx::InventoryEntry unknown;
    unknown.ItemID = 4321;
    vx::ProcessGiveItem("42", vx::InventoryEntryToMemoryBytes(unknown));
    EXPECT_EQ(party_.log.back(),
              "\"Zed\" attempted to give you an item, but it doesn't exist in your database! (4321)");

    const int row = AddItem(Kind("Lamp"));
    for (int s = 0; s < vx::kUsableSlots; ++s)
        Give(0, s, row);
    vx::InventoryEntry known;
    known.ItemID = vx::ItemKind(row).ItemID;
    vx::ProcessGiveItem("42", vx::InventoryEntryToMemoryBytes(known));
    EXPECT_EQ(party_.log.back(), "\"Zed\" attempted to give you an item, but you have no room!");

    // Ten bytes are too few for an entry, so this is refused with the same answer as the other two
    // and no item is read from it.
    const std::vector<std::uint8_t> shortEntry(10, 0);
    vx::ProcessGiveItem("42", shortEntry);
    // Three gifts, three refusals: the sender gets an answer each time, whatever the reason, and
    // can end its pending trade.
    EXPECT_EQ(party_.sent.size(), 3u);
    for (const auto& message : party_.sent)
        EXPECT_EQ(message, Texts({"15", "42", "12"}));
}

} // namespace
} // namespace rulestest
