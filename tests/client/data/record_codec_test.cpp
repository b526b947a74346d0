/*
 * Checks the record codec in both directions: values go through RecordWriter to exact bytes, and
 * RecordReader turns those bytes back into values. Two tables of cases drive the parameterized
 * tests, one for sound values and one for damaged input that must raise DataError. The layout
 * tests put whole records, grids and appended output through the same calls. The reader gets a
 * file name, a record name and a base offset, which it uses to say where a fault lies.
 */
#include "client/data/record_codec.hpp"

#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One value kind written through the writer, its exact bytes, and the read back checked.
struct ValueCase {
    std::string name;
    std::function<void(vx::RecordWriter&)> write;
    Bytes expected;
    // Reads the value and checks it too, because the value's type differs from case to case.
    std::function<void(vx::RecordReader&)> readAndCheck;
};

// GoogleTest finds this overload through the type's namespace and prints the name of a failing
// case instead of a dump of the object's bytes.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name;
}

// The lambdas take auto&, and the std::function fields of ValueCase fix it to the writer or the
// reader.
std::vector<ValueCase> ValueCases() {
    return {
        {"ByteMax",
         [](auto& w) { w.Byte(std::uint8_t{255}); },
         {0xFF},
         [](auto& r) {
             std::uint8_t v = 0;
             r.Byte(v);
             EXPECT_EQ(v, 255);
         }},
        {"IntegerMinusOne",
         [](auto& w) { w.Integer(std::int16_t{-1}); },
         {0xFF, 0xFF},
         [](auto& r) {
             std::int16_t v = 0;
             r.Integer(v);
             EXPECT_EQ(v, -1);
         }},
        {"IntegerLowByteFirst",
         [](auto& w) { w.Integer(std::int16_t{0x1234}); },
         {0x34, 0x12},
         [](auto& r) {
             // The two bytes differ, so a swapped order would read back as 0x3412.
             std::int16_t v = 0;
             r.Integer(v);
             EXPECT_EQ(v, 0x1234);
         }},
        {"BooleanTrue",
         [](auto& w) { w.Boolean(std::int16_t{-1}); },
         {0xFF, 0xFF},
         [](auto& r) {
             std::int16_t v = 0;
             r.Boolean(v);
             EXPECT_EQ(v, -1);
         }},
        {"BooleanNonZeroIsTrue",
         [](auto& w) { w.Boolean(std::int16_t{1}); },
         {0xFF, 0xFF},
         [](auto& r) {
             // The writer turns a nonzero value into -1, so the 1 that went in does not come back.
             std::int16_t v = 0;
             r.Boolean(v);
             EXPECT_EQ(v, -1);
         }},
        {"BooleanFalse",
         [](auto& w) { w.Boolean(std::int16_t{0}); },
         {0x00, 0x00},
         [](auto& r) {
             // Starts at a nonzero value so that the 0 must come from the read.
             std::int16_t v = 5;
             r.Boolean(v);
             EXPECT_EQ(v, 0);
         }},
        {"LongOne",
         [](auto& w) { w.Long(std::int32_t{1}); },
         {0x01, 0x00, 0x00, 0x00},
         [](auto& r) {
             std::int32_t v = 0;
             r.Long(v);
             EXPECT_EQ(v, 1);
         }},
        {"LongNegative",
         [](auto& w) { w.Long(std::int32_t{-2}); },
         {0xFE, 0xFF, 0xFF, 0xFF},
         [](auto& r) {
             std::int32_t v = 0;
             r.Long(v);
             EXPECT_EQ(v, -2);
         }},
        {"SingleOne",
         [](auto& w) { w.Single(1.0f); },
         {0x00, 0x00, 0x80, 0x3F},
         [](auto& r) {
             // 1.0f has the bit pattern 3F800000, stored low byte first.
             float v = 0;
             r.Single(v);
             EXPECT_EQ(v, 1.0f);
         }},
        {"DoubleMinusTwo",
         [](auto& w) { w.Double(-2.0); },
         {0, 0, 0, 0, 0, 0, 0x00, 0xC0},
         [](auto& r) {
             double v = 0;
             r.Double(v);
             EXPECT_EQ(v, -2.0);
         }},
        {"CurrencyOne",
         [](auto& w) { w.Currency(std::int64_t{10000}); },
         {0x10, 0x27, 0, 0, 0, 0, 0, 0},
         [](auto& r) {
             // A Currency is a whole number of ten-thousandths, so 1 is stored as 10000, which is
             // 0x2710.
             std::int64_t v = 0;
             r.Currency(v);
             EXPECT_EQ(v, 10000);
         }},
        {"CurrencyMinusOneTenThousandth",
         [](auto& w) { w.Currency(std::int64_t{-1}); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         [](auto& r) {
             std::int64_t v = 0;
             r.Currency(v);
             EXPECT_EQ(v, -1);
         }},
        {"DateNoonOfDayOne",
         [](auto& w) { w.Date(1.5); },
         {0, 0, 0, 0, 0, 0, 0xF8, 0x3F},
         [](auto& r) {
             // A Date is stored as a Double: the whole part counts days and the fraction is the
             // time of day, so .5 is noon.
             double v = 0;
             r.Date(v);
             EXPECT_EQ(v, 1.5);
         }},
        {"FixedTextPadded",
         [](auto& w) { w.FixedText(std::string("Bob"), 6); },
         {'B', 'o', 'b', ' ', ' ', ' '},
         [](auto& r) {
             // Reading keeps the three filling blanks; a caller that wants "Bob" has to trim them.
             std::string v;
             r.FixedText(v, 6);
             EXPECT_EQ(v, "Bob   ");
         }},
        {"FixedTextCut",
         [](auto& w) { w.FixedText(std::string("Roderick"), 4); },
         {'R', 'o', 'd', 'e'},
         [](auto& r) {
             // A text longer than its field is cut without an error: the last four letters of
             // "Roderick" are lost.
             std::string v;
             r.FixedText(v, 4);
             EXPECT_EQ(v, "Rode");
         }},
        {"FixedTextHighBytesKept",
         [](auto& w) { w.FixedText(std::string("\xE9\x80"), 2); },
         {0xE9, 0x80},
         [](auto& r) {
             // Bytes above 0x7F pass unchanged, with no conversion between character sets.
             std::string v;
             r.FixedText(v, 2);
             EXPECT_EQ(v, "\xE9\x80");
         }},
        {"CountedTextEmpty",
         [](auto& w) { w.CountedText(std::string()); },
         {0x00, 0x00},
         [](auto& r) {
             // The old "x" must be replaced even though no characters follow the length. The
             // offset of 2 counts from the start of the given bytes and leaves out the base of 12
             // passed to the reader.
             std::string v = "x";
             r.CountedText(v);
             EXPECT_EQ(v, "");
             EXPECT_EQ(r.offset(), 2u);
         }},
        {"CountedTextVersion",
         [](auto& w) { w.CountedText(std::string(vx::kDataVersion)); },
         {0x06, 0x00, '1', '.', '0', '0', 'v', '3'},
         [](auto& r) {
             std::string v;
             r.CountedText(v);
             EXPECT_EQ(v, "1.00v3");
         }},
        {"LongCountedText",
         [](auto& w) { w.LongCountedText(std::string("ab")); },
         {0x02, 0, 0, 0, 'a', 'b'},
         [](auto& r) {
             // Differs from CountedText in the length, which is a Long of four bytes instead of an
             // Integer of two.
             std::string v;
             r.LongCountedText(v);
             EXPECT_EQ(v, "ab");
         }},
        {"LongCountedTextEmpty",
         [](auto& w) { w.LongCountedText(std::string()); },
         {0, 0, 0, 0},
         [](auto& r) {
             std::string v = "x";
             r.LongCountedText(v);
             EXPECT_EQ(v, "");
         }},
        {"BytesZeroFilled",
         [](auto& w) {
             w.Bytes(Bytes{7, 8}, 3);
         },
         {7, 8, 0},
         [](auto& r) {
             // Raw bytes are filled up with zeros, where fixed text is filled with blanks.
             Bytes v;
             r.Bytes(v, 3);
             EXPECT_EQ(v, (Bytes{7, 8, 0}));
         }},
    };
}

class RecordValueTest : public testing::TestWithParam<ValueCase> {};

// Compares the bytes before reading them back, since a round trip alone would pass if writer and
// reader shared the same mistake.
TEST_P(RecordValueTest, WritesExactBytesAndReadsThemBack) {
    const auto& c = GetParam();
    vx::RecordWriter writer;
    c.write(writer);
    EXPECT_EQ(writer.bytes(), c.expected);
    vx::RecordReader reader(writer.bytes(), {"TEST.VXD", c.name, 12});
    c.readAndCheck(reader);
    // Bytes left over would shift the fields that follow in a real record.
    EXPECT_TRUE(reader.AtEnd());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordValueTest, testing::ValuesIn(ValueCases()), vxtest::ParamName());

// A record with a gap in memory: five Integers and a Long.
struct Sample {
    std::array<std::int16_t, 5> values{};
    std::int32_t total = 0;
    std::string name;
    std::string note;
};

// One function serves the writer, the reader and RecordSize, so the order of the calls here is the
// file layout and cannot differ between them.
template <class Io> void Transfer(Io& io, Sample& s) {
    io.Array(s.values, [](auto& i, auto& v) { i.Integer(v); });
    io.Long(s.total);
    io.FixedText(s.name, 30);
    io.CountedText(s.note);
}

TEST(RecordLayout, FieldsFollowEachOtherWithNoGap) {
    // The bytes of 0x01020304 all differ, so the stored 4, 3, 2, 1 proves the order of the Long.
    Sample s{{1, 2, 3, 4, -1}, 0x01020304, "Bob", ""};
    // The five Integers take 10 bytes and the Long 4. In memory the Long is usually aligned to
    // offset 12, so copying the struct as it stands would put two stray bytes into the file.
    static_assert(sizeof(Sample::values) + sizeof(Sample::total) == 14);
    vx::RecordWriter writer;
    Transfer(writer, s);
    const Bytes expected{1, 0, 2, 0, 3, 0, 4, 0, 0xFF, 0xFF, 4, 3, 2, 1};
    ASSERT_EQ(writer.bytes().size(), 14u + 30u + 2u);
    EXPECT_EQ(Bytes(writer.bytes().begin(), writer.bytes().begin() + 14), expected);
    EXPECT_EQ(std::string(writer.bytes().begin() + 14, writer.bytes().begin() + 44),
              "Bob" + std::string(27, ' '));
    EXPECT_EQ(Bytes(writer.bytes().end() - 2, writer.bytes().end()), (Bytes{0, 0}));
    // 14 bytes of numbers, 30 of fixed text and 2 for the length of the empty note make 46.
    EXPECT_EQ(vx::RecordSize(s, [](auto& io, auto& r) { Transfer(io, r); }), 46u);

    Sample back;
    vx::RecordReader reader(writer.bytes(), {"TEST.VXD", "sample", 0});
    Transfer(reader, back);
    EXPECT_EQ(back.values, s.values);
    EXPECT_EQ(back.total, s.total);
    // The name comes back with its 27 blanks, so it is trimmed before the comparison.
    EXPECT_EQ(vx::TrimTrailingBlanks(back.name), "Bob");
    EXPECT_EQ(back.note, "");
    EXPECT_TRUE(reader.AtEnd());
}

TEST(RecordLayout, TheFirstIndexOfATwoDimensionalArrayRunsFastest) {
    std::array<std::array<std::uint8_t, 3>, 2> grid{{{1, 2, 3}, {4, 5, 6}}}; // grid[first][second]
    vx::RecordWriter writer;
    writer.Grid(grid, [](auto& io, auto& v) { io.Byte(v); });
    // The second index stays at 0 while the first runs: grid[0][0] = 1, grid[1][0] = 4, then
    // grid[0][1] = 2. C++ memory order would give 1, 2, 3, 4, 5, 6.
    EXPECT_EQ(writer.bytes(), (Bytes{1, 4, 2, 5, 3, 6}));
    std::array<std::array<std::uint8_t, 3>, 2> back{};
    vx::RecordReader reader(writer.bytes(), {"f", "grid", 0});
    reader.Grid(back, [](auto& io, auto& v) { io.Byte(v); });
    EXPECT_EQ(back, grid);
}

TEST(RecordWriter, AppendsToAGivenVector) {
    // The 9 already there must stay in front of the new bytes.
    Bytes target{9};
    vx::RecordWriter writer(target);
    writer.Integer(std::int16_t{2});
    EXPECT_EQ(target, (Bytes{9, 2, 0}));
}

TEST(RecordWriter, RefusesACountedTextTooLongForItsLength) {
    vx::RecordWriter writer;
    // The length is a signed Integer, so 32767 is the longest text it can hold; 32768 would read
    // back as a negative length.
    EXPECT_THROW(writer.CountedText(std::string(32768, 'a')), vx::DataError);
    EXPECT_NO_THROW(writer.CountedText(std::string(32767, 'a')));
}

// Damaged input: each read refuses with file, record and file offset in the message.
struct TruncatedCase {
    std::string name;
    Bytes bytes;
    std::function<void(vx::RecordReader&)> read;
    std::string message;
};

void PrintTo(const TruncatedCase& c, std::ostream* os) {
    *os << c.name;
}

// The expected offsets build on the base of 100 that the test gives the reader. The two CheckCount
// cases need no bytes, since the caller passes both the count and its upper limit.
std::vector<TruncatedCase> TruncatedCases() {
    return {
        {"LongFromThreeBytes",
         {1, 2, 3},
         [](auto& r) {
             std::int32_t v;
             r.Long(v);
         },
         "ITEMS.VXD: record 'item 3' at offset 100: needs 4 bytes, 3 left"},
        {"CurrencyAfterAnInteger",
         {1, 0, 5},
         [](auto& r) {
             // The Integer uses two bytes, so the failing Currency is reported at 100 + 2 = 102
             // with one byte left.
             std::int16_t a;
             std::int64_t b;
             r.Integer(a);
             r.Currency(b);
         },
         "ITEMS.VXD: record 'item 3' at offset 102: needs 8 bytes, 1 left"},
        {"CountedTextLongerThanTheRest",
         {5, 0, 'a', 'b'},
         [](auto& r) {
             // The range ends at the 2 bytes left behind the length, while the offset stays at the
             // length itself, 100 and not 102.
             std::string t;
             r.CountedText(t);
         },
         "ITEMS.VXD: record 'item 3' at offset 100: text length 5 out of range 0..2"},
        {"CountedTextNegativeLength",
         {0xFF, 0xFF, 'a'},
         [](auto& r) {
             // FF FF is read as the signed value -1, not as 65535, so it falls below the range.
             std::string t;
             r.CountedText(t);
         },
         "ITEMS.VXD: record 'item 3' at offset 100: text length -1 out of range 0..1"},
        {"LongCountedTextHuge",
         {0xFF, 0xFF, 0xFF, 0x7F},
         [](auto& r) {
             // The length is held against the bytes that are left, here none, so even the largest
             // Long is refused as out of range.
             std::string t;
             r.LongCountedText(t);
         },
         "ITEMS.VXD: record 'item 3' at offset 100: text length 2147483647 out of range 0..0"},
        {"FixedTextShort",
         {'a'},
         [](auto& r) {
             std::string t;
             r.FixedText(t, 30);
         },
         "ITEMS.VXD: record 'item 3' at offset 100: needs 30 bytes, 1 left"},
        {"CountOutOfRange",
         {},
         [](auto& r) { r.CheckCount(-3, 10, "entry count"); },
         "ITEMS.VXD: record 'item 3' at offset 100: entry count -3 out of range 0..10"},
        {"CountTheCallerTracks",
         {},
         [](auto& r) { r.CheckCount(11, 10, "entry count"); },
         "ITEMS.VXD: record 'item 3' at offset 100: entry count 11 out of range 0..10"},
    };
}

class RecordTruncatedTest : public testing::TestWithParam<TruncatedCase> {};

TEST_P(RecordTruncatedTest, IsRefusedWithWhereItHappened) {
    const auto& c = GetParam();
    vx::RecordReader reader(c.bytes, {"ITEMS.VXD", "item 3", 100});
    try {
        c.read(reader);
        FAIL() << "no error";
    } catch (const vx::DataError& e) {
        // Compares the whole message, so a change to its wording, numbers or place has to be made
        // in the table as well.
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Damaged, RecordTruncatedTest, testing::ValuesIn(TruncatedCases()),
                         vxtest::ParamName());

} // namespace
