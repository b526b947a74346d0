/*
 * Checks the records that the client keeps for the users of a session and the companions that hang
 * under them. The tests reach a user through the shared map in GameUsersData, change it by its
 * setters or by the companion functions, then compare the record with what the fixture gathered:
 * figure calls in party_.calls and server messages in party_.sent. Messages go out only while
 * party_.multiplayer is set. Some tests also swap installed services or the program role, which
 * are global, so the order of setting and restoring them matters.
 */
#include "client/protocol/server_link.hpp"
#include "client/rules/game_users.hpp"

#include "client/foundation/program_role.hpp"
#include "client/rules/game_rule_hooks.hpp"
#include "client/rules/users_link.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/client/rules/party_fixture.hpp"

#include <gmock/gmock.h>

#include <functional>
#include <utility>

namespace rulestest {
namespace {

class GameUsersTest : public PartyRulesTest {};

// Group, X, Y and Z each apply the figure once, so four setters give exactly four calls; a change
// that merged or skipped one of them would alter the count.
TEST_F(GameUsersTest, MovingAUserReappliesItsFigure) {
    auto& user = vx::GameUsersData().users["9"];
    // The map's operator[] makes the record, but the test writes Key as well, because the expected
    // figure calls name the user by it.
    user.Key = "9";
    user.SetGroup(3);
    user.SetLocationX(4);
    user.SetLocationY(1);
    user.SetLocationZ(6);
    EXPECT_EQ(std::count(party_.calls.begin(), party_.calls.end(), "CreatePlayerObject 9"), 4);
    EXPECT_EQ(user.Group(), 3);
    EXPECT_EQ(user.LocationZ(), 6);
}

TEST_F(GameUsersTest, ARecordStartsAsTheServerAndClientExpect) {
    const vx::clsUserInfo user;
    EXPECT_EQ(user.CIIndex, -1);
    EXPECT_EQ(user.Carried, -1);
    EXPECT_EQ(user.Special.size(), 10u);
    EXPECT_TRUE(user.Companions.empty());
    EXPECT_TRUE(user.IgnoreList.empty());
    EXPECT_EQ(user.ActionStatus(), 0);
}

// Reading and writing treat a bad index differently. A read outside the list gives 0, below as
// well as above it, while a write above grows the list and a write below zero throws.
TEST_F(GameUsersTest, SpecialReadsZeroOutsideAndGrowsWhenSet) {
    vx::clsUserInfo user;
    EXPECT_EQ(user.SpecialValue(-1), 0);
    EXPECT_EQ(user.SpecialValue(12), 0);
    user.SetSpecial(3, 5);
    // The list starts with ten entries, so index 12 stretches it to 13, and the gap at 10 and 11
    // is filled with zeros.
    user.SetSpecial(12, 7);
    EXPECT_EQ(user.Special.size(), 13u);
    EXPECT_EQ(user.SpecialValue(3), 5);
    EXPECT_EQ(user.SpecialValue(12), 7);
    EXPECT_EQ(user.SpecialValue(11), 0);
    EXPECT_THROW(user.SetSpecial(-1, 1), vb::RuntimeError);
}

TEST_F(GameUsersTest, AutomapTakesOnlyItsThreeFlags) {
    vx::clsUserInfo user;
    // AutomapFlag hands out a reference, so the assignment lands in Automap itself. Indices 0 to 2
    // are accepted, and the loop tries the nearest neighbours on both sides.
    user.AutomapFlag(2) = -1;
    EXPECT_EQ(user.Automap[2], -1);
    for (const int outside : {-1, 3})
        EXPECT_THROW(user.AutomapFlag(outside), vb::RuntimeError) << outside;
}

// Status 1 leaves the figure alone and status 2 applies it. The count is taken after each step so
// that a call made too early can't hide behind the later one.
TEST_F(GameUsersTest, ADungeonThatIsReadyAppliesTheFigure) {
    auto& user = vx::GameUsersData().users["4"];
    user.Key = "4";
    user.SetActionStatus(1);
    EXPECT_EQ(std::count(party_.calls.begin(), party_.calls.end(), "CreatePlayerObject 4"), 0);
    user.SetActionStatus(2);
    EXPECT_EQ(std::count(party_.calls.begin(), party_.calls.end(), "CreatePlayerObject 4"), 1);
    EXPECT_EQ(user.ActionStatus(), 2);
}

// Outer spaces are dropped and the text is cut at 30 characters, so 40 letters come back as 30. An
// empty name stays empty.
TEST_F(GameUsersTest, ANameIsKeptAsItsFieldReadsIt) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string(40, 'n'), std::string(30, 'n')},
        {"  Ayla  ", "Ayla"},
        {"", ""},
    };
    vx::clsUserInfo user;
    for (const auto& [set, read] : cases) {
        user.SetName(set);
        EXPECT_EQ(user.Name, read) << set;
    }
}

TEST_F(GameUsersTest, ACompanionObjectNeedsMaximumHitsAndRefillsItsBreath) {
    const int eel = AddMonster(60, 12); // breath: level / 4
    auto& user = vx::GameUsersData().users["1"];
    user.Key = "1";
    vx::CompanionEntry entry;
    entry.MonsterType = static_cast<std::int16_t>(eel);
    entry.Hits = 4;
    entry.MaxHits = 0;
    // With a maximum of 0 the companion is refused: the caller's own entry gets type -1 and no
    // record is made under the user. That is why the type has to be written again before the
    // second attempt.
    EXPECT_FALSE(vx::AddCompanionObject(user, entry, 2, true));
    EXPECT_EQ(entry.MonsterType, -1);
    EXPECT_TRUE(user.Companions.empty());

    entry.MonsterType = static_cast<std::int16_t>(eel);
    entry.MaxHits = 9;
    EXPECT_TRUE(vx::AddCompanionObject(user, entry, 2, true));
    const auto& companion = user.Companions.at("2");
    EXPECT_EQ(companion.CompType(), eel);
    EXPECT_EQ(companion.Index, 2);
    // The monster has level 12, and 12 / 4 gives a full breath of 3.
    EXPECT_EQ(companion.Breathing, 3.0f);
    EXPECT_EQ(party_.calls.back(), "CreatePlayerCompanions 1 1 2");

    // A second object under the key replaces the first, whose figure goes first.
    EXPECT_TRUE(vx::AddCompanionObject(user, entry, 2, false));
    EXPECT_NE(std::find(party_.calls.begin(), party_.calls.end(), "DeleteCompanionFigure 1 2"),
              party_.calls.end());
    EXPECT_TRUE(party_.sent.empty()); // no server while not connected
}

// Connected, a companion is told to the server as the image every receiver reads: kind, hits
// and maximum hits, little-endian.
TEST_F(GameUsersTest, ACompanionIsToldToTheServerAsKindHitsAndMaximumHits) {
    const int eel = AddMonster(60, 12);
    auto& user = vx::GameUsersData().users["1"];
    user.Key = "1";
    vx::CompanionEntry entry;
    entry.MonsterType = static_cast<std::int16_t>(eel);
    entry.MonsterID = 77;
    entry.Hits = 4;
    entry.MaxHits = 9;
    // Without this flag nothing would be sent, as the end of the previous test shows.
    party_.multiplayer = true;
    ASSERT_TRUE(vx::AddCompanionObject(user, entry, 2, false));
    ASSERT_FALSE(party_.sent.empty());
    // Each value takes two bytes with the low one first, so hits of 4 become 4, 0 and a maximum of
    // 9 becomes 9, 0. The MonsterID of 77 is not part of the image. The cast keeps only the low
    // byte of the row, which holds as long as the row stays below 256.
    const std::vector<std::uint8_t> image{static_cast<std::uint8_t>(eel), 0, 4, 0, 9, 0};
    EXPECT_EQ(party_.sent.back(),
              (std::vector<vx::MessageField>{vx::MessageField::Text("43"), vx::MessageField::Text("5"),
                                             vx::MessageField::Text("2"), vx::MessageField::Raw(image)}));
}

// ---- the users' companions and figures -------------------------------------------------------

class UserCompanionsTest : public GameUsersTest {
  protected:
    // User 1 has a figure and no companions. User 5 has a living companion in slot 0 and an
    // emptied one in slot 3, so that tests can tell a record that exists from a companion that is
    // there. The object numbers are nonzero so that clearing them shows.
    void SetUp() override {
        GameUsersTest::SetUp();
        eel_ = static_cast<std::int16_t>(AddMonster(60, 12));
        vx::clsUserInfo& own = vx::GameUsersData().users["1"];
        own.Key = "1";
        own.PlayerObjectID = 800;
        vx::clsUserInfo& bela = vx::GameUsersData().users["5"];
        bela.Key = "5";
        bela.PlayerObjectID = 900;
        bela.Companions["0"].SetCompType(eel_);
        bela.Companions["0"].ObjectID = 950;
        bela.Companions["0"].Index = 0;
        bela.Companions["3"].Index = 3; // emptied: type -1
        // Drops whatever the preparation recorded, because the tests below compare the whole call
        // list.
        party_.calls.clear();
    }
    std::int16_t eel_ = 0;
};

// CompanionCount counts records, emptied ones included, while HasCompanion also wants a kind. So
// slot 3 of user 5 adds to the count of 2 and still answers false. An unknown user gives 0 or
// false here instead of an error.
TEST_F(UserCompanionsTest, CompanionsAreCountedFoundAndListedUserByUser) {
    EXPECT_EQ(vx::CompanionCount("5"), 2);
    EXPECT_EQ(vx::CompanionCount("1"), 0);
    EXPECT_EQ(vx::CompanionCount("404"), 0);
    EXPECT_TRUE(vx::HasCompanion("5", 0));
    EXPECT_FALSE(vx::HasCompanion("5", 3)) << "an emptied companion";
    EXPECT_FALSE(vx::HasCompanion("5", 1));
    EXPECT_FALSE(vx::HasCompanion("404", 0));
    // The outer list has one entry for each user, in key order, and a user without companions
    // keeps an empty place: index 0 is user 1 and index 1 is user 5.
    const auto users = vx::SessionCompanions();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_TRUE(users[0].empty());
    ASSERT_EQ(users[1].size(), 2u);
    EXPECT_EQ(users[1][0].CompType, eel_);
    EXPECT_EQ(users[1][0].ObjectID, 950);
    EXPECT_EQ(users[1][1].CompType, -1);
}

TEST_F(UserCompanionsTest, DeletingCompanionsEmptiesThemAndTellsTheServer) {
    party_.multiplayer = true;
    vx::DeleteCompanions("5");
    // An unknown user is passed over silently; the exact lists below would show any call or
    // message it caused.
    vx::DeleteCompanions("404");
    const auto& companions = vx::GameUser("5").Companions;
    ASSERT_EQ(companions.size(), 2u) << "they stay in the collection";
    for (const auto& [slot, companion] : companions) {
        EXPECT_EQ(companion.CompType(), -1) << slot;
        EXPECT_EQ(companion.ObjectID, 0) << slot;
    }
    // The emptied slot 3 goes through the same deletion as the living one, in slot order.
    EXPECT_EQ(party_.calls,
              (std::vector<std::string>{"DeleteCompanionFigure 5 0", "DeleteCompanionFigure 5 3"}));
    const auto gone = [](const char* slot) {
        return std::vector<vx::MessageField>{vx::MessageField::Text("43"), vx::MessageField::Text("6"),
                                             vx::MessageField::Text(slot)};
    };
    // One message goes out for each slot, with the slot number as text in the last field.
    EXPECT_EQ(party_.sent, (std::vector<std::vector<vx::MessageField>>{gone("0"), gone("3")}));
}

// Only the object numbers fall to 0, for users and companions alike. The kind has to survive,
// since it tells which figure to make again.
TEST_F(UserCompanionsTest, ForgettingFiguresKeepsTheCompanions) {
    vx::ForgetSessionFigures();
    EXPECT_EQ(vx::GameUser("1").PlayerObjectID, 0);
    EXPECT_EQ(vx::GameUser("5").PlayerObjectID, 0);
    EXPECT_EQ(vx::GameUser("5").Companions.at("0").ObjectID, 0);
    EXPECT_EQ(vx::GameUser("5").Companions.at("0").CompType(), eel_) << "the companion stays";
}

// One change to a companion: changeType decides whether before and after are kinds or hits, and
// server decides the role under which the change happens.
struct BreathCase {
    const char* name;
    bool server;
    bool changeType; // else hits
    std::int16_t before, after;
    float breathing; // after the change, from 1.5
};

// The breath refills (level 12 / 4 = 3) for a new kind and a companion back to life, on the
// client only; anything else leaves it as it was.
TEST_F(GameUsersTest, ACompanionsBreathRefillsForANewKindAndARevivalOnTheClientOnly) {
    const auto eel = static_cast<std::int16_t>(AddMonster(60, 12));
    // The rat's level of 40 would give a breath of 10, so a result of 3 can only come from the
    // level of the new kind, the eel.
    const auto rat = static_cast<std::int16_t>(AddMonster(61, 40));
    const BreathCase cases[] = {
        {"same kind", false, true, eel, eel, 1.5f},  {"new kind", false, true, rat, eel, 3.0f},
        {"no kind", false, true, eel, -1, 0.0f},     {"server kind", true, true, rat, eel, 1.5f},
        {"revived", false, false, 0, 5, 3.0f},       {"revived from below", false, false, -2, 1, 3.0f},
        {"healed", false, false, 3, 5, 1.5f},        {"still dead", false, false, 0, 0, 1.5f},
        {"server revived", true, false, 0, 5, 1.5f},
    };
    // Hits count as a revival when they rise from 0 or below to above 0, so -2 to 1 refills and 3
    // to 5 does not. Losing the kind, from eel to -1, empties the breath to 0.
    for (const BreathCase& c : cases) {
        vx::clsCompanion companion;
        if (c.changeType) {
            companion.SetCompType(c.before);
        } else {
            companion.SetCompType(eel);
            companion.SetHits(c.before);
        }
        // Set after the starting kind and hits, because those setters may refill the breath
        // themselves and would spoil the starting value of 1.5.
        companion.Breathing = 1.5f;
        vx::SetProgramRole(c.server ? vx::ProgramRole::Server : vx::ProgramRole::Client);
        if (c.changeType) {
            companion.SetCompType(c.after);
            EXPECT_EQ(companion.CompType(), c.after) << c.name;
        } else {
            companion.SetHits(c.after);
            EXPECT_EQ(companion.Hits(), c.after) << c.name;
        }
        // The role is global, so it goes back to the client before the next case prepares its
        // companion.
        vx::SetProgramRole(vx::ProgramRole::Client);
        EXPECT_EQ(companion.Breathing, c.breathing) << c.name;
    }
}

TEST_F(GameUsersTest, ANewCompanionHasNoKindAndNothingElse) {
    const vx::clsCompanion companion;
    EXPECT_EQ(companion.CompType(), -1);
    EXPECT_EQ(companion.Hits(), 0);
    EXPECT_EQ(companion.MaxHits, 0);
    EXPECT_EQ(companion.Index, 0);
    EXPECT_EQ(companion.Breathing, 0.0f);
    EXPECT_EQ(companion.ObjectID, 0);
}

TEST_F(GameUsersTest, TheDefaultLinkIsALocalGameWithoutAServer) {
    vx::UsersLink local;
    vx::ScopedService<vx::UsersLink> installed(local);
    vx::GameUsersBuilder localBuilder;
    vx::ScopedService<vx::GameUsersBuilder> builder(localBuilder);
    EXPECT_FALSE(local.MultiplayerMode());
    {
        vx::ServerLink noConnection;
        // The inner scope replaces the server link with a bare one, whose Send throws; the earlier
        // link returns when the scope ends.
        vx::ScopedService<vx::ServerLink> noServer(noConnection);
        EXPECT_THROW(vx::LinkToServer().Send(vx::MessageCode::GiveGold, {}), vb::RuntimeError);
    }
    // What only the multiplayer client can carry out is not available, never a quiet success.
    const std::vector<std::pair<const char*, std::function<void()>>> unavailable = {
        {"give", [&] { local.QVInterfaceGive(); }},
        {"pickup", [&] { local.QVInterfacePickup(); }},
        {"raise", [&] { local.QVInterfaceRaise(0, 0); }},
        {"user info", [&] { local.SendUserInfo(); }},
        {"movement", [&] { local.SendPlayerMovement(0, 1); }},
    };
    // The calls are caught by hand because the text of the error is checked too, not just its
    // type.
    for (const auto& [name, call] : unavailable) {
        try {
            call();
            ADD_FAILURE() << name << " answered without a multiplayer client";
        } catch (const vb::RuntimeError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("is not available")) << name;
        }
    }
    // GameUser throws for an unknown key, unlike CompanionCount and HasCompanion, so callers need
    // a key they know to exist.
    EXPECT_THROW(vx::GameUser("404"), vb::RuntimeError);

    // Without the maze there is no roster to rebuild the users from: none are made up.
    MakeParty(2);
    // The members carry user keys on purpose: an empty result then proves that the rebuild does
    // not invent users from the party alone.
    Member(0).UserKey = 5;
    Member(1).UserKey = 6;
    vx::RebuildGameUsers();
    EXPECT_TRUE(vx::GameUserKeys().empty());
    vx::GameUsersData().CarryLinkKey = "5";
    vx::ClearCarryLinkKey();
    EXPECT_EQ(vx::GameUsersData().CarryLinkKey, "");
}

TEST_F(GameUsersTest, TheProgramsRuleHooksAnswerFromTheRules) {
    MakeUsableParty(1);
    const int row = AddItem(Kind("Lamp"));
    vx::GameRuleHooks hooks;
    EXPECT_EQ(hooks.qvcharAddItem(0, row), 0);
    EXPECT_EQ(Member(0).Inventory[0].TableIndex, row);
    Member(0).CellGroup = 1;
    EXPECT_EQ(hooks.monNumMonsters(), 0);
    // With the environment taken away the same hook that just answered 0 must throw, so a missing
    // environment can't pass for an empty cell.
    vx::InstallService<vx::RulesEnvironment>(nullptr);
    EXPECT_THROW(hooks.monNumMonsters(), vb::RuntimeError);
}

} // namespace
} // namespace rulestest
