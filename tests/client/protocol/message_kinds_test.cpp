// The field kinds the client's handlers read by: each kind accepts what the handlers have
// always accepted and refuses the rest naming the field and the reason; what a kind writes
// is what the server has always written.
#include "client/protocol/chat_kind.hpp"
#include "client/protocol/message_fields.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace message_kinds {

namespace msg = vx::msg;

// A message of one field of the kind, read back as a number.
// What a NumberOrNone that read none gives in the table.
constexpr std::int32_t kNone = -99;

template <class Kind> struct OneField {
    static constexpr vx::MessageCode kCode = vx::MessageCode::UserCount;
    Kind value{};
    static constexpr auto kFields = std::tuple{&OneField::value};
    bool operator==(const OneField&) const = default;
};

template <class Kind> std::int32_t ValueOf(const Kind& kind) {
    if constexpr (requires { kind.number; }) // a truth, a lenient enum
        return kind.number;
    else if constexpr (std::is_same_v<Kind, msg::NumberOrNone>)
        return kind.value.value_or(kNone);
    else if constexpr (std::is_same_v<Kind, msg::TruthText>)
        return kind.on ? -1 : 0;
    else if constexpr (std::is_same_v<Kind, msg::ValNumber>)
        return static_cast<std::int32_t>(kind.value * 10); // tenths show a fraction read
    else if constexpr (
        requires { kind.text; } || requires { kind.units; })
        return ValueOf(kind.value);
    else if constexpr (requires { kind.value; })
        return kind.value;
    else
        return kind;
}

template <class Kind> std::function<std::int32_t(vx::MessageReader&)> ReadAs() {
    return [](vx::MessageReader& reader) { return ValueOf(msg::Read<OneField<Kind>>(reader).value); };
}

struct KindCase {
    std::string name;
    std::function<std::int32_t(vx::MessageReader&)> read;
    std::u16string field;
    std::optional<std::int32_t> value; // none: refused
    std::string reason;
};

const auto kInteger = ReadAs<std::int16_t>();
const auto kLenient = ReadAs<msg::Lenient<std::int32_t>>();
const auto kLenientInteger = ReadAs<msg::Lenient<std::int16_t>>();
const auto kTruth = ReadAs<msg::Truth>();
const auto kIntegerText = ReadAs<msg::NumberText<std::int16_t>>();
const auto kLenientText = ReadAs<msg::NumberText<msg::Lenient<std::int16_t>>>();
const auto kPassedNumber = ReadAs<msg::AsSent<std::int32_t>>();
const auto kPassedTruth = ReadAs<msg::AsSent<msg::Truth>>();
const auto kNumberOrNone = ReadAs<msg::NumberOrNone>();

std::vector<KindCase> Cases() {
    return {
        {"IntegerLowest", kInteger, u"-32768", -32768, ""},
        {"IntegerHighest", kInteger, u"32767", 32767, ""},
        {"IntegerBeyond16Bits", kInteger, u"32768", {}, "value 32768 outside -32768 to 32767"},
        {"IntegerBelow16Bits", kInteger, u"-32769", {}, "value -32769 outside -32768 to 32767"},
        {"IntegerWithABlank", kInteger, u" 5", {}, "no number"},
        // A number written empty at the end leaves no field: it is missing, not empty.
        {"IntegerWrittenEmpty", kInteger, u"", {}, "missing (1 fields there)"},
        {"LenientBlanksAndSign", kLenient, u"  +42abc", 42, ""},
        {"LenientNoDigitsIsZero", kLenient, u"x", 0, ""},
        {"LenientNegative", kLenient, u"-70000", -70000, ""},
        {"LenientBeyond32Bits", kLenient, u"2147483648", {}, "number out of range"},
        {"LenientIntegerInRange", kLenientInteger, u" -12;", -12, ""},
        {"LenientIntegerBeyond16Bits", kLenientInteger, u"40000", {}, "value 40000 beyond 16 bits"},
        {"TruthWordTrue", kTruth, u"True", -1, ""},
        {"TruthWordAnyCaseAndBlanks", kTruth, u" fAlSe ", 0, ""},
        {"TruthNumber", kTruth, u"1", 1, ""},
        {"TruthZero", kTruth, u"0", 0, ""},
        {"TruthOtherWord", kTruth, u"yes", {}, "no truth value"},
        {"TruthLenientNumberRefused", kTruth, u"1x", {}, "no truth value"},
        {"IntegerTextKeepsTheNumber", kIntegerText, u"007", 7, ""},
        {"IntegerTextRefusedAsAnInteger", kIntegerText, u"70000", {}, "value 70000 outside -32768 to 32767"},
        {"LenientTextLeadingNumber", kLenientText, u"3 of them", 3, ""},
        {"LenientTextBeyond16Bits", kLenientText, u"99999", {}, "value 99999 beyond 16 bits"},
        {"PassedNumberStrict", kPassedNumber, u"-70000", -70000, ""},
        {"PassedNumberWithABlank", kPassedNumber, u"11 ", {}, "no number"},
        {"PassedTruthWord", kPassedTruth, u"True", -1, ""},
        {"PassedTruthOtherWord", kPassedTruth, u"yes", {}, "no truth value"},
        {"NumberOrNoneNumber", kNumberOrNone, u"-6", -6, ""},
        {"NumberOrNoneNoNumber", kNumberOrNone, u"6x", kNone, ""},
        {"NumberOrNoneMissing", kNumberOrNone, u"", kNone, ""},
    };
}

class FieldKinds : public testing::TestWithParam<KindCase> {};

TEST_P(FieldKinds, AcceptWhatTheHandlersAcceptAndRefuseTheRest) {
    const KindCase& c = GetParam();
    const std::u16string payload = u"3~!:" + c.field;
    vx::MessageReader reader(payload);
    if (c.value) {
        EXPECT_EQ(c.read(reader), *c.value);
        return;
    }
    try {
        static_cast<void>(c.read(reader));
        FAIL() << "read a field its kind refuses";
    } catch (const vx::MessageError& error) {
        EXPECT_EQ(error.field(), 1u);
        EXPECT_EQ(error.reason(), c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Each, FieldKinds, testing::ValuesIn(Cases()), vxtest::ParamName());

// What each kind writes: decimal numbers as the server has always written them, and a passed-on
// number exactly as it arrived, even where its value would print otherwise.
TEST(FieldKinds, WriteWhatTheServerHasAlwaysWritten) {
    EXPECT_EQ(msg::Payload(OneField<std::int16_t>{-32768}), u"3~!:-32768");
    EXPECT_EQ(msg::Payload(OneField<msg::Lenient<std::int32_t>>{{-70000}}), u"3~!:-70000");
    EXPECT_EQ(msg::Payload(OneField<msg::Truth>{{-1}}), u"3~!:-1");
    EXPECT_EQ(msg::Payload(OneField<msg::NumberText<std::int16_t>>{{"007"}}), u"3~!:007");
    EXPECT_EQ(msg::Payload(OneField<msg::AsSent<msg::Truth>>{{u"True"}}), u"3~!:True");
    EXPECT_EQ(msg::Payload(OneField<msg::AsSent<std::int32_t>>{{u"\u4e00"}}), u"3~!:\u4e00")
        << "units the code page lacks pass on unchanged";
    EXPECT_EQ(msg::Payload(OneField<msg::NumberOrNone>{{6}}), u"3~!:6");
    EXPECT_EQ(msg::Payload(OneField<msg::NumberOrNone>{}), u"3");
}

// A field as sent is one field whichever side builds it: units passed on travel as the text
// field a number built by a peer makes (a link's fields compare so), and built from a value it
// writes the value as its kind builds it.
TEST(FieldKinds, AFieldAsSentWritesTheSameFieldsFromUnitsAndFromAValue) {
    using Number = OneField<msg::AsSent<std::int32_t>>;
    EXPECT_EQ(msg::Fields(Number{{u"007"}}), vx::TextFields({"007"}));
    EXPECT_EQ(msg::Fields(Number{{7}}), vx::TextFields({"7"}));
    EXPECT_EQ(msg::Fields(Number{{u"\u4e00"}}), std::vector{vx::MessageField::Raw({0x00, 0x4e})});
    EXPECT_EQ(msg::Payload(OneField<msg::AsSent<msg::Truth>>{{true}}), u"3~!:-1");
    EXPECT_EQ(msg::Payload(OneField<msg::AsSent<msg::Truth>>{{u"True"}}), u"3~!:True");

    const std::u16string payload = u"3~!:6x";
    vx::MessageReader reader(payload);
    const auto none = msg::Read<OneField<msg::AsSent<msg::NumberOrNone>>>(reader);
    EXPECT_FALSE(none.value.value.value.has_value());
    EXPECT_EQ(msg::Payload(none), payload) << "what reads as none still passes on as it came";
}

// A field passed on unread differs from units in a last field written empty: units read it
// as empty, a passed-on field refuses it.
TEST(FieldKinds, APassedOnFieldRefusesAnEmptyLastFieldThatUnitsRead) {
    const std::u16string payload = u"3~!:";
    vx::MessageReader units(payload);
    EXPECT_EQ(msg::Read<OneField<msg::Units>>(units).value, u"");
    vx::MessageReader passed(payload);
    EXPECT_THROW(static_cast<void>(msg::Read<OneField<msg::PassedOn>>(passed)), vx::MessageError);
}

// A field passed on, built from a flag or a text, writes what a truth text or a text writes.
TEST(FieldKinds, APassedOnFieldBuiltFromAFlagOrATextWritesThatFlagOrText) {
    EXPECT_EQ(msg::Fields(OneField<msg::PassedOn>{{true}}), msg::Fields(OneField<bool>{true}));
    EXPECT_EQ(msg::Fields(OneField<msg::PassedOn>{{false}}), msg::Fields(OneField<bool>{false}));
    EXPECT_EQ(msg::Fields(OneField<msg::PassedOn>{{"12"}}), msg::Fields(OneField<std::string>{"12"}));
    EXPECT_EQ(msg::Fields(OneField<msg::PassedOn>{{-1}}), msg::Fields(OneField<std::int32_t>{-1}));
    // Beyond plain units it goes as its units: the same payload as the text.
    EXPECT_EQ(msg::Payload(OneField<msg::PassedOn>{{std::string("B\xf6r")}}),
              msg::Payload(OneField<std::string>{"B\xf6r"}));
    EXPECT_EQ(msg::Payload(OneField<msg::AsSent<std::int32_t>>{{std::string("0\xf6")}}),
              msg::Payload(OneField<std::string>{"0\xf6"}));
}

TEST(FieldKinds, APassedOnFieldReadsBackItsUnitsAndValue) {
    const std::u16string payload = u"3~!:007~!:8";
    vx::MessageReader reader(payload);
    const auto read = msg::Read<OneField<msg::AsSent<std::int32_t>>>(reader);
    EXPECT_EQ(read.value.units, u"007");
    EXPECT_EQ(read.value.value, 7);
}

// A message with a sub-code, and the same whose handler picks its sub-code as the language's
// Val reads a number.
struct StrictSubCode {
    static constexpr vx::MessageCode kCode = vx::MessageCode::Party;
    static constexpr std::array<std::int32_t, 1> kSubCodes{2};
    std::int32_t member = 0;
    static constexpr auto kFields = std::tuple{&StrictSubCode::member};
};
struct LenientSubCode : StrictSubCode {
    static constexpr bool kLenientSubCodes = true;
};

struct SubCodeCase {
    std::string name;
    std::u16string payload;
    bool lenientReads;
    bool strictReads;
};

class SubCodes : public testing::TestWithParam<SubCodeCase> {};

TEST_P(SubCodes, AreReadAsTheHandlerPicksThem) {
    auto reads = [&]<class Message>() {
        vx::MessageReader reader(GetParam().payload);
        try {
            return msg::Read<Message>(reader).member == 7;
        } catch (const vx::MessageError& error) {
            EXPECT_EQ(error.field(), 1u);
            return false;
        }
    };
    EXPECT_EQ(reads.operator()<LenientSubCode>(), GetParam().lenientReads);
    EXPECT_EQ(reads.operator()<StrictSubCode>(), GetParam().strictReads);
}

INSTANTIATE_TEST_SUITE_P(Each, SubCodes,
                         testing::ValuesIn(std::vector<SubCodeCase>{
                             {"Plain", u"47~!:2~!:7~!:1", true, true},
                             {"Blanks", u"47~!: 2~!:7~!:1", true, false},
                             {"TrailingText", u"47~!:2x~!:7~!:1", true, false},
                             {"Another", u"47~!:3~!:7~!:1", false, false},
                         }),
                         vxtest::ParamName());

TEST(FieldKinds, APassedOnNumberReadsBackItsTextAndValue) {
    const std::u16string payload = u"3~!:007";
    vx::MessageReader reader(payload);
    const auto read = msg::Read<OneField<msg::NumberText<std::int16_t>>>(reader);
    EXPECT_EQ(read.value.text, "007");
    EXPECT_EQ(read.value.value, 7);
}

// ---- counted records ---------------------------------------------------------------------------

using Records4 = msg::RecordList<4>;
using LenientRecords4 = msg::RecordList<4, msg::Lenient<std::int32_t>>;

// Records whose bytes hold the separator's: the field is cut there, and the count rejoins it.
const std::vector<std::vector<std::uint8_t>> kRecordsWithTheSeparator = {{'~', 0, '!', 0}, {':', 0, 'x', 0}};

std::u16string RecordUnits() {
    std::vector<std::uint8_t> bytes;
    for (const auto& record : kRecordsWithTheSeparator)
        bytes.insert(bytes.end(), record.begin(), record.end());
    return vx::BytesToUnits(bytes);
}

template <class List> std::function<std::vector<std::vector<std::uint8_t>>(vx::MessageReader&)> ListAs() {
    return [](vx::MessageReader& reader) {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& record : msg::Read<OneField<List>>(reader).value.records)
            out.push_back(record.bytes);
        return out;
    };
}

struct RecordListCase {
    std::string name;
    std::function<std::vector<std::vector<std::uint8_t>>(vx::MessageReader&)> read;
    std::u16string fields;
    std::optional<std::vector<std::vector<std::uint8_t>>> records; // none: refused
    std::size_t field = 0;
    std::string reason;
};

std::vector<RecordListCase> RecordListCases() {
    const auto strict = ListAs<Records4>();
    const auto lenient = ListAs<LenientRecords4>();
    return {
        {"RecordsHoldingTheSeparatorArriveWhole", strict, u"2~!:" + RecordUnits(), kRecordsWithTheSeparator,
         0, ""},
        {"NoneWithoutItsField", strict, u"0", std::vector<std::vector<std::uint8_t>>{}, 0, ""},
        {"NoneWithItsEmptyField", strict, u"0~!:", std::vector<std::vector<std::uint8_t>>{}, 0, ""},
        {"LenientCount", lenient, u" 2 records~!:" + RecordUnits(), kRecordsWithTheSeparator, 0, ""},
        {"NegativeCount", strict, u"-1~!:", {}, 1, "count -1 below 0"},
        {"NegativeLenientCount", lenient, u"-2", {}, 1, "count -2 below 0"},
        {"CountBeyond16Bits", strict, u"32768~!:", {}, 1, "value 32768 outside -32768 to 32767"},
        {"CountBeyondTheField",
         strict,
         u"3~!:" + RecordUnits(),
         {},
         2,
         "count 3 of 4-byte records beyond its field"},
        {"RecordsMissing", strict, u"1", {}, 2, "missing (2 fields there)"},
        {"LastRecordCut", strict, u"1~!:abc~!:", {}, 2, "record of 2 units does not end its field"},
    };
}

class RecordLists : public testing::TestWithParam<RecordListCase> {};

TEST_P(RecordLists, ReadEveryRecordByItsLengthOrRefuseTheMessage) {
    const RecordListCase& c = GetParam();
    const std::u16string payload = u"3~!:" + c.fields;
    vx::MessageReader reader(payload);
    if (c.records) {
        EXPECT_EQ(c.read(reader), *c.records);
        return;
    }
    try {
        static_cast<void>(c.read(reader));
        FAIL() << "read a list its kind refuses";
    } catch (const vx::MessageError& error) {
        EXPECT_EQ(error.field(), c.field);
        EXPECT_EQ(error.reason(), c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Each, RecordLists, testing::ValuesIn(RecordListCases()), vxtest::ParamName());

// Written as the server has always written a counted list: the count, then one field of the
// records back to back, empty for none.
TEST(RecordLists, WriteTheCountThenTheRecordsInOneField) {
    Records4 two;
    for (const auto& record : kRecordsWithTheSeparator)
        two.records.push_back({record});
    EXPECT_EQ(msg::Payload(OneField<Records4>{two}), u"3~!:2~!:" + RecordUnits());
    EXPECT_EQ(msg::Payload(OneField<Records4>{}), u"3~!:0~!:");
    EXPECT_EQ(msg::Payload(OneField<LenientRecords4>{{two.records}}), u"3~!:2~!:" + RecordUnits());
}

// ---- a record the sender may cut short -------------------------------------------------------

using Place6 = msg::RecordOrField<6>;

// A record of six bytes whose units are the separator's three.
const std::vector<std::uint8_t> kSeparatorRecord{'~', 0, '!', 0, ':', 0};

// A message of a record cut short or whole, then a number: a whole record, separator and all,
// leaves the number its own field.
struct RecordThenNumber {
    static constexpr vx::MessageCode kCode = vx::MessageCode::UserCount;
    Place6 place;
    std::optional<std::int32_t> number;
    static constexpr auto kFields = std::tuple{&RecordThenNumber::place, &RecordThenNumber::number};
    bool operator==(const RecordThenNumber&) const = default;
};

struct RecordOrFieldCase {
    std::string name;
    std::u16string fields;                          // after the code
    std::optional<std::vector<std::uint8_t>> bytes; // none: refused
    bool whole = false;
    std::optional<std::int32_t> number;
    std::string reason;
};

std::vector<RecordOrFieldCase> RecordOrFieldCases() {
    const std::u16string separator = vx::BytesToUnits(kSeparatorRecord);
    return {
        {"Whole", u"abc", vx::UnitsToBytes(u"abc"), true, {}, ""},
        {"WholeThenAField", u"abc~!:7", vx::UnitsToBytes(u"abc"), true, 7, ""},
        {"WholeHoldingTheSeparator", separator, kSeparatorRecord, true, {}, ""},
        {"WholeHoldingTheSeparatorThenAField", separator + u"~!:7", kSeparatorRecord, true, 7, ""},
        {"ShortAtTheEnd", u"ab", vx::UnitsToBytes(u"ab"), false, {}, ""},
        // Three units from the field on end inside what follows: not whole, the field as cut.
        {"ShortBeforeAField", u"ab~!:7", vx::UnitsToBytes(u"ab"), false, 7, ""},
        {"LongerThanTheRecord", u"abcd", vx::UnitsToBytes(u"abcd"), false, {}, ""},
        {"EmptyBeforeAField", u"~!:7", std::vector<std::uint8_t>{}, false, 7, ""},
        // A field written empty at the end leaves no field: it is missing.
        {"Missing", u"", {}, false, {}, "missing (1 fields there)"},
    };
}

class RecordsOrFields : public testing::TestWithParam<RecordOrFieldCase> {};

TEST_P(RecordsOrFields, TakeAWholeRecordByItsLengthAndElseTheFieldAsItCame) {
    const RecordOrFieldCase& c = GetParam();
    const std::u16string payload = u"3~!:" + c.fields;
    vx::MessageReader reader(payload);
    if (!c.bytes) {
        try {
            static_cast<void>(msg::Read<RecordThenNumber>(reader));
            FAIL() << "read a record that is not there";
        } catch (const vx::MessageError& error) {
            EXPECT_EQ(error.field(), 1u);
            EXPECT_EQ(error.reason(), c.reason);
        }
        return;
    }
    const auto read = msg::Read<RecordThenNumber>(reader);
    EXPECT_EQ(read.place.bytes, *c.bytes);
    EXPECT_EQ(read.place.Whole(), c.whole);
    EXPECT_EQ(read.number, c.number);
}

INSTANTIATE_TEST_SUITE_P(Each, RecordsOrFields, testing::ValuesIn(RecordOrFieldCases()), vxtest::ParamName());

// Written as a record is: its bytes as one raw field, whole or cut short.
TEST(RecordsOrFields, WriteTheirBytesAsARecordDoes) {
    EXPECT_EQ(msg::Fields(OneField<Place6>{{kSeparatorRecord}}),
              msg::Fields(OneField<msg::Record<6>>{{kSeparatorRecord}}));
    EXPECT_EQ(msg::Payload(OneField<Place6>{{kSeparatorRecord}}), u"3~!:~!:");
    EXPECT_EQ(msg::Payload(OneField<Place6>{{{'a', 0}}}), u"3~!:a");
}

// The kinds the server reads the client's messages by.
const auto kStatus = ReadAs<msg::Ranged<1, 2>>();
const auto kSentInteger = ReadAs<msg::AsSent<std::int16_t>>();
const auto kSentStatus = ReadAs<msg::AsSent<msg::Ranged<1, 2>>>();
const auto kLenientKind = ReadAs<msg::LenientEnum<vx::ChatKind>>();
const auto kVal = ReadAs<msg::ValNumber>();
const auto kTruthText = ReadAs<msg::TruthText>();

std::vector<KindCase> ServerReadCases() {
    return {
        {"RangedLowest", kStatus, u"1", 1, ""},
        {"RangedHighest", kStatus, u"2", 2, ""},
        {"RangedBelow", kStatus, u"0", {}, "value 0 outside 1 to 2"},
        {"RangedAbove", kStatus, u"3", {}, "value 3 outside 1 to 2"},
        {"RangedNoNumber", kStatus, u"1x", {}, "no number"},
        {"RangedMissing", kStatus, u"", {}, "missing (1 fields there)"},
        {"SentIntegerLeadingZeros", kSentInteger, u"007", 7, ""},
        {"SentIntegerBeyond16Bits", kSentInteger, u"32768", {}, "value 32768 outside -32768 to 32767"},
        {"SentRangedOutside", kSentStatus, u"5", {}, "value 5 outside 1 to 2"},
        {"LenientKindBlanks", kLenientKind, u" 3", 3, ""},
        {"LenientKindNoNumberIsZero", kLenientKind, u"x", 0, ""},
        {"LenientKindOutsideTheEnumKept", kLenientKind, u"-4", -4, ""},
        {"LenientKindBeyond16Bits", kLenientKind, u"65536", 65536, ""},
        {"LenientKindBeyond32Bits", kLenientKind, u"99999999999", {}, "number out of range"},
        {"ValWhole", kVal, u"50", 500, ""},
        {"ValFraction", kVal, u"12.5", 125, ""},
        {"ValBlanksAndTail", kVal, u" 3x", 30, ""},
        {"ValNoNumberIsZero", kVal, u"abc", 0, ""},
        {"ValMissing", kVal, u"", {}, "missing (1 fields there)"},
        {"TruthTextWord", kTruthText, u"True", -1, ""},
        {"TruthTextNumber", kTruthText, u"-1", -1, ""},
        {"TruthTextAnyCase", kTruthText, u" FALSE", 0, ""},
        {"TruthTextOtherWord", kTruthText, u"no", {}, "no truth value"},
    };
}

INSTANTIATE_TEST_SUITE_P(Server, FieldKinds, testing::ValuesIn(ServerReadCases()), vxtest::ParamName());

// What the client writes through these kinds is what it wrote through plain numbers and
// truths; a number as sent goes back exactly so.
TEST(FieldKinds, ServerReadKindsWriteWhatTheClientAlwaysWrote) {
    EXPECT_EQ(msg::Payload(OneField<msg::Ranged<1, 2>>{{2}}), u"3~!:2");
    EXPECT_EQ(msg::Payload(OneField<msg::AsSent<std::int32_t>>{{-12}}), u"3~!:-12");
    EXPECT_EQ(msg::Payload(OneField<msg::LenientEnum<vx::ChatKind>>{{vx::ChatKind::Whisper}}), u"3~!:1");
    EXPECT_EQ(msg::Payload(OneField<msg::ValNumber>{{-70000}}), u"3~!:-70000");
    EXPECT_EQ(msg::Payload(OneField<msg::TruthText>{{true}}), u"3~!:True");
    EXPECT_EQ(msg::Payload(OneField<msg::Truth>{{true}}), u"3~!:-1");
    EXPECT_EQ(msg::Payload(OneField<msg::Truth>{{false}}), u"3~!:0");

    const std::u16string payload = u"3~!:007";
    vx::MessageReader reader(payload);
    const auto read = msg::Read<OneField<msg::AsSent<std::int16_t>>>(reader);
    EXPECT_EQ(read.value.value, 7);
    EXPECT_EQ(msg::Payload(read), payload);
    const std::u16string wide = u"3~!:7\u0416";
    vx::MessageReader lenient(wide);
    EXPECT_EQ(msg::Payload(msg::Read<OneField<msg::AsSent<msg::Lenient<std::int32_t>>>>(lenient)), wide)
        << "units the code page lacks pass on untouched";
}

TEST(FieldKinds, ALastTextLeftOutReadsEmpty) {
    for (const std::u16string payload : {u"3", u"3~!:"}) {
        vx::MessageReader reader(payload);
        EXPECT_EQ(msg::Read<OneField<msg::LastText>>(reader).value.text, "")
            << vx::UnitsToBytes(payload).size();
    }
    const std::u16string written = u"3~!:hi";
    vx::MessageReader reader(written);
    EXPECT_EQ(msg::Read<OneField<msg::LastText>>(reader).value.text, "hi");
    EXPECT_EQ(msg::Payload(OneField<msg::LastText>{{""}}), u"3~!:");
}

} // namespace message_kinds
