// What clients report of their users: companions told to the other clients (code 43), the
// character record taken only from the connection the viewer asked (code 49), and the
// action status (code 50); each request as a table of what is kept and who hears what.
#include "server/dungeon/player_state_service.hpp"

#include "client/data/game_tables.hpp"
#include "client/foundation/message_units.hpp"
#include "client/rules/game_users.hpp"
#include "tests/server/net/net_fixture.hpp"
#include "tests/support/param_name.hpp"

namespace player_state_service_test {

using namespace vx::server;
using Strings = std::vector<std::string>;

// A companion image: kind, hits, maximum hits.
std::u16string Image(std::int16_t kind, std::int16_t hits, std::int16_t maxHits) {
    // Each integer gives two bytes, low byte first, and BytesToUnits turns each pair into one
    // UTF-16 unit. An image is thus three units long, and Image('~', '!', ':') equals "~!:".
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t value : {kind, hits, maxHits}) {
        const auto u = static_cast<std::uint16_t>(value);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    return vx::BytesToUnits(bytes);
}

class CountingViewer : public CharacterViewWindow {
  public:
    int updates = 0;
    void UpdateCharacterData() override { ++updates; }
};

// Users 1 to 3 logged in; a monster table of three kinds.
class PlayerState : public vxtest::NetTest {
  protected:
    void SetUp() override {
        NetTest::SetUp();
        InstallPlayerStateHandlers();
        // Kinds 0 to 2 are valid. The vector holds a fourth entry, so the refusal of kind 3 shows
        // that MonsterCount sets the limit and not the size of the vector.
        auto& monsters = vx::Tables().monsters;
        monsters.MonsterCount = 3;
        monsters.MonsterTable.assign(4, vx::MonsterTableEntry{});
        for (const int id : {1, 2, 3}) {
            Connect(id);
            LogIn(id, std::string(1, static_cast<char>('@' + id)));
        }
        // Drops what connecting and logging in sent, so a test sees just the messages caused by
        // its own requests.
        ClearSent();
    }
    // The companions of user 1 as "slot:kind/hits/max".
    static Strings Companions() {
        // Each string also ends in " #" and the Index held in the companion itself, so a record
        // stored under one slot but numbered for another would show. Kind 2 with one hit of one in
        // slot 4 reads "4:2/1/1 #4".
        Strings kept;
        for (const auto& [key, companion] : ServerUser(1)->Companions)
            kept.push_back(key + ":" + std::to_string(companion.CompType()) + "/" +
                           std::to_string(companion.Hits()) + "/" + std::to_string(companion.MaxHits) + " #" +
                           std::to_string(companion.Index));
        return kept;
    }
    // Must stand before viewerSlot: members are destroyed in reverse order, so the slot goes while
    // the viewer it was given still exists.
    CountingViewer viewer;
    vx::ScopedService<CharacterViewWindow> viewerSlot{viewer};
};

struct CompanionCase {
    const char* name;
    std::u16string request; // from user 1, which keeps a kind-1 companion in slot 2 first
    MessageOutcome outcome;
    std::u16string told; // to users 2 and 3; empty: nothing
    Strings kept;
};

// Sub-code 5 adds and 6 deletes. The others hear the request with the sender's number put in after
// the sub-code: 43, 6, 2 from user 1 goes out as 43, 6, 1, 2. Slots 0 to 4 are accepted and 5 is
// refused. An image must be exactly three units, so two or four are refused. Sub-code 7 counts as
// served although nothing is stored or sent, and the delete of an empty slot is passed on all the
// same.
const CompanionCase kCompanions[] = {
    {"Add",
     u"43~!:5~!:0~!:" + Image(0, 5, 9),
     MessageOutcome::Served,
     u"43~!:5~!:1~!:0~!:" + Image(0, 5, 9),
     {"0:0/5/9 #0", "2:1/4/8 #2"}},
    {"AddReplacesTheSlot",
     u"43~!:5~!:2~!:" + Image(2, 7, 7),
     MessageOutcome::Served,
     u"43~!:5~!:1~!:2~!:" + Image(2, 7, 7),
     {"2:2/7/7 #2"}},
    {"AddTheLastKind",
     u"43~!:5~!:4~!:" + Image(2, 1, 1),
     MessageOutcome::Served,
     u"43~!:5~!:1~!:4~!:" + Image(2, 1, 1),
     {"2:1/4/8 #2", "4:2/1/1 #4"}},
    {"Delete", u"43~!:6~!:2", MessageOutcome::Served, u"43~!:6~!:1~!:2", {}},
    {"DeleteOfAnEmptySlotIsStillTold",
     u"43~!:6~!:3",
     MessageOutcome::Served,
     u"43~!:6~!:1~!:3",
     {"2:1/4/8 #2"}},
    {"OtherSubCode", u"43~!:7~!:2", MessageOutcome::Served, u"", {"2:1/4/8 #2"}},
    {"KindBeyondTheTable", u"43~!:5~!:0~!:" + Image(3, 5, 9), MessageOutcome::Refused, u"", {"2:1/4/8 #2"}},
    {"NegativeKind", u"43~!:5~!:0~!:" + Image(-1, 5, 9), MessageOutcome::Refused, u"", {"2:1/4/8 #2"}},
    {"ImageShort",
     u"43~!:5~!:0~!:" + Image(0, 5, 9).substr(0, 2),
     MessageOutcome::Refused,
     u"",
     {"2:1/4/8 #2"}},
    {"ImageLong", u"43~!:5~!:0~!:" + Image(0, 5, 9) + u"x", MessageOutcome::Refused, u"", {"2:1/4/8 #2"}},
    {"ImageMissing", u"43~!:5~!:0", MessageOutcome::Refused, u"", {"2:1/4/8 #2"}},
    {"SlotBeyondTheRecord", u"43~!:5~!:5~!:" + Image(0, 5, 9), MessageOutcome::Refused, u"", {"2:1/4/8 #2"}},
    {"SlotNoNumber", u"43~!:6~!:two", MessageOutcome::Refused, u"", {"2:1/4/8 #2"}},
    {"SlotNegative", u"43~!:6~!:-1", MessageOutcome::Refused, u"", {"2:1/4/8 #2"}},
};

class Companion : public PlayerState, public testing::WithParamInterface<CompanionCase> {};

TEST_P(Companion, KeepsItAndTellsEveryOtherClient) {
    const CompanionCase& c = GetParam();
    // Seeds slot 2 through the handler itself, so that replacing, deleting and leaving alone can
    // be told apart. Its broadcast is cleared before the request under test.
    ASSERT_EQ(DispatchUnits(1, u"43~!:5~!:2~!:" + Image(1, 4, 8)), MessageOutcome::Served);
    ClearSent();
    EXPECT_EQ(DispatchUnits(1, c.request), c.outcome);
    EXPECT_EQ(Companions(), c.kept);
    EXPECT_TRUE(SentUnits(1).empty());
    // An empty told must mean no message at all, so it becomes an empty list and not a list
    // holding one empty string.
    const std::vector<std::u16string> told =
        c.told.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.told};
    for (const int other : {2, 3})
        EXPECT_EQ(SentUnits(other), told) << other;
    EXPECT_TRUE(ServerUser(2)->Companions.empty());
}

INSTANTIATE_TEST_SUITE_P(PlayerState, Companion, testing::ValuesIn(kCompanions), vxtest::ParamName{});

TEST_F(PlayerState, AnImageHoldingTheSeparatorIsTakenWhole) {
    // Kind 126, hits 33, maximum 58: the units "~!:".
    auto& monsters = vx::Tables().monsters;
    // The image's first unit is also its kind, and '~' is 126, so the table has to grow past that.
    // With the usual three kinds the request would be refused for its kind and the separator never
    // put to the test.
    monsters.MonsterCount = 130;
    monsters.MonsterTable.assign(131, vx::MonsterTableEntry{});
    const std::u16string image = Image('~', '!', ':');
    ASSERT_EQ(image, u"~!:");
    EXPECT_EQ(DispatchUnits(1, u"43~!:5~!:1~!:" + image), MessageOutcome::Served);
    EXPECT_EQ(Companions(), (Strings{"1:126/33/58 #1"}));
    EXPECT_EQ(SentUnits(2), (std::vector<std::u16string>{u"43~!:5~!:1~!:1~!:" + image}));
}

// A record of 8768 bytes whose name marks it.
std::u16string Record(const std::string& name) {
    vx::CharacterRecord record;
    record.Name = name;
    return vx::CharacterToMessageUnits(record);
}

struct CharacterCase {
    const char* name;
    int asked; // 0: nobody
    int sender;
    std::u16string request;
    MessageOutcome outcome;
};

// To be taken, a record must come from the connection asked, and the payload must be exactly one
// record: one unit less, one more or a further field is refused. With nobody asked, asked stays 0,
// which matches no sender here.
const CharacterCase kCharacters[] = {
    {"FromTheConnectionAsked", 2, 2, u"49~!:" + Record("Ulric"), MessageOutcome::Served},
    {"NobodyAsked", 0, 2, u"49~!:" + Record("Ulric"), MessageOutcome::Refused},
    {"FromAnotherConnection", 3, 2, u"49~!:" + Record("Ulric"), MessageOutcome::Refused},
    {"Short", 2, 2, u"49~!:" + Record("Ulric").substr(1), MessageOutcome::Refused},
    {"Long", 2, 2, u"49~!:" + Record("Ulric") + u"x", MessageOutcome::Refused},
    {"FieldsAfter", 2, 2, u"49~!:" + Record("Ulric") + u"~!:x", MessageOutcome::Refused},
    {"Empty", 2, 2, u"49", MessageOutcome::Refused},
};

class Character : public PlayerState, public testing::WithParamInterface<CharacterCase> {};

TEST_P(Character, IsKeptOnlyFromTheConnectionAsked) {
    const CharacterCase& c = GetParam();
    if (c.asked != 0) {
        // Sends the bare code 49 to that connection and notes its number in
        // ViewedCharacter().asked, which decides whose answer is taken.
        ASSERT_TRUE(RequestCharacterData(c.asked));
        EXPECT_EQ(Sent(c.asked), (Strings{"49"}));
    }
    ClearSent();
    EXPECT_EQ(DispatchUnits(c.sender, c.request), c.outcome);
    const bool kept = c.outcome == MessageOutcome::Served;
    ASSERT_EQ(ViewedCharacter().record.has_value(), kept);
    if (kept) {
        EXPECT_EQ(vx::TrimmedName(ViewedCharacter().record->Name), "Ulric");
        EXPECT_EQ(ViewedCharacter().connection, c.sender);
        EXPECT_EQ(ViewedCharacter().asked, 0);
    } else {
        // A refusal leaves the request open: asked keeps its number, or 0 if nobody was asked.
        EXPECT_EQ(ViewedCharacter().asked, c.asked);
    }
    EXPECT_EQ(viewer.updates, kept ? 1 : 0);
    for (const int id : {1, 2, 3})
        EXPECT_TRUE(Sent(id).empty()) << id;
}

INSTANTIATE_TEST_SUITE_P(PlayerState, Character, testing::ValuesIn(kCharacters), vxtest::ParamName{});

// Taking the first answer sets asked back to 0, so a second record from the same connection is
// refused and the first one stays.
TEST_F(PlayerState, EachRequestTakesOneAnswer) {
    ASSERT_TRUE(RequestCharacterData(2));
    EXPECT_EQ(DispatchUnits(2, u"49~!:" + Record("First")), MessageOutcome::Served);
    EXPECT_EQ(DispatchUnits(2, u"49~!:" + Record("Second")), MessageOutcome::Refused);
    EXPECT_EQ(vx::TrimmedName(ViewedCharacter().record->Name), "First");
    // A connection that is gone is not asked.
    EXPECT_FALSE(RequestCharacterData(9));
    // It was 0 already after the first answer; the failed request must not put 9 there.
    EXPECT_EQ(ViewedCharacter().asked, 0);
}

struct StatusCase {
    const char* name;
    const char* request;
    MessageOutcome outcome;
    std::int32_t status;
};

const StatusCase kStatuses[] = {
    {"Entering", "50~!:1", MessageOutcome::Served, 1},      {"Ready", "50~!:2", MessageOutcome::Served, 2},
    {"Zero", "50~!:0", MessageOutcome::Refused, 7},         {"Three", "50~!:3", MessageOutcome::Refused, 7},
    {"NoNumber", "50~!:ready", MessageOutcome::Refused, 7}, {"Missing", "50", MessageOutcome::Refused, 7},
};

class ActionStatus : public PlayerState, public testing::WithParamInterface<StatusCase> {};

TEST_P(ActionStatus, TakesOnlyEnteringOrReady) {
    // 7 is neither of the accepted values 1 and 2, so a refused request can be seen to leave the
    // status alone.
    ServerUser(1)->SetActionStatus(7);
    EXPECT_EQ(Dispatch(1, GetParam().request), GetParam().outcome);
    EXPECT_EQ(ServerUser(1)->ActionStatus(), GetParam().status);
    EXPECT_EQ(ServerUser(2)->ActionStatus(), 0);
    for (const int id : {1, 2, 3})
        EXPECT_TRUE(Sent(id).empty()) << id;
}

INSTANTIATE_TEST_SUITE_P(PlayerState, ActionStatus, testing::ValuesIn(kStatuses), vxtest::ParamName{});

} // namespace player_state_service_test
