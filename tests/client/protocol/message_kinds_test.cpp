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
template <class Kind> struct OneField {
    static constexpr vx::MessageCode kCode = vx::MessageCode::UserCount;
    Kind value{};
    static constexpr auto kFields = std::tuple{&OneField::value};
    bool operator==(const OneField&) const = default;
};

template <class Kind> std::int32_t ValueOf(const Kind& kind) {
    if constexpr (requires { kind.number; }) // a truth, a lenient enum
        return kind.number;
    else if constexpr (std::is_same_v<Kind, msg::TruthText>)
        return kind.on ? -1 : 0;
    else if constexpr (std::is_same_v<Kind, msg::ValNumber>)
        return static_cast<std::int32_t>(kind.value * 10); // tenths show a fraction read
    else if constexpr (requires { kind.text; })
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
}

TEST(FieldKinds, APassedOnNumberReadsBackItsTextAndValue) {
    const std::u16string payload = u"3~!:007";
    vx::MessageReader reader(payload);
    const auto read = msg::Read<OneField<msg::NumberText<std::int16_t>>>(reader);
    EXPECT_EQ(read.value.text, "007");
    EXPECT_EQ(read.value.value, 7);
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
