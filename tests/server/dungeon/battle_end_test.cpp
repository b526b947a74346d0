// The battle end's message on the server reaches the logged-in players standing in the group,
// through the send as the shared rules reach it.
#include <gtest/gtest.h>

#include "server/net/server_connections.hpp"
#include "tests/server/net/net_fixture.hpp"

namespace battle_end_test {

class BattleEndTest : public vxtest::NetTest {};

TEST_F(BattleEndTest, TheMessageGoesToTheLoggedInPlayersOfTheGroupOnly) {
    for (const int id : {1, 2, 3, 4}) {
        Connect(id);
        if (id != 3) LogIn(id, "p" + std::to_string(id));
    }
    vx::server::ServerUser(1)->SetGroup(7);
    vx::server::ServerUser(2)->SetGroup(8);
    vx::server::ServerUser(3)->SetGroup(7);
    vx::server::ServerUser(4)->SetGroup(7);
    ClearSent();
    EXPECT_TRUE(vx::Service<vx::ServerSends>().Send(vx::ToGroup(7),
                                                    vx::msg::GameMessage{1, "\"The troll falls.\"", {}}));
    EXPECT_EQ(Sent(1), std::vector<std::string>{"46~!:1~!:\"The troll falls.\""});
    EXPECT_TRUE(Sent(2).empty());
    EXPECT_TRUE(Sent(3).empty());
    EXPECT_EQ(Sent(4), Sent(1));
}

} // namespace battle_end_test
