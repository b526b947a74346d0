/*
 * Exercises the splitting of message text into fields, the strict and lenient number parsers, and
 * the typed reads of vx::MessageReader. Payloads come either from short table strings expanded by
 * Sep or from vx::ServerMessageText, so raw records are also taken through the writing side and
 * back. Each reader test builds its payload first and then a reader over it; no state passes
 * between tests. Order matters within a reader: taking a block that contains the separator merges
 * fields, so later field numbers hold only after that block has been taken.
 */
#include "client/protocol/message_reader.hpp"

#include "client/protocol/server_link.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Units = std::vector<std::u16string>;

// Separators written as S, so the table reads as the rule does.
std::u16string Sep(std::u16string_view text) {
    // Every capital S is replaced, so a payload or expected text in these tables cannot use that
    // letter as ordinary text; a lower-case s passes through unchanged.
    std::u16string out;
    for (const char16_t c : text)
        if (c == u'S')
            out += vx::kFieldSeparator;
        else
            out.push_back(c);
    return out;
}

// The expected fields are written after splitting, without any S, because only the input text goes
// through Sep.
struct SplitCase {
    std::string name;
    std::u16string text;
    Units fields;
};

class SplitTable : public testing::TestWithParam<SplitCase> {};

// The split result is rebuilt as a vector of owning strings before the comparison, so the expected
// list can be compared with it directly, whatever element type the split returns.
TEST_P(SplitTable, FieldsAsTheRuleGivesThem) {
    const SplitCase& c = GetParam();
    const std::u16string text = Sep(c.text);
    const auto fields = vx::SplitMessage(text);
    Units got(fields.begin(), fields.end());
    EXPECT_EQ(got, c.fields);
}

// Only one empty piece at the very end is dropped. "aSS" cuts into "a", "" and "", and loses the
// last, leaving two fields; "S" cuts into two empty pieces and keeps one. Empty input still gives
// one empty field, so a caller finds a field 0 even then. In the false start, "~~!~" is followed
// by a full separator: the search has to resume correctly after a partial match.
INSTANTIATE_TEST_SUITE_P(Split, SplitTable,
                         testing::ValuesIn(std::vector<SplitCase>{
                             {"Empty", u"", {u""}},
                             {"One", u"29", {u"29"}},
                             {"Two", u"29S30", {u"29", u"30"}},
                             {"TrailingSeparatorMakesNoField", u"aS", {u"a"}},
                             {"TwoTrailingMakeOneEmpty", u"aSS", {u"a", u""}},
                             {"LeadingSeparator", u"Sa", {u"", u"a"}},
                             {"EmptyBetween", u"aSSb", {u"a", u"", u"b"}},
                             {"OnlySeparator", u"S", {u""}},
                             {"PartialSeparatorIsText", u"a~!b~:c", {u"a~!b~:c"}},
                             // Raw records travel two bytes a unit: the separator's byte inside
                             // another unit, high or low, is no separator.
                             {"TildeByteHighInAUnit", u"a\u7E00!:b", {u"a\u7E00!:b"}},
                             {"TildeByteLowInAUnit", u"a\u417E\u0021:b", {u"a\u417E!:b"}},
                             {"TildeBytesAcrossUnits", u"\u7E41\u7E7ES\u217E", {u"\u7E41\u7E7E", u"\u217E"}},
                             {"SeparatorAfterAFalseStart", u"~~!~S~", {u"~~!~", u"~"}},
                         }),
                         vxtest::ParamName());

// An empty optional means the parser refuses the text. The two parsers are held to separate
// expectations for the same input.
struct NumberCase {
    std::string name;
    std::u16string text;
    std::optional<std::int32_t> strict;
    std::optional<std::int32_t> lenient;
};

class NumberTable : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTable, StrictAndLenient) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(vx::StrictNumber(c.text), c.strict);
    EXPECT_EQ(vx::LenientNumber(c.text), c.lenient);
}

// The strict form takes an optional minus and ASCII digits, leading zeros included, and refuses
// blanks, a plus sign or trailing text. The lenient form reads the leading number and yields 0
// when there is none, so "12.5" gives 12 and "abc" gives 0. Its one refusal is overflow:
// 2147483648 gives no value rather than 0 or a wrapped number. A caller can therefore not tell
// "abc" from "0", but can tell either from a number too large.
INSTANTIATE_TEST_SUITE_P(Numbers, NumberTable,
                         testing::ValuesIn(std::vector<NumberCase>{
                             {"Plain", u"42", 42, 42},
                             {"Negative", u"-7", -7, -7},
                             {"Empty", u"", std::nullopt, 0},
                             {"Blanks", u" 12 ", std::nullopt, 12},
                             {"PlusSign", u"+5", std::nullopt, 5},
                             {"TrailingText", u"12abc", std::nullopt, 12},
                             {"Decimal", u"12.5", std::nullopt, 12},
                             {"Letters", u"abc", std::nullopt, 0},
                             {"LoneMinus", u"-", std::nullopt, 0},
                             {"Max", u"2147483647", 2147483647, 2147483647},
                             {"Min", u"-2147483648", INT32_MIN, INT32_MIN},
                             {"PastMax", u"2147483648", std::nullopt, std::nullopt},
                             {"PastMin", u"-2147483649", std::nullopt, std::nullopt},
                             {"ManyDigits", u"99999999999999999999999", std::nullopt, std::nullopt},
                             {"LeadingZeros", u"007", 7, 7},
                             {"FullWidthDigit", u"\uFF11", std::nullopt, 0},
                         }),
                         vxtest::ParamName());

// A failure names code, sub-code, field and reason, and never the message's text.
struct FailureCase {
    std::string name;
    std::u16string payload;
    std::function<void(vx::MessageReader&)> read;
    // Taken from field 0, or -1 when that field is not a number.
    std::int32_t code;
    // Taken from field 1 when it parses as a number; empty when the field is absent, is text or
    // overflows, as with 99999999999.
    std::optional<std::int32_t> subCode;
    // The field the failure is about, counted from 0 with the code itself as field 0. For too few
    // fields it is the first one lacking: with three there, it is 3.
    std::size_t field;
    std::string reason;
};

class FailureTable : public testing::TestWithParam<FailureCase> {};

// The read must throw vx::MessageError; returning normally reaches FAIL, and any other exception
// type escapes the catch and fails the test too.
TEST_P(FailureTable, NamesTheMessageNotItsText) {
    const FailureCase& c = GetParam();
    const std::u16string payload = Sep(c.payload);
    vx::MessageReader reader(payload);
    try {
        c.read(reader);
        FAIL() << "no failure";
    } catch (const vx::MessageError& error) {
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.subCode(), c.subCode);
        EXPECT_EQ(error.field(), c.field);
        EXPECT_EQ(error.reason(), c.reason);
        // Payloads carry the word "hidden" where content could leak into the error text, so
        // finding it there means message content has been exposed.
        EXPECT_EQ(std::string(error.what()).find("hidden"), std::string::npos) << error.what();
        EXPECT_EQ(error.number(), vb::ErrTypeMismatch);
    }
}

// Lengths are given in bytes while fields hold two-byte units: "hidden" is 6 units, hence "12
// there", and three 4-byte records need 12 bytes where "abcd" has 8. An index must lie from 0 to
// one below the table size, so 10 fails for a table of 10. In the huge count the product of count
// and record size exceeds size_t, so the refusal must not depend on computing it plainly.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTable,
    testing::ValuesIn(std::vector<FailureCase>{
        {"MissingField", u"21", [](auto& r) { r.Number(1); }, 21, std::nullopt, 1,
         "missing (1 fields there)"},
        {"TooFewFields", u"36S1Shidden", [](auto& r) { r.RequireFields(5); }, 36, 1, 3,
         "5 fields needed, 3 there"},
        {"NotANumber", u"2S1Shidden", [](auto& r) { r.Number(2); }, 2, 1, 2, "no number"},
        {"CodeNotANumber", u"hiddenS1", [](auto& r) { r.Code(); }, -1, 1, 0, "code is no number"},
        {"OutOfRange", u"36S1S70000", [](auto& r) { r.Number(2, -32768, 32767); }, 36, 1, 2,
         "value 70000 outside -32768 to 32767"},
        {"IndexOutsideTable", u"48S3S10", [](auto& r) { r.Index(2, 10); }, 48, 3, 2,
         "index 10 outside its table of 10"},
        {"NegativeIndex", u"48S3S-1", [](auto& r) { r.Index(2, 10); }, 48, 3, 2,
         "index -1 outside its table of 10"},
        {"CountPastLimit", u"35S101", [](auto& r) { r.Count(1, 100); }, 35, 101, 1,
         "count 101 beyond its limit of 100"},
        {"LenientOverflow", u"5S99999999999", [](auto& r) { r.LenientNumber(1); }, 5, std::nullopt, 1,
         "number out of range"},
        {"ShortRecord", u"0Shidden", [](auto& r) { r.Block(1, 874); }, 0, std::nullopt, 1,
         "record of 874 bytes, 12 there"},
        {"RecordNotEndingItsField", u"0SabcdefS1", [](auto& r) { r.Block(1, 4); }, 0, std::nullopt, 1,
         "record of 2 units does not end its field"},
        {"RecordsCountBeyondField", u"35S3Sabcd", [](auto& r) { r.Records(2, 3, 4); }, 35, 3, 2,
         "count 3 of 4-byte records beyond its field"},
        {"HugeCountRefusedBeforeTaking", u"35S2Sabcd", [](auto& r) { r.Records(2, SIZE_MAX / 2, 874); }, 35,
         2, 2, "count " + std::to_string(SIZE_MAX / 2) + " of 874-byte records beyond its field"},
    }),
    vxtest::ParamName());

// Field 2 holds text that is no number, yet the error concerns field 3 alone: fields the caller
// does not read are not judged.
TEST(MessageReader, ErrorTextNamesCodeSubCodeFieldAndReason) {
    const std::u16string payload = Sep(u"36S1SxS9");
    vx::MessageReader reader(payload);
    try {
        reader.Count(3, 4);
        FAIL();
    } catch (const vx::MessageError& error) {
        EXPECT_STREQ(error.what(), "Message 36/1, field 3: count 9 beyond its limit of 4");
    }
}

// What the code page lacks becomes one question mark per character, not per unit, so a surrogate
// pair gives a single "?". The NUL is appended separately because a literal converted to a string
// view would end at it; the expected string is likewise built with an explicit length.
TEST(MessageReader, TextsConvertToWindows1252) {
    // Euro sign, e acute, a lone high surrogate, a pair outside the code page, NUL.
    const std::u16string payload = Sep(u"46S\u20AC\u00E9S\xD800xS\xD83D\xDE00S") + std::u16string(1, u'\0');
    vx::MessageReader reader(payload);
    EXPECT_EQ(reader.Text(1), "\x80\xE9");
    EXPECT_EQ(reader.Text(2), "?x");
    EXPECT_EQ(reader.Text(3), "?");
    EXPECT_EQ(reader.Text(4), std::string(1, '\0'));
}

// A raw record whose bytes hold the separator: the split cuts it, the reader joins it again
// by its length, and the fields after it keep their places.
TEST(MessageReader, RecordHoldingTheSeparatorIsRejoinedByLength) {
    std::vector<std::uint8_t> record = {1, 0, '~', 0, '!', 0, ':', 0, 2, 0, 3, 0};
    const std::u16string payload =
        vx::ServerMessageText(22, {vx::MessageField::Text("7"), vx::MessageField::Raw(record),
                                   vx::MessageField::Text("after"), vx::MessageField::Text("")});
    vx::MessageReader reader(payload);
    EXPECT_EQ(reader.FieldCount(), 5u); // the cut record counts twice before the join
    // The 12 bytes are 6 units: one, the three of the separator, then two more. The split left
    // them as fields 2 and 3, and taking the block by length makes them field 2 again, which moves
    // "after" from 4 to 3.
    EXPECT_EQ(reader.Block(2, record.size()), record);
    EXPECT_EQ(reader.FieldCount(), 4u);
    EXPECT_EQ(reader.Text(3), "after");
    EXPECT_FALSE(reader.Has(4)); // the trailing separator makes no field
}

TEST(MessageReader, RecordAtTheEndEndingInTheSeparator) {
    // The record's last three units are the separator: the split drops them as a trailing
    // separator; the length brings them back.
    std::vector<std::uint8_t> record = {9, 0, '~', 0, '!', 0, ':', 0};
    const std::u16string payload = vx::ServerMessageText(0, {vx::MessageField::Raw(record)});
    vx::MessageReader reader(payload);
    // Before the block is taken, the field shows just the unit 9; the 8 bytes asked for next need
    // 4 units.
    EXPECT_EQ(reader.Units(1).size(), 1u);
    EXPECT_EQ(reader.Block(1, record.size()), record);
}

// Whether a block is there to take, asked before taking it: the answer Block gives.
struct HoldsCase {
    std::string name;
    std::u16string payload; // S stands for the separator
    // The length is in bytes, so 10 covers the five units of "a", the separator and "b", and 3
    // covers two units.
    std::size_t field, bytes;
    bool holds;
};

class BlocksHeld : public testing::TestWithParam<HoldsCase> {};

// HoldsBlock is asked first and the field count compared with that of a fresh reader, since a
// query that joined fields would shift the numbers of later reads. Block must then agree: it
// succeeds or throws as predicted.
TEST_P(BlocksHeld, AreThoseBlockTakes) {
    const HoldsCase& c = GetParam();
    const std::u16string payload = Sep(c.payload);
    vx::MessageReader reader(payload);
    EXPECT_EQ(reader.HoldsBlock(c.field, c.bytes), c.holds);
    EXPECT_EQ(reader.FieldCount(), vx::MessageReader(payload).FieldCount()) << "asking takes nothing";
    if (c.holds)
        EXPECT_EQ(reader.Block(c.field, c.bytes).size(), c.bytes);
    else
        EXPECT_THROW(reader.Block(c.field, c.bytes), vx::MessageError);
}

INSTANTIATE_TEST_SUITE_P(Each, BlocksHeld,
                         testing::ValuesIn(std::vector<HoldsCase>{
                             {"Whole", u"0SabS1", 1, 4, true},
                             {"WholeAtTheEnd", u"0Sab", 1, 4, true},
                             {"HoldingTheSeparator", u"0SaSbS1", 1, 10, true},
                             {"OddLength", u"0Sab", 1, 3, true},
                             {"Short", u"0Shidden", 1, 874, false},
                             {"NotEndingItsField", u"0SabcdefS1", 1, 4, false},
                             {"LongerField", u"0Sabc", 1, 4, false},
                             {"Missing", u"0", 1, 4, false},
                         }),
                         vxtest::ParamName());

// Takes 2 + 4 = 6 bytes in a record, which need not equal sizeof(Pair) because of alignment
// padding; that is why it is read member by member.
struct Pair {
    std::int16_t a = 0;
    std::int32_t b = 0;
};

TEST(MessageReader, RecordsThroughTheFieldList) {
    vx::RecordWriter writer;
    for (std::int16_t i = 1; i <= 3; ++i) {
        writer.Integer(i);
        writer.Long(-i * 1000);
    }
    const std::u16string payload =
        vx::ServerMessageText(35, {vx::MessageField::Text("3"), vx::MessageField::Raw(writer.Take())});
    vx::MessageReader reader(payload);
    const std::size_t n = reader.Count(1, 100);
    // The record size of 6 must match what the writer put in per round; three records give the 18
    // bytes checked before reading on.
    const std::vector<std::uint8_t> all = reader.Records(2, n, 6);
    ASSERT_EQ(all.size(), 18u);
    vx::RecordReader records(all, {"message", "pairs", 0});
    for (std::int16_t i = 1; i <= 3; ++i) {
        Pair p;
        records.Integer(p.a);
        records.Long(p.b);
        EXPECT_EQ(p.a, i);
        EXPECT_EQ(p.b, -i * 1000);
    }
}

// The block is 4 bytes. The first list wants 6 and runs out, the second takes 2 and leaves 2 over,
// and both must throw; the third takes exactly 4. Each attempt gets its own reader, so a failed
// read cannot influence the next.
TEST(MessageReader, ReadRecordRefusesAFieldListLongerOrShorterThanTheBlock) {
    const std::u16string payload = vx::ServerMessageText(3, {vx::MessageField::Raw({1, 0, 2, 0})});
    auto transfer = [](auto& io, Pair& p) {
        io.Integer(p.a);
        io.Long(p.b);
    };
    Pair p;
    {
        vx::MessageReader reader(payload);
        EXPECT_THROW(reader.ReadRecord(1, 4, p, transfer), vx::MessageError);
    }
    {
        vx::MessageReader reader(payload);
        auto shortTransfer = [](auto& io, Pair& q) { io.Integer(q.a); };
        EXPECT_THROW(reader.ReadRecord(1, 4, p, shortTransfer), vx::MessageError);
    }
    {
        vx::MessageReader reader(payload);
        auto exact = [](auto& io, Pair& q) {
            std::int16_t b = 0;
            io.Integer(q.a);
            io.Integer(b);
            q.b = b;
        };
        reader.ReadRecord(1, 4, p, exact);
        EXPECT_EQ(p.a, 1);
        EXPECT_EQ(p.b, 2);
    }
}

// Three bytes need two units, which have room for four; the length passed to Block decides that
// the spare high byte is not returned.
TEST(MessageReader, OddLengthBlockDropsTheLastHighByte) {
    const std::u16string payload = vx::ServerMessageText(3, {vx::MessageField::Raw({1, 2, 3})});
    vx::MessageReader reader(payload);
    EXPECT_EQ(reader.Block(1, 3), (std::vector<std::uint8_t>{1, 2, 3}));
}

} // namespace
