// The messages as structs: each struct's field list writes the payload the peers have always
// read (the texts below are written out by hand, as the protocol document lays them out), and
// reading that payload through the same list gives the struct back.
#include "client/foundation/message_units.hpp"
#include "client/protocol/client_messages.hpp"
#include "client/protocol/message_framing.hpp"
#include "client/protocol/messages.hpp"
#include "tests/client/protocol/message_case.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

namespace message_structs {

namespace msg = vx::msg;
using vxtest::Case;
using vxtest::MessageCase;

// Taken as 16-bit units with the low byte first, the first three units of this record are '~', '!'
// and ':', the same text that separates fields. A reader that split the whole payload at
// separators would cut the record in two, so it has to be taken by its length of twelve bytes, six
// units.
const msg::Bytes kCellWithSeparator{'~', 0, '!', 0, ':', 0, 1, 0, 2, 0, 3, 0};
const msg::Bytes kTreasure(28, 7);
const msg::Bytes kPlace{1, 0, 2, 0, 3, 0};
// The separator starts at byte 44, an even offset, so its six bytes fill units 22, 23 and 24
// exactly. At an odd offset each character would straddle two units, and the payload would hold no
// separator to stumble over.
const msg::Bytes kMonstersWithSeparator = [] {
    msg::Bytes bytes(176, 5);
    bytes[44] = '~', bytes[45] = 0, bytes[46] = '!', bytes[47] = 0, bytes[48] = ':', bytes[49] = 0;
    return bytes;
}();
// A server description whose name holds the separator.
const msg::Bytes kServerInfo = [] {
    // The name goes in at byte 8, which is unit 4, so its separator lies in units 5 to 7.
    // Everything around it stays zero, and those zero units have to travel and come back as well.
    msg::Bytes bytes(874, 0);
    const msg::Bytes name{'D', 0, '~', 0, '!', 0, ':', 0, 'H', 0};
    std::copy(name.begin(), name.end(), bytes.begin() + 8);
    return bytes;
}();
const msg::Bytes kStockEntry{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0};
const msg::Bytes kStockEntryWithSeparator{'~', 0, '!', 0, ':', 0, 4, 0, 5, 0, 6, 0, 7, 0};
const msg::Bytes kUserRecord(460, 9);
// Built from the two stock entries, which works because namespace-scope objects of one file are
// initialised in the order of their definitions. The entry that opens with the separator comes
// second, so "~!:" follows directly on the first record in the payload although nothing separates
// the two.
const decltype(msg::StockList::entries) kTwoStockEntries{
    {msg::Record<14>{kStockEntry}, msg::Record<14>{kStockEntryWithSeparator}}};

// An unset optional and an empty text are written differently. LogInAnswer{4, {}} gives "1~!:4",
// with no separator after the 4, while NewsEntry{"4", ""} gives "38~!:3~!:4~!:", where the last
// separator stands for the empty text. A field changed from one sort to the other breaks its case
// here.
std::vector<MessageCase> Cases() {
    // In the lists the count is followed by its separator even at zero, as in "29~!:33~!:0~!:",
    // and the records then run on without separators between them. Some other messages, CastSpell
    // and Bounty among them, end in a separator of their own, which has to be kept.
    return {
        Case("UserCount", msg::UserCount{3}, u"3~!:3"),
        Case("LogInAccepted", msg::LogInAnswer{1, 17}, u"1~!:1~!:17"),
        Case("LogInRefused", msg::LogInAnswer{4, {}}, u"1~!:4"),
        Case("VersionAcceptedAsksPassword", msg::VersionAccepted{1, "1"}, u"2~!:1~!:1"),
        Case("VersionAccepted", msg::VersionAccepted{}, u"2~!:1"),
        Case("VersionRefused", msg::VersionRefused{2, "QV", "1.02", "Vexmor"}, u"2~!:2~!:QV~!:1.02~!:Vexmor"),
        Case("MasterListEmpty", msg::MasterList{}, u"35~!:0~!:"),
        Case("ChatLine", msg::Chat{vx::ChatKind::Say, "Anna -- \"Hi\""}, u"4~!:0~!:Anna -- \"Hi\""),
        Case("ChatCodePage", msg::Chat{vx::ChatKind::Whisper, "B\xf6r"}, u"4~!:1~!:B\u00f6r"),
        Case("UserGone", msg::UserGone{12}, u"5~!:6~!:12"),
        Case("UserMoved", msg::UserMoved{4, u"11", {kPlace}, u"2"},
             u"5~!:7~!:4~!:11~!:" + vx::BytesToUnits(kPlace) + u"~!:2"),
        Case("Ping", msg::Ping{}, u"8"),
        Case("GiveGoldPassedOn", msg::GiveGold{9, u"250"}, u"12~!:9~!:250"),
        Case("GiveItemAnswerCarriesItsCode", msg::RelayAnswer{vx::MessageCode::GiveItemAnswer, u"1", 5},
             u"15~!:1~!:5"),
        Case("CastSpellEndsInASeparator", msg::CastSpell{3, u"14", u"2"}, u"24~!:3~!:14~!:2~!:"),
        Case("PickUpPassesEveryField", msg::PickUpCharacter{3, {u"a", u"", u"b"}}, u"18~!:3~!:a~!:~!:b"),
        Case("PickUpPassedOn", msg::PickUpPassedOn{3, msg::PickUpAction::PickUp, {}}, u"18~!:3~!:15"),
        Case("DropPassedOn", msg::PickUpPassedOn{3, msg::PickUpAction::Drop, msg::RecordOrField<6>{kPlace}},
             u"18~!:3~!:16~!:" + vx::BytesToUnits(kPlace)),
        Case("ServerInfoHoldingTheSeparator", msg::ServerInfo{kServerInfo},
             u"0~!:" + vx::BytesToUnits(kServerInfo)),
        Case("ServerInfoCutShort", msg::ServerInfo{msg::Bytes{9, 0, 20, 0}}, u"0~!:\u0009\u0014"),
        Case("ServerInfoWithoutItsRecord", msg::ServerInfo{}, u"0"),
        Case("Bounty", msg::Bounty{7, "a@b", "", 1, 50, "Kira", "Wanted", "kira", "1/2/2026", 0, 12},
             u"27~!:22~!:7~!:a@b~!:~!:1~!:50~!:Kira~!:Wanted~!:kira~!:1/2/2026~!:0~!:12~!:"),
        Case("PersonalMessageAnswer", msg::PersonalMessageAnswer{2}, u"27~!:26~!:2"),
        Case("TradeRefused", msg::TradeRefused{}, u"29~!:2"),
        Case("ItemStock", msg::StockList{30, kTwoStockEntries},
             u"29~!:30~!:2~!:" + vx::BytesToUnits(kStockEntry) + vx::BytesToUnits(kStockEntryWithSeparator)),
        Case("CompanionStockEmpty", msg::StockList{33, {}}, u"29~!:33~!:0~!:"),
        Case("ItemStockChanged", msg::StockChanged{31, 4, {kStockEntry}, 1},
             u"29~!:31~!:4~!:" + vx::BytesToUnits(kStockEntry) + u"~!:1"),
        Case("CompanionStockChanged", msg::StockChanged{34, 4, {kStockEntryWithSeparator}, {}},
             u"29~!:34~!:4~!:" + vx::BytesToUnits(kStockEntryWithSeparator)),
        Case("GuildLevelAnswer", msg::GuildLevelAnswer{1}, u"31~!:1~!:"),
        Case("TavernNoticeWithNote", msg::TavernNotice{"46", "3", 8, "4"}, u"32~!:46~!:3~!:8~!:4"),
        Case("TavernNotice", msg::TavernNotice{"45", "3", 8, {}}, u"32~!:45~!:3~!:8"),
        Case("DoorOpenedCellHoldsTheSeparator", msg::DoorOpened{{kCellWithSeparator}, u"2"},
             u"36~!:0~!:" + vx::BytesToUnits(kCellWithSeparator) + u"~!:2"),
        Case("GoldShare", msg::GoldShare{5, "Kira", {kTreasure}, 9},
             u"36~!:1~!:7~!:5~!:Kira~!:" + vx::BytesToUnits(kTreasure) + u"~!:9"),
        Case("CombatTurn", msg::CombatTurn{6}, u"36~!:2~!:0~!:6"),
        Case("GroupContentsMonstersHoldTheSeparator",
             msg::GroupContents{4, {kMonstersWithSeparator}, "0.25", "A"},
             u"36~!:1~!:0~!:4~!:" + vx::BytesToUnits(kMonstersWithSeparator) + u"~!:0.25~!:A"),
        Case("ChestContentsGroupPassedOn", msg::ChestContents{u"04", {kTreasure}},
             u"36~!:1~!:2~!:04~!:" + vx::BytesToUnits(kTreasure)),
        Case("GroupRefused", msg::GroupRefused{2, 4, u"2"}, u"36~!:1~!:2~!:4~!:2"),
        Case("MonstersRemovedPassedOn", msg::MonstersRemoved{u"4", u"0", u"2", 9, u"True", u"0"},
             u"36~!:1~!:4~!:4~!:0~!:2~!:9~!:True~!:0"),
        Case("TrapWentOff", msg::TrapWentOff{u"4", u"15"}, u"36~!:1~!:6~!:4~!:15"),
        Case("TrapWentOffWithoutItsKind", msg::TrapWentOff{u"4", {}}, u"36~!:1~!:6~!:4"),
        Case("PartyJoined", msg::PartyJoined{5, 2, "3"}, u"47~!:0~!:5~!:2~!:3"),
        Case("LeaderMoved", msg::LeaderMoved{{kPlace}, u"4"},
             u"47~!:9~!:" + vx::BytesToUnits(kPlace) + u"~!:4"),
        Case("EffectPassedOn",
             msg::DungeonEffect{
                 u"05", u"3", {kCellWithSeparator}, u"0", u"7", u"", u"2", u"x", u"1", u"True", u"1.5", u""},
             u"36~!:05~!:3~!:" + vx::BytesToUnits(kCellWithSeparator) +
                 u"~!:0~!:7~!:~!:2~!:x~!:1~!:True~!:1.5~!:~!:"),
        Case("StoryIndex", msg::StoryIndex{"12", -1}, u"38~!:0~!:12~!:-1"),
        Case("NewsEntryWithoutText", msg::NewsEntry{"4", ""}, u"38~!:3~!:4~!:"),
        Case("SeerFound", msg::SeerAnswer{-1, msg::Record<6>{kPlace}},
             u"39~!:-1~!:" + vx::BytesToUnits(kPlace)),
        Case("SeerNotFound", msg::SeerAnswer{0, {}}, u"39~!:0"),
        Case("LibraryEmptyPassesItsKindOn", msg::LibraryList{"01", {}}, u"44~!:2~!:01~!:0~!:"),
        Case("OneUserRecord", msg::UserRecords{{{msg::Record<460>{kUserRecord}}}},
             u"5~!:5~!:1~!:" + vx::BytesToUnits(kUserRecord)),
        Case("GameMessageBox", msg::GameMessage{0, "\"Won\"", "As the battle ends..."},
             u"46~!:0~!:\"Won\"~!:As the battle ends..."),
        Case("GameMessageLog", msg::GameMessage{1, "\"Won\"", {}}, u"46~!:1~!:\"Won\""),
        Case("PartyMemberKicked", msg::PartyMemberGone{6, 11}, u"47~!:6~!:11"),
        Case("RemoteUserInfo", msg::RemoteUserInfo{3, "|7|20"}, u"48~!:3~!:|7|20"),
        Case("RemoteUserInfoEndsAtTheId", msg::RemoteUserInfo{3, {}}, u"48~!:3"),
        Case("FigureRemoved", msg::FigureRemoved{32767}, u"5~!:8~!:32767"),
        Case("CharacterRequest", msg::CharacterRequest{}, u"49"),
    };
}

class MessageStructs : public testing::TestWithParam<MessageCase> {};

// The text read back is the one just written, not the expected one. Both checks are non-fatal, so
// a wrong payload still shows whether the struct survives its own round trip.
TEST_P(MessageStructs, WriteThePayloadThePeersReadAndReadItBack) {
    const std::u16string written = GetParam().write();
    EXPECT_EQ(written, GetParam().expected);
    EXPECT_TRUE(GetParam().readsBack(written));
}

// The case names become part of the test names, so within a suite they have to be unique and made
// of letters, digits or underscores, as googletest demands.
INSTANTIATE_TEST_SUITE_P(Each, MessageStructs, testing::ValuesIn(Cases()), vxtest::ParamName());

// The field is counted from zero with the message code as field 0. In "5~!:6~!:x" the code is
// field 0, the sub-code field 1 and the x field 2.
struct RefusalCase {
    std::string name;
    std::u16string payload;
    std::size_t field;
    std::string reason;
};

// The cases fail one field further along each time: the code, the sub-code, then the value. For a
// missing field the index equals the number of fields present, so "5~!:6" has two fields and it is
// field 2 that is missing.
const RefusalCase kRefusals[] = {
    {"AnotherCode", u"4~!:6~!:12", 0, "another code"},
    {"AnotherSubCode", u"5~!:8~!:12", 1, "another sub-code"},
    {"NumberNoNumber", u"5~!:6~!:x", 2, "no number"},
    {"MissingField", u"5~!:6", 2, "missing (2 fields there)"},
};

class StructRefusals : public testing::TestWithParam<RefusalCase> {};

// FAIL returns from the test, so a read that succeeds by mistake does not reach the checks in the
// handler. An exception of another type is not caught here, and googletest then reports it as a
// failure.
TEST_P(StructRefusals, NameTheFieldAndTheReason) {
    vx::MessageReader reader(GetParam().payload);
    try {
        static_cast<void>(msg::Read<msg::UserGone>(reader));
        FAIL() << "read a message that is not a UserGone";
    } catch (const vx::MessageError& error) {
        EXPECT_EQ(error.field(), GetParam().field);
        EXPECT_EQ(error.reason(), GetParam().reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Each, StructRefusals, testing::ValuesIn(kRefusals), vxtest::ParamName());

// An empty text that ends a message leaves only its separator; a message that stops before
// the text never wrote it.
struct LastTextCase {
    std::string name;
    std::u16string payload;
    std::optional<std::string> text; // none: refused as missing
};

// The second case has one more separator after the empty text. The text still ends where that
// separator begins, and the empty field after it is ignored rather than refused.
const LastTextCase kLastTexts[] = {
    {"WrittenEmpty", u"38~!:3~!:4~!:", ""},
    {"WrittenEmptyThenAnEmptyField", u"38~!:3~!:4~!:~!:", ""},
    {"Written", u"38~!:3~!:4~!:news", "news"},
    {"NeverWritten", u"38~!:3~!:4", std::nullopt},
};

class LastTexts : public testing::TestWithParam<LastTextCase> {};

// A news entry is the code, the sub-code, one text and then the text under test, which makes the
// latter field 3. That is why the refusal names field 3 and counts three fields there.
TEST_P(LastTexts, AreEmptyOnlyWhereTheirSeparatorWasWritten) {
    vx::MessageReader reader(GetParam().payload);
    if (GetParam().text) {
        EXPECT_EQ(msg::Read<msg::NewsEntry>(reader).text, *GetParam().text);
        return;
    }
    try {
        static_cast<void>(msg::Read<msg::NewsEntry>(reader));
        FAIL() << "read a text that was never written";
    } catch (const vx::MessageError& error) {
        EXPECT_EQ(error.field(), 3u);
        EXPECT_EQ(error.reason(), "missing (3 fields there)");
    }
}

INSTANTIATE_TEST_SUITE_P(Each, LastTexts, testing::ValuesIn(kLastTexts), vxtest::ParamName());

// The description's code is read as the dispatch picks it: any field 0 that Val reads as 0.
TEST(MessageStructs, TheServerInfoCodeIsReadAsTheDispatchReadsIt) {
    // All three payloads pass: "0" plainly, " 0" because blanks are skipped, and "x" because a
    // text without a number counts as 0. A UserGone is stricter and refuses an x where it wants a
    // number.
    for (const std::u16string payload : {u"0~!:ab", u" 0~!:ab", u"x~!:ab"}) {
        vx::MessageReader reader(payload);
        const auto read = msg::Read<msg::ServerInfo>(reader);
        ASSERT_TRUE(read.info.has_value());
        // The two units "ab" are four bytes, far short of a full description, and are still
        // accepted. This record is kept at whatever length it came.
        EXPECT_EQ(read.info->bytes, vx::UnitsToBytes(u"ab"));
    }
    // Leniency stops at the value: "1" is read as 1, which is not the description's code, so the
    // read has to throw.
    const std::u16string another = u"1~!:ab";
    vx::MessageReader reader(another);
    EXPECT_THROW(static_cast<void>(msg::Read<msg::ServerInfo>(reader)), vx::MessageError);
}

// What a client sends as a pick-up, passed on by the server, reads back as it was sent but
// for the sender in place of the target.
TEST(MessageStructs, APickUpRequestPassedOnReadsBackAsItWasSent) {
    // The request names its target, 4. The server's read takes that number off and keeps what
    // follows as plain fields, without looking into the action or the place.
    const std::u16string sent = msg::Payload(msg::PickUpRequest{"4", msg::PickUpAction::Drop, {{kPlace}}});
    vx::MessageReader atServer(sent);
    const auto passed = msg::Read<msg::PickUpCharacter>(atServer);
    // The kept fields go out again unchanged behind the sender, 7. Only the last read gives them a
    // meaning, so any loss on the way through the server would show as a different action or
    // place.
    const std::u16string relayed = msg::Payload(msg::PickUpCharacter{7, passed.fields});
    vx::MessageReader atTarget(relayed);
    EXPECT_EQ(msg::Read<msg::PickUpPassedOn>(atTarget),
              (msg::PickUpPassedOn{7, msg::PickUpAction::Drop, msg::RecordOrField<6>{kPlace}}));
}

// A pick-up's action is read as the language's Val reads a number and kept whole; its place is
// no place unless it is six bytes.
struct PickUpReadCase {
    std::string name;
    std::u16string fields; // after the code and the sender
    std::int32_t action;
    std::optional<msg::Bytes> place;
};

// A place is three units. "~!:" after the action's separator is itself three units and is taken as
// the place, and "abc~!:x" gives "abc" with the rest ignored. "ab" and "abcd" are kept with their
// four and eight bytes instead of being dropped, so the reader of the message must ask Whole()
// before using them.
const PickUpReadCase kPickUpReads[] = {
    {"ActionAmongBlanks", u" 17 ", 17, std::nullopt},
    {"ActionNoNumber", u"x", 0, std::nullopt},
    {"ActionOutsideTheKinds", u"99", 99, std::nullopt},
    {"PlaceOfSixBytes", u"16~!:abc", 16, vx::UnitsToBytes(u"abc")},
    {"PlaceOfFourBytes", u"16~!:ab", 16, vx::UnitsToBytes(u"ab")},
    {"PlaceOfEightBytes", u"16~!:abcd", 16, vx::UnitsToBytes(u"abcd")},
    {"PlaceHoldingTheSeparator", u"16~!:~!:", 16, vx::UnitsToBytes(u"~!:")},
    {"PlaceThenMore", u"16~!:abc~!:x", 16, vx::UnitsToBytes(u"abc")},
};

class PickUpReads : public testing::TestWithParam<PickUpReadCase> {};

TEST_P(PickUpReads, TakeTheActionLenientlyAndOnlyAWholePlace) {
    const std::u16string payload = u"18~!:3~!:" + GetParam().fields;
    vx::MessageReader reader(payload);
    const auto read = msg::Read<msg::PickUpPassedOn>(reader);
    EXPECT_EQ(read.sender, 3);
    EXPECT_EQ(read.action.number, GetParam().action);
    // This check is fatal because the lines below dereference both places. Once it has passed,
    // both are there or both are absent, and the early return covers the second case.
    ASSERT_EQ(read.place.has_value(), GetParam().place.has_value());
    if (!read.place) return;
    EXPECT_EQ(read.place->bytes, *GetParam().place);
    EXPECT_EQ(read.place->Whole(), GetParam().place->size() == 6);
}

INSTANTIATE_TEST_SUITE_P(Each, PickUpReads, testing::ValuesIn(kPickUpReads), vxtest::ParamName());

// The treasure record is 28 bytes, 14 units, and here only 26 bytes follow. Unlike the server
// description or a pick-up's place, a fixed record that is cut short throws instead of being kept.
TEST(MessageStructs, ARecordShortOfItsLengthIsRefused) {
    const std::u16string payload = u"36~!:1~!:2~!:4~!:" + vx::BytesToUnits(msg::Bytes(26, 1));
    vx::MessageReader reader(payload);
    EXPECT_THROW(static_cast<void>(msg::Read<msg::ChestContents>(reader)), vx::MessageError);
}

// Fields leaves the code out, since the link is handed it separately, and an unset last field adds
// nothing to the list. The result is therefore two fields, not two and an empty one.
TEST(MessageStructs, TheLinkGetsTheCodeAndTheFieldsApart) {
    const msg::GameMessage message{1, "line", {}};
    EXPECT_EQ(msg::CodeOf(message), vx::MessageCode::GameMessage);
    const std::vector<vx::MessageField> expected{vx::MessageField::Text("1"), vx::MessageField::Text("line")};
    EXPECT_EQ(msg::Fields(message), expected);
}

struct MarkCase {
    std::string name;
    std::string text;
    bool holds;
};

// The byte 0xA1 is '!' (0x21) with its top bit set, so a comparison that dropped the high bit
// would wrongly find a separator in "~\xa1:". The end mark needs three bars in a row, and two are
// ordinary text.
const MarkCase kMarks[] = {
    {"Plain", "Kira the Bold", false},
    {"Separator", "a~!:b", true},
    {"EndMark", "done|||", true},
    {"SeparatorCut", "~!x:", false},
    {"TwoBars", "a||b", false},
    {"HighCodePage", "B\xf6r~\xa1:", false},
    {"Empty", "", false},
};

class MessageMarks : public testing::TestWithParam<MarkCase> {};

TEST_P(MessageMarks, AreFoundWhereATextWouldBreakItsMessage) {
    EXPECT_EQ(vx::HoldsMessageMark(GetParam().text), GetParam().holds);
}

INSTANTIATE_TEST_SUITE_P(Each, MessageMarks, testing::ValuesIn(kMarks), vxtest::ParamName());

} // namespace message_structs
