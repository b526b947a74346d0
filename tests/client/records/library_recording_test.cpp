// Recording into the library: the knowledge ladder, anonymous records, places, the counted
// marker, invisible kinds, kills, the connected form, and the library file's round trip.
#include "client/data/record_files.hpp"
#include "client/data/secured_io.hpp"
#include "client/protocol/server_link.hpp"
#include "client/records/library_recording.hpp"
#include "platform/vbrt/files.hpp"
#include "tests/client/records/records_fixture.hpp"

#include <fstream>

namespace vxtest {
namespace {

// Runs the recording calls against small in-memory tables and reads the rows back through
// Tables(), so that stored state is checked as well as the returned flag. SetUp builds a party of
// two with filled tables, and looped cases call FillRecordTables again to start from unrecorded
// rows. Monster calls take a raw image from SubGroup that the callee may change, so a test can
// inspect or reuse the same buffer afterwards. With users_.connected set, the record goes to the
// fake server's sent list instead of the tables. Stored texts are compared with their trailing
// blanks, hence the padding by Fixed.
std::string Fixed(const std::string& text, std::size_t width) {
    std::string s = text;
    s.resize(width, ' ');
    return s;
}

// A sub-group image: type at 12, number at 14, identification byte at 20, counted marker at
// 21, the type the party takes it for at 24.
std::vector<std::uint8_t> SubGroup(int type, int number, int identified = 0, int shown = -999) {
    std::vector<std::uint8_t> image(44, 0);
    // Writes the low byte first. Negative values keep their two's complement form, so -2 becomes
    // FE FF, which is how a negative type reaches the recording call.
    auto put = [&](std::size_t at, int v) {
        image[at] = static_cast<std::uint8_t>(v & 0xFF);
        image[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    put(12, type);
    put(14, number);
    image[20] = static_cast<std::uint8_t>(identified);
    // -999 means "same as the type", giving a sub-group that is not disguised. Any other value,
    // negative ones included, is written as given.
    put(24, shown == -999 ? type : shown);
    return image;
}

class LibraryRecording : public RecordsFixture {
  protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        PartyOfTwoWithTables();
    }
    // Returns a copy, so fetch the row again after every recording call; an earlier result does
    // not follow the table. at() throws on a row the table lacks.
    vx::LibraryRecord Item(int row) { return vx::Tables().ItemLibrary.at(static_cast<std::size_t>(row)); }
    vx::LibraryRecord Monster(int row) {
        return vx::Tables().MonsterLibrary.at(static_cast<std::size_t>(row));
    }
};

// The levels are applied in order to one row, and knowledge is what the row must hold after the
// last of them.
struct LadderCase {
    std::vector<int> levels;
    int knowledge;
};

TEST_F(LibraryRecording, AnItemsKnowledgeOnlyRises) {
    // A lower level means better identified: 2 gives knowledge 1, 1 gives 3 and 0 gives 4. In {2,
    // 0, 1} the row reaches 4 at level 0, and the later level 1, worth only 3 by itself, must not
    // pull it down.
    const std::vector<LadderCase> cases = {{{2}, 1}, {{2, 0}, 4}, {{2, 0, 1}, 4},
                                           {{1}, 3}, {{1, 2}, 3}, {{5, 1, 0}, 4}};
    for (const auto& c : cases) {
        FillRecordTables();
        for (int level : c.levels)
            EXPECT_TRUE(vx::qvhalRecordItemInLibrary(1, 2, level, -1, false));
        EXPECT_EQ(Item(2).Knowledge, c.knowledge) << c.levels.size();
        EXPECT_EQ(Item(2).Id, 13);
        EXPECT_EQ(Item(2).Recorder, Fixed("Bob", 30));
        // The last argument is false, so the find raises knowledge without adding to the count.
        EXPECT_EQ(Item(2).Count, 0);
        EXPECT_EQ(vx::qvGetNumLibraryEntries(vx::kItemLibrary), 1);
    }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(LibraryRecording, AMonstersKnowledgeFollowsItsIdentification) {
    // The steps differ from the item ladder: level 2 is worth 2 here but 1 for an item. Level 9
    // gives 1 just as 3 does, and {0, 3} shows that a worse look later keeps the 4.
    const std::vector<LadderCase> cases = {{{3}, 1}, {{9}, 1}, {{2}, 2}, {{1}, 3}, {{0}, 4}, {{0, 3}, 4}};
    for (const auto& c : cases) {
        FillRecordTables();
        for (int level : c.levels) {
            auto image = SubGroup(0, 1, level);
            EXPECT_TRUE(vx::qvhalRecordMonsterInLibrary(image, false, true, false, 0));
        }
        EXPECT_EQ(Monster(0).Knowledge, c.knowledge);
        EXPECT_EQ(Monster(0).Id, 101);
    }
}

TEST_F(LibraryRecording, AnAnonymousFindHasNoRecorderAndAnUnknownPlaceButCounts) {
    vx::Party().Member(0).MazeLevel = 4;
    // A negative row asks for an anonymous record of the row with its sign removed, so -1 lands in
    // row 1. The first character stands on level 4, yet the place must become "?" and not "4".
    EXPECT_TRUE(vx::qvhalRecordItemInLibrary(0, -1, 3, -1, true));
    EXPECT_EQ(Item(1).Recorder, std::string(30, ' '));
    EXPECT_EQ(Item(1).Place, Fixed("?", 8));
    // Counts are stored in ten-thousandths, so one find is 10000.
    EXPECT_EQ(Item(1).Count, 10000);
    EXPECT_EQ(Item(1).Knowledge, 1);
    EXPECT_EQ(vx::qvGetNumLibraryEntries(vx::kItemLibrary), 1);
}

struct PlaceCase {
    const char* name;
    int level;
    bool lost;
    std::string place;
};

TEST_F(LibraryRecording, AFindRecordsTheFirstCharactersPlace) {
    const std::vector<PlaceCase> cases = {
        {"city", 0, false, "the city"}, {"level 3", 3, false, "3"}, {"lost", 3, true, "?"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillRecordTables();
        // The finder is member 1, but the level and the lost mark are set on member 0, because the
        // place comes from the first character whoever makes the find.
        vx::Party().Member(0).MazeLevel = static_cast<std::int16_t>(c.level);
        vx::Party().Member(0).Disoriented[1] = static_cast<std::int16_t>(c.lost ? -1 : 0);
        vx::qvhalRecordItemInLibrary(1, 0, 0, -1, true);
        EXPECT_EQ(Item(0).Place, Fixed(c.place, 8));
        EXPECT_EQ(Item(0).Count, 10000);
    }
}

TEST_F(LibraryRecording, AFindKeepsTheMonsterItCameFromAndTheDay) {
    // The fourth argument is the row of the monster that held the item. Row 1 is stored as that
    // monster's Id, 102, not as the row number.
    vx::qvhalRecordItemInLibrary(0, 0, 0, 1, false);
    EXPECT_EQ(Item(0).Source, 102);
    EXPECT_EQ(Item(0).Date, Today());
    vb::AdvanceClock(86400 * 2);
    vx::qvhalRecordItemInLibrary(0, 0, 0, -1, false);
    EXPECT_EQ(Item(0).Source, 102) << "no monster named: kept";
    // Today() has moved on by two days, so the old date now reads as Today() - 2: a find with
    // source -1 leaves the date alone as well as the source.
    EXPECT_EQ(Item(0).Date, Today() - 2);
    // Unlike -1, the value -2 is stored as it stands and renews the date.
    vx::qvhalRecordItemInLibrary(0, 0, 0, -2, false);
    EXPECT_EQ(Item(0).Source, -2);
    EXPECT_EQ(Item(0).Date, Today());
}

TEST_F(LibraryRecording, ASubGroupIsCountedOnceAndWhereItWasSeen) {
    auto& leader = vx::Party().Member(0);
    leader.MazeLevel = 3;
    leader.MazeX = 12;
    leader.MazeZ = 7;
    auto image = SubGroup(0, 2);
    EXPECT_TRUE(vx::qvhalRecordMonsterInLibrary(image, false, false, true, 0));
    // The sub-group's number is added in ten-thousandths: 2 monsters make 20000.
    EXPECT_EQ(Monster(0).Count, 20000);
    EXPECT_EQ(Monster(0).Place, "12,7,3  ");
    EXPECT_EQ(Monster(0).Date, Today());
    EXPECT_EQ(image[21], 1) << "the counted marker";
    // The same image goes in again with byte 21 now set, so the call still succeeds but adds
    // nothing. A fresh image would be counted anew.
    EXPECT_TRUE(vx::qvhalRecordMonsterInLibrary(image, false, false, true, 0));
    EXPECT_EQ(Monster(0).Count, 20000) << "counted once";
    leader.MazeLevel = 0;
    auto city = SubGroup(2, 1);
    vx::qvhalRecordMonsterInLibrary(city, false, false, true, 1);
    EXPECT_EQ(Monster(2).Place, Fixed("the city", 8));
    EXPECT_EQ(Monster(2).Recorder, Fixed("Bob", 30));
}

TEST_F(LibraryRecording, APlaceLongerThanEightIsCut) {
    auto& leader = vx::Party().Member(0);
    leader.MazeLevel = 12;
    leader.MazeX = 120;
    leader.MazeZ = 75;
    auto image = SubGroup(0, 1);
    vx::qvhalRecordMonsterInLibrary(image, false, false, true, 0);
    // "120,75,12" has nine characters and the field holds eight, so the last digit is dropped.
    EXPECT_EQ(Monster(0).Place, "120,75,1");
}

TEST_F(LibraryRecording, ADisguisedKindIsNotRecorded) {
    // The type is 0 but the party takes it for 2. Neither row may change, and -1 is the knowledge
    // of a row nobody has recorded.
    auto image = SubGroup(0, 1, 0, 2);
    EXPECT_FALSE(vx::qvhalRecordMonsterInLibrary(image, false, false, true, 0));
    EXPECT_EQ(Monster(0).Knowledge, -1);
    EXPECT_EQ(Monster(2).Knowledge, -1);
}

struct InvisibleCase {
    const char* name;
    int level;
    bool seesInvisible;
    bool indirect;
    bool recorded;
};

TEST_F(LibraryRecording, AnInvisibleKindNeedsAViewerWhoSeesIt) {
    const std::vector<InvisibleCase> cases = {
        {"unseen in the maze", 2, false, false, false},
        {"seen in the maze", 2, true, false, true},
        {"told of", 2, false, true, true},
        {"in the city", 0, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FillRecordTables();
        auto& viewer = vx::Party().Member(1);
        // The viewer is member 1, matching the last argument of the call below. Level 0 is the
        // city, where the kind is recorded even though the viewer cannot see it.
        viewer.MazeLevel = static_cast<std::int16_t>(c.level);
        viewer.Conditions[5] = c.seesInvisible ? -1.0f : 0.0f;
        auto image = SubGroup(1, 1);
        EXPECT_EQ(vx::qvhalRecordMonsterInLibrary(image, false, c.indirect, false, 1), c.recorded);
        EXPECT_EQ(Monster(1).Knowledge != -1, c.recorded);
    }
}

TEST_F(LibraryRecording, AKillIsCountedAndAnAnonymousSightingHasAnUnknownPlace) {
    // The negative type marks the record as anonymous and stands for row 2. The shown type is
    // already 2, so it agrees with the type once the sign is gone and the sub-group does not pass
    // for disguised.
    auto image = SubGroup(-2, 3, 0, 2);
    EXPECT_TRUE(vx::qvhalRecordMonsterInLibrary(image, true, false, true, 0));
    EXPECT_EQ(image[12], 2) << "the type made positive in the caller's record";
    EXPECT_EQ(Monster(2).Final, 1);
    EXPECT_EQ(Monster(2).Place, Fixed("?", 8));
    EXPECT_EQ(Monster(2).Recorder, std::string(30, ' '));
    EXPECT_EQ(Monster(2).Count, 30000);
    auto again = SubGroup(2, 1);
    // The marker is preset, yet Final must still rise to 2: kills are tallied apart from the
    // sighting count. The number of entries stays 1 because the row was already recorded.
    again[21] = 1;
    vx::qvhalRecordMonsterInLibrary(again, true, false, true, 0);
    EXPECT_EQ(Monster(2).Final, 2);
    EXPECT_EQ(vx::qvGetNumLibraryEntries(vx::kMonsterLibrary), 1);
}

TEST_F(LibraryRecording, AStockedMonsterIsKnownALittleAndByNobody) {
    EXPECT_TRUE(vx::RecordStockedMonster(2));
    EXPECT_EQ(Monster(2).Knowledge, 1);
    EXPECT_EQ(Monster(2).Recorder, std::string(30, ' '));
    EXPECT_EQ(Monster(2).Count, 0);
}

TEST_F(LibraryRecording, ConnectedARecordGoesToTheServerAndNoTableChanges) {
    users_.connected = true;
    vx::Party().Member(0).Disoriented[0] = -1;
    EXPECT_TRUE(vx::qvhalRecordItemInLibrary(1, -2, 0, -2, true));
    auto image = SubGroup(0, 2, 1);
    EXPECT_TRUE(vx::qvhalRecordMonsterInLibrary(image, true, true, true, 0));
    ASSERT_EQ(server_.sent.size(), 2u);
    using F = vx::MessageField;
    EXPECT_EQ(server_.sent[0], (std::vector<F>{F::Text("44"), F::Text("0"), F::Text("2"), F::Text("0"),
                                               F::Text("-2"), F::Text("-1"), F::Text("True")}));
    // The image is sent with byte 21 still 0, so the expected bytes equal a freshly built
    // sub-group.
    EXPECT_EQ(server_.sent[1],
              (std::vector<F>{F::Text("44"), F::Text("1"), F::Raw(SubGroup(0, 2, 1)), F::Text("-1"),
                              F::Text("-1"), F::Text("-1"), F::Text("True"), F::Text("1")}));
    EXPECT_EQ(Item(2).Knowledge, -1);
    EXPECT_EQ(Monster(0).Knowledge, -1);
    EXPECT_EQ(vx::qvGetNumLibraryEntries(vx::kItemLibrary), 0);
}

TEST_F(LibraryRecording, EntriesByIndexAndKind) {
    vx::LibraryRecord entry;
    entry.Id = 77;
    EXPECT_TRUE(vx::qvPutLibraryEntry(1, vx::kItemLibrary, entry));
    vx::LibraryRecord out;
    EXPECT_TRUE(vx::qvGetLibraryEntry(1, vx::kItemLibrary, out));
    EXPECT_EQ(out.Id, 77);
    out.Id = 5;
    // Reading past the end succeeds silently and leaves the output untouched, while the three
    // calls below fail and each adds a report.
    EXPECT_TRUE(vx::qvGetLibraryEntry(9, vx::kItemLibrary, out)) << "beyond the table: left as it was";
    EXPECT_EQ(out.Id, 5);
    EXPECT_TRUE(reports_.empty());
    EXPECT_FALSE(vx::qvGetLibraryEntry(-1, vx::kItemLibrary, out));
    EXPECT_FALSE(vx::qvPutLibraryEntry(3, vx::kMonsterLibrary, entry));
    EXPECT_FALSE(vx::qvhalRecordItemInLibrary(0, 7, 0, -1, true)) << "no such row";
    EXPECT_EQ(reports_.size(), 3u);
    vx::SetLibraryCount(vx::kMonsterLibrary, 2);
    EXPECT_EQ(vx::qvGetNumLibraryEntries(vx::kMonsterLibrary), 2);
    EXPECT_EQ(vx::qvGetNumLibraryEntries(7), 0);
}

TEST_F(LibraryRecording, TheLibraryFileKeepsBothTablesAndRefusesADamagedFile) {
    vx::qvhalRecordItemInLibrary(0, 1, 0, 2, true);
    auto image = SubGroup(2, 2);
    vx::qvhalRecordMonsterInLibrary(image, true, false, true, 1);
    // Copies, not references: FillRecordTables overwrites the tables before the file is read back,
    // and a reference would compare them with themselves.
    const auto items = vx::Tables().ItemLibrary;
    const auto monsters = vx::Tables().MonsterLibrary;
    ASSERT_EQ(vx::qvWriteLibraryFile(), 0);
    FillRecordTables();
    ASSERT_EQ(vx::qvReadLibraryFile(), 0);
    EXPECT_EQ(vx::Tables().ItemLibrary.at(1).Recorder, items.at(1).Recorder);
    EXPECT_EQ(vx::Tables().ItemLibrary.at(1).Source, 103);
    EXPECT_EQ(vx::Tables().MonsterLibrary.at(2).Final, monsters.at(2).Final);
    EXPECT_EQ(vx::Tables().MonsterLibrary.at(2).Count, 20000);
    EXPECT_EQ(vx::Tables().LibraryEntryCounts, (std::array<std::int16_t, 2>{1, 1}));

    // Entry counts beyond the file: refused, the tables kept.
    std::vector<std::uint8_t> damaged = {0xFF, 0x7F, 0xFF, 0x7F, 0, 0, 0, 0};
    ASSERT_EQ(vx::WriteSecuredFile(vx::sysGetFileName(vx::LibraryFileName()), damaged), 0);
    EXPECT_EQ(vx::qvReadLibraryFile(), -2);
    EXPECT_EQ(vx::Tables().MonsterLibrary.at(2).Count, 20000);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("VEXMORLibrary.VXD"), std::string::npos) << reports_[0];
}

} // namespace
} // namespace vxtest
