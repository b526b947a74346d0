// The encounter stages of the play-through: each runs the game's own rules on a party that
// stands in the dungeon of the loaded default system, checks what those rules promise and
// takes a screenshot of the view at its main moment. They run in this order, each starting
// where the one before left the party.
#pragma once

namespace vxplay {

class PlayWorld;

// Walks into the nearest other monster group's area on the level; true when the party stands in
// it and the rules generated monsters there.
bool EnterNearestGroupArea(PlayWorld& world);
// Walks into the nearest monster group's area, meets the group the rules generate there, walks
// up to one of its figures, which the encounter picture shows, and fights the group in combat
// rounds to victory: the group is gone and experience was given.
void MeetAndDefeatGroup(PlayWorld& world);
// The beaten group's treasure: its gold shared among the living members, its item taken.
void TakeTreasure(PlayWorld& world);
// A group whose kind traps its chests is generated, beaten, and its chest opened: the trap
// fired or was disarmed, and the contents were taken either way.
void OpenTrappedChest(PlayWorld& world);
// A light spell cast out of combat and a combat spell cast in a fight, both through the one
// dispatcher, each paid in spell points.
void CastSpells(PlayWorld& world);
// A member unequips and equips its weapon: its attack changes with it.
void EquipAnItem(PlayWorld& world);
// A member dies by the rules' damage and death and is raised by a spell of a fellow member.
void DieAndBeRaised(PlayWorld& world);

} // namespace vxplay
