// The play of the default game system through the client's windows, stage by stage. Each stage
// begins where the one before it ends, checks what the windows show and the files on disk, and
// leaves a picture of the main window (uiplay_*.png).
#pragma once

#include "tests/uiplay/ui_player.hpp"

#include <string>
#include <vector>

namespace vxui {

// The windows, by the titles the player finds them by.
inline const std::string kMenu = "Play Game";            // the main menu, by its first item
inline const std::string kManager = "Select Characters"; // the menu in its characters mode
inline const std::string kWizard = "Create New Character";
inline const std::string kCity = "Exit to Main Menu"; // every view of the city offers it
inline const std::string kChoice = "Ask to Join";
inline const std::string kDungeon = "frmDungeonMain"; // untitled: found by its form's name

// A character as the wizard is filled in: the captions clicked, the statistic raised.
struct NewMember {
    std::string name, race, sex, alignment, guild;
    int raised; // the statistic's row: strength, intelligence, wisdom, constitution, charisma, dexterity
};
const std::vector<NewMember>& Party();

// The names of the stored characters, in the order of the characters file.
std::vector<std::string> StoredNames();
// The party's member named `name`; -1 when none is (a fallen member leaves the party).
int MemberNamed(const std::string& name);
// A line of the message log holds `text`.
bool LogHas(const std::string& text);
// No error report anywhere: none in the log file, none among the machine's boxes.
void ExpectNoErrorReport(const Player& player, const std::string& stage);

// The city's views browsed by their arrows to the one with the dungeon's door, and in; the
// box that shows `notice` on the way answered OK.
void EnterByTheDungeonDoor(Player& p, const std::string& notice = {});

// ---- the stages, in the order of the play
// 1. From the first start (with the given seeds) to the city: four characters made in the
//    wizard and stored, a duplicate name refused, the first chosen in the character manager,
//    play entered.
void StageCharacters(Player& p, vxtest::ClientSeeds seeds = {});
// 2. The city: its refusals, the others join with A, the dungeon entered. Ends on the
//    dungeon's entry, level 1 at (2,2).
void StageCity(Player& p);
// 3. The arrows turn the party and step it where no wall stands. Ends at (2,1) facing 3.
void StageWalk(Player& p);
// 3, on. The view's mouse zones turn the party and step it; the arrows take it a step at a time
//    toward the dens' door until a group met comes into sight: the list under the view names it.
void StageDoorAndMouse(Player& p);
// 4. The group met on sight: the exit refused while it is near; given the fight order and fought
//    with the fight key to its defeat, a damage spell cast from the spell pane in a round; the
//    gold shared; the chest opened; then on to the dens and through their door.
void StageFight(Player& p);
// 4, on. From the dens to a nook of the first level where scavengers always trap their chest:
//    they are fought with the fight key to the victory and the thief opens the chest with O,
//    the trap disarmed or gone off as the view tells. Ends in the nook, all four alive.
void StageTrappedChest(Player& p);
// 3, on. Down the stairwell beyond the dens to the second level. Ends on its stair at (16,8).
void StageStairsDown(Player& p);
// 4, on. On the second level: the party waits until an item lies where it can walk, walks
//    there and takes it with G; a group met there fought to its victory and its chest opened
//    with O. Ends on the second level.
void StageLoot(Player& p);
// 3, its end. From the second level up its stair again, then back to the entry and up its
//    stair to the city.
void StageStairsAndBack(Player& p);

// 7. Begins in the city with four alive: a member dies in the first level's quicksand, is
//    picked up with P, carried to the city, raised at the morgue for gold and rejoins with A.
void StageDeath(Player& p);
// 8. Begins in the city: play left from the dungeon (the party saved), Quit, the client started
//    again in the same home, the leader chosen from the menu: the party, its place and the
//    cells seen come back. Ends the play.
void StageRestart(Player& p);

// 5. From the city into the dungeon: a light cast from the spells pane, a spell dragged into a
//    quick-use buffer and cast with Shift and its digit, the refusals of a second drop on the
//    buffers. Ends in the city.
void StageSpells(Player& p);
// 6. In the city: a weapon dragged from one member's items onto another's portrait and
//    equipped there by a double click; the stat pane's attack follows. Ends in the city.
void StageWeapon(Player& p);

// Every stage in the order of the play, by name.
struct NamedStage {
    const char* name;
    void (*run)(Player&);
};
const std::vector<NamedStage>& Stages();

} // namespace vxui
