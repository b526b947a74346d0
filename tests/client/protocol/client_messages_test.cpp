// The messages the client sends: each struct writes the payload the server has always read
// (written out by hand below, as the protocol document lays it out, truth flags and closing
// separators included), reads back equal through its own field list, and goes out through the
// link as its code and fields apart.
#include "client/foundation/message_units.hpp"
#include "client/protocol/client_messages.hpp"
#include "platform/vbrt/vb_error.hpp"
#include "tests/client/protocol/message_case.hpp"
#include "tests/support/param_name.hpp"
#include "tests/support/service_fakes.hpp"

#include <gtest/gtest.h>

namespace client_message_structs {

namespace msg = vx::msg;
using vx::MessageField;
using vxtest::Case;
using vxtest::MessageCase;

// Raw records that hold the separator's units, so that only a read by length gets them back.
msg::Bytes Pattern(std::size_t size) {
    // Two bytes make one text unit, so callers pass an even size; the table below uses 6, 12, 44,
    // 62, 460 and 8768.
    msg::Bytes bytes(size);
    // The values climb by seven and wrap at 256, since the cast keeps the low byte: index 36 gives
    // 253, and index 37 gives 260, stored as 4. Neighbouring bytes differ, so a record shifted by
    // one place does not compare equal.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // Guards the six fixed writes; a shorter record would keep the plain pattern.
    if (size >= 6) {
        // With the low byte first these are the units ~!:, so a 6-byte record is nothing but a
        // separator. OwnMove then travels as 5~!:7~!:11~!:~!:~!:3, where cutting at each separator
        // would find two empty fields between 11 and 3 instead of the record.
        bytes[0] = '~', bytes[1] = 0, bytes[2] = '!', bytes[3] = 0, bytes[4] = ':', bytes[5] = 0;
    }
    return bytes;
}

// Takes the declared length and the number of bytes from the same template argument, so the two
// cannot drift apart.
template <std::size_t N> msg::Record<N> RecordOf() {
    return msg::Record<N>{Pattern(N)};
}

// Gives the text that RecordOf with the same N must produce inside a payload, two bytes to a unit:
// an N of 62 gives 31 units. Both helpers have to draw on Pattern, or the expected text no longer
// matches the record.
template <std::size_t N> std::u16string UnitsOf() {
    return vx::BytesToUnits(Pattern(N));
}

// Each row goes through Case, which keeps a copy of the struct for writing and for comparing. Some
// rows pin an edge: 3000000000 is past the 32-bit limit of 2147483647 and must not wrap, and the
// byte 0xF6 in the chat text must leave as the unit U+00F6. Nothing here notices a struct without
// a row, so a new message needs one added by hand.
std::vector<MessageCase> Cases() {
    using vx::ChatKind;
    // How a flag is written depends on the message: StoryIndexQuery sends True or False,
    // StoryIndexRecord sends -1 or 0, and LibraryItem sends one of each form. A last field left as
    // {} also differs from an empty text. TavernNoticeReport with {} stops at 32~!:45~!:7 with no
    // separator after it, while LogIn with an empty server password still ends in ~!:. Taking one
    // form for the other changes the payload.
    return {
        // Log-in and what is served before it.
        Case("ServerInfoRequest", msg::ServerInfoRequest{}, u"0"),
        Case("LogIn", msg::LogIn{"Kira", "0123456789ABCDEF012345", "pw", "server"},
             u"1~!:Kira~!:0123456789ABCDEF012345~!:pw~!:server"),
        Case("LogInWithoutServerPassword", msg::LogIn{"Kira", "ID", "pw", ""}, u"1~!:Kira~!:ID~!:pw~!:"),
        Case("VersionCheck", msg::VersionCheck{"QV", "1.02", "Vexmor"}, u"2~!:QV~!:1.02~!:Vexmor"),
        Case("UserListRequest", msg::UserListRequest{}, u"6"),
        Case("PingAnswered", msg::Ping{}, u"8"),
        Case("InstallationId", msg::InstallationId{"0123456789ABCDEF012345"}, u"20~!:0123456789ABCDEF012345"),
        Case("BanCheck", msg::BanCheck{"0123456789ABCDEF012345"}, u"21~!:0123456789ABCDEF012345"),
        Case("MasterListRequest", msg::MasterListRequest{}, u"35~!:35"),
        Case("GuildSpellTableRequest", msg::GuildSpellTableRequest{}, u"41~!:0"),
        Case("Echo", msg::Echo{}, u"45"),
        // Chat and the own player's state.
        Case("ChatWhisper", msg::ChatRequest{"7", ChatKind::Whisper, "Hurry up!"}, u"4~!:7~!:1~!:Hurry up!"),
        Case("ChatCodePage", msg::ChatRequest{"-1", ChatKind::Say, "B\xf6r"}, u"4~!:-1~!:0~!:B\u00f6r"),
        Case("ChatIgnoreToggleHasNoText", msg::ChatRequest{"7", ChatKind::Ignore, ""}, u"4~!:7~!:5~!:"),
        Case("OwnUserRecord", msg::OwnUserRecord{RecordOf<460>()}, u"5~!:5~!:" + UnitsOf<460>()),
        Case("OwnUserChanges", msg::OwnUserChanges{"|7|20|13|4"}, u"5~!:48~!:|7|20|13|4"),
        Case("OwnMove", msg::OwnMove{11, RecordOf<6>(), 3}, u"5~!:7~!:11~!:" + UnitsOf<6>() + u"~!:3"),
        Case("RemoveOwnFigure", msg::RemoveOwnFigure{}, u"5~!:8"),
        Case("ActionStatus", msg::ActionStatus{2}, u"50~!:2"),
        Case("TavernNoticeJoined", msg::TavernNoticeReport{45, 7, {}}, u"32~!:45~!:7"),
        Case("TavernNoticeLeftToAnotherGroup", msg::TavernNoticeReport{46, 7, "3"}, u"32~!:46~!:7~!:3"),
        Case("CharacterData", msg::CharacterData{RecordOf<8768>()}, u"49~!:" + UnitsOf<8768>()),
        // Requests to another player and their replies.
        Case("GiveGoldRequest", msg::GiveGoldRequest{"4", 250}, u"12~!:4~!:250"),
        Case("GiveGoldReply", msg::GiveGoldReply{"4", "11", "250"}, u"13~!:4~!:11~!:250"),
        Case("GiveGoldReplyWithoutAmount", msg::GiveGoldReply{"4", "12", {}}, u"13~!:4~!:12"),
        Case("GiveItemRequest", msg::GiveItemRequest{"4", RecordOf<62>()}, u"14~!:4~!:" + UnitsOf<62>()),
        Case("GiveItemReply", msg::GiveItemReply{"4", "12"}, u"15~!:4~!:12"),
        Case("RaiseRequestAtTheMorgue", msg::RaiseRequest{"4", -1}, u"16~!:4~!:-1"),
        Case("RaiseReply", msg::RaiseReply{"4", "1"}, u"17~!:4~!:1"),
        Case("PickUp", msg::PickUpRequest{"4", msg::PickUpAction::PickUp, {}}, u"18~!:4~!:15"),
        Case("Drop", msg::PickUpRequest{"4", msg::PickUpAction::Drop, RecordOf<6>()},
             u"18~!:4~!:16~!:" + UnitsOf<6>()),
        Case("CarrierMoved", msg::PickUpRequest{"4", msg::PickUpAction::CarrierMoved, RecordOf<6>()},
             u"18~!:4~!:17~!:" + UnitsOf<6>()),
        Case("PickUpReply", msg::PickUpReply{"4", 18}, u"19~!:4~!:18"),
        Case("CastSpellOnTheWholeParty", msg::CastSpellRequest{"4", 12, 3, true}, u"24~!:4~!:12~!:3~!:True"),
        Case("CastSpellOnOne", msg::CastSpellRequest{"4", 12, 3, false}, u"24~!:4~!:12~!:3~!:False"),
        Case("RescueCarriedOutByAnother", msg::CastSpellRequest{"4", 12, -1, {}}, u"24~!:4~!:12~!:-1"),
        Case("SpellReply", msg::SpellReply{"4", 1}, u"25~!:4~!:1"),
        // Billboard.
        Case("BountiesRequest", msg::BountiesRequest{}, u"27~!:21"),
        Case("PostBounty", msg::PostBounty{0, 17, 1, 500, "A sword", "kira@x"},
             u"27~!:23~!:0~!:17~!:1~!:500~!:A sword~!:kira@x"),
        Case("PostBountyWithoutContact", msg::PostBounty{1, 5, 0, 17, "Gold", ""},
             u"27~!:23~!:1~!:5~!:0~!:17~!:Gold~!:"),
        Case("PersonalMessagesRequest", msg::PersonalMessagesRequest{}, u"27~!:24"),
        Case("PostPersonalMessage", msg::PostPersonalMessage{"Bela", "bela", "", "Hello"},
             u"27~!:26~!:Bela~!:bela~!:~!:Hello"),
        Case("MessageToAdministrator", msg::MessageToAdministrator{"Help"}, u"27~!:27~!:Help"),
        Case("DeleteBounty", msg::DeleteBounty{9}, u"27~!:28~!:9"),
        Case("DeletePersonalMessage", msg::DeletePersonalMessage{9}, u"27~!:29~!:9"),
        // Stores, guilds and records.
        Case("ItemStockRequest", msg::ItemStockRequest{}, u"29~!:30"),
        Case("CompanionStockRequest", msg::CompanionStockRequest{}, u"29~!:33"),
        Case("ItemSold", msg::StoreTrade{32, 14, 1, 2, 1}, u"29~!:32~!:14~!:1~!:2~!:1"),
        Case("CompanionBought", msg::StoreTrade{35, 3, 0, 0, 1}, u"29~!:35~!:3~!:0~!:0~!:1"),
        Case("GuildLogRequest", msg::GuildLogRequest{1}, u"30~!:38~!:1"),
        Case("GuildLogRecordEndsInASeparator", msg::GuildLogRecord{"Kira", 3, "Joined"},
             u"30~!:40~!:Kira~!:3~!:Joined~!:"),
        Case("GuildLogRecordWithoutText", msg::GuildLogRecord{"Kira", 3, ""}, u"30~!:40~!:Kira~!:3~!:~!:"),
        Case("GuildMasterRequest", msg::GuildMasterRequest{2}, u"31~!:42~!:2"),
        Case("GuildLevelReportBeyondALong", msg::GuildLevelReport{2, 14, 3000000000LL},
             u"31~!:43~!:2~!:14~!:3000000000"),
        Case("StoryIndexQueryCurrent", msg::StoryIndexQuery{4, true}, u"38~!:0~!:4~!:True"),
        Case("StoryIndexQueryDone", msg::StoryIndexQuery{4, false}, u"38~!:0~!:4~!:False"),
        Case("StoryIndexRecordCurrent", msg::StoryIndexRecord{6, true}, u"38~!:1~!:6~!:-1"),
        Case("StoryIndexRecordDone", msg::StoryIndexRecord{7, false}, u"38~!:1~!:7~!:0"),
        Case("NewsCountRequest", msg::NewsCountRequest{}, u"38~!:2"),
        Case("BillboardNewsCountRequestEndsInASeparator", msg::BillboardNewsCountRequest{}, u"38~!:2~!:"),
        Case("NewsEntryRequest", msg::NewsEntryRequest{3}, u"38~!:3~!:3"),
        Case("AddNewsEntry", msg::AddNewsEntry{"** opened the gate."}, u"38~!:4~!:** opened the gate."),
        Case("SeerRequest", msg::SeerRequest{1234}, u"39~!:1234"),
        Case("SoundReport", msg::SoundReport{7, 1, RecordOf<12>()}, u"40~!:7~!:1~!:" + UnitsOf<12>()),
        Case("SpellTaughtReport", msg::SpellTaughtReport{21, 3}, u"41~!:1~!:21~!:3"),
        Case("HallEntryRequest", msg::HallEntryRequest{6}, u"42~!:0~!:6"),
        Case("HallRecordBroken", msg::HallRecordBroken{0, "1234.5"}, u"42~!:1~!:0~!:1234.5"),
        Case("CompanionAppearedReport", msg::CompanionAppearedReport{2, RecordOf<6>()},
             u"43~!:5~!:2~!:" + UnitsOf<6>()),
        Case("CompanionGoneReport", msg::CompanionGoneReport{2}, u"43~!:6~!:2"),
        Case("LibraryItem", msg::LibraryItem{17, 3, -2, true, false}, u"44~!:0~!:17~!:3~!:-2~!:-1~!:False"),
        Case("LibraryMonster", msg::LibraryMonster{RecordOf<44>(), -1, 0, -1, true, 4},
             u"44~!:1~!:" + UnitsOf<44>() + u"~!:-1~!:0~!:-1~!:True~!:4"),
        Case("LibraryRequest", msg::LibraryRequest{1}, u"44~!:2~!:1"),
        // The shared dungeon and the group.
        Case("DoorOpenedReport", msg::DoorOpenedReport{RecordOf<12>(), 2},
             u"36~!:0~!:" + UnitsOf<12>() + u"~!:2"),
        Case("GroupQuery", msg::GroupQuery{5}, u"36~!:1~!:0~!:5"),
        Case("SubGroupReplaced", msg::SubGroupReplaced{5, 2, RecordOf<44>()},
             u"36~!:1~!:1~!:5~!:2~!:" + UnitsOf<44>()),
        Case("ChestQuery", msg::ChestQuery{5}, u"36~!:1~!:2~!:5"),
        Case("MonstersRemovedReport", msg::MonstersRemovedReport{5, 2, 1, false, true},
             u"36~!:1~!:4~!:5~!:2~!:1~!:0~!:-1"),
        Case("ChestOpenedReport", msg::ChestOpenedReport{5}, u"36~!:1~!:5~!:5"),
        Case("TrapWentOffReport", msg::TrapWentOffReport{5, 16}, u"36~!:1~!:6~!:5~!:16"),
        Case("TrapRemoved", msg::TrapRemoved{5}, u"36~!:1~!:8~!:5"),
        Case("ChestUnlocked", msg::ChestUnlocked{5}, u"36~!:1~!:9~!:5"),
        Case("CombatStarted", msg::CombatStarted{5}, u"36~!:2~!:0~!:5"),
        Case("CombatRoundComplete", msg::CombatRoundComplete{5}, u"36~!:2~!:1~!:5"),
        Case("DungeonEffectReport",
             msg::DungeonEffectReport{3, RecordOf<12>(), "2", "7", "1", "4", "12", "0", true, "1.5", "0"},
             u"36~!:5~!:3~!:" + UnitsOf<12>() + u"~!:2~!:7~!:1~!:4~!:12~!:0~!:True~!:1.5~!:0"),
        Case("GroupChangeToTheCity", msg::GroupChange{-1}, u"37~!:-1"),
        // Party.
        Case("JoinParty", msg::JoinParty{"4"}, u"47~!:0~!:4"),
        Case("LeaveParty", msg::LeaveParty{}, u"47~!:1"),
        Case("KickFromParty", msg::KickFromParty{"4"}, u"47~!:6~!:4"),
        Case("LeaveMemberBehind", msg::LeaveMemberBehind{"4"}, u"47~!:8~!:4"),
        Case("LeaderMovedReport", msg::LeaderMovedReport{RecordOf<6>(), 2},
             u"47~!:9~!:" + UnitsOf<6>() + u"~!:2"),
        Case("LeaderTeleported", msg::LeaderTeleported{RecordOf<6>()}, u"47~!:10~!:" + UnitsOf<6>()),
    };
}

// Carries only the row. The plain TEST cases further down share the suite name but not this class:
// TEST derives from testing::Test, and the instantiation prefix keeps the parameterized suite
// apart from them.
class ClientMessageStructs : public testing::TestWithParam<MessageCase> {};

TEST_P(ClientMessageStructs, WriteThePayloadTheServerReadsAndReadItBack) {
    // Runs Payload on the copy of the struct held by the row, so the code, any sub-code and the
    // separators come from the struct's own description.
    const std::u16string written = GetParam().write();
    // EXPECT instead of ASSERT lets a wrong payload still go through the read below, so one run
    // shows both results.
    EXPECT_EQ(written, GetParam().expected);
    // Reads the text just written, not the expected one, which tests the field list in both
    // directions. Equality sees only the struct's members, so a closing separator such as the one
    // after GuildLogRecord is held by the text comparison above. A refused read throws, and gtest
    // reports that as a failure as well.
    EXPECT_TRUE(GetParam().readsBack(written));
}

// Each becomes part of the suite name, as in Each/ClientMessageStructs, which is what a test
// filter has to match. gtest accepts no duplicate parameter names within a suite.
INSTANTIATE_TEST_SUITE_P(Each, ClientMessageStructs, testing::ValuesIn(Cases()), vxtest::ParamName());

// The kinds only the client's messages use refuse what is not theirs, by field and reason.
struct RefusalCase {
    std::string name;
    // The complete message with its code, since the code itself may be what is refused.
    std::u16string payload;
    // Bound to one struct by Reads, and expected to throw.
    std::function<void(vx::MessageReader&)> read;
    // Counted from 0 at the code: in 38~!:0~!:4~!:-1 the code is field 0, the sub-code 1, the
    // index 2 and the flag 3.
    std::size_t field;
    // Compared in full, so rewording a reason in the reader means changing the row too.
    std::string reason;
};

// Hides the message type behind one function signature, so that rows for different structs fit
// into one table. The struct that was read is dropped, because only the error matters here.
template <class Message> std::function<void(vx::MessageReader&)> Reads() {
    return [](vx::MessageReader& reader) { static_cast<void>(msg::Read<Message>(reader)); };
}

// A row names the first field that does not fit. For a wrong code that is field 0, and for a wrong
// sub-code field 1: the payload 38~!:2~!: carries sub-code 2 where StoryIndexQuery has 0.
std::vector<RefusalCase> Refusals() {
    // The flag of StoryIndexQuery takes only the words as they are written, so -1 and true in
    // lower case are both refused. A number left empty at the end counts as absent:
    // 31~!:43~!:2~!:14~!: holds four fields, 0 to 3, and field 4 is missing. Twenty nines exceed
    // the 64-bit limit of 9223372036854775807 and are refused as no number, not cut down to fit.
    return {
        {"TruthAsANumber", u"38~!:0~!:4~!:-1", Reads<msg::StoryIndexQuery>(), 3, "no truth value"},
        {"TruthInLowerCase", u"38~!:0~!:4~!:true", Reads<msg::StoryIndexQuery>(), 3, "no truth value"},
        {"TruthMissing", u"38~!:0~!:4", Reads<msg::StoryIndexQuery>(), 3, "missing (3 fields there)"},
        {"WideNumberWithText", u"31~!:43~!:2~!:14~!:12x", Reads<msg::GuildLevelReport>(), 4, "no number"},
        {"WideNumberEmpty", u"31~!:43~!:2~!:14~!:", Reads<msg::GuildLevelReport>(), 4,
         "missing (4 fields there)"},
        {"WideNumberPastSixtyFourBits", u"31~!:43~!:2~!:14~!:99999999999999999999",
         Reads<msg::GuildLevelReport>(), 4, "no number"},
        {"NewsCountOfTheBillboardIsNoStoryQuery", u"38~!:2~!:", Reads<msg::StoryIndexQuery>(), 1,
         "another sub-code"},
        {"LogInOnAVersionCheck", u"2~!:QV~!:1.02~!:Vexmor", Reads<msg::LogIn>(), 0, "another code"},
    };
}

class ClientStructRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(ClientStructRefusals, NameTheFieldAndTheReason) {
    // Built outside the try block, so only an error from the read itself is compared with the row.
    vx::MessageReader reader(GetParam().payload);
    try {
        GetParam().read(reader);
        // Reached only when nothing was thrown. Without it a read that wrongly succeeds would pass
        // the test. An exception of another type is not caught below and fails the test through
        // gtest.
        FAIL() << "read a message that does not fit the struct";
    } catch (const vx::MessageError& error) {
        // Both parts are checked, as the same reason can arise at different fields: "no number"
        // alone would not tell which field was refused.
        EXPECT_EQ(error.field(), GetParam().field);
        EXPECT_EQ(error.reason(), GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Each, ClientStructRefusals, testing::ValuesIn(Refusals()), vxtest::ParamName());

// GiveItemRequest holds a 62-byte record, which is 31 units. The 60 bytes here make 30 units of
// 0x0101, one short, and none of them looks like a separator, so the length alone causes the
// refusal.
TEST(ClientMessageStructs, ARecordShortOfItsLengthIsRefused) {
    const std::u16string payload = u"14~!:4~!:" + vx::BytesToUnits(msg::Bytes(60, 1));
    vx::MessageReader reader(payload);
    EXPECT_THROW(static_cast<void>(msg::Read<msg::GiveItemRequest>(reader)), vx::MessageError);
}

// A struct goes out through the link as its code and its fields apart, texts apart from raw
// bytes; a send that failed is reported as the code-and-fields send reports it.
TEST(ClientMessageStructs, GoOutThroughTheLinkAsTheirCodeAndFields) {
    vxtest::RecordingServerLink link;
    // Declared after the link, so it is destroyed first and does not outlast the object it refers
    // to.
    vx::ScopedService<vx::ServerLink> installed(link);
    // Uses the throwing form of the send; a failure here would leave the test at once.
    vx::LinkToServer().Send(
        msg::PickUpRequest{"4", msg::PickUpAction::Drop, msg::Record<6>{{1, 0, 2, 0, 3, 0}}});
    // The -1 is a value and is sent, while the field left as {} must add nothing to the list.
    EXPECT_TRUE(vx::TrySendToServer(msg::CastSpellRequest{"4", 12, -1, {}}));
    // ASSERT, because the lines below index into the list and must not run when a message is
    // absent.
    ASSERT_EQ(link.sent.size(), 2u);
    // The code comes first as a text like the others, and 16 is the number of the Drop action. The
    // record stays raw bytes, and no separator appears because the fields are still apart.
    EXPECT_EQ(link.sent[0],
              (std::vector<MessageField>{MessageField::Text("18"), MessageField::Text("4"),
                                         MessageField::Text("16"), MessageField::Raw({1, 0, 2, 0, 3, 0})}));
    // Four fields and no fifth: an empty text at the end would compare unequal.
    EXPECT_EQ(link.sent[1], (std::vector<MessageField>{MessageField::Text("24"), MessageField::Text("4"),
                                                       MessageField::Text("12"), MessageField::Text("-1")}));

    // From here on the link turns sends away. The same failure shows in two ways: TrySendToServer
    // returns false, and Send throws vb::RuntimeError.
    link.refuse = true;
    EXPECT_FALSE(vx::TrySendToServer(msg::Echo{}));
    EXPECT_THROW(vx::LinkToServer().Send(msg::Echo{}), vb::RuntimeError);
    // Still the two messages from before, so neither refused send was recorded.
    EXPECT_EQ(link.sent.size(), 2u);
}

} // namespace client_message_structs
