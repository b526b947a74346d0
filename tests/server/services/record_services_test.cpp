// The record services as tables of request to answer: the story index, the news with its age
// prefixes, the hall's answer rule, the library's seen entries, the guild spell table and the
// taught notice to all; and every claim outside its range refused before anything changes.
#include "tests/server/services/record_services_fixture.hpp"

#include "client/data/game_tables.hpp"
#include "client/data/record_files.hpp"
#include "client/foundation/message_units.hpp"
#include "client/records/hall_of_records.hpp"
#include "client/records/library_recording.hpp"
#include "client/records/plain_record_files.hpp"
#include "client/records/story_news.hpp"
#include "client/rules/record_forms.hpp"
#include "tests/client/records/records_fixture.hpp"
#include "tests/support/param_name.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace record_services_test {

using vx::server::MessageOutcome;

// The bytes of a sent message after its first `prefix` units.
std::vector<std::uint8_t> RecordBytes(const std::u16string& sent, std::size_t prefix) {
    // The prefix is counted in UTF-16 units, not bytes, and must not be longer than the message,
    // or substr throws.
    return vx::UnitsToBytes(std::u16string_view(sent).substr(prefix));
}

// Two spells of three guilds, two item kinds.
void SmallTables() {
    // The spell table gets three rows for a count of two. Spell 2 therefore has a row but lies
    // outside the range, so its refusal must come from the count and not from the table's size.
    auto& tables = vx::Tables();
    tables.spells.SpellCount = 2;
    tables.spells.SpellTable.resize(3);
    tables.data.GuildCount = 3;
    tables.data.GuildTable.resize(3);
    tables.items.ItemCount = 2;
    tables.ItemLibrary.resize(2);
}

// Base of the suites below: ann on connection 1 and bob on connection 2, both in group 4, so party
// news names the two of them. What logging in sent is cleared, which lets the tests compare
// everything a connection received.
class RecordServices : public vxtest::RecordServicesTest {
  protected:
    void SetUp() override {
        RecordServicesTest::SetUp();
        Player(1, "ann", 4);
        Player(2, "bob", 4);
        ClearSent();
    }
    // Requests come from ann and must be served. Served does not mean answered: an unknown sub
    // code or a report that sets no record also passes here, with nothing sent.
    void Send(const std::string& request) {
        EXPECT_EQ(Dispatch(1, request), MessageOutcome::Served) << request;
    }
};

// The answers are the whole output of the sequence, so a request that replies nothing simply adds
// no entry.
struct Exchange {
    std::string name;
    std::vector<std::string> requests;
    std::vector<std::string> answers;
};

class StoryAndNews : public RecordServices, public testing::WithParamInterface<Exchange> {};

// Bob's connection must stay silent, although the news may name him as a party member.
TEST_P(StoryAndNews, AnswerTheSender) {
    for (const std::string& request : GetParam().requests)
        Send(request);
    EXPECT_EQ(Sent(1), GetParam().answers);
    EXPECT_TRUE(Sent(2).empty());
}

// For story requests the last field picks the meaning. Reading with True asks for the current
// story and ignores the number sent, so 3 on a missing file gives 0; reading with False asks
// whether that story is done, giving 1 or 0. Writing with -1 sets the current story, and writing
// with 0 marks one done. A news number outside the entries, even 70000, is served with an empty
// text rather than refused.
INSTANTIATE_TEST_SUITE_P(
    Services, StoryAndNews,
    testing::Values(Exchange{"CurrentOnAMissingFile", {"38~!:0~!:3~!:True"}, {"38~!:0~!:0~!:-1"}},
                    Exchange{"CurrentOnceSet", {"38~!:1~!:7~!:-1", "38~!:0~!:0~!:True"}, {"38~!:0~!:7~!:-1"}},
                    Exchange{"DoneAndNotDone",
                             {"38~!:1~!:3~!:0", "38~!:0~!:3~!:False", "38~!:0~!:4~!:False"},
                             {"38~!:0~!:3~!:1", "38~!:0~!:4~!:0"}},
                    Exchange{"NoNewsYet", {"38~!:2"}, {"38~!:2~!:0"}},
                    Exchange{"NewsWrittenAndRead",
                             {"38~!:4~!:++ came.", "38~!:2", "38~!:3~!:1"},
                             {"38~!:2~!:1",
                              "38~!:3~!:1~!:(Today) the party of \"ann's hero\" (ann), and \"bob's hero\" "
                              "(bob) came."}},
                    Exchange{"NewsOutsideTheIndex",
                             {"38~!:4~!:x", "38~!:3~!:2", "38~!:3~!:0"},
                             {"38~!:3~!:2~!:", "38~!:3~!:0~!:"}},
                    Exchange{"NewsBeyondAnInteger", {"38~!:3~!:70000"}, {"38~!:3~!:70000~!:"}},
                    Exchange{"AnotherSubCode", {"38~!:9~!:1"}, {}}),
    vxtest::ParamName{});

struct Age {
    std::string name;
    double days;
    std::string prefix;
};

class NewsAges : public RecordServices, public testing::WithParamInterface<Age> {};

// The entry is written once and read after the clock moves, so the prefix has to be worked out at
// reading time.
TEST_P(NewsAges, CountWholeDaysOnTheServersClock) {
    Send("38~!:4~!:Old news.");
    // The clock moves in seconds: 0.3 days are 25920 seconds and still count as today, 12 days are
    // 1036800.
    vb::AdvanceClock(GetParam().days * 86400);
    Send("38~!:3~!:1");
    EXPECT_EQ(Sent(1), std::vector<std::string>{"38~!:3~!:1~!:" + GetParam().prefix + "Old news."});
}

INSTANTIATE_TEST_SUITE_P(Services, NewsAges,
                         testing::Values(Age{"SameDay", 0.3, "(Today) "}, Age{"NextDay", 1, "(1 day ago) "},
                                         Age{"Later", 12, "(12 days ago) "}),
                         vxtest::ParamName{});

// Marking story 3 done a second time must not append to the index; an unchanged file size shows
// it.
TEST_F(RecordServices, ADoneIndexIsKeptOnce) {
    Send("38~!:1~!:3~!:0");
    const auto once = std::filesystem::file_size(SystemFile(vx::kServerStoryIndexFile));
    Send("38~!:1~!:3~!:0");
    EXPECT_EQ(std::filesystem::file_size(SystemFile(vx::kServerStoryIndexFile)), once);
}

// A malformed or out-of-range request; the expected outcome is the same for all cases, so none is
// stored here.
struct Refusal {
    std::string name;
    std::string request;
};

class Refusals : public RecordServices, public testing::WithParamInterface<Refusal> {
  protected:
    void SetUp() override {
        RecordServices::SetUp();
        // Gives the tables small known sizes, so that the numbers just past their ends can be
        // tried.
        SmallTables();
    }
};

// Checks more than the outcome: neither connection hears anything, the story and news files are
// not even created, and the spells' guild levels are still zero.
TEST_P(Refusals, ChangeNothingAndAnswerNothing) {
    EXPECT_EQ(Dispatch(1, GetParam().request), MessageOutcome::Refused);
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_TRUE(Sent(2).empty());
    EXPECT_FALSE(std::filesystem::exists(SystemFile(vx::kServerStoryIndexFile)));
    EXPECT_FALSE(std::filesystem::exists(SystemFile(vx::kServerNewsFile)));
    for (const auto& spell : vx::Tables().spells.SpellTable)
        for (std::size_t g = 0; g < 3; ++g)
            EXPECT_EQ(spell.GuildLevel(g), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Services, Refusals,
    testing::Values(
        Refusal{"DoneCheckOfNoStory", "38~!:0~!:-1~!:False"}, Refusal{"DoneMarkOfNoStory", "38~!:1~!:-1~!:0"},
        Refusal{"StoryBeyondAnInteger", "38~!:1~!:32768~!:-1"}, Refusal{"StoryNoNumber", "38~!:0~!:x~!:True"},
        Refusal{"StoryFlagNoTruth", "38~!:1~!:2~!:maybe"}, Refusal{"StoryMissingFlag", "38~!:1~!:2"},
        Refusal{"NewsNoNumber", "38~!:3~!:first"}, Refusal{"StoryCheckFlagAsANumber", "38~!:0~!:3~!:-1"},
        Refusal{"NewsEmptyText", "38~!:4~!:"},
        Refusal{"LibraryFlagNoTruth", "44~!:0~!:1~!:0~!:-2~!:yes~!:False"},
        Refusal{"LibraryItemMissingItsHiddenFlag", "44~!:0~!:1~!:0~!:-2~!:-1"},
        Refusal{"SpellTaughtOfNoNumber", "41~!:1~!:x~!:0"}, Refusal{"HallCategoryMissing", "42~!:0"},
        Refusal{"NewsTooLong", "38~!:4~!:" + std::string(vx::server::kNewsTextLimit + 1, 'x')},
        Refusal{"HallCategoryAbove", "42~!:0~!:12"}, Refusal{"HallCategoryBelow", "42~!:1~!:-1~!:5"},
        Refusal{"HallNegativeValue", "42~!:1~!:3~!:-5"}, Refusal{"HallFifthDecimal", "42~!:1~!:3~!:1.23456"},
        Refusal{"HallBeyondCurrency", "42~!:1~!:3~!:922337203685478"},
        Refusal{"HallNoValue", "42~!:1~!:3~!:lots"}, Refusal{"SpellBeyondTheTable", "41~!:1~!:2~!:0"},
        Refusal{"GuildBeyondTheTable", "41~!:1~!:0~!:3"}, Refusal{"GuildAboveSixteen", "41~!:1~!:0~!:16"},
        Refusal{"ItemBeyondTheLibrary", "44~!:0~!:2~!:0~!:-2~!:-1~!:False"},
        Refusal{"AnonymousItemBeyond", "44~!:0~!:-2~!:0~!:-2~!:-1~!:False"},
        Refusal{"SourceMonsterBeyond", "44~!:0~!:1~!:0~!:0~!:-1~!:False"},
        Refusal{"MonsterImageShort", "44~!:1~!:" + std::string(21, 'a') + "~!:0~!:0~!:0~!:False~!:0"},
        Refusal{"MonsterKindBeyond", "44~!:1~!:" + std::string(22, 'a') + "~!:0~!:0~!:0~!:False~!:0"},
        Refusal{"LibraryKindNoNumber", "44~!:2~!:items"}),
    vxtest::ParamName{});

// Tests of the hall of records, each starting from a freshly created hall file. Expected values
// are derived from what that file holds, so the tests do not depend on its default numbers.
class Hall : public RecordServices {
  protected:
    void SetUp() override {
        RecordServices::SetUp();
        ASSERT_EQ(vx::qvCreateHallFile(), 0);
    }
    // Reads the file again on each call, so it shows what was really saved. A failed read fails
    // the test and returns an empty record.
    vx::HallRecord Stored(int category) {
        vx::HallRecord record;
        EXPECT_EQ(vx::qvhalReadEntry(category, record), 0);
        return record;
    }
    // Holders are stored 30 characters wide, padded with spaces; a longer text would be cut.
    static std::string Holder(const std::string& text) {
        std::string holder = text;
        holder.resize(30, ' ');
        return holder;
    }
    // Drops the start of each log line up to and including " -- ", so the texts compare without
    // what varies before it. Each line must contain that mark.
    std::vector<std::string> Announcements() const {
        std::vector<std::string> lines;
        for (const std::string& line : vx::server::Logs().messages)
            lines.push_back(line.substr(line.find(" -- ") + 4));
        return lines;
    }
};

TEST_F(Hall, AReadAnswersTheStoredRecord) {
    Send("42~!:0~!:3");
    const auto sent = SentUnits(1);
    ASSERT_EQ(sent.size(), 1u);
    const std::u16string prefix = u"42~!:0~!:3~!:";
    ASSERT_EQ(sent[0].substr(0, prefix.size()), prefix);
    const auto bytes = RecordBytes(sent[0], prefix.size());
    // A wrong length ends the test before the bytes are decoded as a record.
    ASSERT_EQ(bytes.size(), 72u);
    const auto record = vx::FromMemoryBytes<vx::HallRecord>(bytes, {"test", "hall", 0});
    EXPECT_EQ(record.Value, Stored(3).Value);
    EXPECT_EQ(record.Holder, Stored(3).Holder);
}

TEST_F(Hall, AnEqualValueSetsNoRecord) {
    const vx::HallRecord before = Stored(3);
    // Stored values are scaled by 10000, while the request carries the plain number. Dividing
    // gives exactly the stored value back, and a record must be beaten, not equalled.
    Send("42~!:1~!:3~!:" + std::to_string(before.Value / 10000));
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_TRUE(Announcements().empty());
    EXPECT_EQ(Stored(3).Holder, before.Holder);
}

TEST_F(Hall, ANewHolderHearsBackAndTheOwnRaiseIsOnlyStored) {
    // One above the stored value is the smallest whole number that beats it. A stored 500000 would
    // give 51 here and 510000 afterwards.
    const std::int64_t value = Stored(3).Value / 10000 + 1;
    Send("42~!:1~!:3~!:" + std::to_string(value));
    const auto sent = SentUnits(1);
    ASSERT_EQ(sent.size(), 1u);
    const std::u16string prefix = u"42~!:1~!:3~!:";
    ASSERT_EQ(sent[0].substr(0, prefix.size()), prefix);
    const auto record =
        vx::FromMemoryBytes<vx::HallRecord>(RecordBytes(sent[0], prefix.size()), {"test", "hall", 0});
    EXPECT_EQ(record.Value, value * 10000);
    EXPECT_EQ(record.Holder, Holder("ann's hero(ann)"));
    EXPECT_EQ(record.Date, vx::TodayDayNumber());
    EXPECT_EQ(Announcements(), std::vector<std::string>{" (HALL RECORD) ann's hero(ann) just set record for "
                                                        "Healthiest Character with a value of " +
                                                        std::to_string(value)});

    // Ann now holds the record herself. Raising it by a half adds 5000 to the stored value and
    // logs a second announcement, but sends her no reply.
    ClearSent();
    Send("42~!:1~!:3~!:" + std::to_string(value) + ".5");
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_EQ(Stored(3).Value, value * 10000 + 5000);
    EXPECT_EQ(Announcements().size(), 2u);
}

// In category 6 the number sent is a creature kind. Kind 30000 is not in the table, so the request
// is served without effect instead of being refused.
TEST_F(Hall, ADefeatedKindNotInTheTableSetsNoRecord) {
    const vx::HallRecord before = Stored(6);
    Send("42~!:1~!:6~!:30000");
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_EQ(Stored(6).Value, before.Value);
}

TEST_F(Hall, TheDeadliestCreatureGoesByWorthAndAlwaysAnswers) {
    vxtest::FillRecordTables(); // kinds 101 to 103; 102 is invisible and worth more
    Send("42~!:1~!:6~!:101");
    ASSERT_EQ(Sent(1).size(), 1u);
    // The record keeps the kind's number, scaled like other values, and not the worth by which
    // kinds are compared.
    EXPECT_EQ(Stored(6).Value, 101 * 10000);
    EXPECT_EQ(Announcements(),
              std::vector<std::string>{" (HALL RECORD) ann's hero(ann) just set record for most "
                                       "powerful creature defeated by defeating a Beast0"});
    // Without this the reply for kind 101 would still be there and hide that kind 103 gets none.
    ClearSent();
    Send("42~!:1~!:6~!:103");
    EXPECT_TRUE(Sent(1).empty()) << "a kind of the same worth";
    Send("42~!:1~!:6~!:102");
    const auto sent = SentUnits(1);
    ASSERT_EQ(sent.size(), 1u) << "the same holder hears back in this category";
    const std::u16string prefix = u"42~!:1~!:6~!:";
    const auto record =
        vx::FromMemoryBytes<vx::HallRecord>(RecordBytes(sent[0], prefix.size()), {"test", "hall", 0});
    EXPECT_EQ(record.Value, 102 * 10000);
}

struct LibraryList {
    std::string name;
    std::string kind;
    std::vector<int> seen; // entry indexes answered
};

class LibraryLists : public RecordServices, public testing::WithParamInterface<LibraryList> {};

// Only rows with positive knowledge and an index below the item count are sent. Of -1, 2, 0, 4, 3
// that leaves rows 1 and 3: -1 and 0 are not seen, and the last row is past the count of four.
TEST_P(LibraryLists, HoldTheSeenEntriesInIndexOrder) {
    auto& tables = vx::Tables();
    tables.items.ItemCount = 4;
    tables.ItemLibrary.assign(5, vx::LibraryRecord{});
    const std::int16_t knowledge[] = {-1, 2, 0, 4, 3}; // the fifth lies beyond the item count
    for (std::size_t i = 0; i < 5; ++i) {
        tables.ItemLibrary[i].Knowledge = knowledge[i];
        // The id tells which row an answered record came from, since the records carry no index.
        tables.ItemLibrary[i].Id = static_cast<std::int16_t>(100 + i);
    }
    tables.monsters.MonsterCount = 2;
    tables.MonsterLibrary.assign(2, vx::LibraryRecord{});
    Send("44~!:2~!:" + GetParam().kind);
    const auto sent = SentUnits(1);
    ASSERT_EQ(sent.size(), 1u);
    // The header gives the kind and the number of records that follow. Items give
    // "44~!:2~!:1~!:2~!:"; an unknown kind is echoed with a count of 0.
    const std::u16string prefix = vb::Cp1252ToUtf16("44~!:2~!:" + GetParam().kind +
                                                    "~!:" + std::to_string(GetParam().seen.size()) + "~!:");
    ASSERT_EQ(sent[0].substr(0, prefix.size()), prefix);
    const auto bytes = RecordBytes(sent[0], prefix.size());
    // Records follow each other without separators, 100 bytes each, so two entries take 200 bytes.
    ASSERT_EQ(bytes.size(), GetParam().seen.size() * 100);
    for (std::size_t i = 0; i < GetParam().seen.size(); ++i) {
        const auto entry = vx::FromMemoryBytes<vx::LibraryRecord>(
            std::span<const std::uint8_t>(bytes).subspan(i * 100, 100), {"test", "library", 0});
        EXPECT_EQ(entry.Id, 100 + GetParam().seen[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Services, LibraryLists,
                         testing::Values(LibraryList{"Items", "1", {1, 3}},
                                         LibraryList{"MonstersNoneSeen", "0", {}},
                                         LibraryList{"AnotherKind", "7", {}}),
                         vxtest::ParamName{});

// Recordings of finds and sightings made by ann. Her three coordinates are all different, so a
// place written from the wrong one, or in the wrong order, is noticed.
class LibraryRecordings : public RecordServices {
  protected:
    void SetUp() override {
        RecordServices::SetUp();
        vxtest::FillRecordTables();
        vx::Tables().items.ItemCount = 3;
        vx::clsUserInfo& ann = *vx::server::ServerUser(1);
        ann.SetLocationX(3);
        ann.SetLocationZ(4);
        ann.SetLocationY(2);
    }
    // Text fields have a fixed width, so expected values are padded with spaces to 30 for names
    // and 8 for places.
    static std::string Fixed(std::string text, std::size_t width) {
        text.resize(width, ' ');
        return text;
    }
    static vx::LibraryRecord Item(std::size_t row) { return vx::Tables().ItemLibrary.at(row); }
    static vx::LibraryRecord Monster(std::size_t row) { return vx::Tables().MonsterLibrary.at(row); }
};

// Item 2 is signed and takes ann's Y coordinate, 2, as its place. Item -1 records item 1
// anonymously, with a blank name and "?" as place. Item 0 keeps "?" too. Recording is silent, so
// the results are read from the library itself.
TEST_F(LibraryRecordings, AFoundItemTakesItsFinderAndTheFindersLevel) {
    Send("44~!:0~!:2~!:0~!:-2~!:-1~!:False");
    Send("44~!:0~!:-1~!:1~!:-1~!:-1~!:False");
    Send("44~!:0~!:0~!:1~!:-1~!:-1~!:True");
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_EQ(Item(2).Recorder, Fixed("ann's hero", 30));
    EXPECT_EQ(Item(2).Place, Fixed("2", 8));
    EXPECT_EQ(Item(2).Knowledge, 4);
    EXPECT_EQ(Item(2).Count, 10000);
    EXPECT_EQ(Item(2).Source, -2);
    EXPECT_EQ(Item(2).Id, 13);
    EXPECT_EQ(Item(1).Recorder, std::string(30, ' ')) << "anonymous";
    EXPECT_EQ(Item(1).Place, Fixed("?", 8));
    EXPECT_EQ(Item(0).Place, Fixed("?", 8)) << "the finder's place is not known";
    // The three requests name three different items, and each one counts as an entry.
    EXPECT_EQ(vx::qvGetNumLibraryEntries(vx::kItemLibrary), 3);
    EXPECT_TRUE(reports.reports.empty());
}

TEST_F(LibraryRecordings, AMonsterSightingTakesTheRecordersPlaceAndLevel) {
    std::vector<std::uint8_t> image(44, 0);
    image[12] = 1; // the invisible kind: the server has no party whose sight could miss it
    image[14] = 2;
    image[24] = 1;
    // The image is binary data inside the message, so it is sent as raw units rather than as text.
    EXPECT_EQ(DispatchUnits(1, u"44~!:1~!:" + vx::BytesToUnits(image) + u"~!:0~!:0~!:-1~!:False~!:1"),
              MessageOutcome::Served);
    EXPECT_TRUE(Sent(1).empty());
    EXPECT_EQ(Monster(1).Recorder, Fixed("ann's hero", 30));
    EXPECT_EQ(Monster(1).Knowledge, 3);
    EXPECT_EQ(Monster(1).Count, 20000);
    // The order of a sighting's place is X, Z, Y, cut or padded to 8 characters; a found item
    // takes Y alone.
    EXPECT_EQ(Monster(1).Place, Fixed("3,4,2", 8));
    EXPECT_EQ(Monster(1).Id, 102);
    EXPECT_TRUE(reports.reports.empty());
}

// Negative levels and values mark a spell the guild has not been taught. Spell 1 has such a pair
// for guild 2, and spell 0 has a plain level of 9 for guild 1.
class GuildSpells : public RecordServices {
  protected:
    void SetUp() override {
        RecordServices::SetUp();
        SmallTables();
        auto& tables = vx::Tables();
        tables.spells.SpellTable[1].SetGuildLevel(2, -5);
        tables.spells.SpellTable[1].SetGuildValue(2, -7);
        tables.spells.SpellTable[0].SetGuildLevel(1, 9);
    }
};

TEST_F(GuildSpells, TheTableHoldsEverySpellForEveryGuild) {
    Send("41~!:0");
    const auto sent = SentUnits(1);
    ASSERT_EQ(sent.size(), 1u);
    const std::u16string prefix = u"41~!:0~!:";
    ASSERT_EQ(sent[0].substr(0, prefix.size()), prefix);
    const auto bytes = RecordBytes(sent[0], prefix.size());
    // Two spells times three guilds at six bytes make 36. The spell table's third row is beyond
    // the count and is not sent.
    ASSERT_EQ(bytes.size(), 2u * 3u * 6u);
    // Reads one 16-bit value, low byte first. The cast restores the sign, so the bytes FB FF give
    // -5.
    auto at = [&](std::size_t record, std::size_t value) {
        return static_cast<std::int16_t>(bytes[record * 6 + value * 2] |
                                         (bytes[record * 6 + value * 2 + 1] << 8));
    };
    // Guilds run fastest: record r belongs to spell r / 3 and guild r % 3. Record 5 is therefore
    // spell 1 for guild 2, where the level is sent as -5, still negative.
    for (std::size_t r = 0; r < 6; ++r) {
        EXPECT_EQ(at(r, 0), static_cast<std::int16_t>(r / 3));
        EXPECT_EQ(at(r, 1), static_cast<std::int16_t>(r % 3));
    }
    EXPECT_EQ(at(1, 2), 9);
    EXPECT_EQ(at(5, 2), -5);
    EXPECT_EQ(at(4, 2), 0);
}

TEST_F(GuildSpells, TeachingIsToldToEveryConnectionTheSenderIncluded) {
    Send("41~!:1~!:1~!:2");
    EXPECT_EQ(Sent(1), std::vector<std::string>{"41~!:1~!:1~!:2"});
    EXPECT_EQ(Sent(2), std::vector<std::string>{"41~!:1~!:1~!:2"});
    const auto& spell = vx::Tables().spells.SpellTable[1];
    // Teaching flips the sign of both numbers and keeps their size: -5 becomes 5 and -7 becomes 7.
    EXPECT_EQ(spell.GuildLevel(2), 5);
    EXPECT_EQ(spell.GuildValue(2), 7);
}

} // namespace record_services_test
