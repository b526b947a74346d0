// A newcomer that passed the ban and version checks but has not logged in: every code but the
// ones served before log-in is refused, changes nothing the players can see, and no relay or
// broadcast of the players reaches it.
#include "tests/server/hostile/live_server.hpp"

#include <set>

namespace vxtest {
namespace {

namespace send = vxproto::send;
namespace read = vxproto::read;

// What the players can see of the server's state: the user list, the user count, the news.
struct Visible {
    std::vector<std::string> users;
    int count = -1;
    int news = -1;
    bool operator==(const Visible&) const = default;
};

Visible Look(ProtocolClient& c) {
    // What came before is stale: the keep-alive sends counts and lists of its own.
    c.Send(send::Echo());
    c.ReadCode(45);
    Visible v;
    c.Send(send::UserList());
    c.Send(send::UserCount());
    c.Send(send::NewsCount());
    c.Send(send::Echo());
    std::vector<Message> got;
    c.ReadCode(45, 5000ms, &got);
    std::size_t most = 0;
    for (const auto& m : got) {
        // The answer to the list request is the whole list; a keep-alive may add one record.
        if (const auto records = read::UserRecords(m); records && records->size() >= most) {
            most = records->size();
            v.users.clear();
            for (const auto& r : *records)
                v.users.push_back(r.name + "/" + r.charName + "/" + std::to_string(r.group));
        }
        if (const auto count = read::UserCount(m)) v.count = *count;
        if (const auto a = read::Service(m); a && a->code == 38 && a->sub == 2 && !a->fields.empty())
            v.news = std::atoi(a->fields[0].c_str());
    }
    return v;
}

TEST(BeforeLogIn, EveryOtherCodeIsRefusedChangesNothingAndNoBroadcastReachesTheNewcomer) {
    auto& s = SharedServer::Get();
    ASSERT_TRUE(s.error.empty()) << s.error;
    ProtocolClient newcomer;
    ASSERT_TRUE(s.server.Greet(newcomer, vxproto::InstallationId(0x777), "127.0.0.90"));
    const Visible before = Look(s.alice);
    const int usersBefore = before.count;

    for (const auto& broken : vxproto::hostile::EveryCodeBeforeLogin(s.bobId))
        ASSERT_TRUE(newcomer.Send(broken.payload)) << broken.name;
    // The players speak meanwhile: a line to all, a move, a relay between them.
    s.alice.Send(send::Chat(0, 0, "to everyone logged in"));
    s.alice.Send(send::Movement(11, {2, 3, 0}, 2));
    s.alice.Send(send::Raise(s.bobId, 5));
    ASSERT_TRUE(s.bob.ReadCode(16)) << "the players' relay did not arrive";
    s.bob.Send(send::RaiseAnswer(s.aliceId, 1));
    ASSERT_TRUE(s.alice.ReadCode(17));

    // The codes served before log-in still are.
    newcomer.Send(send::ServerInfo());
    newcomer.Send(send::UserCount());
    newcomer.Send(send::Ping());
    newcomer.Send(send::Echo());
    std::vector<Message> got;
    const auto echo = newcomer.ReadCode(45, 5000ms, &got);
    ASSERT_TRUE(echo) << "the newcomer's connection was ended";
    std::set<int> codes;
    bool described = false;
    for (const auto& m : got) {
        codes.insert(m.Code());
        described = described || read::ServerInfo(m).has_value();
    }
    EXPECT_TRUE(described);
    EXPECT_TRUE(codes.count(3));
    for (int code : codes)
        EXPECT_TRUE(code == 0 || code == 3) << "the newcomer received code " << code;

    // Nothing the newcomer sent reached the players or changed what they see.
    std::vector<Message> bobs;
    s.bob.Send(send::Echo());
    s.bob.ReadCode(45, 5000ms, &bobs);
    for (const auto& m : bobs) {
        const int code = m.Code();
        EXPECT_FALSE((code >= 12 && code <= 19) || code == 24 || code == 25 || code == 43 || code == 41 ||
                     code == 32 || code == 47)
            << "reached Bob: " << vxproto::Narrow(m.payload).substr(0, 60);
        if (const auto line = read::Chat(m)) {
            EXPECT_EQ(line->line.find("from nowhere"), std::string::npos);
        }
    }
    const Visible after = Look(s.alice);
    EXPECT_EQ(after.users, before.users);
    EXPECT_EQ(after.count, usersBefore);
    EXPECT_EQ(after.news, before.news);
}

} // namespace
} // namespace vxtest
