// One adventure of the default game system played headless through the client's own start-up,
// rules and view: install, a party of four, the dungeon, a door, a secret door, special squares,
// the stairs down to the third level and back, a fight, its treasure, a trapped chest, spells,
// equipment, a death and a raise, and the world saved, the program ended and
// started again. The random source is seeded, so a stretch of the route plays the same twice.
#include "tests/playthrough/play_encounters.hpp"
#include "tests/playthrough/play_world.hpp"

#include "client/data/data_paths.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/movement_state.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/maze/walls_and_doors.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/startup/client_startup.hpp"
#include "platform/vbrt/clock_random.hpp"
#include "platform/vbrt/files.hpp"
#include "platform/vbrt/folders.hpp"
#include "tests/support/child_program.hpp"
#include "tests/support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

enum Facing { North = 1, East = 2, South = 3, West = 4 };

struct Place {
    int column, row, level, facing;
    bool operator==(const Place&) const = default;
};

Place Where(vxplay::PlayWorld& world) {
    const auto& c = world.Leader();
    return {c.MazeX, c.MazeZ, c.MazeLevel, c.Facing};
}

std::string Text(const Place& p) {
    return "(" + std::to_string(p.column) + "," + std::to_string(p.row) + ") level " +
           std::to_string(p.level) + " facing " + std::to_string(p.facing);
}

// Every report of the run is a fault: the client runs with all its records.
std::vector<std::string> Faults(const vxplay::PlayWorld& world) {
    return world.Errors();
}

bool HasModifier(int kind) {
    const auto& list = vx::Movement().PartyCellModifiers;
    return std::any_of(list.begin(), list.end(), [&](const vx::CellModifier& m) { return m.kind == kind; });
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(vb::ResolvePath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every cell's words, the automap state as the view holds it (the view keeps the cells seen;
// a save takes them back from it).
std::vector<std::array<std::int16_t, 8>> CellWords() {
    const auto& d = vx::Maze().dungeon;
    std::vector<std::array<std::int16_t, 8>> words;
    for (const auto& cell : d.cells)
        words.push_back(cell.words);
    for (int n = 1; n <= d.header.levelCount; ++n)
        for (int r = 1; r <= d.levels[static_cast<std::size_t>(n)].rows; ++r)
            for (int c = 1; c <= d.levels[static_cast<std::size_t>(n)].columns; ++c) {
                std::int32_t value = 0, type = 0;
                if (vx::Service<vx::RendererMazeExports>().VXVGetCellMisc(
                        vx::RendererCell(vx::CellPoint(c, r, n)), value, type) != 0)
                    words[static_cast<std::size_t>(vx::QVCurrentDataPosition(
                        static_cast<std::int16_t>(c), static_cast<std::int16_t>(r),
                        static_cast<std::int16_t>(n)))][vx::WordState] = static_cast<std::int16_t>(type);
            }
    return words;
}

// The start of the route: a fresh home to the secret door west of the first corridor, the
// course of every frame and step.
std::vector<std::string> OpeningCourse(float seed) {
    vxplay::PlayWorld world({seed});
    if (!world.Start() || !world.CreateParty() || !world.EnterDungeon()) return {"no start"};
    for (auto [column, row] : std::vector<std::pair<int, int>>{{2, 1}, {1, 4}, {3, 5}, {7, 5}, {6, 4}}) {
        world.WalkTo(column, row);
        world.Tick();
    }
    return world.Course();
}

// Where two courses part: the first differing line with the lines before it.
std::string Parting(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size()) return {};
    std::string text = "the courses part at line " + std::to_string(i) + " of " + std::to_string(a.size()) +
                       " and " + std::to_string(b.size()) + ":";
    for (std::size_t k = i > 3 ? i - 3 : 0; k < i; ++k)
        text += "\n    " + a[k];
    text += "\n  - " + (i < a.size() ? a[i] : std::string("(end)"));
    text += "\n  + " + (i < b.size() ? b[i] : std::string("(end)"));
    return text;
}

// The file a run of the adventure writes its course to, when the environment names one.
constexpr const char* kCourseFileVariable = "VEXMOR_PLAY_COURSE_FILE";

void WriteCourse(const std::vector<std::string>& course, const std::string& path) {
    std::ofstream out(path, std::ios::trunc);
    for (const auto& line : course)
        out << line << '\n';
}

std::vector<std::string> ReadCourse(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> course;
    for (std::string line; std::getline(in, line);)
        course.push_back(line);
    return course;
}

// The whole adventure: every stage with what the rules promise there.
void PlayTheAdventure(vxplay::PlayWorld& world) {
    // What went wrong: the faults reported and the last messages of the game.
    auto faults = [&] {
        const auto& m = world.Messages();
        const std::vector<std::string> last(m.end() - std::min<std::ptrdiff_t>(12, std::ssize(m)), m.end());
        return testing::PrintToString(Faults(world)) + "\nlast messages: " + testing::PrintToString(last);
    };

    // Start and install: a fresh home gets the default system installed and loaded.
    ASSERT_TRUE(world.Start()) << faults();
    EXPECT_TRUE(vx::Flags().SystemLoaded);
    EXPECT_TRUE(vb::FileExists(world.SystemFolder() + "VEXMORDungeon.VXD"));
    // The shipped boot file waits while no default system is installed: the first run is
    // announced, no error box comes before it, the automatic backup is said to be off, and
    // the main menu greets a first player.
    ASSERT_EQ(world.Boxes().size(), 3u) << testing::PrintToString(world.Boxes());
    EXPECT_NE(world.Boxes()[0].find("first time it has been run"), std::string::npos);
    EXPECT_EQ(world.Boxes()[1], std::string("Auto-Backup: ") + vx::kBackupsOffText);
    EXPECT_EQ(world.Boxes()[2].rfind("Welcome!: Welcome to VEXMOR", 0), 0u) << world.Boxes()[2];

    // Four characters of four races and guilds, saved, formed into a party and in play.
    ASSERT_TRUE(world.CreateParty()) << faults();
    ASSERT_EQ(world.Party().PartyCharacters.size(), 4u);
    std::set<int> races, guilds;
    for (const auto& m : world.Party().PartyCharacters) {
        races.insert(m.Race);
        guilds.insert(m.CurrentGuild);
        EXPECT_GT(m.Slot, 0) << m.Name;
        EXPECT_GT(m.MaxHits, 0) << m.Name;
        EXPECT_EQ(m.MazeLevel, 0) << "new characters start in the city";
    }
    EXPECT_EQ(races.size(), 4u);
    EXPECT_EQ(guilds.size(), 4u);
    EXPECT_TRUE(vx::Flags().InGame);

    // The dungeon, entered as the main loop does on the city's order.
    ASSERT_TRUE(world.EnterDungeon()) << faults();
    EXPECT_EQ(Where(world), (Place{2, 2, 1, North}));
    EXPECT_TRUE(vx::Flags().InDungeon);
    EXPECT_TRUE(world.SawMessage("You have entered the dungeon..."));
    for (const auto& m : world.Party().PartyCharacters)
        EXPECT_EQ((Place{m.MazeX, m.MazeZ, m.MazeLevel, m.Facing}), Where(world)) << m.Name;
    world.Shot("entrance");

    // A secret door: the west wall of (6,4) is unfound until the party walks through it.
    ASSERT_TRUE(world.WalkTo(6, 4)) << Text(Where(world)) << faults();
    world.Face(West);
    ASSERT_LT(vx::CellAt(6, 4, 1).words[vx::Side(West)->wallWord], 0) << "not found yet";
    world.Shot("secret_door_unfound");
    ASSERT_TRUE(world.Step()) << Text(Where(world));
    EXPECT_EQ(Where(world), (Place{5, 4, 1, West}));
    EXPECT_GT(vx::CellAt(6, 4, 1).words[vx::Side(West)->wallWord], 0) << "found from this side";
    EXPECT_GT(vx::CellAt(5, 4, 1).words[vx::Side(East)->wallWord], 0) << "and from the other";

    // The ailment timer shuts a door on its first tick after the door stood open 2 seconds:
    // within 6 seconds at its 4-second beat.
    world.Tick(6);
    EXPECT_TRUE(vx::Movement().OpenDoors.empty()) << "doors passed fall shut again";

    // A special square: the party wades into the water at (9,3).
    ASSERT_TRUE(world.WalkTo(9, 3)) << Text(Where(world)) << faults();
    EXPECT_TRUE(HasModifier(vx::ModWater)) << "the water square";
    world.Shot("water");

    // A door: the party walks into it from (11,3), it opens and the party passes; the door
    // falls shut again at the ailment timer's first tick two seconds later.
    ASSERT_TRUE(world.WalkTo(11, 3)) << Text(Where(world)) << faults();
    world.Face(West);
    world.Shot("door_closed");
    const forms::Picture closed = world.LastShot();
    const std::string door = vx::DoorKey(vx::CellPoint(11, 3, 1), vx::Side(West)->doorDir);
    auto doorOpen = [&] {
        const auto& open = vx::Movement().OpenDoors;
        return std::any_of(open.begin(), open.end(), [&](const auto& d) { return d.first == door; });
    };
    EXPECT_FALSE(doorOpen());
    ASSERT_TRUE(world.Step()) << Text(Where(world));
    EXPECT_EQ(Where(world), (Place{10, 3, 1, West}));
    EXPECT_TRUE(doorOpen());

    world.Shot("door_passed");
    // The door filled the middle of the view: passed, the view shows what lay beyond it.
    EXPECT_GT(vxplay::ChangedShare(closed, world.LastShot(), 0.3, 0.15, 0.7, 0.75), 0.5);
    world.Tick(6);
    EXPECT_FALSE(doorOpen()) << "the door closed at the ailment timer's first tick after two seconds";

    // More special squares on the way down: the square that heals.
    ASSERT_TRUE(world.WalkTo(8, 8)) << Text(Where(world)) << faults();
    EXPECT_TRUE(HasModifier(vx::ModRegenHits));

    // The stairwell above the second level's stair: the party comes down onto the stair.
    ASSERT_TRUE(world.WalkTo(16, 8)) << Text(Where(world)) << faults();
    EXPECT_EQ(world.Leader().MazeLevel, 2) << Text(Where(world));
    EXPECT_EQ(world.Leader().MazeX, 16);
    EXPECT_EQ(world.Leader().MazeZ, 8);
    world.Shot("level2_stair");

    // And again to the third level.
    ASSERT_TRUE(world.WalkTo(12, 9)) << Text(Where(world)) << faults();
    EXPECT_EQ(world.Leader().MazeLevel, 3) << Text(Where(world));
    EXPECT_EQ(world.Leader().MazeX, 12);
    EXPECT_EQ(world.Leader().MazeZ, 9);
    world.Shot("level3_stair");
    const int deepest = world.Leader().MazeLevel;

    // Up the third level's stair (it faces west): the party arrives on the second level one cell
    // beyond the stairwell, still facing west.
    world.Face(West);
    ASSERT_TRUE(world.Step()) << Text(Where(world));
    EXPECT_EQ(Where(world), (Place{11, 9, 2, West}));
    for (const auto& m : world.Party().PartyCharacters)
        EXPECT_EQ((Place{m.MazeX, m.MazeZ, m.MazeLevel, m.Facing}), Where(world)) << m.Name;

    // Up the second level's stair (it faces north) to the first level.
    ASSERT_TRUE(world.WalkTo(16, 8)) << Text(Where(world)) << faults();
    world.Face(North);
    ASSERT_TRUE(world.Step()) << Text(Where(world));
    EXPECT_EQ(Where(world), (Place{16, 9, 1, North}));
    world.Shot("back_on_level1");

    // The encounters: a monster group met and fought to victory, its gold shared and items
    // taken, a trapped chest opened, spells cast in and out of combat, an item equipped, and a
    // member who dies raised again by a spell.
    vxplay::MeetAndDefeatGroup(world);
    vxplay::TakeTreasure(world);
    vxplay::OpenTrappedChest(world);
    vxplay::CastSpells(world);
    vxplay::EquipAnItem(world);
    vxplay::DieAndBeRaised(world);
    ASSERT_FALSE(testing::Test::HasFatalFailure()) << faults();

    // Save, end the program, start again: the world is as it was left.
    ASSERT_TRUE(world.Save()) << faults();
    const std::vector<vx::CharacterRecord> members = world.Party().PartyCharacters;
    const auto cells = CellWords();
    const Place place = Where(world);
    ASSERT_TRUE(world.Restart()) << faults();
    const std::string automap = world.SystemFolder() + vx::kAutomapFileName;
    const auto automapAtEnd = FileBytes(automap);
    ASSERT_EQ(world.Party().PartyCharacters.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Loading a member pins its experience anew at its next level, which the raiser's
        // level gained in the encounters moved.
        vx::CharacterRecord saved = members[i];
        saved.PinnedExperience = world.Party().PartyCharacters[i].PinnedExperience;
        EXPECT_EQ(world.Party().PartyCharacters[i], saved) << members[i].Name;
    }
    EXPECT_EQ(Where(world), place);
    EXPECT_TRUE(CellWords() == cells) << "the walls found and the cells seen";

    EXPECT_GE(deepest, 3);
    EXPECT_FALSE(automapAtEnd.empty());
    EXPECT_TRUE(vx::Flags().InDungeon);
    world.Shot("after_restart");

    EXPECT_TRUE(Faults(world).empty()) << faults();
}

TEST(PlayThrough, TheDefaultAdventure) {
    vxplay::PlayWorld world;
    PlayTheAdventure(world);
    if (const char* file = std::getenv(kCourseFileVariable)) WriteCourse(world.Course(), file);
}

// Within one program: the second run of the opening, after the game's state was reset, takes
// the course of the first.
TEST(PlayThrough, TheSameSeedPlaysTheSameRun) {
    const auto first = OpeningCourse(77.0f);
    const auto second = OpeningCourse(77.0f);
    ASSERT_GT(first.size(), 3u) << testing::PrintToString(first);
    EXPECT_TRUE(first == second) << Parting(first, second);
}

// The whole adventure in two fresh homes, here and in a process of its own started at the same
// time (as another machine would run it): the same seeds take the same course to its end, every
// frame, step and combat round alike, however busy the machine is.
TEST(PlayThrough, TheSameSeedsPlayTheSameWholeCourseInAnotherProcess) {
    const vxtest::TempDir dir;
    const std::string courseFile = (dir.path() / "course.txt").string();
    // This test program running the adventure alone in a process of its own, its course
    // written to the file.
    vxtest::ChildProgram child = vxtest::ChildProgram::ThisTestProgram(
        "PlayThrough.TheDefaultAdventure", {.set = {std::string(kCourseFileVariable) + "=" + courseFile},
                                            .logFile = (dir.path() / "adventure.log").string()});
    ASSERT_TRUE(child.Started()) << "the adventure's process did not start";
    std::vector<std::string> here;
    {
        vxplay::PlayWorld world;
        PlayTheAdventure(world);
        here = world.Course();
    }
    child.WaitFor(std::chrono::minutes(10));
    const std::vector<std::string> there = ReadCourse(courseFile);
    ASSERT_GT(there.size(), 100u) << "the other process left no course (" << child.HowItEnded() << "):\n"
                                  << child.LogTail();
    EXPECT_TRUE(here == there) << Parting(here, there);
    EXPECT_TRUE(child.EndedWithCode(0)) << child.HowItEnded() << "\n" << child.LogTail();
}

} // namespace
