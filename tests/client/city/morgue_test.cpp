// The morgue's rules: companion raise prices, chances and rolls, the raise offer written on a
// stored character, another player's raise through the server, refusals by dead state, and
// the rescuers' coordinates, fee, loss, reach and each outcome.
#include "client/city/morgue.hpp"
#include "client/foundation/utilities.hpp"
#include "client/protocol/server_link.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "tests/client/city/bank_morgue_fixture.hpp"

namespace {

using vxtest::BankMorgueFixture;

// Base for the morgue tests: two monster kinds whose prices and chances are easy to follow, and a
// leader with 10000 gold. The derived fixtures add a dead stored character or a lost party member.
class MorgueTest : public BankMorgueFixture {
  protected:
    void SetUp() override {
        BankMorgueFixture::SetUp();
        auto& monsters = vx::Tables().monsters;
        // Four rows are made and rows 1 and 2 filled, so a kind's number is its row and row 0
        // stays blank. The Warg (home level 2, level 10) has a raise chance of 85; the Drake (5,
        // 23) reaches the cap of 98.
        monsters.MonsterTable.assign(4, vx::MonsterTableEntry{});
        monsters.MonsterCount = 3;
        SetKind(1, "Warg", 2, 10);
        SetKind(2, "Drake", 5, 23);
        SetGold(10000, 0);
    }
    // The row is made through ToMonsterTableEntry from a full record, so prices and chances read
    // the same table form as in the game. A row outside the four makes at() throw.
    static void SetKind(int row, const char* name, int homeLevel, int level) {
        vx::MonsterRecord kind;
        kind.Name = name;
        kind.EncounterLevel = static_cast<std::uint8_t>(homeLevel);
        kind.Level = static_cast<std::int16_t>(level);
        vx::Tables().monsters.MonsterTable.at(static_cast<std::size_t>(row)) = vx::ToMonsterTableEntry(kind);
    }
    // Returns a reference into the leader, so changes made through it are seen by the morgue, and
    // checks after a raise read the live entry.
    static vx::CompanionEntry& Companion(int slot) {
        return Leader().Companions.at(static_cast<std::size_t>(slot));
    }
    static void SetCompanion(int slot, int kind, int hits, int maxHits) {
        auto& c = Companion(slot);
        c.MonsterType = static_cast<std::int16_t>(kind);
        c.Hits = static_cast<std::int16_t>(hits);
        c.MaxHits = static_cast<std::int16_t>(maxHits);
    }
};

// The cost is maximum hits x 2.34 x home level, rounded: 20 x 2.34 x 2 = 93.6 gives 94, and 10 x
// 2.34 = 23.4 gives 23. The case of 25 hits is the delicate one: 58.5 comes out as 58, not 59.
// Zero hits cost nothing.
TEST(MorguePrices, CompanionRaiseCostAndChance) {
    struct Cost {
        int maxHits, homeLevel;
        std::int32_t cost;
    };
    for (const auto& k : {Cost{20, 2, 94}, Cost{10, 1, 23}, Cost{25, 1, 58}, Cost{0, 5, 0}})
        EXPECT_EQ(vx::CompanionRaiseCost(k.maxHits, k.homeLevel), k.cost) << k.maxHits << " " << k.homeLevel;
    // The chance is 75 plus the kind's level, held at 98: level 10 gives 85, level 23 just meets
    // the cap and level 40 stays there.
    struct Chance {
        int level, chance;
    };
    for (const auto& k : {Chance{10, 85}, Chance{23, 98}, Chance{40, 98}, Chance{0, 75}})
        EXPECT_EQ(vx::CompanionRaiseChance(k.level), k.chance) << k.level;
    // The price rises faster than the level: level 2 costs 819, more than twice the 258 of level
    // 1.
    struct Rescue {
        int level;
        std::int32_t cost;
    };
    for (const auto& k : {Rescue{1, 258}, Rescue{2, 819}, Rescue{3, 1549}})
        EXPECT_EQ(vx::RescueCost(k.level), k.cost) << k.level;
}

// Columns and rows are measured separately, both ways from 15,5. The corner 8,12 is seven off on
// both axes and is still found, which a straight-line distance would refuse. 23, 13 and -3 are
// eight off on one axis, and the same cell on level 2 does not count.
TEST(MorgueReach, RescuersFindWithinSevenCellsOnTheNamedLevel) {
    struct Case {
        int x, z, level;
        bool found;
    };
    const Case cases[] = {
        {15, 5, 3, true},   {22, 5, 3, true},   {8, 12, 3, true},  {23, 5, 3, false},
        {15, 13, 3, false}, {15, -3, 3, false}, {15, 5, 2, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(vx::RescuersFind(15, 5, 3, k.x, k.z, k.level), k.found)
            << k.x << "," << k.z << "," << k.level;
}

// Slot 0 is skipped because it has hits left, and slot 1 wins over the dead Warg in slot 2. Slots
// count from 0 in code but from 1 in the text, so slot 1 is shown as #2.
TEST_F(MorgueTest, TheOfferNamesTheFirstDeadCompanion) {
    EXPECT_FALSE(vx::FirstDeadCompanionOffer());
    SetCompanion(0, 1, 5, 20); // alive
    SetCompanion(1, 2, 0, 10); // dead: 10 x 2.34 x 5 = 117
    SetCompanion(2, 1, 0, 20); // dead too
    const auto offer = vx::FirstDeadCompanionOffer();
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->slot, 1);
    EXPECT_EQ(offer->cost, 117);
    EXPECT_EQ(offer->toolTip,
              std::string(vx::kMorgueRaiseTip) + "    right-click to raise Companion #2 for 117");
}

// Guards against pricing or raising the first dead companion instead of the chosen one. Slot 0
// holds a dead Warg in every case and must stay dead. The Drake cases show a mix-up in price, 117
// against 94, as a Warg in slot 2 costs the same as the one in slot 0.
TEST_F(MorgueTest, ACompanionIsPricedForItsOwnSlotAndRaisedByTheRoll) {
    struct Case {
        const char* label;
        const char* answer;
        int kind;
        float roll;
        int boxAnswer;
        std::int64_t goldBefore;
        bool charged;
        const char* said; // the last log line or box
        bool raised, removed;
    };
    // Slot 0 holds a dead Warg (94 gold); slot 2 the companion of the case (Warg 94, Drake 117).
    const Case cases[] = {
        {"slot 2 raised", "-12", 1, 0.85F, 6, 10000, true, "Raise Was Successful!", true, false},
        {"slot 2 fails above the chance", "-12", 1, 0.86F, 6, 10000, true, "Raise Failed!", false, true},
        {"chance capped at 98: 98 passes", "-12", 2, 0.98F, 6, 10000, true, "Raise Was Successful!", true,
         false},
        {"chance capped at 98: 99 fails", "-12", 2, 0.99F, 6, 10000, true, "Raise Failed!", false, true},
        {"declined", "-12", 1, 0.5F, 7, 10000, false, "", false, false},
        {"not enough gold", "-12", 2, 0.5F, 6, 100, false, "Box 48 RAISE COMPANION: Not enough gold!", false,
         false},
        {"no dead companion there", "-11", 1, 0.5F, 6, 10000, false,
         "There is no dead companion to raise in that slot!", false, false},
    };
    for (const auto& k : cases) {
        // Every slot is first reset to a blank entry with MonsterType -1, which marks it empty.
        // Otherwise a companion raised or changed in one case would carry over into the next. The
        // comma keeps both steps in the unbraced loop body.
        for (auto& c : Leader().Companions)
            c = vx::CompanionEntry{}, c.MonsterType = -1;
        SetCompanion(0, 1, 0, 20);
        // The maximum hits follow the kind so the price is known: 20 for a Warg gives 94, and 10
        // for a Drake gives 117.
        SetCompanion(2, k.kind, 0, k.kind == 1 ? 20 : 10);
        Leader().Sex = 1;
        SetGold(k.goldBefore, 0);
        // The recorders keep their entries between cases, so they are emptied here for the checks
        // that read from index 0. The prompts are not emptied, which is why the check below takes
        // the last one.
        services.calls.clear();
        services.log.clear();
        sounds.calls.clear();
        services.boxAnswer = k.boxAnswer;
        services.promptAnswers = {k.answer};
        vb::ScriptRandom({k.roll});
        const std::int32_t price = k.kind == 1 ? 94 : 117;
        const auto outcome = vx::MorgueRaise();
        EXPECT_EQ(services.prompts.back(), "SPELLRAISE Raise Dead Character: Raise Who?") << k.label;
        // The empty slot is refused before any question, so only the answer -12 has a confirmation
        // box to compare. The box comes before the payment, so it is expected even when the offer
        // is declined or the gold falls short.
        if (std::string(k.answer) == "-12") {
            EXPECT_EQ(services.Calls("Box 4 ").at(0),
                      "Box 4 Raise Companion: Raise Companion #3 for " + std::to_string(price) + "?")
                << k.label;
        }
        EXPECT_EQ(Gold(), k.charged ? k.goldBefore - price : k.goldBefore) << k.label;
        const std::string said = k.said;
        // One text column serves both channels: a text that starts with "Box" is looked for among
        // the recorded calls, another in the log. An empty text, as in the declined case, skips
        // this check.
        if (said.rfind("Box", 0) == 0) {
            EXPECT_EQ(services.calls.back(), said) << k.label;
        } else if (!said.empty()) {
            EXPECT_EQ(services.log.at(0), said) << k.label;
        }
        // A raise restores full hits. In the other cases the slot must show 0 hits, including a
        // removed companion.
        EXPECT_EQ(Companion(2).Hits, k.raised ? Companion(2).MaxHits : 0) << k.label;
        EXPECT_EQ(Companion(2).MonsterType == -1, k.removed) << k.label;
        EXPECT_EQ(Companion(0).Hits, 0) << k.label; // the first dead companion is untouched
        if (k.raised) {
            EXPECT_EQ(sounds.ObjectSounds(), (std::vector<std::pair<int, int>>{{11, -1}})) << k.label;
            // Registered with the active character's own user entry.
            EXPECT_EQ(vx::GameUser(1).Companions.at("2").CompType(), Companion(2).MonsterType) << k.label;
        }
        if (k.removed) {
            EXPECT_EQ(sounds.ObjectSounds(), (std::vector<std::pair<int, int>>{{38, 1}})) << k.label;
        }
        // A failed roll also counts as handled, since the fee is gone and the companion removed. A
        // declined offer, too little gold or an empty slot must give some other outcome.
        EXPECT_EQ(outcome == vx::RaiseOutcome::CompanionHandled, k.raised || k.removed) << k.label;
        if (k.raised || k.removed) {
            // The payment redraws the gold line for the active character, the raise for everyone.
            EXPECT_EQ(services.Calls("RefreshStats"),
                      (std::vector<std::string>{"RefreshStats 0 10", "RefreshStats 1 10"}))
                << k.label;
        }
    }
    // Checked once after the loop, because reports_ is not cleared between the cases.
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

// Adds Bela, dead and outside the party, whose data sits in two places: the stored record and the
// user entry. The morgue reads a dead state from both, so both are set, and the refusal test
// changes them separately.
class StoredRaiseTest : public MorgueTest {
  protected:
    void SetUp() override {
        MorgueTest::SetUp();
        vx::CharacterRecord dead = Character("Bela");
        dead.Attributes[3] = 10;
        dead.DeathState = 1;
        // The slot returned here is also the user number, so it serves as the prompt's answer, the
        // index of the user entry and the key for reading the record back.
        slot = StoreOutsider(dead);
        auto& user = vx::GameUser(slot);
        user.Name = "Bela";
        user.MaxHits = 30; // 30 / 1.5 x 3.32 = 66.4
        user.SetDead(1);
        Leader().MazeLevel = 0;
    }
    int slot = 0;
};

// Payment does not raise Bela on the spot. It leaves an offer on the stored record, with the
// chance of 60, the kind and the payer's name, and copies the chance to the user entry, where it
// marks the raise as arranged. The character is stored locally, so the server is not told.
TEST_F(StoredRaiseTest, ThePaidRaiseOfferIsWrittenOnTheStoredCharacter) {
    services.promptAnswers = {std::to_string(slot)};
    vx::MorgueRaise();
    EXPECT_EQ(services.Calls("Box"),
              (std::vector<std::string>{"Box 36 RAISE CHARACTER: Cost to raise Bela is 66.  Chance of "
                                        "success is 60.\rDo you wish to pay?",
                                        "Box 48 DONE!: Character taken care of!"}));
    EXPECT_EQ(Gold(), 10000 - 66);
    const vx::CharacterRecord stored = Stored(slot);
    EXPECT_EQ(stored.RaiseChance, 60);
    EXPECT_EQ(stored.RaiseKind, vx::kMorgueRaiseKind);
    EXPECT_EQ(vx::TrimmedName(stored.RaiserName), "Aric");
    EXPECT_EQ(vx::GameUser(slot).Raise, 60);
    EXPECT_TRUE(server.sent.empty());
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

// The user entry can refuse first, by dead state 8 or a raise already set. The stored record is a
// second barrier with its own text. The last case has 65 gold for a fee of 66, one short, and is
// refused only after the question was accepted.
TEST_F(StoredRaiseTest, RefusalsByDeadStateTakeNoGold) {
    struct Case {
        const char* label;
        int userDead, userRaise, recordDeath;
        int boxAnswer;
        std::int64_t gold;
        const char* box;
    };
    const Case cases[] = {
        {"rocked entry", 8, 0, 1, 6, 10000,
         "Box 48 Sorry!: We are unable to help a rocked character.  You'll need to find somebody who can "
         "cast "
         "'resurrect'.  Sorry!"},
        {"already arranged", 1, 40, 1, 6, 10000,
         "Box 48 Sorry!: This character has already been taken care of!"},
        {"rocked record", 1, 0, 8, 6, 10000,
         "Box 64 Raise Character: The morgue cannot help characters pulled from Rock."},
        {"declined", 1, 0, 1, 7, 10000,
         "Box 36 RAISE CHARACTER: Cost to raise Bela is 66.  Chance of success is 60.\rDo you wish to pay?"},
        {"not enough gold", 1, 0, 1, 6, 65, "Box 48 SORRY!: Not enough gold!"},
    };
    for (const auto& k : cases) {
        // Both places are rewritten for every case, since an earlier case leaves its values
        // behind. RaiseChance is not reset: no case may set it, so it must still be 0 at the end
        // of each.
        vx::CharacterRecord r = Stored(slot);
        r.DeathState = static_cast<std::int16_t>(k.recordDeath);
        ASSERT_EQ(vx::QVWriteCharacter(slot, r), 0);
        auto& user = vx::GameUser(slot);
        user.SetDead(static_cast<std::int16_t>(k.userDead));
        user.Raise = static_cast<std::int16_t>(k.userRaise);
        SetGold(k.gold, 0);
        services.calls.clear();
        services.boxAnswer = k.boxAnswer;
        services.promptAnswers = {std::to_string(slot)};
        vx::MorgueRaise();
        EXPECT_EQ(services.Calls("Box").back(), k.box) << k.label;
        EXPECT_EQ(Gold(), k.gold) << k.label;
        EXPECT_EQ(Stored(slot).RaiseChance, 0) << k.label;
    }
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

TEST_F(MorgueTest, AnotherPlayersRaiseIsPaidAndSentToTheServer) {
    services.multiplayer = true;
    // The party index -1 keeps this user outside the party, so the raise goes to the server
    // instead of a stored record. The price comes from the user entry: 30 / 1.5 x 3.32 = 66.4,
    // charged as 66. The question gives no chance of success here.
    auto& user = AddUser("7", 0, -1);
    user.CharName = "Zed";
    user.MaxHits = 30;
    user.SetDead(1);
    services.promptAnswers = {"7"};
    vx::MorgueRaise();
    EXPECT_EQ(
        services.Calls("Box"),
        std::vector<std::string>{"Box 68 Raise Character: Cost to raise Zed is 66.\rDo you wish to pay?"});
    EXPECT_EQ(Gold(), 10000 - 66);
    using vx::MessageField;
    EXPECT_EQ(server.sent,
              (std::vector<std::vector<MessageField>>{
                  {MessageField::Text("16"), MessageField::Text("7"), MessageField::Text("-1")}}));

    // State 8 is refused through the log before any question. The list of sent messages still
    // holds the one from the first raise, so a count of 1 means nothing new went out.
    user.SetDead(8);
    services.calls.clear();
    services.promptAnswers = {"7"};
    vx::MorgueRaise();
    EXPECT_EQ(services.log.back(),
              "We regret to inform you that the character was pulled from rock and cannot be "
              "raised by our services.");
    EXPECT_TRUE(services.Calls("Box").empty());
    EXPECT_EQ(server.sent.size(), 1u);
}

// Puts Bela at 10,12 on level 3 of a dungeon with 30 levels, as a saved record and as a user
// entry. A rescue has to change both, and the tests compare them afterwards.
class RescueTest : public MorgueTest {
  protected:
    void SetUp() override {
        MorgueTest::SetUp();
        // With 30 levels, 31 is the first level number refused as invalid.
        vx::Maze().dungeon.header.levelCount = 30;
        // Bela: a party member (user 2, party index 1) lying at 10,12 on level 3.
        vx::CharacterRecord bela = Character("Bela");
        bela.MazeX = 10;
        bela.MazeZ = 12;
        bela.MazeLevel = 3;
        bela.Hits = 0;
        bela.MaxHits = 20;
        bela.DeathState = 1;
        ASSERT_EQ(SaveNew(bela), 0);
        auto& user = AddUser("2", 2, 1);
        // LocationY carries the level, while LocationX and LocationZ carry the cell. A rescue must
        // set it to 0 together with the record's MazeLevel.
        user.SetLocationY(3);
        user.SetGroup(4);
        services.users["2"] = rulestest::FakeUser{"Bela", "Bela", "", 1, true, 2, 0};
    }
    // The level is put back to 3 because a rescue leaves it at 0. MazeX and MazeZ are not touched:
    // later cases still expect Bela at 10,12, so a rescue must leave those two alone.
    void SetBela(int deathState, int hits) {
        vx::CharacterRecord r = Stored(2);
        r.DeathState = static_cast<std::int16_t>(deathState);
        r.Hits = static_cast<std::int16_t>(hits);
        r.MazeLevel = 3;
        ASSERT_EQ(vx::QVWriteCharacter(2, r), 0);
    }
};

// A zero column or level gets the text about proper coordinates, and a level beyond the dungeon
// gets its own. "0", "-1" and an empty answer count as backing out and end without a word. Gold is
// compared after each case, because the fee may not be taken before the coordinates are accepted.
TEST_F(RescueTest, BadCoordinatesAreRefusedBeforeAnyFee) {
    struct Case {
        const char* coords;
        const char* box; // "" nothing shown
    };
    const Case cases[] = {
        {"15,5,0", "Box 48 Bad coordinates: We require proper coordinates (X,Y,Level) before we can dispatch "
                   "rescuers!"},
        {"0,5,3", "Box 48 Bad coordinates: We require proper coordinates (X,Y,Level) before we can dispatch "
                  "rescuers!"},
        {"15,5,31", "Box 48 Sorry!: Invalid Coordinates!"},
        {"0", ""},
        {"-1", ""},
        {"", ""},
    };
    for (const auto& k : cases) {
        services.calls.clear();
        services.promptAnswers = {"2", k.coords};
        vx::HireRescuers();
        const auto boxes = services.Calls("Box");
        if (std::string(k.box).empty()) {
            EXPECT_TRUE(boxes.empty()) << k.coords;
        } else {
            EXPECT_EQ(boxes, std::vector<std::string>{k.box}) << k.coords;
        }
        EXPECT_EQ(Gold(), 10000) << k.coords;
    }
    // The prompts pile up over the cases, so entry 1 is the first case's second question, the one
    // that follows the choice of character.
    EXPECT_EQ(services.prompts.at(1),
              "TELEPORT Location?: Last known coords?\r(I.E. \"15,5,3\" for 15,5 Level 3)");
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

// Bela lies at 10,12,3. "17,19" is seven off on both axes and finds her; "18,5" is eight columns
// off and does not. On level 3 a roll up to 4 x 3 = 12 loses the rescuers, so 0.12 loses them and
// 0.5 does not. With 20 maximum hits, 4 counts as badly hurt and is healed to 20, while 5 counts
// as well.
TEST_F(RescueTest, EachOutcomeOfASearch) {
    struct Case {
        const char* label;
        const char* coords;
        int deathState, hits;
        float roll;
        const char* message;
        bool broughtBack;
        std::int16_t hitsAfter;
    };
    const Case cases[] = {
        {"dead and found", "15,5,3", 1, 0, 0.5F, "Bela was found at 10,12,3 and brought to the morgue!", true,
         0},
        {"7 cells off is found", "17,19,3", 1, 0, 0.5F,
         "Bela was found at 10,12,3 and brought to the morgue!", true, 0},
        {"8 cells off is not", "18,5,3", 1, 0, 0.5F,
         "Bela was not found at or around the specified location.", false, 0},
        {"another level", "10,12,4", 1, 0, 0.5F, "Bela was not found at or around the specified location.",
         false, 0},
        {"rocked", "10,12,3", 8, 0, 0.5F, "The only thing they saw were feet sticking out of rock.", false,
         0},
        {"never returned: roll at 4 x level", "10,12,3", 1, 0, 0.12F,
         "Rescuers never returned...  Don't you feel guilty now?", false, 0},
        {"badly hurt: healed and brought", "10,12,3", 0, 4, 0.5F,
         "Bela was found alive, and in pretty bad shape, so we healed them and brought them back!", true, 20},
        {"alive and well", "10,12,3", 0, 5, 0.5F, "Bela was found, but was alive and well!", false, 5},
    };
    for (const auto& k : cases) {
        SetBela(k.deathState, k.hits);
        auto& user = vx::GameUser(2);
        // A successful case leaves level 0 and group -1 in the user entry. Without this reset the
        // next case could pass or fail on old values.
        user.SetLocationY(3);
        user.SetGroup(4);
        SetGold(10000, 0);
        services.calls.clear();
        services.log.clear();
        services.promptAnswers = {"2", k.coords};
        vb::ScriptRandom({k.roll});
        vx::HireRescuers();
        // The level is read from the last character of the coordinates, so cases in this table
        // need a level of one digit.
        const int level = k.coords[std::string(k.coords).size() - 1] - '0';
        // RescueCost gives whole gold, while the formatter takes amounts in ten-thousandths, hence
        // the factor.
        EXPECT_EQ(services.Calls("Box").at(0),
                  "Box 36 Start Search?: Cost will be " +
                      vx::FormatNumberText(vx::RescueCost(level) * 10000LL, false) +
                      " to search for \"Bela\".\rDo you accept?")
            << k.label;
        EXPECT_EQ(Gold(), 10000 - vx::RescueCost(level)) << k.label; // the fee is spent whatever is found
        EXPECT_EQ(services.log, std::vector<std::string>{k.message}) << k.label;
        const vx::CharacterRecord stored = Stored(2);
        // Level 0 is the city, so this tells whether Bela was moved. A dead Bela brought back
        // keeps 0 hits: the rescue carries her to the morgue but does not raise her.
        EXPECT_EQ(stored.MazeLevel, k.broughtBack ? 0 : 3) << k.label;
        EXPECT_EQ(stored.Hits, k.hitsAfter) << k.label;
        EXPECT_EQ(vx::GameUser(2).LocationY(), k.broughtBack ? 0 : 3) << k.label;
        EXPECT_EQ(vx::GameUser(2).Group(), k.broughtBack ? -1 : 4) << k.label;
        // The player's object is removed from the maze just when the character leaves it. If she
        // stays where she is, removing it would hide a character who is still there.
        EXPECT_EQ(services.Calls("DeletePlayerObject"), k.broughtBack
                                                            ? std::vector<std::string>{"DeletePlayerObject 2"}
                                                            : std::vector<std::string>{})
            << k.label;
    }
    EXPECT_TRUE(server.sent.empty());
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

// A character of another player can't be moved from here, so the rescue goes out as a spell for
// the server to pass on. The position comes from the user entry: column 10, row 12, level 3.
TEST_F(RescueTest, AnotherPlayersDeadCharacterGetsTheRescueSpellThroughTheServer) {
    services.multiplayer = true;
    auto& zed = AddUser("7", 0, -1);
    zed.CharName = "Zed";
    zed.SetDead(1);
    zed.SetLocationX(10);
    zed.SetLocationY(3);
    zed.SetLocationZ(12);
    zed.Name = "zed";
    vx::SpellRecord other, rescue;
    other.Name = "Spark";
    other.EffectCode = 3;
    rescue.Name = "Fetch";
    rescue.EffectCode = vx::kRescueEffect;
    auto& spells = vx::Tables().spells;

    // Without a rescue spell the fee is spent and nothing is sent.
    spells.SpellTable = {vx::ToSpellTableEntry(other), {}};
    spells.SpellCount = 1;
    services.promptAnswers = {"7", "10,12,3"};
    vb::ScriptRandom({0.5F});
    vx::HireRescuers();
    EXPECT_TRUE(server.sent.empty());
    EXPECT_TRUE(services.log.empty());
    EXPECT_EQ(Gold(), 10000 - 1549);

    // The rescue spell now sits in row 1, and that index is the "1" in the message expected below.
    // A search that stopped at the first spell would send 0.
    spells.SpellTable = {vx::ToSpellTableEntry(other), vx::ToSpellTableEntry(rescue), {}};
    spells.SpellCount = 2;
    // The first search used up both answers and the scripted roll, so both are set again. The 0.5
    // rolls 50, well above the 12 that would lose the rescuers.
    services.promptAnswers = {"7", "10,12,3"};
    vb::ScriptRandom({0.5F});
    vx::HireRescuers();
    using vx::MessageField;
    EXPECT_EQ(server.sent,
              (std::vector<std::vector<MessageField>>{{MessageField::Text("24"), MessageField::Text("7"),
                                                       MessageField::Text("1"), MessageField::Text("-1")}}));
    EXPECT_EQ(services.log, std::vector<std::string>{"Rescuers have been dispatched!"});
    EXPECT_TRUE(reports_.empty()) << testing::PrintToString(reports_);
}

// An empty answer and "-1" both mean that nobody was chosen. The answer is queued again before the
// second call, because the first one takes it. Neither service may go on to a question or touch
// the gold.
TEST_F(MorgueTest, NoAnswerAsksNothingFurther) {
    for (const char* answer : {"", "-1"}) {
        services.calls.clear();
        services.promptAnswers = {answer};
        EXPECT_EQ(vx::MorgueRaise(), vx::RaiseOutcome::Nothing);
        services.promptAnswers = {answer};
        vx::HireRescuers();
        EXPECT_TRUE(services.Calls("Box").empty()) << answer;
        EXPECT_EQ(Gold(), 10000);
    }
}

} // namespace
