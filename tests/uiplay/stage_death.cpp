// The play's last stages: a member dies in the quicksand of the first level, is carried back
// to the city and raised at the morgue, and rejoins; then the party is saved by leaving play, the
// program quits and starts again in the same home, and the party comes back as it was left.
#include "client/city/morgue.hpp"
#include "client/data/data_paths.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/maze/dungeon_file.hpp"
#include "client/maze/maze_object_records.hpp"
#include "client/maze/maze_state.hpp"
#include "client/maze/maze_view.hpp"
#include "client/maze/movement_common.hpp"
#include "client/maze/new_world_maze_files.hpp"
#include "client/maze/walls_and_doors.hpp"
#include "client/rules/game_users.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/conversions.hpp"
#include "platform/vbrt/folders.hpp"
#include "platform/vbrt/strings.hpp"
#include "tests/uiplay/dungeon_walk.hpp"
#include "tests/uiplay/play_script.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>

namespace vxui {

namespace keys = vx::screens::keys;

namespace {

// The morgue's screen, by the tool tip of its leave button.
const std::string kMorgue = "Leave the Morgue";
// From the dungeon's entry to the quicksand of the first level, off the main corridor.
const std::vector<Cell> kToQuicksand{{2, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 4}, {3, 4}, {3, 5},
                                     {4, 5}, {5, 5}, {6, 5}, {6, 6}, {5, 6}, {5, 7}, {4, 7}};
// Ailment beats the party waits at most for the quicksand to take a member.
constexpr int kMostBeats = 40;
// The ailment timer's beat, in seconds of game time.
constexpr double kBeatSeconds = 4.0;
// A raise can fail its roll, and the pending raise stays for the next ask: the party asks until
// the chance of failing every ask falls below this (a play that fails by luck is no finding).
constexpr double kMostFailedLuck = 1e-6;

// Asks enough for a raise of `chance` percent to succeed at least once, but for bad luck below
// kMostFailedLuck.
int MostJoins(int chance) {
    if (chance <= 0) return 1;
    if (chance >= 100) return 1;
    return static_cast<int>(std::ceil(std::log(kMostFailedLuck) / std::log(1.0 - chance / 100.0)));
}

vx::CharacterRecord& Leader() {
    return vx::Party().Member(0);
}

// The member the keys act for.
vx::CharacterRecord& Active() {
    return vx::Party().Member(vx::Party().ActiveCharacter);
}

int Members() {
    return static_cast<int>(vx::Party().PartyCharacters.size());
}

// The stored record of the character named `name`.
vx::CharacterRecord Stored(const std::string& name) {
    std::vector<vx::CharacterRecord> list;
    vx::QVCharGetList(list, false);
    for (const auto& c : list)
        if (vb::Trim(c.Name) == name) return c;
    ADD_FAILURE() << name << " is not stored";
    return {};
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(vb::ResolvePath(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string AutomapFile() {
    return vx::Folders().systemFolder + vx::Folders().currentSystemFolder + vx::kAutomapFileName;
}

// Every cell's words with the automap state the view holds (it keeps the cells seen; a save
// takes them back from it).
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

// P: the active member picks up the body of `dead` lying in the party's cell.
void PickUp(Player& p, const std::string& dead) {
    p.Key(kDungeon, 'P');
    p.Choose("Pickup Character", dead);
    p.Play("picked up");
    EXPECT_TRUE(LogHas(" is now carrying \"" + dead + "\"."));
}

// In the city: the morgue raises the body of `dead` for gold (the active member pays); asked to
// join with A, it takes the raise, and a failed roll leaves it pending for the next ask.
void RaiseAtTheMorgue(Player& p, const std::string& dead, const std::string& shot) {
    const vx::CharacterRecord inTheCity = Stored(dead);
    ASSERT_EQ(inTheCity.MazeLevel, 0) << dead << "'s body lies in the city";
    const std::int64_t gold = Active().Gold + Active().BankGold;
    const auto fee = static_cast<std::int64_t>(std::nearbyint(inTheCity.MaxHits / 1.5 * 3.32));
    p.Key(kCity, 'M');
    p.Click(kMorgue, Player::Tip(vx::kMorgueRaiseTip), "Raise");
    p.Choose("Raise Dead Character", dead);
    p.Answer("Cost to raise " + dead + " is " + std::to_string(fee) + ".", "Yes");
    p.Answer("Character taken care of!", "OK");
    p.Play("raised at the morgue");
    EXPECT_EQ(Active().Gold + Active().BankGold, gold - fee * vb::kCurrencyScale)
        << "the active member paid the fee";
    EXPECT_GT(Stored(dead).RaiseChance, 0) << "the raise waits for the rejoin";
    p.Shot(shot);
    p.Click(kMorgue, Player::Tip(kMorgue), "Leave the Morgue");
    p.Play("left the morgue");

    const int mostJoins = MostJoins(Stored(dead).RaiseChance);
    for (int ask = 0; ask < mostJoins && MemberNamed(dead) < 0; ++ask) {
        p.Key(kCity, 'A');
        p.Choose(kChoice, dead);
        p.Answer("has initiated a raise on \"" + dead + "\"", "Yes");
        p.AnswerAny({"Success!", "Raise Failed!"}, "OK");
        p.Play("asked to join");
    }
    ASSERT_GE(MemberNamed(dead), 0) << dead << " rejoined after " << mostJoins << " asks at "
                                    << Stored(dead).RaiseChance << "%";
}

} // namespace

std::vector<std::string> MemberNames() {
    std::vector<std::string> names;
    for (const auto& m : vx::Party().PartyCharacters)
        names.push_back(vb::Trim(m.Name));
    return names;
}

namespace {

// Whether a member carries the character of that name.
bool Carried(const std::string& name) {
    for (const auto& [key, user] : vx::GameUsersData().users)
        if (vb::Trim(user.CharName) == name && user.Carried > -1) return true;
    return false;
}

} // namespace

std::vector<std::string> MembersAndCarried() {
    std::vector<std::string> names = MemberNames();
    for (const auto& [key, user] : vx::GameUsersData().users)
        if (user.Carried > -1) names.push_back(vb::Trim(user.CharName));
    return names;
}

void CarryTheFallen(Player& p, const std::vector<std::string>& before) {
    for (const std::string& name : before) {
        // A carrier that falls drops what it carried: both lie here.
        if (MemberNamed(name) >= 0 || Carried(name)) continue;
        // The body lies in the cell where the member fell; the fight may have walked the party on
        // since (up to a figure out of reach), and P lists only the bodies in the party's cell:
        // the user walks back to it first.
        const vx::CharacterRecord body = Stored(name);
        std::cout << name << " fell at (" << body.MazeX << "," << body.MazeZ << ") level " << body.MazeLevel
                  << ", the party stands at " << Text(Here()) << "; carried\n";
        ASSERT_EQ(body.MazeLevel, Here().level) << name << "'s body lies on the party's level";
        if (body.MazeX != Here().column || body.MazeZ != Here().row) {
            int facing = Here().facing;
            WalkTo(p, facing, {body.MazeX, body.MazeZ}, name + "'s body");
            if (testing::Test::HasFatalFailure()) return;
        }
        // The hardiest member not yet carrying one: a carrier who falls drops what it carries.
        int carrier = -1;
        for (int m = 0; m <= vx::Party().UpperBound(); ++m)
            if (vx::Party().Member(m).CarriedCharacter == -1 &&
                (carrier < 0 || vx::Party().Member(m).Hits > vx::Party().Member(carrier).Hits))
                carrier = m;
        ASSERT_GE(carrier, 0) << "nobody left to carry " << name;
        p.Key(kDungeon, keys::kDigit1 + carrier, keys::kAlt);
        PickUp(p, name);
        if (testing::Test::HasFatalFailure()) return;
    }
}

void RaiseTheFallen(Player& p) {
    for (const NewMember& m : Party()) {
        if (MemberNamed(m.name) >= 0) continue;
        RaiseAtTheMorgue(p, m.name, "stage3_fallen_raised");
        if (testing::Test::HasFatalFailure()) return;
    }
}

int FacingTowards(const Cell& from, const Cell& to) {
    if (to.row > from.row) return North;
    if (to.row < from.row) return South;
    return to.column > from.column ? East : West;
}

void Face(Player& p, int facing) {
    int now = Leader().Facing;
    TurnTo(p, now, facing);
    p.Play("faced " + std::to_string(facing));
    ASSERT_EQ(Leader().Facing, facing);
}

void WalkAlong(Player& p, const std::vector<Cell>& cells) {
    for (const Cell& to : cells) {
        const Cell from{Leader().MazeX, Leader().MazeZ};
        Face(p, FacingTowards(from, to));
        if (testing::Test::HasFatalFailure()) return;
        p.Key(kDungeon, keys::kUp);
        const std::string where = "(" + std::to_string(to.column) + "," + std::to_string(to.row) + ")";
        p.Play("walked to " + where);
        ASSERT_EQ(Leader().MazeX, to.column) << "walking to " << where;
        ASSERT_EQ(Leader().MazeZ, to.row) << "walking to " << where;
    }
}

void LeaveByTheStairs(Player& p) {
    // The first level's stairs up stand at (1,1) and face south: stepping onto them facing south
    // takes them at once; from the side the party turns south on them and steps on.
    const Cell stairs{1, 1};
    const Cell here{Leader().MazeX, Leader().MazeZ};
    if (here.column != stairs.column || here.row != stairs.row) {
        Face(p, FacingTowards(here, stairs));
        if (testing::Test::HasFatalFailure()) return;
        p.Key(kDungeon, keys::kUp);
        p.Play("onto the stairs");
    }
    if (vx::Flags().InDungeon) {
        Face(p, South);
        if (testing::Test::HasFatalFailure()) return;
        p.Key(kDungeon, keys::kUp);
        p.Play("up the stairs");
    }
    ASSERT_NE(Player::Window(kCity), nullptr) << "the city after the stairs up";
    EXPECT_FALSE(vx::Flags().InDungeon);
    EXPECT_EQ(Leader().MazeLevel, 0);
}

void StageDeath(Player& p) {
    // ---- 7. A member dies in the quicksand; carried to the city and raised at the morgue.
    ASSERT_NE(Player::Window(kCity), nullptr) << "the stage begins in the city";
    ASSERT_EQ(Members(), 4);
    EnterByTheDungeonDoor(p);
    ASSERT_TRUE(vx::Flags().InDungeon);
    ASSERT_EQ(Leader().MazeLevel, 1);
    ASSERT_EQ(Leader().MazeX, 2);
    ASSERT_EQ(Leader().MazeZ, 2);
    WalkAlong(p, kToQuicksand);
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(Leader().CellGroup, 0) << "no monster area on the square";

    // The quicksand takes a hit of every member at each beat of the ailment timer, the first
    // member first; the one whose hits run out dies there, and the beat ends with it.
    const std::vector<std::string> before = MemberNames();
    for (int beat = 0; beat < kMostBeats && Members() == 4; ++beat) {
        p.Wait(kDungeon, kBeatSeconds);
        p.Play("sinking");
    }
    ASSERT_EQ(Members(), 3) << "the quicksand took one member";
    std::string dead;
    for (const auto& name : before)
        if (std::none_of(vx::Party().PartyCharacters.begin(), vx::Party().PartyCharacters.end(),
                         [&](const auto& m) { return vb::Trim(m.Name) == name; }))
            dead = name;
    ASSERT_FALSE(dead.empty());
    for (const auto& m : vx::Party().PartyCharacters) {
        EXPECT_EQ(m.DeathState, 0) << m.Name;
        EXPECT_GE(m.Hits, 1) << m.Name << " lives on";
    }
    const vx::CharacterRecord body = Stored(dead);
    EXPECT_NE(body.DeathState, 0) << "the death is stored";
    EXPECT_EQ(body.Hits, 0);
    EXPECT_EQ(body.MazeX, kToQuicksand.back().column);
    EXPECT_EQ(body.MazeZ, kToQuicksand.back().row);
    EXPECT_EQ(body.MazeLevel, 1);
    p.Shot("stage7_dead");

    // P: the active member picks the body up where it lies, before the next beat.
    PickUp(p, dead);
    EXPECT_GE(Active().CarriedCharacter, 4) << "the active member carries a character";

    // Back past the square to the stairs up and out.
    const std::vector<Cell> back(kToQuicksand.rbegin() + 1, kToQuicksand.rend() - 2);
    WalkAlong(p, back);
    if (testing::Test::HasFatalFailure()) return;
    LeaveByTheStairs(p);
    if (testing::Test::HasFatalFailure()) return;

    // Coming into the city the carrier puts the body down: it lies in the city now.
    EXPECT_TRUE(LogHas(" is no longer carrying \"" + dead + "\"."));
    EXPECT_EQ(Active().CarriedCharacter, -1);
    EXPECT_EQ(Stored(dead).MazeLevel, 0) << "the body lies in the city";
    p.Shot("stage7_carried_home");

    // The morgue raises it for gold; asked to join, it takes the raise.
    RaiseAtTheMorgue(p, dead, "stage7_morgue");
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(Members(), 4);
    const vx::CharacterRecord& raised = vx::Party().Member(3);
    EXPECT_EQ(vb::Trim(raised.Name), dead);
    EXPECT_EQ(raised.DeathState, 0);
    EXPECT_EQ(raised.Hits, raised.MaxHits) << "the morgue's raise heals fully";
    EXPECT_EQ(raised.RaiseChance, 0);
    EXPECT_EQ(Stored(dead).DeathState, 0);
    p.Shot("stage7_rejoined");
    ExpectNoErrorReport(p, "stage 7");
}

void StageRestart(Player& p) {
    // ---- 8. Leaving play saves the party; Quit ends the program; a new start brings it back.
    ASSERT_NE(Player::Window(kCity), nullptr) << "the stage begins in the city";
    p.Key(kCity, 'D');
    p.Play("dungeon entered for the last time");
    ASSERT_TRUE(vx::Flags().InDungeon);
    WalkAlong(p, {{2, 1}, {1, 1}, {1, 2}});
    if (testing::Test::HasFatalFailure()) return;
    const std::vector<vx::CharacterRecord> members = vx::Party().PartyCharacters;
    const std::string leader = vb::Trim(Leader().Name);
    const auto cells = CellWords();
    p.Idle(40);
    p.Play("settled");
    p.Shot("stage8_before_exit");

    p.Key(kDungeon, keys::kEscape);
    p.Answer("Exit to Main Menu?", "Yes");
    p.Play("exit to the menu");
    ASSERT_NE(Player::Window(kMenu), nullptr) << "the main menu after leaving play";
    EXPECT_FALSE(vx::Flags().InGame);
    std::vector<vx::CharacterRecord> stored;
    ASSERT_EQ(vx::QVCharGetList(stored, false), 4);
    for (const auto& m : members) {
        const auto it = std::find_if(stored.begin(), stored.end(),
                                     [&](const auto& s) { return vb::Trim(s.Name) == vb::Trim(m.Name); });
        ASSERT_NE(it, stored.end()) << m.Name;
        EXPECT_EQ(it->MazeX, m.MazeX) << m.Name << " saved where it stood";
        EXPECT_EQ(it->MazeZ, m.MazeZ) << m.Name;
        EXPECT_EQ(it->MazeLevel, m.MazeLevel) << m.Name;
    }

    p.Click(kMenu, Player::Tip("Quit"), "Quit");
    p.Play("quit");
    EXPECT_TRUE(vx::Flags().QuitRequested);
    EXPECT_EQ(Player::Window(kMenu), nullptr) << "no window left after Quit";
    const auto automap = FileBytes(AutomapFile());
    EXPECT_FALSE(automap.empty()) << "the cells seen are written";
    std::vector<vx::CharacterRecord> atQuit;
    vx::QVCharGetList(atQuit, false);

    // The same home, a new start: what lies on disk is what the quit left.
    ASSERT_TRUE(p.StartAgain());
    p.Play("started again");
    ASSERT_TRUE(Player::Window(kMenu) != nullptr || Player::Window(kManager) != nullptr) << "the main menu";
    EXPECT_TRUE(FileBytes(AutomapFile()) == automap) << "the automap file as the quit left it";
    std::vector<vx::CharacterRecord> again;
    vx::QVCharGetList(again, false);
    EXPECT_TRUE(again == atQuit) << "the stored characters as the quit left them";
    // The start-up loads the character played last: the menu's status names it.
    EXPECT_FALSE(vx::Flags().InGame);
    p.Shot("stage8_restarted");

    if (Player::Window(kManager) == nullptr)
        p.Click(kMenu, Player::Tip("Character Manager"), "Character Manager");
    p.Click(kManager, Player::Tip("Select Characters"), "Select Characters");
    p.Pick("frmCharList", leader);
    p.Click("frmCharList", Player::Place(0.673, 0.917), "OK");
    p.Click(kMenu, Player::Tip("Play Game"), "Play Game");
    p.Play("loaded and played");
    ASSERT_TRUE(vx::Flags().InGame);
    ASSERT_EQ(vx::Party().PartyCharacters.size(), members.size()) << "the whole party back";
    for (std::size_t i = 0; i < members.size(); ++i)
        EXPECT_TRUE(vx::Party().PartyCharacters[i] == members[i])
            << vb::Trim(members[i].Name) << " comes back equal";
    EXPECT_TRUE(vx::Flags().InDungeon) << "play goes on in the dungeon";
    EXPECT_EQ(Leader().MazeX, members[0].MazeX);
    EXPECT_EQ(Leader().MazeZ, members[0].MazeZ);
    EXPECT_EQ(Leader().MazeLevel, members[0].MazeLevel);
    EXPECT_EQ(Leader().Facing, members[0].Facing);
    EXPECT_TRUE(CellWords() == cells) << "the walls found and the cells seen";
    p.Idle(40);
    p.Play("settled again");
    p.Shot("stage8_back");
    ExpectNoErrorReport(p, "stage 8");
}

} // namespace vxui
