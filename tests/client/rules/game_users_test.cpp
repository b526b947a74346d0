#include "client/foundation/server_link.hpp"
#include "client/rules/game_users.hpp"

#include "client/rules/game_rule_hooks.hpp"
#include "client/rules/users_link.hpp"
#include "tests/client/rules/party_fixture.hpp"

namespace rulestest {
namespace {

class GameUsersTest : public PartyRulesTest {};

TEST_F(GameUsersTest, MovingAUserReappliesItsFigure) {
    auto& user = vx::GameUsersData().users["9"];
    user.Key = "9";
    user.SetGroup(3);
    user.SetLocationX(4);
    user.SetLocationY(1);
    user.SetLocationZ(6);
    EXPECT_EQ(std::count(party_.calls.begin(), party_.calls.end(), "CreatePlayerObject 9"), 4);
    EXPECT_EQ(user.Group(), 3);
    EXPECT_EQ(user.LocationZ(), 6);
}

TEST_F(GameUsersTest, ACompanionObjectNeedsMaximumHitsAndRefillsItsBreath) {
    const int eel = AddMonster(60, 12); // breath: level / 4
    auto& user = vx::GameUsersData().users["1"];
    user.Key = "1";
    vx::CompanionEntry entry;
    entry.MonsterType = static_cast<std::int16_t>(eel);
    entry.Hits = 4;
    entry.MaxHits = 0;
    EXPECT_FALSE(vx::AddCompanionObject(user, entry, 2, true));
    EXPECT_EQ(entry.MonsterType, -1);
    EXPECT_TRUE(user.Companions.empty());

    entry.MonsterType = static_cast<std::int16_t>(eel);
    entry.MaxHits = 9;
    EXPECT_TRUE(vx::AddCompanionObject(user, entry, 2, true));
    const auto& companion = user.Companions.at("2");
    EXPECT_EQ(companion.CompType(), eel);
    EXPECT_EQ(companion.Index, 2);
    EXPECT_EQ(companion.Breathing, 3.0f);
    EXPECT_EQ(party_.calls.back(), "CreatePlayerCompanions 1 1 2");

    // A second object under the key replaces the first, whose figure goes first.
    EXPECT_TRUE(vx::AddCompanionObject(user, entry, 2, false));
    EXPECT_NE(std::find(party_.calls.begin(), party_.calls.end(), "DeleteCompanionFigure 1 2"),
              party_.calls.end());
    EXPECT_TRUE(party_.sent.empty()); // no server while not connected
}

TEST_F(GameUsersTest, TheDefaultLinkIsALocalGameWithoutAServer) {
    vx::UsersLink local;
    EXPECT_FALSE(local.MultiplayerMode());
    {
        vx::ServerLink noConnection;
        vx::ScopedService<vx::ServerLink> installed(noConnection);
        EXPECT_THROW(vx::LinkToServer().Send(12, {}), vb::RuntimeError);
    }
    EXPECT_THROW(local.UserName("404"), vb::RuntimeError);

    MakeParty(2);
    Member(0).UserKey = 5;
    Member(1).UserKey = 6;
    local.RebuildGameUsers();
    EXPECT_EQ(local.UserKeys(), (std::vector<std::string>{"5", "6"}));
    EXPECT_EQ(local.UserCIIndex("6"), 1);
    EXPECT_EQ(local.UserCharName("5"), "Arin");
    vx::GameUsersData().CarryLinkKey = "5";
    local.ClearCarryLinkKey();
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
    vx::InstallService<vx::RulesEnvironment>(nullptr);
    EXPECT_THROW(hooks.monNumMonsters(), vb::RuntimeError);
}

} // namespace
} // namespace rulestest
