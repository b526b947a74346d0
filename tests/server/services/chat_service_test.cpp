// Chat, tavern notices and sounds between players: the line each receiver gets and who
// receives it, the ignore lists, the recording of lines said to all or to a group, and the
// refusals that send nothing.
#include "server/records/board_records.hpp"
#include "server/services/chat_service.hpp"
#include "tests/server/services/services_fixture.hpp"
#include "tests/support/param_name.hpp"

#include "client/foundation/message_units.hpp"

#include <bit>
#include <cmath>
#include <limits>

namespace chat_service_test {

using namespace vx::server;
using vx::clsUserInfo;

// Ann (1) and Bea (2) stand in group 7, Cid (3) in group 0; Dan (4) is connected in group 7 but
// not logged in.
class ChatTest : public vxtest::ServicesTest {
  protected:
    // The base fixture brings users 1 to 3; Dan is connected here and stays without a login, so a
    // line that reaches him shows a missing login check. His group is 7 so that his group cannot
    // be what keeps him out.
    void SetUp() override {
        ServicesTest::SetUp();
        InstallChatHandlers();
        Connect(4);
        ServerUser(4)->Name = "Dan";
        ServerUser(4)->CharName = "Dan's hero";
        ServerUser(1)->SetGroup(7);
        ServerUser(2)->SetGroup(7);
        ServerUser(3)->SetGroup(0);
        ServerUser(4)->SetGroup(7);
        // Any message kept by the tests depends on this being on: -1 records, 0 turns recording
        // off.
        Options().RecordMessages = -1;
        // Clearing comes last because ReceiversOf compares a connection's whole list of sent
        // messages; a leftover from the setup would make it differ.
        ClearSent();
    }
    // Who received exactly `payload` once, and nobody received anything else.
    std::vector<int> ReceiversOf(const std::string& payload) {
        // Receivers come out in ascending id order, so the expected lists in the case tables must
        // be ascending too. A connection with a wrong message is reported and still listed, since
        // the check is an EXPECT. An empty payload serves the cases where nobody hears: whatever
        // was sent then differs from it.
        std::vector<int> receivers;
        for (const int id : {1, 2, 3, 4}) {
            const auto sent = Sent(id);
            if (sent.empty()) continue;
            EXPECT_EQ(sent, std::vector<std::string>{payload}) << "connection " << id;
            receivers.push_back(id);
        }
        return receivers;
    }
    static int Recorded() { return BoardRecords().MonitoredMessages.Count(); }
};

// The map is sorted by key, so the names come in alphabetical order and not in the order they were
// added. Each key must equal its name, which is how the ignore lists are kept: by character name.
std::vector<std::string> Names(const std::map<std::string, std::string>& list) {
    std::vector<std::string> names;
    for (const auto& [key, name] : list) {
        EXPECT_EQ(key, name);
        names.push_back(name);
    }
    return names;
}

// What Ann's CharName holds when she speaks. Named leaves the fixture's value; Unnamed, NulName
// and BlankName must all fall back to the user name in angle brackets, and PaddedName must lose
// its outer blanks.
enum class Speaker { Named, Unnamed, NulName, BlankName, PaddedName };

// Target and kind are the raw text of the message, so a case can send something that is no number.
// The line is what the receivers read, and it stays empty when there are none.
struct ChatCase {
    std::string name;
    Speaker speaker;
    std::string target;
    std::string kind;
    std::string sentKind; // as the receivers get it
    std::string line;
    std::vector<int> receivers;
    bool recorded;
};

// WhisperToOne, traced: Ann sends "4~!:2~!:1~!:hi there" and Bea alone gets "4~!:1~!:Ann's hero --
// "hi there"". The target is replaced by nothing, the kind stays and the speaker is put into the
// text. A target of 0, -1 or no number means everybody, the speaker included, even with the
// whisper kind. "02" is a number but matches no user's key, so it reaches nobody instead of Bea.
const ChatCase kChatCases[] = {
    {"SayToAll", Speaker::Named, "0", "0", "0", "Ann's hero -- \"hi there\"", {1, 2, 3}, true},
    {"NoCharacterSpeaksAsUser", Speaker::Unnamed, "0", "0", "0", "<Ann> -- \"hi there\"", {1, 2, 3}, true},
    {"NulCharacterSpeaksAsUser", Speaker::NulName, "-1", "0", "0", "<Ann> -- \"hi there\"", {1, 2, 3}, true},
    {"BlankCharacterSpeaksAsUser",
     Speaker::BlankName,
     "0",
     "0",
     "0",
     "<Ann> -- \"hi there\"",
     {1, 2, 3},
     true},
    {"SpeakerTrimmed", Speaker::PaddedName, "0", "0", "0", "Ann's hero -- \"hi there\"", {1, 2, 3}, true},
    {"ActionHasNoQuotes", Speaker::Named, "0", "3", "3", "Ann's hero hi there", {1, 2, 3}, true},
    {"ActionWithoutCharacter", Speaker::Unnamed, "0", "3", "3", "<Ann> hi there", {1, 2, 3}, true},
    {"PartyKindGoesToAll", Speaker::Named, "0", "4", "4", "Ann's hero -- \"hi there\"", {1, 2, 3}, true},
    {"GroupLineToLoggedInOfGroup", Speaker::Named, "0", "2", "2", "Ann's hero -- \"hi there\"", {1, 2}, true},
    {"WhisperToOne", Speaker::Named, "2", "1", "1", "Ann's hero -- \"hi there\"", {2}, false},
    {"PrivateSayToOne", Speaker::Named, "3", "0", "0", "Ann's hero -- \"hi there\"", {3}, false},
    {"PrivateActionToOne", Speaker::Unnamed, "3", "3", "3", "<Ann> hi there", {3}, false},
    {"PrivateToNotLoggedIn", Speaker::Named, "4", "1", "1", "", {}, false},
    {"PrivateToNobody", Speaker::Named, "9", "1", "1", "", {}, false},
    {"PrivateToAKeyNotAsSent", Speaker::Named, "02", "1", "1", "", {}, false},
    {"TargetNoNumberGoesToAll", Speaker::Named, "x", "1", "1", "Ann's hero -- \"hi there\"", {1, 2, 3}, true},
    {"KindNoNumberIsSay", Speaker::Named, "0", "x", "0", "Ann's hero -- \"hi there\"", {1, 2, 3}, true},
};

class ChatLines : public ChatTest, public testing::WithParamInterface<ChatCase> {};

TEST_P(ChatLines, ReachTheirReceiversAsTheyShowThem) {
    const ChatCase& c = GetParam();
    clsUserInfo& ann = *ServerUser(1);
    switch (c.speaker) {
    case Speaker::Named:
        break;
    case Speaker::Unnamed:
        ann.CharName.clear();
        break;
    case Speaker::NulName:
        // The NUL is built as a one-character string, because a literal starting with it would end
        // there and leave an empty name, which is the Unnamed case again.
        ann.CharName = std::string(1, '\0') + "Ann's hero";
        break;
    case Speaker::BlankName:
        ann.CharName = "   ";
        break;
    case Speaker::PaddedName:
        ann.CharName = "  Ann's hero ";
        break;
    }
    EXPECT_EQ(Dispatch(1, "4~!:" + c.target + "~!:" + c.kind + "~!:hi there"), MessageOutcome::Served);
    EXPECT_EQ(ReceiversOf("4~!:" + c.sentKind + "~!:" + c.line), c.receivers);
    // An ASSERT, so that Item(1) is not asked for when nothing was recorded. Lines to everybody or
    // to a group are kept, private ones are not.
    ASSERT_EQ(Recorded(), c.recorded ? 1 : 0);
    if (c.recorded) {
        EXPECT_EQ(BoardRecords().MonitoredMessages.Item(1).Message, c.line);
        EXPECT_EQ(BoardRecords().MonitoredMessages.Item(1).UserName, "Ann");
    }
}
INSTANTIATE_TEST_SUITE_P(Chat, ChatLines, testing::ValuesIn(kChatCases), vxtest::ParamName());

// As a target 0 means everybody, but as a group it is an ordinary one: Bea is moved to Cid's group
// 0 and both hear the line, while Ann and Dan in group 7 do not.
TEST_F(ChatTest, AGroupLineFromGroupZeroReachesGroupZero) {
    ServerUser(2)->SetGroup(0);
    EXPECT_EQ(Dispatch(3, "4~!:0~!:2~!:here"), MessageOutcome::Served);
    EXPECT_EQ(ReceiversOf("4~!:2~!:Cid's hero -- \"here\""), (std::vector<int>{2, 3}));
}

// Recording and delivery are separate: with recording off, Bea still gets both the line to all and
// the one to group 7.
TEST_F(ChatTest, LinesAreNotRecordedWhileRecordingIsOff) {
    Options().RecordMessages = 0;
    EXPECT_EQ(Dispatch(1, "4~!:0~!:0~!:hi"), MessageOutcome::Served);
    EXPECT_EQ(Dispatch(1, "4~!:0~!:2~!:hi"), MessageOutcome::Served);
    EXPECT_EQ(Recorded(), 0);
    EXPECT_EQ(Sent(2).size(), 2u);
}

// A whisper is used because the recording leaves it out, while this list must show it. The search
// is for a part of the entry, so whatever stands before the line does not matter; the ASSERT keeps
// front() off an empty list.
TEST_F(ChatTest, EveryLineGoesToTheServersListWithTheUserName) {
    EXPECT_EQ(Dispatch(1, "4~!:2~!:1~!:psst"), MessageOutcome::Served);
    ASSERT_FALSE(Logs().messages.empty());
    EXPECT_NE(Logs().messages.front().find(" --  (Ann) Ann's hero -- \"psst\""), std::string::npos)
        << Logs().messages.front();
}

// The list belongs to the sender and holds the target's character name. The first toggle has no
// text field and the second has an empty one, and both count. Only the target is told.
TEST_F(ChatTest, AnIgnoreToggleTwiceAddsAndRemovesAndTellsTheTarget) {
    EXPECT_EQ(Dispatch(1, "4~!:2~!:5"), MessageOutcome::Served) << "an ignore toggle needs no text";
    EXPECT_EQ(Names(ServerUser(1)->IgnoreList), std::vector<std::string>{"Bea's hero"});
    EXPECT_EQ(Dispatch(1, "4~!:2~!:5~!:"), MessageOutcome::Served);
    EXPECT_TRUE(ServerUser(1)->IgnoreList.empty());
    EXPECT_EQ(Sent(2),
              (std::vector<std::string>{"4~!:5~!:You have been added to Ann's hero's Ignore list!",
                                        "4~!:5~!:You have been removed from Ann's hero's Ignore list!"}));
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_EQ(Recorded(), 0);
}

TEST_F(ChatTest, AnIgnoredSpeakerIsToldAndOnlyPrivateLinesAreHeld) {
    ASSERT_EQ(Dispatch(2, "4~!:1~!:5"), MessageOutcome::Served);
    ASSERT_EQ(Dispatch(2, "4~!:3~!:5"), MessageOutcome::Served);
    EXPECT_EQ(Names(ServerUser(2)->IgnoreList), (std::vector<std::string>{"Ann's hero", "Cid's hero"}));
    // Drops the "added" notices that the two toggles sent to Ann and Cid, so that Sent(1) below
    // holds nothing but the refusal of her whisper.
    ClearSent();
    EXPECT_EQ(Dispatch(1, "4~!:2~!:1~!:psst"), MessageOutcome::Served);
    EXPECT_TRUE(Sent(2).empty());
    EXPECT_EQ(Sent(1), std::vector<std::string>{"4~!:1~!:Bea's hero has you on their Ignore list!"});
    ClearSent();
    EXPECT_EQ(Dispatch(1, "4~!:0~!:0~!:hello all"), MessageOutcome::Served);
    EXPECT_EQ(Sent(2), std::vector<std::string>{"4~!:0~!:Ann's hero -- \"hello all\""});
    ClearSent();
    // Another character of the same user is heard again.
    ServerUser(1)->CharName = "Ann's second";
    // The ignore list still holds "Ann's hero". It is matched against the speaker's present
    // character name, so the same user under another name gets through.
    EXPECT_EQ(Dispatch(1, "4~!:2~!:1~!:psst"), MessageOutcome::Served);
    EXPECT_EQ(Sent(2), std::vector<std::string>{"4~!:1~!:Ann's second -- \"psst\""});
}

// Dan is not logged in, 9 is nobody, and 0 and x, which mean everybody for a spoken line, mean
// nobody for a toggle. All are served without effect, not refused.
TEST_F(ChatTest, AnIgnoreToggleForNoLoggedInUserChangesNothing) {
    for (const char* target : {"4", "9", "0", "x"})
        EXPECT_EQ(Dispatch(1, std::string("4~!:") + target + "~!:5"), MessageOutcome::Served) << target;
    EXPECT_TRUE(ServerUser(1)->IgnoreList.empty());
    for (const int id : {1, 2, 3, 4})
        EXPECT_TRUE(Sent(id).empty()) << id;
}

// The outcome is left unchecked on purpose of the test's scope: what counts here is that a message
// from a released user reaches no connection.
TEST_F(ChatTest, AUserWhoIsGoneSaysNothing) {
    ReleaseServerUser(1);
    Dispatch(1, "4~!:0~!:0~!:hi");
    for (const int id : {1, 2, 3, 4})
        EXPECT_TRUE(Sent(id).empty()) << id;
}

struct RefusedCase {
    std::string name;
    std::string payload;
};

// Exactly the longest text that passes; one more character makes the refused cases. It must stay
// defined above kRefusedChats, which copies it while the file's globals are being initialised in
// order.
const std::string kLongest(kChatTextLimit, 'a');

// Kinds 0 to 5 are accepted, so 6 and -1 mark both edges. 99999999999 does not fit 32 bits and is
// refused, whereas a kind or target that is no number at all is served in kChatCases. The tavern
// kinds 45 and 46 need a group, and their texts are held to the same cap.
const RefusedCase kRefusedChats[] = {
    {"NoTarget", "4"},
    {"NoKind", "4~!:0"},
    {"NoText", "4~!:0~!:0"},
    {"KindAboveTheClients", "4~!:0~!:6~!:hi"},
    {"KindBelowTheClients", "4~!:0~!:-1~!:hi"},
    {"KindBeyondLong", "4~!:0~!:99999999999~!:hi"},
    {"TargetBeyondLong", "4~!:99999999999~!:0~!:hi"},
    {"TextOverTheCap", "4~!:0~!:0~!:" + kLongest + "a"},
    {"TavernWithoutGroup", "32~!:45"},
    {"TavernWithoutKind", "32"},
    {"TavernNoteOverTheCap", "32~!:45~!:7~!:" + kLongest + "a"},
    {"TavernGroupLeftEmpty", "32~!:45~!:"},
    {"TavernGroupBeyondLong", "32~!:46~!:99999999999~!:x"},
    {"TavernGroupOverTheCap", "32~!:45~!:" + kLongest + "a"},
};

class RefusedChat : public ChatTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedChat, SendsAndRecordsNothing) {
    EXPECT_EQ(Dispatch(1, GetParam().payload), MessageOutcome::Refused);
    for (const int id : {1, 2, 3, 4})
        EXPECT_TRUE(Sent(id).empty()) << id;
    EXPECT_EQ(Recorded(), 0);
}
INSTANTIATE_TEST_SUITE_P(Chat, RefusedChat, testing::ValuesIn(kRefusedChats), vxtest::ParamName());

// The cap counts the text as sent: the delivered line is longer than kChatTextLimit by the
// speaker's name and the quotes, and still goes out whole.
TEST_F(ChatTest, ATextAtTheCapPasses) {
    EXPECT_EQ(Dispatch(1, "4~!:0~!:0~!:" + kLongest), MessageOutcome::Served);
    EXPECT_EQ(Sent(3), std::vector<std::string>{"4~!:0~!:Ann's hero -- \"" + kLongest + "\""});
}

struct TavernCase {
    std::string name;
    std::string fields; // after the code
    std::string sent;   // "" when nobody receives it
    std::vector<int> receivers;
};

// The server puts the sender's id after the group: Ann's "45~!:7~!:note" goes out as
// "45~!:7~!:1~!:note". The receivers are those in the group the message names, not in the sender's
// own, so a notice for group 0 reaches Cid and not Ann. With a fourth field the note is dropped,
// and "045" is not taken for 45.
const TavernCase kTavernCases[] = {
    {"JoinWithNote", "45~!:7~!:note", "32~!:45~!:7~!:1~!:note", {1, 2}},
    {"LeaveToAnotherGroup", "46~!:7~!:3", "32~!:46~!:7~!:1~!:3", {1, 2}},
    {"FourFieldsGoWithoutTheThird", "45~!:7~!:note~!:more", "32~!:45~!:7~!:1", {1, 2}},
    {"WithoutNote", "45~!:7", "32~!:45~!:7~!:1", {1, 2}},
    {"AnotherGroupWithoutTheSender", "45~!:0~!:x", "32~!:45~!:0~!:1~!:x", {3}},
    {"AGroupNobodyStandsIn", "46~!:5~!:1", "", {}},
    {"OtherKindSendsNothing", "44~!:7~!:x", "", {}},
    {"KindMustBeExact", "045~!:7~!:x", "", {}},
    {"OtherKindNeedsNoGroup", "47", "", {}},
};

class TavernNotices : public ChatTest, public testing::WithParamInterface<TavernCase> {};

TEST_P(TavernNotices, ReachTheUsersOfTheirGroup) {
    const TavernCase& c = GetParam();
    EXPECT_EQ(Dispatch(1, "32~!:" + c.fields), MessageOutcome::Served);
    EXPECT_EQ(ReceiversOf(c.sent), c.receivers);
    EXPECT_EQ(ServerUser(1)->Group(), 7) << "the server changes no group itself";
}
INSTANTIATE_TEST_SUITE_P(Chat, TavernNotices, testing::ValuesIn(kTavernCases), vxtest::ParamName());

// Sounds.

struct Place {
    float x, y, z;
};
// Users stand on whole 16-bit cells while a sound's place is in floats, so a distance can fall
// between cells, as 10.5 to 1 does.
struct Location {
    std::int16_t x, y, z;
};

struct ReachCase {
    std::string name;
    Place place;
    Location user;
    bool reaches;
};

// A NaN compares false with everything, so a bound written as "refuse when too far" would let it
// through. The cases expect it to reach nobody.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A z of exactly -1 means no place: it reaches users whose z is 0 or below, whatever their x and
// y. Otherwise both z values must be above 0 and the distances under 10 in x, 4 in y and 10 in z,
// in both directions. So 10.5 against 1 is 9.5 and heard, 10 against 0 is 10 and not. Coordinates
// that are not finite reach nobody, even in a placeless sound.
const ReachCase kReachCases[] = {
    {"PlacelessInTheCity", {5, 5, -1}, {30, 30, 0}, true},
    {"PlacelessBelowTheCity", {0, 0, -1}, {0, 0, -2}, true},
    {"PlacelessNotInTheDungeon", {0, 0, -1}, {0, 0, 1}, false},
    {"JustBelowPlacelessIsNoPlace", {0, 0, std::nextafter(-1.0f, -2.0f)}, {0, 0, 0}, false},
    {"ZeroPlaceReachesNobody", {0, 0, 0}, {0, 0, 0}, false},
    {"NegativePlaceReachesNobody", {0, 0, -0.5f}, {0, 0, -1}, false},
    {"PlacedNotInTheCity", {1, 1, 1}, {1, 1, 0}, false},
    {"SameCell", {3, 3, 2}, {3, 3, 2}, true},
    {"XNineAway", {10, 0, 1}, {1, 0, 1}, true},
    {"XExactlyTenAway", {10, 0, 1}, {0, 0, 1}, false},
    {"XNineAwayAbove", {10, 0, 1}, {19, 0, 1}, true},
    {"XTenAwayAbove", {10, 0, 1}, {20, 0, 1}, false},
    {"XJustUnderTen", {10.5f, 0, 1}, {1, 0, 1}, true},
    {"XJustOverTen", {10.5f, 0, 1}, {0, 0, 1}, false},
    {"YThreeAway", {0, 4, 1}, {0, 1, 1}, true},
    {"YExactlyFourAway", {0, 4, 1}, {0, 0, 1}, false},
    {"YFourBelow", {0, 0, 1}, {0, -4, 1}, false},
    {"ZNineAway", {0, 0, 10}, {0, 0, 1}, true},
    {"ZExactlyTenAway", {0, 0, 11}, {0, 0, 1}, false},
    {"XNotANumber", {kNaN, 0, 1}, {0, 0, 1}, false},
    {"YInfinite", {0, kInf, 1}, {0, 0, 1}, false},
    {"ZNotANumber", {0, 0, kNaN}, {0, 0, 1}, false},
    {"ZInfinite", {0, 0, kInf}, {0, 0, 1}, false},
    {"PlacelessWithXNotANumber", {kNaN, 0, -1}, {0, 0, 0}, false},
    {"FarBeyondAnyLocation", {3.0e38f, 0, 1}, {0, 0, 1}, false},
};

class SoundReach : public testing::TestWithParam<ReachCase> {};

TEST_P(SoundReach, FollowsEachBound) {
    const ReachCase& c = GetParam();
    clsUserInfo user;
    user.SetLocationX(c.user.x);
    user.SetLocationY(c.user.y);
    user.SetLocationZ(c.user.z);
    EXPECT_EQ(SoundReaches(user, c.place.x, c.place.y, c.place.z), c.reaches);
}
INSTANTIATE_TEST_SUITE_P(Chat, SoundReach, testing::ValuesIn(kReachCases), vxtest::ParamName());

// Each word is written low byte first, twelve bytes in all; 1.0f, whose bits are 0x3F800000,
// becomes 00 00 80 3F. Taking raw words lets a test choose bits that no handy float literal would
// give.
std::vector<std::uint8_t> PlaceBytes(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t word : {x, y, z})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
    return bytes;
}
std::vector<std::uint8_t> PlaceBytes(Place p) {
    return PlaceBytes(std::bit_cast<std::uint32_t>(p.x), std::bit_cast<std::uint32_t>(p.y),
                      std::bit_cast<std::uint32_t>(p.z));
}

class SoundRelay : public ChatTest {
  protected:
    // Bea is one cell from Ann and Cid 35 cells away in x. Dan shares Ann's cell, so his silence
    // comes from the missing login and not from distance.
    void SetUp() override {
        ChatTest::SetUp();
        Place(1, {5, 5, 1});
        Place(2, {6, 5, 1});
        Place(3, {40, 5, 1});
        Place(4, {5, 5, 1});
    }
    // Inside this class and its tests the name Place means this function and hides the struct,
    // which is why PlaceBytes is given braced lists there.
    static void Place(int id, Location at) {
        ServerUser(id)->SetLocationX(at.x);
        ServerUser(id)->SetLocationY(at.y);
        ServerUser(id)->SetLocationZ(at.z);
    }
    // The place is binary, so it travels as UTF-16 units of two bytes each, six for a whole place.
    // The head must bring its own closing separator.
    vx::server::MessageOutcome SendSound(const std::u16string& head, const std::vector<std::uint8_t>& place) {
        return DispatchUnits(1, head + vx::BytesToUnits(place));
    }
    // Tells who was sent anything at all, not what; the tests compare SentUnits for the content.
    std::vector<int> Hearing() {
        std::vector<int> ids;
        for (const int id : {1, 2, 3, 4})
            if (!SentUnits(id).empty()) ids.push_back(id);
        return ids;
    }
};

TEST_F(SoundRelay, GoesAsReceivedToTheOthersNearIt) {
    const auto place = PlaceBytes({5.5f, 5, 1});
    ASSERT_EQ(SendSound(u"40~!:12~!:2~!:", place), MessageOutcome::Served);
    EXPECT_EQ(Hearing(), std::vector<int>{2}) << "never the sender, the far or the not logged in";
    EXPECT_EQ(SentUnits(2), std::vector<std::u16string>{u"40~!:12~!:2~!:" + vx::BytesToUnits(place)});
}

// Cid is far away in x and y and still hears it, because a placeless sound looks at z alone.
TEST_F(SoundRelay, APlacelessSoundReachesTheOthersInTheCity) {
    Place(2, {0, 0, 0});
    Place(3, {90, 90, -1});
    ASSERT_EQ(SendSound(u"40~!:3~!:0~!:", PlaceBytes({0, 0, -1})), MessageOutcome::Served);
    EXPECT_EQ(Hearing(), (std::vector<int>{2, 3}));
}

TEST_F(SoundRelay, APlaceHoldingTheSeparatorIsReadWhole) {
    // X's units are "~!" and Y's first is ":": the place still ends at the message's end.
    const auto place = PlaceBytes(0x0021007Eu, 0x0000003Au, std::bit_cast<std::uint32_t>(1.0f));
    // Both patterns are tiny floats next to zero, so the sound lies practically at (0, 0, 1) and
    // Bea must stand there to hear it.
    Place(2, {0, 0, 1});
    ASSERT_EQ(SendSound(u"40~!:3~!:0~!:", place), MessageOutcome::Served);
    EXPECT_EQ(SentUnits(2), std::vector<std::u16string>{u"40~!:3~!:0~!:" + vx::BytesToUnits(place)});
}

struct MalformedSound {
    std::string name;
    std::u16string head;
    std::size_t placeBytes; // of a place near Bea; 0: no place field
};

// A place is twelve bytes, so 10, 14 and 18 are all refused. 40000 is a number but exceeds the
// 16-bit limit of 32767.
const MalformedSound kMalformedSounds[] = {
    {"PlaceShort", u"40~!:3~!:0~!:", 10},
    {"PlaceLong", u"40~!:3~!:0~!:", 14},
    {"NoPlace", u"40~!:3~!:0", 0},
    {"NoVariant", u"40~!:3", 0},
    {"SoundNoNumber", u"40~!:x~!:0~!:", 12},
    {"SoundBeyondInteger", u"40~!:40000~!:0~!:", 12},
    {"VariantNoNumber", u"40~!:3~!:y~!:", 12},
    {"PlaceAndMore", u"40~!:3~!:0~!:", 18},
};

class MalformedSoundRelay : public SoundRelay, public testing::WithParamInterface<MalformedSound> {};

TEST_P(MalformedSoundRelay, IsRefusedAndReachesNobody) {
    const MalformedSound& c = GetParam();
    std::vector<std::uint8_t> place;
    if (c.placeBytes > 0) {
        place = PlaceBytes({6, 5, 1});
        // Cuts the place or pads it with a filler byte. It starts as Bea's own cell, so that only
        // the malformed message can keep the sound from her.
        place.resize(c.placeBytes, 0x41);
    }
    EXPECT_EQ(SendSound(c.head, place), MessageOutcome::Refused);
    EXPECT_TRUE(Hearing().empty());
}
INSTANTIATE_TEST_SUITE_P(Chat, MalformedSoundRelay, testing::ValuesIn(kMalformedSounds), vxtest::ParamName());

} // namespace chat_service_test
