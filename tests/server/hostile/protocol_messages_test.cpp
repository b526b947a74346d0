// The protocol client's readers against payloads built by hand: records whose raw bytes hold
// the separator are rejoined by their length, change lists keep blanks of fixed texts, and the
// framing gives the document's golden bytes.
#include "tests/support/protocol_client/protocol_messages.hpp"

#include <gtest/gtest.h>

namespace vxproto {
namespace {

// Gives two lower-case digits per byte, high half first, so that a failed comparison shows
// readable text.
std::string Hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (auto b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

TEST(ProtocolMessages, FramingGivesTheGoldenBytes) {
    EXPECT_EQ(Hex(Frame(u"21~!:abc")),
              "534d803f3f0e01df25925feda79786e578f1120075f16f436f3480b2ecb15c97736d7f0d7e1153c13d98d"
              "75c7c007c007c00");
    // An empty payload still gives a whole frame, which pins the bytes the framing adds by itself.
    EXPECT_EQ(Hex(Frame(u"")), "534d803f390e09df259250eda39789e57ef1140070f16f436f3480b27c007c007c00");
}

TEST(ProtocolMessages, UserRecordsHoldingTheSeparatorAreRejoinedByLength) {
    UserRecord first, second;
    first.name = "Sep~!:Name";
    first.charName = "Hero";
    first.connectionId = 7;
    first.group = 3;
    first.special[2] = 1.5f;
    second.name = "Plain";
    second.connectionId = 9;
    // The second record follows the first with nothing between them, so the reader can tell them
    // apart only by the length of a record.
    Bytes both = EncodeUserRecord(first);
    const Bytes more = EncodeUserRecord(second);
    both.insert(both.end(), more.begin(), more.end());
    const Message m = Decode(Join({u"5", u"5", u"2", RawUnits(both)}));
    // Without a separator in the name there would be four fields: 5, 5, 2 and the records. A fifth
    // proves that the split happened and that the reader had something to rejoin.
    ASSERT_GT(m.fields.size(), 4u) << "the name's separator splits the payload";
    const auto records = read::UserRecords(m);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].name, "Sep~!:Name");
    EXPECT_EQ((*records)[0].charName, "Hero");
    EXPECT_EQ((*records)[0].connectionId, 7);
    EXPECT_EQ((*records)[0].group, 3);
    EXPECT_EQ((*records)[0].special[2], 1.5f);
    EXPECT_EQ((*records)[1].name, "Plain");
    // The count still says 2 but the bytes of one record follow, so the reader gives nothing
    // rather than a shorter list.
    EXPECT_FALSE(read::UserRecords(Decode(Join({u"5", u"5", u"2", RawUnits(more)})))) << "one record short";
}

struct ReaderCase {
    std::string name;
    std::u16string payload;
    bool reads;
};

TEST(ProtocolMessages, ReadersRefuseWhatIsShortAndTakeWhatIsWhole) {
    // The three numbers are the codes of '~', '!' and ':', so Decode cuts the position apart.
    const Bytes position = EncodePosition({0x7E, 0x21, 0x3A}); // its units spell the separator
    const std::vector<ReaderCase> cases = {
        {"movement", Join({u"5", u"7", u"4", u"11", RawUnits(position), u"2"}), true},
        {"movement short position", Join({u"5", u"7", u"4", u"11", u"ab"}), false},
        {"given item", Join({u"14", u"3", RawUnits(EncodeInventoryEntry(12))}), true},
        {"given item short", Join({u"14", u"3", u"abc"}), false},
        {"sound", Join({u"40", u"3", u"0", RawUnits(EncodePlace(1, 2, 3))}), true},
        {"seer found", Join({u"39", u"-1", RawUnits(position)}), true},
        {"seer found without place", Join({u"39", u"-1"}), false},
    };
    for (const auto& c : cases) {
        const Message m = Decode(c.payload);
        bool read = false;
        // A code without a line here leaves read false, so a row with a new code needs its own
        // line to test anything.
        if (m.Code() == 5) read = read::Movement(m).has_value();
        if (m.Code() == 14) read = read::GivenItem(m).has_value();
        if (m.Code() == 40) read = read::Sound(m).has_value();
        if (m.Code() == 39) read = read::Seer(m).has_value();
        EXPECT_EQ(read, c.reads) << c.name;
    }
    // Index 0 must stay the whole movement row. Its facing follows the position, so reading 2
    // shows that the rejoining stopped at the right unit.
    const auto move = read::Movement(Decode(cases[0].payload));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->mover, 4);
    EXPECT_EQ(move->position.x, 0x7E);
    EXPECT_EQ(move->position.z, 0x21);
    EXPECT_EQ(move->position.level, 0x3A);
    EXPECT_EQ(move->facing, 2);
}

TEST(ProtocolMessages, ChangeListsKeepFixedTextsWhole) {
    // After the leading bar, numbers and texts alternate: eight parts make four pairs. Values stay
    // text, so -1 and True are not converted.
    const auto entries = read::ChangeEntries(u"|2|Alice  B|7|40|13|-1|31|True");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (std::pair<int, std::string>{2, "Alice  B"}));
    EXPECT_EQ(entries[1], (std::pair<int, std::string>{7, "40"}));
    EXPECT_EQ(entries[2], (std::pair<int, std::string>{13, "-1"}));
    EXPECT_EQ(entries[3], (std::pair<int, std::string>{31, "True"}));
}

TEST(ProtocolMessages, RelaysReadTheirSenderFirstAndAnswererLast) {
    // The separator at the end adds no empty entry to rest.
    const auto request = read::Request(Decode(u"24~!:5~!:3~!:9~!:"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->sender, 5);
    EXPECT_EQ(request->rest, (std::vector<std::u16string>{u"3", u"9"}));
    const auto answer = read::Answer(Decode(u"13~!:1~!:250~!:6"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->answerer, 6);
    EXPECT_EQ(answer->values, (std::vector<std::u16string>{u"1", u"250"}));
    // A single field after the code cannot be both a value and the answerer.
    EXPECT_FALSE(read::Answer(Decode(u"13~!:1")));
}

} // namespace
} // namespace vxproto
