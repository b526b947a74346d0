/*
 * Exercises the companion rules: binding a charmed monster, naming and showing companions,
 * removing them, and carrying a dead companion or another player's body. The fixture builds a
 * party of two and one monster row, and a helper places a companion both in the member's record
 * and among the user's objects. Each test then calls a rule and compares the records with what the
 * party fake collected: calls, messages sent, log, portraits and carry line. The carry tests share
 * one number: 0 to 3 is a companion slot, 4 and up is a user key plus 4, and -1 is nothing
 * carried.
 */
#include "client/protocol/server_link.hpp"
#include "client/rules/companions.hpp"

#include "client/rules/stored_characters.hpp"
#include "tests/client/rules/party_fixture.hpp"

namespace rulestest {
namespace {

class CompanionsTest : public PartyRulesTest {
  protected:
    void SetUp() override {
        PartyRulesTest::SetUp();
        MakeUsableParty(2);
        // AddMonster returns the row in the monster table, which is not the monster's id: the id
        // is 40, and the tests compare the two separately.
        wolf_ = AddMonster(40, 8);
        vx::Tables().monsters.MonsterTable[static_cast<std::size_t>(wolf_)].Name = "Wolf";
    }
    vx::MonsterSubGroup Wolves(std::int16_t maxHits = 20) const {
        vx::MonsterSubGroup s;
        s.TypeIndex = static_cast<std::int16_t>(wolf_);
        s.MonsterCount = 3;
        // Limits the hits a charm can give; a test passing 30 hits against 20 gets 20.
        s.FrontMaxHits = maxHits;
        s.Alignment = 1;
        s.Attack = 7;
        s.Defence = 5;
        return s;
    }
    // A companion in `slot` of member `index`.
    vx::CompanionEntry& Bind(int index, int slot, std::int16_t hits, std::int16_t maxHits,
                             std::int16_t size = 0, const std::string& name = " ") {
        auto& e = Member(index).Companions[static_cast<std::size_t>(slot)];
        // Size 0 reuses the wolf row; a larger size adds a monster row of its own.
        e.MonsterType = static_cast<std::int16_t>(MonsterOfSize(size));
        e.Hits = hits;
        e.MaxHits = maxHits;
        // Names are held padded to 15 characters. The default blank name counts as no name, so
        // messages fall back to "Companion #n" with n one above the slot.
        e.Name = vx::PadText(name, 15);
        // The object is made from a copy, so nothing done to that argument can reach the entry in
        // the member's record.
        vx::CompanionEntry copy = e;
        vx::AddCompanionObject(vx::MemberUser(index), copy, slot, false, true);
        // The reference leads into the member's record, so a caller can adjust the entry
        // afterwards; the object added above does not follow such changes.
        return e;
    }
    int MonsterOfSize(std::int16_t size) {
        if (size == 0) return wolf_;
        const int row = AddMonster(static_cast<std::int16_t>(50 + size), 3);
        // Size has no named field here and is written as one byte at its place in the monster
        // record.
        Monster(row).SetByteAt(vx::kMonsterSizeAt, static_cast<std::uint8_t>(size));
        return row;
    }
    int wolf_ = 0;
};

TEST_F(CompanionsTest, ACharmedCreatureTakesTheFirstFreeSlot) {
    Bind(0, 0, 5, 5);
    EXPECT_EQ(vx::qvcharFreeCompanionSlots(0), 3);
    // A negative last argument is stored as the bind level itself, while a positive one is taken
    // as a spell row. With slot 0 occupied, the wolf must land in slot 1.
    EXPECT_TRUE(vx::qvcharCharmMonster(0, Wolves(20), 30, -10));
    const auto& e = Member(0).Companions[1];
    EXPECT_EQ(e.MonsterType, wolf_);
    EXPECT_EQ(e.MonsterID, 40);
    EXPECT_EQ(e.Hits, 20); // held to the maximum
    EXPECT_EQ(e.MaxHits, 20);
    EXPECT_EQ(e.BindLevel, -10);
    EXPECT_EQ(e.Alignment, 1);
    EXPECT_EQ(e.Attack, 7);
    EXPECT_EQ(vx::qvcharFreeCompanionSlots(0), 2);
    // The user's companion objects are keyed by the slot written as text, and must agree with the
    // member's record.
    EXPECT_EQ(vx::MemberUser(0).Companions.at("1").CompType(), wolf_);
    EXPECT_NE(std::find(party_.calls.begin(), party_.calls.end(), "CreatePlayerCompanions 1 1 1"),
              party_.calls.end());
}

TEST_F(CompanionsTest, ACharmTakesItsBindLevelFromTheSpell) {
    AddSpell(29); // row 0 would be read as the bind level itself
    const int charm = AddSpell(30);
    // Integer field 4 of the spell record supplies the bind level, so the entry must show 35 and
    // not the row number.
    Spell(charm).SetIntegerAt(4, 35);
    ASSERT_GT(charm, 0);
    vx::qvcharCharmMonster(0, Wolves(), 12, charm);
    EXPECT_EQ(Member(0).Companions[0].BindLevel, 35);
}

TEST_F(CompanionsTest, NothingIsBoundWithoutHitsOrRoom) {
    // The result is true although nothing was bound, so callers cannot read it as proof of a new
    // companion.
    EXPECT_TRUE(vx::qvcharCharmMonster(0, Wolves(), 0, -10));
    EXPECT_EQ(vx::qvcharFreeCompanionSlots(0), 4);
    for (int s = 0; s < 4; ++s)
        Bind(0, s, 5, 5);
    // Taken by value, so the later comparison covers the whole of all four entries.
    const auto before = Member(0).Companions;
    EXPECT_TRUE(vx::qvcharCharmMonster(0, Wolves(), 10, -10));
    EXPECT_EQ(Member(0).Companions, before);
    EXPECT_EQ(vx::qvcharFreeCompanionSlots(0), 0);
}

TEST_F(CompanionsTest, AMultiplayerBindingTellsTheServer) {
    party_.multiplayer = true;
    vx::qvcharCharmMonster(0, Wolves(20), 12, -10);
    ASSERT_EQ(party_.sent.size(), 1u);
    // Kind, hits and maximum hits, as the receivers read them.
    const auto most = static_cast<std::uint8_t>(Member(0).Companions[0].MaxHits);
    // Guards the expected 12 below: with a smaller maximum the hits would have been cut down to
    // it.
    ASSERT_GE(most, 12);
    // The raw part is three 16-bit numbers, low byte first: the monster row, 12 hits and the
    // maximum. The zero high bytes hold only while each value is below 256.
    EXPECT_EQ(party_.sent[0],
              (std::vector<vx::MessageField>{
                  vx::MessageField::Text("43"), vx::MessageField::Text("5"), vx::MessageField::Text("0"),
                  vx::MessageField::Raw({static_cast<std::uint8_t>(wolf_), 0, 12, 0, most, 0})}));
}

TEST_F(CompanionsTest, CompanionNames) {
    Bind(0, 0, 5, 5);
    Bind(0, 2, 5, 5, 0, "Rex");
    EXPECT_EQ(vx::qvcharGetCompName(0, 0), "Companion #1");
    EXPECT_EQ(vx::qvcharGetCompName(0, 2), "\"Rex\"");
    // A slot of -1 gives an empty name rather than an error.
    EXPECT_EQ(vx::qvcharGetCompName(0, -1), "");
}

TEST_F(CompanionsTest, PortraitsShowTheShownCharactersCompanions) {
    auto& e = Bind(0, 0, 12, 20);
    e.BindLevel = 35;
    // A stale name in a slot with no companion: showing the portraits must reset it to blanks.
    Member(0).Companions[1].Name = vx::PadText("Old", 15);
    vx::qvcharShowCompanions(1); // not shown: nothing at all
    EXPECT_TRUE(party_.portraits.empty());
    vx::qvcharShowCompanions(0);
    // Every slot gets a portrait, with empty ones marked as not present.
    ASSERT_EQ(party_.portraits.size(), 4u);
    EXPECT_TRUE(party_.portraits[0].present);
    EXPECT_EQ(party_.portraits[0].toolTip, "1. (Wolf) 12\\20 (Bind level 35)");
    EXPECT_FALSE(party_.portraits[1].present);
    EXPECT_EQ(Member(0).Companions[1].Name, vx::PadText(" ", 15));
    // The width is scaled by hits over maximum: 705 x 12 / 20 = 423.
    EXPECT_EQ(vx::CompanionHitBarWidth(705, 12, 20), 423);
}

TEST_F(CompanionsTest, RemovingClearsTheDetailOnlyForTheSameCharacterAndSlot) {
    Bind(0, 1, 0, 20);
    Bind(1, 1, 5, 20);
    auto& detail = vx::CompanionDetail();
    detail.entry.MonsterType = static_cast<std::int16_t>(wolf_);
    detail.slot = 1;
    // The detail belongs to member 1, so removing the same slot from member 0 must leave it alone.
    detail.character = 1;
    // Member 0 is carrying the companion in slot 1, so its removal has to end the carry too.
    Member(0).CarriedCharacter = 1;

    EXPECT_TRUE(vx::qvcharRemoveComp(0, 1));
    EXPECT_EQ(Member(0).Companions[1].MonsterType, -1);
    EXPECT_EQ(Member(0).CarriedCharacter, -1);
    EXPECT_EQ(detail.entry.MonsterType, wolf_);
    // The object stays under its key and is only marked empty with type -1.
    EXPECT_EQ(vx::MemberUser(0).Companions.at("1").CompType(), -1);

    EXPECT_TRUE(vx::qvcharRemoveComp(1, 1));
    EXPECT_EQ(detail.entry.MonsterType, -1);
    EXPECT_NE(std::find(party_.calls.begin(), party_.calls.end(), "RefreshCompanionStore"),
              party_.calls.end());
}

// ---- carried bodies ------------------------------------------------------------------------

TEST_F(CompanionsTest, TheDeadCompanionWithTheMostHitsIsCarriedAndTheOthersDropped) {
    vx::Party().ShownCharacter = 1;
    Bind(0, 0, 0, 30);
    // Maximum hits decide, not current ones: slot 2 wins with 50 against 30 although its -4 is
    // below the other's 0. Its hits are then brought up to 0.
    Bind(0, 2, -4, 50);
    vx::qvcharGetCarry(0);
    EXPECT_EQ(Member(0).CarriedCharacter, 2);
    EXPECT_EQ(Member(0).Companions[2].Hits, 0);
    EXPECT_EQ(Member(0).Companions[0].MonsterType, -1);
    EXPECT_EQ(dungeon_.lines, (std::vector<std::string>{"\"Arin\" dropped  to carry Companion #3.",
                                                        "You are now carrying Companion #3.",
                                                        "You had to drop Companion #1."}));
}

TEST_F(CompanionsTest, EqualHitsKeepTheEarlierSlot) {
    Bind(1, 1, 0, 30);
    Bind(1, 3, 0, 30);
    // A tie does not displace the candidate already found, so slot 1 is kept and slot 3 dropped;
    // the messages count from one and say #2 and #4.
    vx::qvcharGetCarry(1);
    EXPECT_EQ(Member(1).CarriedCharacter, 1);
    EXPECT_EQ(dungeon_.lines.front(), "Bela, you are now carrying Companion #2.");
    EXPECT_EQ(dungeon_.lines.back(), "\"Bela\" had to drop Companion #4.");
}

TEST_F(CompanionsTest, ACompanionTwoSizesAboveTheRaceIsTooBig) {
    // Size 2 is refused and the companion is lost altogether, not just left uncarried. Size 1
    // below still passes.
    Bind(0, 0, 0, 30, 2);
    vx::qvcharGetCarry(0);
    EXPECT_EQ(Member(0).Companions[0].MonsterType, -1);
    EXPECT_EQ(Member(0).CarriedCharacter, -1);
    EXPECT_EQ(dungeon_.lines, std::vector<std::string>{"Companion #1 was too big to carry."});

    dungeon_.Clear();
    Bind(0, 1, 0, 30, 1);
    vx::qvcharGetCarry(0);
    EXPECT_EQ(Member(0).CarriedCharacter, 1);
}

TEST_F(CompanionsTest, TheCarryLine) {
    Bind(0, 0, 0, 30, 0, "Rex");
    Member(0).CarriedCharacter = 0;
    vx::qvcharShowCharry();
    EXPECT_EQ(party_.carryLine, "Carrying \"Rex\".");

    Member(0).Companions[0].Hits = 5; // raised: no longer carried
    vx::qvcharShowCharry();
    EXPECT_EQ(Member(0).CarriedCharacter, -1);
    EXPECT_EQ(party_.carryLine, "");

    auto& body = vx::GameUsersData().users["7"];
    body.Name = "Dorn";
    body.SetDead(1);
    // User 7 is stored as 11, because the first four values are taken by companion slots.
    Member(0).CarriedCharacter = 7 + 4;
    vx::qvcharShowCharry();
    EXPECT_EQ(party_.carryLine, "Carrying \"Dorn\"");
    EXPECT_FALSE(vx::CarryBusy());
}

TEST_F(CompanionsTest, TheCarryFlagIsClearedOnAnError) {
    // 50 stands for user 46. The failed lookup is reported once, and the busy flag must still be
    // released.
    Member(0).CarriedCharacter = 50; // no such user
    vx::qvcharShowCharry();
    EXPECT_FALSE(vx::CarryBusy());
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(CompanionsTest, DroppingQuietlyInAPartyKeepsTheCarry) {
    auto& body = vx::GameUsersData().users["7"];
    body.Name = "Dorn";
    // Both ends of the link are set, the member's 11 and the user's 0; a completed drop returns
    // both to -1.
    body.Carried = 0;
    Member(0).CarriedCharacter = 7 + 4;
    // The quiet call returns false and changes nothing, unlike the plain call below.
    EXPECT_FALSE(vx::DropCarried(0, true));
    EXPECT_EQ(Member(0).CarriedCharacter, 11);

    EXPECT_TRUE(vx::DropCarried(0));
    EXPECT_EQ(Member(0).CarriedCharacter, -1);
    EXPECT_EQ(body.Carried, -1);
    EXPECT_NE(std::find(party_.log.begin(), party_.log.end(), "\"Arin\" is no longer carrying \"Dorn\"."),
              party_.log.end());
}

TEST_F(CompanionsTest, DroppingACompanionCarryOnlyRefreshes) {
    Bind(0, 0, 0, 30);
    Member(0).CarriedCharacter = 0;
    EXPECT_TRUE(vx::DropCarried(0));
    // For a companion the call succeeds yet the slot stays carried; the second member has nothing
    // to drop and gets false.
    EXPECT_EQ(Member(0).CarriedCharacter, 0);
    EXPECT_FALSE(vx::DropCarried(1));
}

TEST_F(CompanionsTest, NineNineNineIsTheCarryLinkOnlyInAMultiplayerGame) {
    vx::GameUsersData().users["995"].Name = "Slot995";
    vx::GameUsersData().users["995"].SetDead(1);
    // Read as an ordinary value, 999 means user 995. In a multiplayer game the same number leads
    // to the user named by CarryLinkKey instead.
    Member(0).CarriedCharacter = vx::kCarryLink;
    vx::qvcharShowCharry();
    EXPECT_EQ(party_.carryLine, "Carrying \"Slot995\"");

    party_.multiplayer = true;
    vx::GameUsersData().CarryLinkKey = "42";
    vx::GameUsersData().users["42"].CharName = "Zed";
    vx::qvcharShowCharry();
    EXPECT_EQ(party_.carryLine, "Carrying Zed");
    // The same link reads the other way round once the member is dead: the linked user is now the
    // carrier.
    Member(0).DeathState = 1;
    vx::QVcharQVUpdateCarryInfo();
    EXPECT_EQ(party_.carryLine, "Carried by Zed");
}

TEST_F(CompanionsTest, TheCarryLinkTravelsWithTheParty) {
    party_.multiplayer = true;
    vx::GameUsersData().CarryLinkKey = "42";
    vx::GameUsersData().users["42"];
    auto& leader = Member(0);
    leader.MazeX = 3;
    leader.MazeZ = 258;
    leader.MazeLevel = 2;
    vx::UpdateCarriedCharacter(0, 0, 0);
    ASSERT_EQ(party_.sent.size(), 1u);
    // The place is sent as x, z and level, each low byte first. 258 is 1 x 256 + 2 and so becomes
    // the bytes 2, 1.
    EXPECT_EQ(party_.sent[0], (std::vector<vx::MessageField>{
                                  vx::MessageField::Text("18"), vx::MessageField::Text("42"),
                                  vx::MessageField::Text("17"), vx::MessageField::Raw({3, 0, 2, 1, 2, 0})}));
}

TEST_F(CompanionsTest, AStoredBodyThatCannotBeReadIsNotWrittenBack) {
    auto& body = vx::GameUsersData().users["7"];
    body.SaveIndex = 3;
    vx::UpdateCarriedCharacter(7, 40, 23);
    // Must stop the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(reports_.empty());
    EXPECT_NE(reports_.back().find("' updating Character Carried!"), std::string::npos);
    // Neither the 40 nor the 23 passed in may leave a trace on the user when the read fails.
    EXPECT_EQ(body.Raise, 0);
    EXPECT_EQ(body.Group(), -1);
}

} // namespace
} // namespace rulestest
