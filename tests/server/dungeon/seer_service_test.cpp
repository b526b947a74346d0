// The seer on the server: a kind's first sub-group slot names the group, the group's first cell
// in the maze (levels, then columns, then rows) is the answer, and the index it is read from
// gives what a walk over the maze would, on a small maze and on the default dungeon.
#include "server/dungeon/seer_service.hpp"
#include "tests/server/dungeon/dungeon_fixture.hpp"
#include "tests/support/param_name.hpp"
#include "tools/generator/dungeon_writer.hpp"

#include "client/foundation/message_units.hpp"
#include "client/maze/dungeon_file.hpp"

#include <optional>

namespace seer_service_test {

using dungeon_fixture::DungeonTest;
using vx::server::DungeonStart;
using vx::server::MessageOutcome;
using vx::server::SeerPlace;

// The first cell of the group by walking the maze as the seer's rule reads.
std::optional<SeerPlace> WalkToFirstCell(int group) {
    const vx::DungeonTables& d = vx::Maze().dungeon;
    for (std::int16_t level = 1; level <= d.header.levelCount; ++level)
        for (std::int16_t a = 1; a <= d.levels[static_cast<std::size_t>(level)].columns; ++a)
            for (std::int16_t b = 1; b <= d.levels[static_cast<std::size_t>(level)].rows; ++b)
                if (d.cells[static_cast<std::size_t>(vx::QVCurrentDataPosition(a, b, level))]
                        .words[vx::WordGroup] == group)
                    return SeerPlace{a, b, level};
    return std::nullopt;
}

void SetCellGroup(std::int16_t column, std::int16_t row, std::int16_t level, std::int16_t group) {
    vx::Maze()
        .dungeon.cells[static_cast<std::size_t>(vx::QVCurrentDataPosition(column, row, level))]
        .words[vx::WordGroup] = group;
}

std::u16string Found(std::int16_t column, std::int16_t row, std::int16_t level) {
    const std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(column), 0,
                                          static_cast<std::uint8_t>(row),    0,
                                          static_cast<std::uint8_t>(level),  0};
    return u"39~!:-1~!:" + vx::BytesToUnits(bytes);
}

// Two 4 x 4 levels. Group 1 lies at (3,1,1), (1,4,1) and (1,1,2): column 1 comes first; group 2
// only on level 2; group 3 nowhere. Kinds: Nobody (ID 1, index 0) in no slot, Rat (5) first at
// slot 6 (group 1) and again in group 3, Bat (7) in group 2, Orc (9) only in group 3.
class SeerTest : public DungeonTest {
  protected:
    void SetUp() override {
        DungeonTest::SetUp();
        AddPlainKind("Bat", 7);
        AddPlainKind("Orc", 9);
        mazetest::LoadDungeon(mazetest::MakeDungeon(2, 4, 4, 4));
        vx::SizeGroupTables(vx::Groups(), 4);
        SetCellGroup(3, 1, 1, 1);
        SetCellGroup(1, 4, 1, 1);
        SetCellGroup(1, 1, 2, 1);
        SetCellGroup(2, 2, 2, 2);
        for (auto& slot : vx::Groups().MonsInfoTable)
            slot.KindIndex = -1;
        Slot(6) = 1;
        Slot(13) = 1;
        Slot(9) = 2;
        Slot(12) = 3;
        vx::server::InstallSeerHandler();
    }
    static std::int16_t& Slot(std::size_t slot) { return vx::Groups().MonsInfoTable.at(slot).KindIndex; }
};

struct SeerCase {
    std::string name;
    std::string kindId;
    std::u16string answer;
};

const SeerCase kSeerCases[] = {
    {"KindNotInTheTable", "99", u"39~!:0"},
    {"NegativeId", "-5", u"39~!:0"},
    {"KindInNoSlot", "1", u"39~!:0"},
    {"FirstSlotNamesTheGroupAndColumnsComeFirst", "5", Found(1, 4, 1)},
    {"CellOnTheSecondLevel", "7", Found(2, 2, 2)},
    {"GroupWithoutACell", "9", u"39~!:0"},
};

class SeerAnswers : public SeerTest, public testing::WithParamInterface<SeerCase> {};

TEST_P(SeerAnswers, GoToTheAskerOnly) {
    const SeerCase& c = GetParam();
    Connect(1);
    LogIn(1, "Ann");
    Connect(2);
    LogIn(2, "Bea");
    ClearSent();
    EXPECT_EQ(Dispatch(1, "39~!:" + c.kindId), MessageOutcome::Served);
    EXPECT_EQ(SentUnits(1), std::vector<std::u16string>{c.answer});
    EXPECT_TRUE(Sent(2).empty());
}
INSTANTIATE_TEST_SUITE_P(Seer, SeerAnswers, testing::ValuesIn(kSeerCases), vxtest::ParamName());

TEST_F(SeerTest, ARequestThatIsNoIntegerIsRefused) {
    Connect(1);
    LogIn(1, "Ann");
    ClearSent();
    for (const char* payload : {"39", "39~!:x", "39~!:32768", "39~!:5.5"})
        EXPECT_EQ(Dispatch(1, payload), MessageOutcome::Refused) << payload;
    EXPECT_TRUE(Sent(1).empty());
}

TEST_F(SeerTest, TheKindsFirstSlotDecidesWhenItMovesOn) {
    Slot(6) = -1;
    EXPECT_EQ(vx::server::SeerAnswer(5), std::nullopt) << "now first in group 3, which has no cell";
    Slot(3) = 1;
    EXPECT_EQ(vx::server::SeerAnswer(5), (SeerPlace{1, 1, 1})) << "group 0 covers the rest of level 1";
}

TEST_F(SeerTest, TheIndexIsBuiltWhenTheDungeonStartsAndAgainForANewMaze) {
    ASSERT_EQ(vx::server::InitializeServerDungeon(), DungeonStart::Started);
    EXPECT_EQ(vx::server::SeerIndex().groupCount, 4);
    EXPECT_EQ(vx::server::FirstCellOfGroup(1), (SeerPlace{1, 4, 1}));
    // The same maze laid out anew, of the same size: only a new start sees it.
    SetCellGroup(1, 4, 1, 0);
    SetCellGroup(1, 1, 2, 0);
    EXPECT_EQ(vx::server::FirstCellOfGroup(1), (SeerPlace{1, 4, 1}));
    ASSERT_EQ(vx::server::InitializeServerDungeon(), DungeonStart::Started);
    EXPECT_EQ(vx::server::FirstCellOfGroup(1), (SeerPlace{3, 1, 1}));
    // A maze of another size is indexed again at its first request.
    mazetest::LoadDungeon(mazetest::MakeDungeon(1, 2, 2, 3));
    SetCellGroup(2, 2, 1, 2);
    EXPECT_EQ(vx::server::FirstCellOfGroup(2), (SeerPlace{2, 2, 1}));
    EXPECT_EQ(vx::server::FirstCellOfGroup(1), std::nullopt);
    EXPECT_EQ(vx::server::FirstCellOfGroup(3), std::nullopt) << "the spare group";
}

TEST_F(SeerTest, TheIndexGivesWhatAWalkFindsOnTheDefaultDungeon) {
    mazetest::LoadDungeon(vx::generator::BuildStarterDungeon().dungeon);
    vx::server::BuildSeerIndex();
    const int groups = vx::GroupCount();
    ASSERT_GT(groups, 1);
    int found = 0;
    for (int g = -1; g <= groups; ++g) {
        const auto walked = g < 0 || g >= groups ? std::nullopt : WalkToFirstCell(g);
        EXPECT_EQ(vx::server::FirstCellOfGroup(g), walked) << "group " << g;
        if (walked) ++found;
    }
    EXPECT_GT(found, groups / 2) << "most groups have a cell";
}

} // namespace seer_service_test
