#include "tests/uiplay/play_script.hpp"
#include "client/data/data_paths.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/program_flags.hpp"
#include "client/rules/party_state.hpp"
#include "client/rules/stored_characters.hpp"
#include "client/screens/dungeon/key_commands.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/vbrt/strings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace vxui {

namespace keys = vx::screens::keys;

const std::vector<NewMember>& Party() {
    static const std::vector<NewMember> party{
        {"Brannock", "Korrin", "Male", "Good", "Shieldwardens", 0},
        {"Ysolde", "Tessarine", "Female", "Neutral", "Arcanists", 1},
        {"Maelis", "Sylith", "Female", "Good", "Votaries", 2},
        {"Pip", "Grummet", "Male", "Neutral", "Shadowhands", 5},
    };
    return party;
}

std::vector<std::string> StoredNames() {
    std::vector<vx::CharacterRecord> list;
    std::vector<std::string> names;
    if (vx::QVCharGetList(list, false) > 0)
        for (const auto& c : list)
            names.push_back(vb::Trim(c.Name));
    return names;
}

int MemberNamed(const std::string& name) {
    for (int m = 0; m <= vx::Party().UpperBound(); ++m)
        if (vb::Trim(vx::Party().Member(m).Name) == name) return m;
    return -1;
}

bool LogHas(const std::string& text) {
    const auto lines = Player::LogLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

void ExpectNoErrorReport(const Player& player, const std::string& stage) {
    EXPECT_TRUE(player.MachineErrors().empty()) << stage << ": " << player.MachineErrors().front();
    std::ifstream log(vx::ErrorLogPath());
    std::string line, all;
    while (std::getline(log, line))
        all += line + "\n";
    EXPECT_EQ(all, "") << stage;
}

namespace {

// One character through the wizard, from the characters menu to the stored character.
void MakeCharacter(Player& p, const NewMember& m) {
    p.Click(kMenu, Player::Tip("Character Manager"), "Character Manager");
    p.Click(kManager, Player::Tip("Create a Character"), "Create a Character");
    p.Type(kWizard, m.name);
    p.Key(kWizard, keys::kEnter);
    p.Click(kWizard, Player::Caption(m.race), m.race);
    p.Click(kWizard, Player::Caption(m.sex), m.sex);
    p.Click(kWizard, Player::Caption(m.alignment), m.alignment);
    p.Click(kWizard, Player::Caption(m.guild), m.guild);
    // Two points dealt to the guild's statistic by its add arrow at the end of its row, on
    // the statistics panel.
    p.Click(kWizard, Player::Place(0.08, 0.687), "Statistics");
    // The statistics' names are drawn: the add arrow is found by its place on the statistic's row.
    const double row = (93.0 + 40.0 * m.raised) / 600.0;
    p.Click(kWizard, Player::Place(0.506, row), "statistic up");
    p.Click(kWizard, Player::Place(0.506, row), "statistic up");
    // The portrait: the sketch panel, its next sketch.
    p.Click(kWizard, Player::Place(0.08, 0.80), "Sketch");
    p.Click(kWizard, Player::Place(0.856, 0.75), "Finished");
}

} // namespace

void EnterByTheDungeonDoor(Player& p, const std::string& notice) {
    // The first view shows the lord's place; "<< Back" at the upper right goes toward the gate.
    auto dungeonDoor = [] {
        forms::Form* city = Player::Window(kCity);
        return city != nullptr && Player::ByToolTip(*city, "Enter the Dungeon") != nullptr;
    };
    for (int view = 0; view < 3 && !dungeonDoor(); ++view) {
        p.Click(kCity, Player::Place(0.92, 0.05), "<< Back");
        p.Play("city views");
    }
    p.Click(kCity, Player::Tip("Enter the Dungeon"), "Enter the Dungeon");
    if (!notice.empty()) p.Answer(notice, "OK");
    p.Play("dungeon entered");
}

void StageCharacters(Player& p, vxtest::ClientSeeds seeds) {
    // The first start installs the default system with a notice, says that backups are off,
    // then welcomes the new user.
    p.Answer("first time", "OK");
    p.Answer("Automatic backups are off", "OK");
    p.Answer("Welcome to VEXMOR", "OK");
    ASSERT_TRUE(p.Start(seeds));
    p.Play("start");
    p.Shot("menu");
    ASSERT_NE(Player::Window(kMenu), nullptr) << "the main menu";

    // ---- 1. Four characters made and stored; the first chosen; play entered.
    for (const NewMember& m : Party())
        MakeCharacter(p, m);
    p.Play("wizard");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Brannock", "Ysolde", "Maelis", "Pip"}));
    // Refused: a fifth character under a name already taken; the wizard closed again.
    p.Click(kMenu, Player::Tip("Character Manager"), "Character Manager");
    p.Click(kManager, Player::Tip("Create a Character"), "Create a Character");
    p.Type(kWizard, "Ysolde");
    p.Key(kWizard, keys::kEnter);
    p.Answer("Another character with that name already exists!", "OK");
    p.Key(kWizard, keys::kEscape);
    p.Answer("Abort Character Creation?", "Yes");
    p.Play("duplicate name");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Brannock", "Ysolde", "Maelis", "Pip"}));
    // With no character loaded the menu stays in its characters mode.
    p.Click(kManager, Player::Tip("Select Characters"), "Select Characters");
    p.Pick("frmCharList", "Brannock");
    p.Click("frmCharList", Player::Place(0.673, 0.917), "OK");
    p.Play("select");
    ASSERT_EQ(vb::Trim(vx::Party().Member(0).Name), "Brannock");
    p.Shot("stage1_chosen");
    p.Click(kMenu, Player::Tip("Play Game"), "Play Game");
    p.Play("play");
    ASSERT_NE(Player::Window(kCity), nullptr) << "the city";
    EXPECT_TRUE(vx::Flags().InGame);
    p.Shot("stage1_city");
    ExpectNoErrorReport(p, "stage 1");
}

void StageCity(Player& p) {
    // ---- 2. The city: refusals before the dungeon, the others join with A, the dungeon.
    p.Key(kCity, 'U');
    p.See("no items used in the city", [] { return LogHas("Must be in Dungeon to Use items."); });
    p.CloseBox("frmMain");
    p.Answer("EXIT buttons to leave the game", "OK");
    for (std::size_t m = 1; m < Party().size(); ++m) {
        p.Key(kCity, 'A');
        p.Choose(kChoice, Party()[m].name);
    }
    p.Play("join");
    EXPECT_TRUE(forms::IsFormLoaded(*forms::MainMdiForm())) << "the close box was refused";
    ASSERT_EQ(vx::Party().PartyCharacters.size(), 4u);
    for (std::size_t m = 0; m < Party().size(); ++m)
        EXPECT_EQ(vb::Trim(vx::Party().Member(static_cast<int>(m)).Name), Party()[m].name);
    p.Key(kCity, 'A');
    p.See("a full party takes no one", [] { return LogHas("Your party is too full!"); });
    p.Play("full party");
    p.Shot("stage2_party");
    EnterByTheDungeonDoor(p, "first time that VEXMOR will load and display the dungeon");
    EXPECT_TRUE(vx::Flags().InDungeon);
    EXPECT_EQ(vx::Party().Member(0).MazeLevel, 1);
    EXPECT_EQ(vx::Party().Member(0).MazeX, 2);
    EXPECT_EQ(vx::Party().Member(0).MazeZ, 2);
    p.Shot("stage2_dungeon");
    ExpectNoErrorReport(p, "stage 2");
}

void StageWalk(Player& p) {
    // Stage 3, begun: the arrows turn the party (facings 1 to 4) and step it where no wall
    // stands. From the entry, facing 4 meets a wall; facing 3 leads on to (2,1).
    auto& leader = vx::Party().Member(0);
    const int facing = leader.Facing;
    p.Key(kDungeon, keys::kLeft);
    p.Play("turned left");
    EXPECT_EQ(leader.Facing, facing == 1 ? 4 : facing - 1);
    p.Key(kDungeon, keys::kUp);
    p.Play("walked into the wall");
    EXPECT_EQ(leader.MazeX, 2);
    EXPECT_EQ(leader.MazeZ, 2);
    p.Key(kDungeon, keys::kLeft);
    p.Key(kDungeon, keys::kUp);
    p.Play("stepped on");
    EXPECT_EQ(leader.Facing, 3);
    EXPECT_EQ(leader.MazeX, 2);
    EXPECT_EQ(leader.MazeZ, 1);
    p.Shot("stage3_stepped");
    ExpectNoErrorReport(p, "stage 3");
}

const std::vector<NamedStage>& Stages() {
    static const std::vector<NamedStage> stages{
        {"characters", [](Player& p) { StageCharacters(p); }},
        {"city", StageCity},
        {"walk", StageWalk},
        {"door and mouse", StageDoorAndMouse},
        {"fight", StageFight},
        {"trapped chest", StageTrappedChest},
        {"stairs down", StageStairsDown},
        {"loot", StageLoot},
        {"stairs and back", StageStairsAndBack},
        {"spells", StageSpells},
        {"weapon", StageWeapon},
        {"death", StageDeath},
        {"restart", StageRestart},
    };
    return stages;
}

} // namespace vxui
